#include "platform/file_turn.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include "platform/file_identity.h"

namespace tess::platform {

namespace {

using Inode = std::pair<uint64_t, uint64_t>;  // device, inode

// The files this process holds a turn on or waits for one on.
struct Turns {
    std::mutex mutex;
    std::set<Inode> files;
};

Turns& ProcessTurns() {
    // Never destroyed: a document still open when the process ends gives its turn
    // up after the static objects have gone.
    static Turns& turns = *new Turns;
    return turns;
}

// The FileTurnsKept of this thread, the innermost.
thread_local FileTurnsKept* t_kept = nullptr;
// The FileTurnStop of this thread, the innermost.
thread_local FileTurnStop* t_stop = nullptr;

// How long a wait that can be stopped sleeps between two tries for the lock.
constexpr useconds_t kStoppableWaitStep = 50000;

void Forget(const Inode& key) {
    Turns& turns = ProcessTurns();
    std::lock_guard<std::mutex> lock(turns.mutex);
    turns.files.erase(key);
}

}  // namespace

FileTurn::FileTurn(FileTurn&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      device_(other.device_),
      inode_(other.inode_),
      locked_(other.locked_) {}

FileTurn& FileTurn::operator=(FileTurn&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
        device_ = other.device_;
        inode_ = other.inode_;
        locked_ = other.locked_;
    }
    return *this;
}

FileTurn::Result FileTurn::Take(int fd, const std::string& path) {
    Release();
    const std::optional<FileIdentity> id = IdentityOfDescriptor(fd);
    if (!id) return Result::kTaken;  // no regular file: nothing to wait for
    const Inode key{id->device, id->inode};
    bool holds_another = false;
    {
        Turns& turns = ProcessTurns();
        std::lock_guard<std::mutex> lock(turns.mutex);
        if (turns.files.count(key) > 0) return Result::kBusyHere;
        holds_another = !turns.files.empty();
        turns.files.insert(key);
    }
    // A descriptor of its own: the lock goes with this object, not with whoever
    // closes the caller's descriptor, and no program started meanwhile inherits it.
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) {
        Forget(key);
        return Result::kFailed;
    }
    bool locked = true;
    FileTurnStop* stop = t_stop;
    // A wait that can be stopped tries again and again, looking at the stop in
    // between; the others wait in one call.
    const bool in_steps = holds_another || (stop != nullptr && stop->stop_);
    while (::flock(own, LOCK_EX | (in_steps ? LOCK_NB : 0)) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            locked = false;  // a file system without locks: nothing to wait for
            break;
        }
        if (holds_another) {
            ::close(own);
            Forget(key);
            return Result::kBusyElsewhere;
        }
        if (stop->stop_()) {
            stop->ended_a_wait_ = true;
            ::close(own);
            Forget(key);
            return Result::kStopped;
        }
        ::usleep(kStoppableWaitStep);
    }
    fd_ = own;
    device_ = key.first;
    inode_ = key.second;
    locked_ = locked;
    if (!StillNamedBy(path)) {
        // Replaced while this run waited: what has the name now is another file.
        Release();
        return Result::kMoved;
    }
    return Result::kTaken;
}

FileTurn::Result FileTurn::TakeOnPath(const std::string& path) {
    for (;;) {
        Release();
        // Opening changes nothing: not the bytes, not a FIFO's writer (O_NONBLOCK).
        const int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
        int fd = ::open(path.c_str(), O_RDONLY | flags);
        if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_WRONLY | flags);
        if (fd < 0) return Result::kTaken;  // nothing there that anyone could write
        const Result result = Take(fd, path);
        ::close(fd);
        if (result != Result::kMoved) return result;
    }
}

bool FileTurn::StillNamedBy(const std::string& path) const {
    if (fd_ < 0) return false;
    const std::optional<FileIdentity> now = IdentityOfPath(path);
    return now && now->device == device_ && now->inode == inode_;
}

void FileTurn::Release() {
    if (fd_ < 0) return;
    // Unlocked explicitly: the lock belongs to the open file, which a descriptor
    // handed on elsewhere could keep open.
    if (locked_) ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
    Forget({device_, inode_});
}

void FileTurn::EndUpdate() {
    if (fd_ >= 0 && t_kept) {
        t_kept->kept_.push_back(std::move(*this));
        return;
    }
    Release();
}

FileTurnsKept::FileTurnsKept() : outer_(t_kept) {
    t_kept = this;
}

FileTurnsKept::~FileTurnsKept() {
    t_kept = outer_;
    // Given up now, or kept by the one outside.
    for (FileTurn& turn : kept_) turn.EndUpdate();
}

FileTurnStop::FileTurnStop(std::function<bool()> stop) : stop_(std::move(stop)), outer_(t_stop) {
    t_stop = this;
}

FileTurnStop::~FileTurnStop() {
    t_stop = outer_;
}

const char* FileTurnRefusal(FileTurn::Result result) {
    switch (result) {
        case FileTurn::Result::kBusyHere:
            return "in use: another document of this program is writing it";
        case FileTurn::Result::kBusyElsewhere:
            return "in use: another run is writing it, and this program holds another file it "
                   "writes, so it does not wait";
        case FileTurn::Result::kFailed:
            return "cannot wait for its turn: too many files open";
        case FileTurn::Result::kStopped:
            return "stopped while another run was writing it";
        default:
            return "";
    }
}

}  // namespace tess::platform
