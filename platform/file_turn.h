#pragma once
// Runs that write the same existing file take turns on it: an append or an update
// holds the turn from opening the file to the end of its update, and a run that
// replaces the file holds it while it puts its new file under the name. Without
// turns, two appends would both start at the old end and write the same object
// numbers over each other's tables, and an append racing a replacement would
// write its pages into a file that no longer has the name.
//
// The turn is an exclusive lock (flock) on the open file, held through a
// descriptor of its own, so that it lasts exactly as long as the FileTurn
// whatever else closes; the kernel drops it when the process ends, however it
// ends. Whoever waited for the turn then looks again at the name: when it now
// leads to another file (the file was replaced meanwhile), the turn is given up
// and the caller opens the name again, so that what it reads and writes is the
// file under the name, as it stands once nobody else writes it.
//
// Within one process a turn is never waited for: documents of one process are
// written by one thread at a time (or under one lock), so the holder could never
// go on while this one waits. A process that already holds a turn does not wait
// for another either: the run holding that one might be waiting for this one.
// Either case is refused at once (Result says which).
//
// A wait lasts as long as the other run's update. Where a person can stop the
// work (the dialog program's Stop), FileTurnStop lets them end the wait too.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tess::platform {

class FileTurn {
  public:
    enum class Result {
        kTaken,          // the turn is held until this object goes or Release()
        kMoved,          // the name now leads to another file, or to none: open it again
        kBusyHere,       // a document of this process writes the file
        kBusyElsewhere,  // another run writes it, and this process holds another turn
        kFailed,         // no descriptor left to hold the turn with
        kStopped,        // the wait was ended by this thread's FileTurnStop
    };

    FileTurn() = default;
    ~FileTurn() { Release(); }
    FileTurn(FileTurn&& other) noexcept;
    FileTurn& operator=(FileTurn&& other) noexcept;
    FileTurn(const FileTurn&) = delete;
    FileTurn& operator=(const FileTurn&) = delete;

    // Waits for the turn on the regular file open as `fd`, which was opened
    // through `path`. On a file system without locks the turn is taken all the
    // same, with nothing to wait for.
    Result Take(int fd, const std::string& path);
    // The same for the file `path` leads to now, opened here for it. Where the
    // name leads to no regular file that can be opened there is nothing to wait
    // for: kTaken, with no file (has_file() false).
    Result TakeOnPath(const std::string& path);

    // Whether the turn is on a file.
    bool has_file() const { return fd_ >= 0; }
    // Whether `path` leads to the file the turn is on.
    bool StillNamedBy(const std::string& path) const;
    // Gives the turn up now (idempotent).
    void Release();
    // The update the turn was taken for has ended: the turn is given up, or kept
    // by this thread's FileTurnsKept until that goes.
    void EndUpdate();

  private:
    int fd_ = -1;  // the lock's own descriptor of the open file
    uint64_t device_ = 0, inode_ = 0;
    bool locked_ = false;  // false where the file system has no locks
};

// While an object lives, the turns that updates ended in this thread give up
// (EndUpdate) are kept, and given up when it goes: what must go with an update
// before another run may write the file (its log records, the end of its
// cut-back on a termination signal) is settled first.
class FileTurnsKept {
  public:
    FileTurnsKept();
    ~FileTurnsKept();
    FileTurnsKept(const FileTurnsKept&) = delete;
    FileTurnsKept& operator=(const FileTurnsKept&) = delete;

  private:
    friend class FileTurn;
    std::vector<FileTurn> kept_;
    FileTurnsKept* outer_;
};

// While an object lives, a turn this thread has to wait for is waited for in
// short steps, and the wait ends with kStopped once `stop` answers true. Without
// one the wait is a single call, which the kernel lists among the file's waiters.
class FileTurnStop {
  public:
    explicit FileTurnStop(std::function<bool()> stop);
    ~FileTurnStop();
    FileTurnStop(const FileTurnStop&) = delete;
    FileTurnStop& operator=(const FileTurnStop&) = delete;
    // True once `stop` ended a wait: what waited failed because of the stop, not
    // for a reason of its own.
    bool ended_a_wait() const { return ended_a_wait_; }

  private:
    friend class FileTurn;
    std::function<bool()> stop_;
    FileTurnStop* outer_;
    bool ended_a_wait_ = false;
};

// What a refusal means, in a few words for the user ("in use: ...").
const char* FileTurnRefusal(FileTurn::Result result);

}  // namespace tess::platform
