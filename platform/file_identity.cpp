#include "platform/file_identity.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>

namespace tess::platform {

namespace {

int64_t Ns(const timespec& t) {
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

FileIdentity FromStat(const struct stat& st) {
    FileIdentity id;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.modifiedNs = Ns(st.st_mtim);
    id.changedNs = Ns(st.st_ctim);
    return id;
}

}  // namespace

std::optional<FileIdentity> IdentityOfPath(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FromStat(st);
}

std::optional<FileIdentity> IdentityOfDescriptor(int fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FromStat(st);
}

bool IdentitySettled(const FileIdentity& id) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return std::max(id.modifiedNs, id.changedNs) + kSettledNs < Ns(now);
}

}  // namespace tess::platform
