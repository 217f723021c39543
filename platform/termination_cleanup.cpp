#include "platform/termination_cleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/paths.h"

namespace tess::platform {

namespace {

enum class ActionKind { kRemoveFile, kTruncateFile, kRemoveFolder, kAppendText };

struct Action {
    uint64_t id = 0;
    ActionKind kind = ActionKind::kRemoveFile;
    std::string path;
    int64_t length = 0;
    std::string text;  // kAppendText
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
// Calls visit(name) for every entry of the open folder `dir`, from where its
// reading stands, "." and ".." included.
template <class Visit>
void ForEachEntry(int dir, Visit visit) {
    alignas(struct dirent64) char buffer[2048];
    for (;;) {
        ssize_t n = ::getdents64(dir, buffer, sizeof buffer);
        if (n <= 0) return;
        for (ssize_t at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
            at += entry->d_reclen;
            visit(static_cast<const char*>(entry->d_name));
        }
    }
}

void EmptyFolder(int folder, int depth) {
    for (int pass = 0; pass < 64; ++pass) {
        if (::lseek(folder, 0, SEEK_SET) != 0) return;
        bool removed = false;
        ForEachEntry(folder, [&](const char* name) {
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return;
            if (::unlinkat(folder, name, 0) == 0) {
                removed = true;
            } else if (errno == EISDIR && depth < kMaxFolderDepth) {
                RemoveTreeAt(folder, name, depth + 1);
                removed = true;
            }
        });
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
        case ActionKind::kAppendText:
            if (!action.text.empty() && !action.path.empty())
                AppendBytesToFile(path, action.text.data(), action.text.size());
            break;
    }
}

// --- Stopping the other threads before anything is undone. ---
//
// A worker that goes on writing while the clean-up runs would undo it: bytes
// appended after a file was cut back, a temporary file made after its folder was
// emptied. So every other thread of the process is parked first: it gets a signal
// whose handler never returns. A thread inside a write(2) to a file parks once the
// write is done, so no byte lands after the clean-up. _exit then ends them all.

std::atomic<int> g_parked{0};
static_assert(std::atomic<int>::is_always_lock_free);
// Set once the park signal has its handler: before that, the signal would end
// the process at once.
std::atomic<bool> g_park_ready{false};

int ParkSignal() {
    return SIGRTMIN + 5;
}

void OnParkSignal(int) {
    g_parked.fetch_add(1);
    for (;;) ::pause();
}

// Thread ids from "/proc/self/task"; a few hundred are enough for any run of ours
// (the signal path cannot grow a table).
constexpr int kMaxThreads = 512;

int ListThreads(pid_t* tids, int count, int max) {
    int dir = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return count;
    ForEachEntry(dir, [&](const char* name) {
        pid_t tid = 0;
        const char* c = name;
        for (; *c >= '0' && *c <= '9'; ++c) tid = tid * 10 + (*c - '0');
        if (*c != '\0' || tid <= 0) return;
        bool known = false;
        for (int i = 0; i < count && !known; ++i) known = tids[i] == tid;
        if (!known && count < max) tids[count++] = tid;
    });
    ::close(dir);
    return count;
}

void ParkOtherThreads() {
    if (!g_park_ready.load()) return;
    pid_t tids[kMaxThreads];
    const pid_t self = ::gettid();
    const pid_t process = ::getpid();
    int listed = 0, signalled = 0;
    // Listed again until no new thread shows: one may have started meanwhile.
    for (int round = 0; round < 8; ++round) {
        int before = listed;
        listed = ListThreads(tids, listed, kMaxThreads);
        for (int i = before; i < listed; ++i) {
            if (tids[i] == self) continue;
            if (::syscall(SYS_tgkill, process, tids[i], ParkSignal()) == 0) ++signalled;
        }
        if (listed == before) break;
    }
    // Each parks as soon as it may take the signal. One that blocks every signal
    // (a library's own helper thread) never does: it is waited for a moment only.
    struct timespec pause_time = {0, 1000000};
    for (int waited = 0; g_parked.load() < signalled && waited < 2000; ++waited)
        ::nanosleep(&pause_time, nullptr);
}

// Last registered first: a file inside a registered folder goes before it.
void RunActions() {
    if (g_registry_gone.load()) return;
    const std::vector<Action>& actions = g_registry.actions;
    for (auto it = actions.rbegin(); it != actions.rend(); ++it) RunAction(*it);
}

[[noreturn]] void EndNow(int status) {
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
    ParkOtherThreads();
    RunActions();
    ::_exit(status);
}

void OnTerminationSignal(int sig) {
    EndNow(128 + sig);
}

// --- The registry, changed by ordinary code. ---

// A child made by fork() has its own life: a signal that ends it must not remove
// or cut back what its parent is writing. It starts with nothing registered, and
// the registry is free (the thread that held it does not exist in the child).
void ForgetInChild() {
    g_registry.actions.clear();
    g_owner.store(kFree);
}

uint64_t AddAction(ActionKind kind, const std::string& path, int64_t length) {
    static const bool forget_in_children = ::pthread_atfork(nullptr, nullptr, ForgetInChild) == 0;
    (void)forget_in_children;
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
    struct sigaction park {};
    park.sa_handler = OnParkSignal;
    sigfillset(&park.sa_mask);  // a parked thread takes nothing else
    if (::sigaction(ParkSignal(), &park, nullptr) == 0) g_park_ready.store(true);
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

ScopedCleanup ScopedCleanup::AppendText() {
    return ScopedCleanup(AddAction(ActionKind::kAppendText, {}, 0));
}

void ScopedCleanup::AddText(const std::string& path, const std::string& text) {
    if (id_ == 0) return;
    CleanupHold hold;  // the signal path sees the text before or after, never half
    if (g_registry_gone.load()) return;
    for (Action& action : g_registry.actions) {
        if (action.id != id_ || action.kind != ActionKind::kAppendText) continue;
        action.path = path;
        action.text += text;
    }
}

void EndWithTerminationCleanup(int status) {
    // No signal path may start in this thread meanwhile: it would wait for itself.
    sigset_t set = TerminationSignalSet();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    EndNow(status);
}

void RunTerminationCleanupForTest() {
    CleanupHold hold;
    RunActions();
    g_registry.actions.clear();
}

}  // namespace tess::platform
