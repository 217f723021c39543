#include "platform/desktop.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace tess::platform {

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        if (v != nullptr && *v != '\0') return true;
    }
    return false;
}

namespace {

// Starts the program; its process id, or 0 when it could not be started.
pid_t Spawn(const std::vector<std::string>& argv, bool own_session) {
    if (argv.empty()) return 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (own_session) {
        // A program that outlives its caller must not hold the caller's output
        // open: a pipe reading it would wait for the viewer to close.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (own_session) posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, argv[0].c_str(), &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : 0;
}

// Waits for the child; its exit status, or -1 when it did not exit normally.
int Reap(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool RunProgram(const std::vector<std::string>& argv) {
    pid_t pid = Spawn(argv, false);
    return pid > 0 && Reap(pid) == 0;
}

bool StartProgram(const std::vector<std::string>& argv) {
    pid_t pid = Spawn(argv, true);
    if (pid <= 0) return false;
    // Nobody waits for the result; a thread of its own collects the child so it
    // never lingers as a zombie.
    std::thread([pid] { Reap(pid); }).detach();
    return true;
}

bool StartWithDesktop(const std::string& path) {
    return StartProgram({"xdg-open", path});
}

}  // namespace tess::platform
