#include "support/run_command.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace tess::test {

namespace {

struct Pipe {
    int fd[2] = {-1, -1};
    Pipe() {
        if (pipe2(fd, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    }
    ~Pipe() { CloseBoth(); }
    void Close(int i) {
        if (fd[i] >= 0) close(fd[i]);
        fd[i] = -1;
    }
    void CloseBoth() {
        Close(0);
        Close(1);
    }
};

}  // namespace

CommandResult RunCommand(const std::vector<std::string>& argv, const std::string& input) {
    CommandResult result;
    if (argv.empty()) return result;
    Pipe in, out, err;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.fd[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out.fd[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err.fd[1], 2);

    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    in.Close(0);
    out.Close(1);
    err.Close(1);
    if (rc != 0) {
        result.err = "cannot run " + argv[0];
        return result;
    }

    size_t written = 0;
    if (input.empty()) in.Close(1);
    std::string* sinks[2] = {&result.out, &result.err};
    int fds[2] = {out.fd[0], err.fd[0]};
    int open_count = 2;
    while (open_count > 0 || in.fd[1] >= 0) {
        pollfd pfd[3];
        int n = 0;
        int map[3];
        for (int i = 0; i < 2; ++i) {
            if (fds[i] >= 0) {
                pfd[n] = {fds[i], POLLIN, 0};
                map[n++] = i;
            }
        }
        if (in.fd[1] >= 0) {
            pfd[n] = {in.fd[1], POLLOUT, 0};
            map[n++] = 2;
        }
        if (poll(pfd, n, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int k = 0; k < n; ++k) {
            if (!pfd[k].revents) continue;
            if (map[k] == 2) {
                ssize_t w = write(in.fd[1], input.data() + written, input.size() - written);
                if (w > 0) written += static_cast<size_t>(w);
                if (w < 0 || written == input.size()) in.Close(1);
                continue;
            }
            char buf[65536];
            ssize_t r = read(fds[map[k]], buf, sizeof buf);
            if (r > 0) {
                sinks[map[k]]->append(buf, static_cast<size_t>(r));
            } else if (r == 0 || errno != EINTR) {
                fds[map[k]] = -1;
                --open_count;
            }
        }
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

ScratchDir::ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tessaline-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

int StartProcess(const std::vector<std::string>& argv, const std::vector<std::string>* env,
                 const std::string& err_file) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (err_file.empty()) {
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    } else {
        posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    if (env != nullptr) {
        for (const auto& e : *env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
    }
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(),
                     env != nullptr ? envp.data() : environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int WaitForExit(int pid) {
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool WaitWhileRunning(int pid, const std::function<bool()>& done, int& status) {
    for (int polls = 0; polls < 3000000; ++polls) {
        if (done()) return true;
        if (waitpid(pid, &status, WNOHANG) == pid) return false;
        usleep(200);
    }
    return false;
}

std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

bool ProcessHasFileOpenIn(int pid, const std::string& folder) {
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    std::error_code ec;
    std::string prefix = std::filesystem::weakly_canonical(folder, ec).string() + "/";
    for (const auto& entry : std::filesystem::directory_iterator(fds, ec)) {
        std::error_code link_ec;
        std::string target = std::filesystem::read_symlink(entry.path(), link_ec).string();
        if (!link_ec && target.rfind(prefix, 0) == 0 &&
            target.find('/', prefix.size()) == std::string::npos)
            return true;
    }
    return false;
}

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string Sha256(const std::string& path) {
    CommandResult r = RunCommand({"sha256sum", "--", path});
    if (r.status != 0) return {};
    return r.out.substr(0, r.out.find(' '));
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool RewriteInPlaceKeepingTimes(const std::string& path, const std::string& bytes) {
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0 || bytes.size() > static_cast<size_t>(before.st_size))
        return false;
    // File times come from the coarse clock: a rewrite within the same tick as the
    // last change would leave the change time as it was.
    auto passed = [&] {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        return now.tv_sec > before.st_ctim.tv_sec ||
               (now.tv_sec == before.st_ctim.tv_sec && now.tv_nsec > before.st_ctim.tv_nsec);
    };
    while (!passed()) ::usleep(1000);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    const bool closed = ::close(fd) == 0;
    const timespec times[2] = {before.st_atim, before.st_mtim};
    struct stat after {};
    return done == bytes.size() && closed && ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0 &&
           ::stat(path.c_str(), &after) == 0 && after.st_size == before.st_size &&
           after.st_ino == before.st_ino;
}

std::string WaitForLines(const std::string& path, size_t lines, int limit_ms) {
    for (int waited = 0;; waited += 10) {
        std::string text = ReadFile(path);
        if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines ||
            waited >= limit_ms)
            return text;
        ::usleep(10000);
    }
}

std::string CreateFailure(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    ::unlink(path.c_str());
    return {};
}

}  // namespace tess::test
