#include "platform/termination_cleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace tess::platform {

namespace {

enum class ActionKind { kRemoveFile, kTruncateFile, kRemoveFolder };

struct Action {
    uint64_t id = 0;
    ActionKind kind = ActionKind::kRemoveFile;
    std::string path;
    int64_t length = 0;
};

// Who may touch the registry: nobody (0), a thread changing it under a
// CleanupHold (1), or the signal path, which never gives it back (2).
constexpr int kFree = 0;
constexpr int kHeld = 1;
constexpr int kTerminating = 2;
std::atomic<int> g_owner{kFree};
static_assert(std::atomic<int>::is_always_lock_free);

// Set once the registry below is being destroyed at exit: the signal path then
// has nothing left to read.
std::atomic<bool> g_registry_gone{false};
static_assert(std::atomic<bool>::is_always_lock_free);

struct Registry {
    std::vector<Action> actions;
    uint64_t next_id = 1;
    ~Registry() { g_registry_gone.store(true); }
};
// A namespace-scope object, built before main() and destroyed after every
// function-local static that registered with it.
constinit Registry g_registry;

thread_local int t_hold_depth = 0;
thread_local sigset_t t_saved_mask;

constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t TerminationSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kTerminationSignals) sigaddset(&set, sig);
    return set;
}

// --- The signal path: async-signal-safe calls only. ---

constexpr int kMaxFolderDepth = 8;

void RemoveTreeAt(int parent, const char* name, int depth);

// Removes what `folder` holds. Entries removed while the folder is being read
// may make the listing skip others, so it is read again until a pass removes
// nothing.
void EmptyFolder(int folder, int depth) {
    alignas(struct dirent64) char buffer[2048];
    for (int pass = 0; pass < 64; ++pass) {
        if (::lseek(folder, 0, SEEK_SET) != 0) return;
        bool removed = false;
        for (;;) {
            ssize_t n = ::getdents64(folder, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
                at += entry->d_reclen;
                const char* name = entry->d_name;
                if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
                if (::unlinkat(folder, name, 0) == 0) {
                    removed = true;
                } else if (errno == EISDIR && depth < kMaxFolderDepth) {
                    RemoveTreeAt(folder, name, depth + 1);
                    removed = true;
                }
            }
        }
        if (!removed) return;
    }
}

void RemoveTreeAt(int parent, const char* name, int depth) {
    int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder >= 0) {
        EmptyFolder(folder, depth);
        ::close(folder);
    }
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

void RunAction(const Action& action) {
    const char* path = action.path.c_str();
    switch (action.kind) {
        case ActionKind::kRemoveFile:
            ::unlink(path);
            break;
        case ActionKind::kTruncateFile: {
            int fd = ::open(path, O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
            if (fd >= 0) {
                int cut = ::ftruncate(fd, static_cast<off_t>(action.length));
                (void)cut;  // the process is ending: nothing more can be done
                ::close(fd);
            }
            break;
        }
        case ActionKind::kRemoveFolder:
            RemoveTreeAt(AT_FDCWD, path, 0);
            break;
    }
}

// Last registered first: a file inside a registered folder goes before it.
void RunActions() {
    if (g_registry_gone.load()) return;
    const std::vector<Action>& actions = g_registry.actions;
    for (auto it = actions.rbegin(); it != actions.rend(); ++it) RunAction(*it);
}

void OnTerminationSignal(int sig) {
    for (;;) {
        int expected = kFree;
        if (g_owner.compare_exchange_strong(expected, kTerminating)) break;
        // Another thread's signal path is already ending the process.
        if (expected == kTerminating) {
            for (;;) ::pause();
        }
        // Another thread is changing the registry (never this one: the signals
        // are held off in a thread while it holds the registry); it is short.
    }
    RunActions();
    ::_exit(128 + sig);
}

// --- The registry, changed by ordinary code. ---

uint64_t AddAction(ActionKind kind, const std::string& path, int64_t length) {
    Action action;
    action.kind = kind;
    action.path = path;
    action.length = length;
    CleanupHold hold;
    if (g_registry_gone.load()) return 0;  // at exit: nothing is undone any more
    action.id = g_registry.next_id++;
    g_registry.actions.push_back(std::move(action));
    return g_registry.actions.back().id;
}

void Forget(uint64_t id) {
    CleanupHold hold;
    if (g_registry_gone.load()) return;
    auto& actions = g_registry.actions;
    actions.erase(std::remove_if(actions.begin(), actions.end(),
                                 [id](const Action& a) { return a.id == id; }),
                  actions.end());
}

}  // namespace

void InstallTerminationCleanup() {
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    action.sa_mask = TerminationSignalSet();  // one cleanup at a time in a thread
    for (int sig : kTerminationSignals) {
        struct sigaction old {};
        // A signal ignored when the program started (nohup, a background job)
        // stays ignored.
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        ::sigaction(sig, &action, nullptr);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

CleanupHold::CleanupHold() {
    if (t_hold_depth++ > 0) return;
    sigset_t set = TerminationSignalSet();
    ::pthread_sigmask(SIG_BLOCK, &set, &t_saved_mask);
    int expected = kFree;
    while (!g_owner.compare_exchange_weak(expected, kHeld)) {
        // Held by another thread, or the process is ending: wait.
        expected = kFree;
        ::sched_yield();
    }
}

CleanupHold::~CleanupHold() {
    if (--t_hold_depth > 0) return;
    g_owner.store(kFree);
    ::pthread_sigmask(SIG_SETMASK, &t_saved_mask, nullptr);
}

ScopedCleanup::~ScopedCleanup() {
    Dismiss();
}

ScopedCleanup::ScopedCleanup(ScopedCleanup&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

ScopedCleanup& ScopedCleanup::operator=(ScopedCleanup&& other) noexcept {
    if (this != &other) {
        Dismiss();
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void ScopedCleanup::Dismiss() {
    if (id_ == 0) return;
    Forget(std::exchange(id_, 0));
}

ScopedCleanup ScopedCleanup::RemoveFile(const std::string& path) {
    return ScopedCleanup(AddAction(ActionKind::kRemoveFile, path, 0));
}

ScopedCleanup ScopedCleanup::TruncateFile(const std::string& path, int64_t length) {
    return ScopedCleanup(AddAction(ActionKind::kTruncateFile, path, length));
}

ScopedCleanup ScopedCleanup::RemoveFolder(const std::string& folder) {
    return ScopedCleanup(AddAction(ActionKind::kRemoveFolder, folder, 0));
}

void RunTerminationCleanupForTest() {
    CleanupHold hold;
    RunActions();
    g_registry.actions.clear();
}

}  // namespace tess::platform
