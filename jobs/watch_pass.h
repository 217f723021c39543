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

#include "jobs/watch_scan.h"
#include "jobs/watch_stop.h"

namespace tess::jobs {

// Why a source was not converted, by its parts: the file at fault (the source,
// or the PDF that could not be made or written) and why, and the whole message
// a message box shows ("The image could not be read:\n/in/a.tif: page 2: ...").
struct WatchFailure {
    std::string file;
    std::string cause;
    std::string message;
    bool empty() const { return message.empty(); }
};

// What the person is told beside a source's result, and the file it names.
struct WatchNotice {
    std::string file;
    std::string text;  // "/marks/logo.tif: image watermark left out: ..."
};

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
    virtual bool Close(int document,
                       const std::function<void(const std::string& written)>& kept) = 0;
    // Ends the document keeping nothing of it: the output is as it was before.
    virtual void Discard(int document) = 0;
    // What the last Open, AddImage or Close that failed tells the person: the
    // output and why ("/out/a.pdf: cannot create: ..."), or the image's message.
    virtual WatchFailure failure() const { return {}; }
    // What the person is told of the documents closed so far beside their
    // sources' results, taken once: an image watermark left out of the pages,
    // a PDF appended to that keeps its own security though passwords were set.
    virtual std::vector<WatchNotice> TakeNotices() { return {}; }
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
    // The "Current: ..." text: the path of the file being converted, or
    // kWatchNothingFound.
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
    // A source was not converted, for this reason (`output`: its PDF could not be
    // made or written); told once its outcome is final. A folder that could not
    // be listed is told so too (a message "/in/locked: Permission denied" with
    // no file or cause of its own), once at the pass's end.
    std::function<void(const WatchFailure& why, bool output)> failed;
    // Something the person is told that does not make a source fail (see
    // WatchDocuments::TakeNotices); told once its document is closed.
    std::function<void(const WatchNotice& notice)> notice;
};

inline constexpr const char kWatchNothingFound[] = "Please add more supported files to the folder!";
// Logged when a PDF is discarded because a source in it changed while it was read.
inline constexpr const char kWatchSourceChanged[] =
    "Discarded: a source changed while it was converted; it is converted again once complete";

// Runs one pass. `tracker` remembers files between scans and passes.
void RunWatchPass(const WatchPassSettings& settings, WatchDocuments& documents,
                  WatchFileTracker& tracker, WatchStopFlag& stop, const WatchPassHooks& hooks);

}  // namespace tess::jobs
