#include "support/file_modes.h"

#include <dirent.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "support/run_command.h"

namespace tess::test {

namespace {

// The capabilities by which root reads, searches and writes whatever the modes say.
constexpr unsigned kModeOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// The raw calls act on the calling thread only, which is what a test wants: the
// rest of the process keeps its rights.
bool SetEffective(bool with_overrides) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    if (with_overrides) {
        data[0].effective |= data[0].permitted & kModeOverrides;
    } else {
        data[0].effective &= ~kModeOverrides;
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

std::vector<std::string> AsAnotherUser(const std::vector<std::string>& argv) {
    if (::geteuid() != 0) return argv;
    std::vector<std::string> as = {"setpriv", "--reuid=nobody", "--regid=nogroup",
                                   "--clear-groups"};
    as.insert(as.end(), argv.begin(), argv.end());
    return as;
}

std::string ProgramForAnotherUser(const std::string& program, const std::string& folder,
                                  std::string* why) {
    namespace fs = std::filesystem;
    if (::geteuid() != 0) return program;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        *why = folder + ": " + ec.message();
        return {};
    }
    fs::permissions(folder, fs::perms(0755), ec);
    // What the program looks for in its own folder; the rest of the build's
    // folder (the test programs, the benchmarks) it never opens.
    const fs::path from = fs::path(program).parent_path();
    std::vector<fs::path> files = {program};
    for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
        const fs::path& name = entry.path();
        if (entry.is_regular_file() &&
            (name.extension() == ".so" || name.filename() == "help.html"))
            files.push_back(name);
    }
    for (const fs::path& file : files) {
        const fs::path to = fs::path(folder) / file.filename();
        // A link costs nothing where both lie on one file system.
        fs::create_hard_link(file, to, ec);
        if (ec) fs::copy_file(file, to, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            *why = to.string() + ": " + ec.message();
            return {};
        }
    }
    const std::string copy = (fs::path(folder) / fs::path(program).filename()).string();
    if (RunCommand(AsAnotherUser({"test", "-x", copy})).status != 0) {
        *why = "the user nobody cannot run " + copy +
               ": a folder above it is closed to other users (set TMPDIR to a folder they "
               "may enter, such as /tmp)";
        return {};
    }
    return copy;
}

ModesEnforced::ModesEnforced() {
    if (::geteuid() != 0) return;
    if (!SetEffective(false)) throw std::runtime_error("capset failed");
    dropped_ = true;
}

ModesEnforced::~ModesEnforced() {
    if (dropped_) SetEffective(true);
}

bool CanList(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return false;
    ::closedir(dir);
    return true;
}

LockedFolder::LockedFolder(std::string path, unsigned mode) : path_(std::move(path)) {
    if (::chmod(path_.c_str(), mode) != 0) throw std::runtime_error("cannot lock " + path_);
}

LockedFolder::~LockedFolder() {
    ::chmod(path_.c_str(), 0700);
}

}  // namespace tess::test
