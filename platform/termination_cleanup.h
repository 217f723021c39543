#pragma once
// What a run undoes when SIGINT, SIGTERM or SIGHUP ends it: files it was writing
// are removed, a file it was appending to is cut back to its old length, and its
// private temporary folder is emptied and removed. What it must not lose (the log
// records of what it did) is written. The process then exits with
// 128 + the signal number. SIGXFSZ is ignored, so a write beyond the file-size
// limit fails with EFBIG and is handled (and reported) like any other write error.
//
// Before anything is undone, every other thread of the process is stopped (parked
// by a signal of its own, SIGRTMIN + 5), so that no worker writes a byte or makes
// a file after the clean-up.
//
// The signal path calls only async-signal-safe functions (lstat, open, fstat,
// write, ftruncate, close, unlink, unlinkat, rmdir, the getdents64 and tgkill
// system calls, nanosleep, _exit). The registry
// is changed only while signals are held off (see CleanupHold), so the handler
// never sees it half changed, whichever thread the signal lands on.
//
// Usage: register an action as soon as there is something to undo, and let the
// ScopedCleanup go (or Dismiss() it) once the thing is finished. Steps that must
// not be split by a signal (renaming a finished file and forgetting its entry)
// run inside one CleanupHold.
#include <cstdint>
#include <string>

namespace tess::platform {

// Installs the handlers for SIGINT, SIGTERM and SIGHUP and ignores SIGXFSZ. Call
// once, early in main(), before any thread is started.
void InstallTerminationCleanup();

// One registered action; the action is forgotten (not run) when the object is
// destroyed or dismissed. Moves keep the registration.
class ScopedCleanup {
  public:
    ScopedCleanup() = default;
    ~ScopedCleanup();
    ScopedCleanup(ScopedCleanup&& other) noexcept;
    ScopedCleanup& operator=(ScopedCleanup&& other) noexcept;
    ScopedCleanup(const ScopedCleanup&) = delete;
    ScopedCleanup& operator=(const ScopedCleanup&) = delete;

    // On termination: `path` is unlinked (a file being written, a reserved name).
    static ScopedCleanup RemoveFile(const std::string& path);
    // On termination: `path` is truncated back to `length` bytes. For a file that
    // is being appended to: whatever was added after `length` is cut off again, so
    // the file is as it was before the run. The file is opened without following
    // a final symbolic link and never created.
    static ScopedCleanup TruncateFile(const std::string& path, int64_t length);
    // On termination: every entry of `folder` is removed (files, and subfolders
    // with their files, a few levels deep), then the folder itself.
    static ScopedCleanup RemoveFolder(const std::string& folder);
    // On termination: the text given through AddText is appended to its file in
    // one write (the file is made when missing; a write cut short by a full disk
    // is taken back). For records that must outlive the run, such as its log.
    static ScopedCleanup AppendText();
    // For an AppendText action: `text` joins what is written, and `path` becomes
    // the file it goes to. Nothing for another action.
    void AddText(const std::string& path, const std::string& text);

    // Forgets the action now (idempotent).
    void Dismiss();
    bool active() const { return id_ != 0; }

  private:
    explicit ScopedCleanup(uint64_t id) : id_(id) {}
    uint64_t id_ = 0;
};

// While an object lives, the termination signals are held off in this thread and
// the signal path waits for it in any other thread: the steps taken meanwhile are
// seen whole or not at all. A signal that came in the meantime is handled when the
// last hold ends. Holds nest.
class CleanupHold {
  public:
    CleanupHold();
    ~CleanupHold();
    CleanupHold(const CleanupHold&) = delete;
    CleanupHold& operator=(const CleanupHold&) = delete;
};

// Ends the process as a termination signal would, but with `status`: every
// registered action runs, then _exit. For an end the program learns of another
// way (the desktop session closing). Never call it inside a CleanupHold.
[[noreturn]] void EndWithTerminationCleanup(int status);

// Runs every registered action as the signal path would, last registered first,
// and forgets them. For tests of the actions themselves.
void RunTerminationCleanupForTest();

}  // namespace tess::platform
