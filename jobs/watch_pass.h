#pragma once
// One pass over the watched folder: scan, wait for files still being copied in,
// convert what is complete in the chosen output mode, and then deal with each
// source. A source is deleted or moved only once the PDF holding it was closed
// and written whole, and only when it is still the file that was read: one that
// changed while it was converted (a writer that came back to it) has its PDF
// discarded and is converted again, whole, once it is complete.
#include <functional>
#include <string>
#include <vector>

#include "common/failure.h"
#include "jobs/output_document.h"
#include "jobs/watch_scan.h"
#include "jobs/watch_stop.h"

namespace tess::jobs {

// What a pass needs of the conversion core.
class WatchDocuments {
  public:
    virtual ~WatchDocuments() = default;
    // A document for `path` under the existing-output rule (numbered names
    // "name(NEW001).pdf"), its settings applied; its id, or 0 when none.
    virtual int Open(const std::string& path) = 0;
    // Every frame of the image at `path` as pages of `document`; above 0 when
    // all of them went in (0 or below: failed, also when it has no frame).
    virtual int AddImage(int document, const std::string& path) = 0;
    // Ends the document; true when its file was written whole. `kept` is told
    // the name of the file written in the same step as the file takes it, with
    // the termination signals held off (see JobOutputDocument::Finish); it is
    // not told when nothing was written.
    virtual bool Close(int document, const JobKept& kept) = 0;
    // Ends the document keeping nothing of it: the output is as it was before.
    virtual void Discard(int document) = 0;
    // Why the last Open, AddImage or Close failed: the output, of kind kOutput,
    // and why ("/out/a.pdf: cannot create: ..."), or the image, of kind kInput,
    // and why ("/in/a.tif: page 2: ..."). Empty when it did not.
    virtual common::Failure failure() const { return {}; }
    // The same as a message box tells it: for an image, what happened first
    // ("The image could not be read:\n/in/a.tif: page 2: ...").
    virtual std::string failure_message() const { return common::FailureLine(failure()); }
    // What the person is told of the documents closed so far beside their
    // sources' results, taken once: an image watermark left out of the pages
    // ("/marks/logo.tif: image watermark left out: ..."), a PDF appended to that
    // keeps its own security though passwords were set.
    virtual std::vector<common::Failure> TakeNotices() { return {}; }
};

struct WatchPassSettings {
    std::string folder;  // the watched folder, ending in '/'
    bool subdir = false;
    bool interval_mode = false;  // runsec
    bool keepsub = false;
    bool del_success = false;
    int out_mode = 0;
    std::string out_path[3];
    std::string extensions;
};

// How a pass reports what it does; every hook may be left empty.
struct WatchPassHooks {
    // The "Current: ..." text: the path of the file being converted, what the
    // pass waits for (WatchWaitingStatus) or kWatchNothingFound; empty once the
    // files it converted are dealt with, when no file is being converted any
    // more.
    std::function<void(const std::string&)> status;
    std::function<void(const std::vector<std::string>&)> files;       // the pass's list
    std::function<void(const std::string&, const std::string&)> log;  // tag, value
    // The records logged so far are final: what they tell has been done or is
    // about to be (their document written and named, its sources to be moved or
    // deleted). It may be told while a document takes its name, with the
    // termination signals held off: it must not wait for another thread.
    std::function<void()> records_final;
    // One second of waiting for files still being written; true when stopped.
    std::function<bool()> pause;
    // A source was not converted, for this reason (of kind kOutput where its PDF
    // could not be made or written), which a message box tells as `message`
    // (see WatchDocuments::failure_message); told once its outcome is final. A
    // folder that could not be listed is told so too ("/in/locked: Permission
    // denied"), once at the pass's end.
    std::function<void(const common::Failure& why, const std::string& message)> failed;
    // Something the person is told that does not make a source fail (see
    // WatchDocuments::TakeNotices); told once its document is closed.
    std::function<void(const common::Failure& notice)> notice;
};

inline constexpr const char kWatchNothingFound[] = "Please add more supported files to the folder!";
// The status while a file found in the folder is still being written into it.
inline constexpr const char kWatchWaitingPrefix[] = "Waiting for a file still being written: ";
inline std::string WatchWaitingStatus(const std::string& path) {
    return kWatchWaitingPrefix + path;
}
// Logged when a PDF is discarded because a source in it changed while it was read.
inline constexpr const char kWatchSourceChanged[] =
    "Discarded: a source changed while it was converted; it is converted again once complete";

// Runs one pass. `tracker` remembers files between scans and passes.
void RunWatchPass(const WatchPassSettings& settings, WatchDocuments& documents,
                  WatchFileTracker& tracker, WatchStopFlag& stop, const WatchPassHooks& hooks);

}  // namespace tess::jobs
