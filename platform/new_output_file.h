#pragma once
// A new file that appears under its name whole or not at all, even when the
// process is killed outright or the machine loses power.
//
// The file is made without a name in the folder of its final name (O_TMPFILE) and
// written through write_path(); once complete it is flushed to the disk, given its
// name in one step and the folder is flushed too. A process that dies before
// leaves nothing: the unnamed file goes with its last descriptor. On a file system
// without unnamed files, a hidden ".tessaline-XXXXXX" beside the final name takes
// its place; a termination signal removes it (see termination_cleanup.h), and
// one that a run killed outright left is removed by the next run that puts a
// hidden file in that folder (see run_leftovers.h): there, every run that writes
// a file; elsewhere, a run that replaces a file, for the moment a hidden name
// stands for the complete file.
//
// Each flush waits for the disk, so the contents are flushed once: by the naming,
// unless whoever wrote them already did (ContentsFlushed) or they were flushed
// together with other files (FlushTogether), whose waits overlap.
#include <string>
#include <vector>

#include "platform/file_turn.h"
#include "platform/termination_cleanup.h"

namespace tess::platform {

class NewOutputFile {
  public:
    NewOutputFile() = default;
    ~NewOutputFile();  // a file never named goes
    NewOutputFile(const NewOutputFile&) = delete;
    NewOutputFile& operator=(const NewOutputFile&) = delete;

    // Makes the empty file in `folder` (mode 0666 less the umask). False, with
    // errno set, when neither kind of file can be made. `unnamed` false makes the
    // hidden file at once, as on a file system without unnamed files.
    bool Create(const std::string& folder, bool unnamed = true);
    // The path through which the file is written (opened, truncated, written,
    // closed); empty before Create.
    const std::string& write_path() const { return write_path_; }
    // True while the file has no name at all.
    bool unnamed() const { return fd_ >= 0; }

    // The complete contents were flushed to the disk through another descriptor
    // (a writer that flushes what it closes): naming flushes them no more.
    void ContentsFlushed() { flushed_ = true; }
    bool flushed() const { return flushed_; }
    // Flushes the complete contents of every file given, the waits overlapping.
    // A file that could not be flushed stays unflushed (flushed() false): its
    // naming flushes it again and, failing, leaves errno with the reason.
    static void FlushTogether(const std::vector<NewOutputFile*>& files);

    enum class Naming {
        kNamed,   // the file now has the name
        kExists,  // something has that name: nothing was changed
        kFailed,  // a flush or the naming failed: the file is still unnamed or hidden
    };
    // Whether a naming flushes the folder's entries too: kLater leaves that to
    // the caller, who names several files in the folder, or does something else
    // first, and then calls SyncFolder.
    enum class FolderFlush { kNow, kLater };
    // Flushes the complete file and gives it the name `path` (in the same folder),
    // never replacing anything already there.
    Naming NameExclusively(const std::string& path, FolderFlush folder = FolderFlush::kNow);
    // Flushes the complete file and gives it the name `path`, replacing what is
    // there in one step: the old file stays whole until then. A run writing the
    // old file (an append) is waited for: the old file is replaced in its turn
    // (platform/file_turn.h). One that cannot be waited for leaves the old file
    // as it is and fails with EBUSY (ECANCELED when the wait was stopped).
    bool NameReplacing(const std::string& path, FolderFlush folder = FolderFlush::kNow);
    // Waits for that turn now, and keeps it for NameReplacing: a caller that
    // names the file with the termination signals held off waits first, as the
    // wait lasts as long as the other run. False, with EBUSY, as NameReplacing.
    bool AwaitTurnToReplace(const std::string& path);

    // Removes the file now (idempotent).
    void Discard();

  private:
    bool Flush();
    void Named(FolderFlush folder);
    // NameReplacing once this run has the turn on the file it replaces.
    bool NameReplacingInTurn(const std::string& path, FolderFlush folder);

    std::string folder_;
    std::string write_path_;
    int fd_ = -1;           // the unnamed file
    bool flushed_ = false;  // its contents are on the disk
    std::string hidden_;    // the hidden name, when the file has one
    int hidden_fd_ = -1;    // holds the lock on the hidden file while it has that name
    ScopedCleanup remove_hidden_;
    FileTurn turn_;  // on the file a replacing naming replaces, while waited for
    std::string turn_path_;
    bool turn_taken_ = false;
};

// Flushes the entries of `folder` (a new or renamed name) to the disk.
bool SyncFolder(const std::string& folder);

}  // namespace tess::platform
