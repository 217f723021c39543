#include "support/file_modes.h"

#include <dirent.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <stdexcept>
#include <utility>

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
