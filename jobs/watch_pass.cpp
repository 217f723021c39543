#include "jobs/watch_pass.h"

#include <algorithm>
#include <optional>
#include <set>

#include "jobs/clock.h"
#include "jobs/file_list_job.h"
#include "jobs/log.h"
#include "jobs/page_builder.h"
#include "jobs/watch_sources.h"
#include "platform/file_identity.h"
#include "platform/file_turn.h"
#include "platform/open_writers.h"
#include "platform/paths.h"

namespace tess::jobs {

namespace {

std::string Timestamp() {
    return JobFormatTimestamp(JobNow({}));
}

class Pass {
  public:
    Pass(const WatchPassSettings& s, WatchDocuments& docs, WatchFileTracker& tracker,
         WatchStopFlag& stop, const WatchPassHooks& hooks)
        : s_(s), docs_(docs), tracker_(tracker), stop_(stop), hooks_(hooks) {}

    void Run();

  private:
    // Scans until the complete files are converted (Run's rounds).
    void ScanAndConvert();
    // The watched folder's accepted files; a folder that cannot be listed is
    // kept to be told at the pass's end.
    std::vector<std::string> Scan(bool make_result_folders);
    // The complete files of the folder; with `only` not empty, of those only.
    std::vector<std::string> TakeCompleteFiles(const std::set<std::string>& only);
    void Convert(std::vector<std::string> files);
    void MergeAll(const std::vector<std::string>& files);
    void PerImage(const std::vector<std::string>& files);
    void PerFolder(std::vector<std::string> files);

    // The files that went into the open document, with their results and what
    // they looked like before they were read.
    struct Entry {
        std::string path;
        int result;
        std::optional<platform::FileIdentity> before;
        // The documents' reason when the image did not go in whole, and its message.
        common::Failure why;
        std::string message;
    };
    // True when every source is still the file that was read, and complete.
    static bool Unchanged(const std::vector<Entry>& entries);
    // Opens the document of `path`; when it cannot be, logs its "[Output]" and
    // "[State]: Failed" and tells why. Another run writing the file (the PDF
    // appended to) is waited for until it is done or the monitor is stopped:
    // then `stopped` is set and the "[State]" record says so, as no failure is
    // told; the sources are left as they are for the next start.
    int OpenDocument(const std::string& path, bool& stopped);
    void AddFile(int document, const std::string& path, std::vector<Entry>& entries);
    // `path` added to `document`, with the documents' reason when it failed.
    Entry Added(int document, const std::string& path);
    // Closes the document of `output`, logs "[Output]" with the name of the file
    // written (`output` when none was) and gives every source that went into it
    // its "[State]" record (after its "[Input]" record unless `inputs_logged`):
    // "Succeed" only once the document was written. The records are final as the
    // file takes its name; then each source is dealt with. A file it replaces
    // that another run writes is waited for until it is done or the monitor is
    // stopped: then the document is discarded, the records say so and the
    // sources are left as they are for the next start.
    void CloseDocument(int document, const std::string& output, const std::vector<Entry>& entries,
                       bool inputs_logged = false);
    void Dispose(const std::string& path, bool succeeded,
                 const std::optional<platform::FileIdentity>* before = nullptr);

    void Status(const std::string& text) {
        if (hooks_.status) hooks_.status(text);
    }
    // Names the first file the last scan found still being written; false when
    // there is none.
    bool TellWaiting() {
        if (!tracker_.has_unsettled()) return false;
        Status(WatchWaitingStatus(tracker_.unsettled().front()));
        return true;
    }
    void Log(const char* tag, const std::string& value) {
        if (hooks_.log) hooks_.log(tag, value);
    }
    void RecordsFinal() {
        if (hooks_.records_final) hooks_.records_final();
    }
    void Failed(const common::Failure& why, const std::string& message) {
        if (hooks_.failed && !message.empty()) hooks_.failed(why, message);
    }

    const WatchPassSettings& s_;
    WatchDocuments& docs_;
    WatchFileTracker& tracker_;
    WatchStopFlag& stop_;
    const WatchPassHooks& hooks_;
    // Sources whose document was discarded because one of them changed.
    std::set<std::string> retry_;
    // Each folder this pass could not list, and why, in scan order.
    std::vector<common::Failure> unlisted_;
};

std::vector<std::string> Pass::Scan(bool make_result_folders) {
    std::vector<common::Failure> unlisted;
    std::vector<std::string> found =
        ScanWatchedFolder(s_.folder, s_.subdir, s_.extensions, make_result_folders, &unlisted);
    for (common::Failure& why : unlisted) {
        if (std::find(unlisted_.begin(), unlisted_.end(), why) == unlisted_.end())
            unlisted_.push_back(std::move(why));
    }
    return found;
}

std::vector<std::string> Pass::TakeCompleteFiles(const std::set<std::string>& only) {
    auto scan = [this, &only] {
        std::vector<std::string> found = Scan(s_.interval_mode);
        if (!only.empty())
            std::erase_if(found, [&](const std::string& f) { return only.count(f) == 0; });
        return found;
    };
    std::vector<std::string> taken = tracker_.TakeSettled(scan());
    // A file seen for the first time, or changed since the last scan, is looked
    // at again a second later. In interval mode what is still changing then
    // waits for the next pass; a single pass waits until it is complete.
    while (tracker_.has_unsettled() && !stop_.requested()) {
        bool stopped = hooks_.pause ? hooks_.pause() : stop_.WaitOneSecond();
        if (stopped) break;
        std::vector<std::string> more = tracker_.TakeSettled(scan());
        for (std::string& path : more) {
            if (std::find(taken.begin(), taken.end(), path) == taken.end())
                taken.push_back(std::move(path));
        }
        if (s_.interval_mode) break;
        // Changed again a second after it was first seen: say what the pass
        // waits for, or a long copy looks like a pass that hangs.
        TellWaiting();
    }
    return taken;
}

void Pass::Run() {
    ScanAndConvert();
    // A folder that cannot be listed is told once a pass, however often the pass
    // scanned it, as a source that failed is: whatever it holds stays unconverted
    // until it can be read.
    for (const common::Failure& why : unlisted_) Failed(why, common::FailureLine(why));
}

void Pass::ScanAndConvert() {
    if (hooks_.files) hooks_.files({});
    std::set<std::string> only;
    for (;;) {
        std::vector<std::string> files = TakeCompleteFiles(only);
        if (stop_.requested()) return;
        if (files.empty()) {
            // Nothing found is no reason to ask for more files where a folder
            // could not even be read.
            // A file still being copied in is not "nothing": the next pass
            // takes it once it is complete.
            if (!TellWaiting() && only.empty() && unlisted_.empty()) Status(kWatchNothingFound);
            return;
        }
        Convert(std::move(files));
        // Its files are converted and moved or deleted: none is current now,
        // through the pause of interval mode and after a single pass.
        Status({});
        // Interval mode converts what changed on a later pass; a single pass has
        // none, so it waits for those files and converts them again now.
        if (s_.interval_mode || retry_.empty() || stop_.requested()) return;
        only = std::move(retry_);
        retry_.clear();
    }
}

void Pass::Convert(std::vector<std::string> files) {
    // The files go in scan order (a folder's own files before its subfolders'),
    // whichever settle round found them complete.
    std::set<std::string> complete(files.begin(), files.end());
    files.clear();
    for (std::string& path : Scan(false)) {
        if (complete.count(path) != 0) files.push_back(std::move(path));
    }
    if (hooks_.files) hooks_.files(files);
    switch (s_.out_mode) {
        case 0:
            MergeAll(files);
            break;
        case 1:
            PerImage(files);
            break;
        default:
            PerFolder(std::move(files));
            break;
    }
}

int Pass::OpenDocument(const std::string& path, bool& stopped) {
    platform::FileTurnStop wait_stop([this] { return stop_.requested(); });
    int document = docs_.Open(path);
    stopped = document <= 0 && wait_stop.ended_a_wait();
    if (document <= 0) {
        Log("[Output]", path);
        if (stopped) {
            Log("[State]", JobStoppedWaitingReason(path));
        } else {
            Log("[State]", "Failed");
            Failed(docs_.failure(), docs_.failure_message());
        }
    }
    return document;
}

void Pass::AddFile(int document, const std::string& path, std::vector<Entry>& entries) {
    Status(path);
    entries.push_back(Added(document, path));
}

Pass::Entry Pass::Added(int document, const std::string& path) {
    Entry e{path, 0, platform::IdentityOfPath(path), {}, {}};
    e.result = docs_.AddImage(document, path);
    if (e.result <= 0) {
        e.why = docs_.failure();
        e.message = docs_.failure_message();
    }
    return e;
}

bool Pass::Unchanged(const std::vector<Entry>& entries) {
    for (const Entry& e : entries) {
        if (platform::IdentityOfPath(e.path) != e.before ||
            platform::FileWriterState(e.path) == platform::WriterState::kWriting)
            return false;
    }
    return true;
}

void Pass::CloseDocument(int document, const std::string& output, const std::vector<Entry>& entries,
                         bool inputs_logged) {
    // A source whose PDF could not be written was not converted, whatever its
    // pages did: its record says so, as its move into "_failed" does.
    auto records = [&](const std::string& name, bool written) {
        Log("[Output]", name);
        for (const Entry& e : entries) {
            if (!inputs_logged) Log("[Input]", e.path);
            Log("[State]", written && e.result > 0 ? "Succeed" : "Failed");
        }
    };
    if (!Unchanged(entries)) {
        // Its pages may hold half a file: nothing of it is kept, and no source
        // of it is touched until it has been converted again.
        docs_.Discard(document);
        records(output, true);
        Log("[State]", kWatchSourceChanged);
        for (const Entry& e : entries) retry_.insert(e.path);
        RecordsFinal();
        return;
    }
    bool recorded = false;
    platform::FileTurnStop wait_stop([this] { return stop_.requested(); });
    const bool written = docs_.Close(document, [&](const std::string& name) {
        records(name, true);
        RecordsFinal();
        recorded = true;
    });
    const bool stopped = !written && wait_stop.ended_a_wait();
    if (!recorded) {
        records(output, written);
        // The file that was to be replaced, which the failure names.
        if (stopped)
            Log("[State]", JobStoppedReplacingReason(
                               docs_.failure().file.empty() ? output : docs_.failure().file));
        RecordsFinal();
    }
    if (stopped) return;
    const common::Failure output_failure = written ? common::Failure() : docs_.failure();
    const std::string output_message = written ? std::string() : docs_.failure_message();
    if (hooks_.notice)
        for (const common::Failure& notice : docs_.TakeNotices()) hooks_.notice(notice);
    for (const Entry& e : entries) {
        Dispose(e.path, written && e.result > 0, &e.before);
        if (e.result <= 0)
            Failed(e.why, e.message);
        else if (!written)
            Failed(output_failure, output_message);
    }
}

void Pass::Dispose(const std::string& path, bool succeeded,
                   const std::optional<platform::FileIdentity>* before) {
    SourceFate fate = WatchSourceFate(succeeded, s_.del_success, s_.interval_mode);
    // The last look before the file goes: one that changed after its PDF was
    // closed stays and is found again.
    if (fate != SourceFate::kKeep && before != nullptr && platform::IdentityOfPath(path) != *before)
        return;
    // A source that cannot be moved away or deleted would be converted again on
    // every pass: it is left out until it changes.
    if (!WatchDisposeSource(path, fate)) tracker_.HoldBack(path);
}

void Pass::MergeAll(const std::vector<std::string>& files) {
    Log("[Time]", Timestamp());
    bool stopped = false;
    int document = OpenDocument(s_.out_path[0], stopped);
    if (document <= 0) {
        RecordsFinal();
        return;
    }
    std::vector<Entry> entries;
    for (const std::string& path : files) {
        if (stop_.requested()) break;
        AddFile(document, path, entries);
    }
    CloseDocument(document, s_.out_path[0], entries);
}

void Pass::PerImage(const std::vector<std::string>& files) {
    for (const std::string& path : files) {
        if (stop_.requested()) break;
        std::string folder = WatchPerImageFolder(path, s_.folder, s_.out_path[1], s_.keepsub);
        platform::CreateParentFolders(folder);
        std::string output = JobOutputNameFor(path, kJobPdfPerImage, "", folder, "");
        Log("[Time]", Timestamp());
        Log("[Input]", path);
        Status(path);
        bool stopped = false;
        int document = OpenDocument(output, stopped);
        if (document <= 0) {
            RecordsFinal();
            if (stopped) break;
            Dispose(path, false);
            continue;
        }
        CloseDocument(document, output, {Added(document, path)}, true);
    }
}

void Pass::PerFolder(std::vector<std::string> files) {
    std::string out_folder = s_.out_path[2];
    if (!out_folder.empty() && out_folder.back() != '/') out_folder += '/';
    // Each folder's files one after the other, as the file-list job groups them.
    std::vector<JobRow> rows;
    for (const std::string& path : files) rows.push_back({path});
    std::vector<std::string> sorted;
    for (size_t i : JobFolderModeOrder(rows)) sorted.push_back(files[i]);
    files = std::move(sorted);
    std::string current;  // the output of the folder being converted
    int document = 0;
    bool refused = false;  // the current folder's document could not be opened
    std::vector<Entry> entries;
    for (const std::string& path : files) {
        if (stop_.requested()) break;
        std::string output = JobOutputNameFor(path, kJobPdfPerFolder, "", "", out_folder);
        if (output != current) {
            if (document > 0) CloseDocument(document, current, entries);
            entries.clear();
            current = output;
            Log("[Time]", Timestamp());
            bool stopped = false;
            document = OpenDocument(output, stopped);
            refused = document <= 0;
            if (refused) {
                RecordsFinal();
                if (stopped) break;
                Dispose(path, false);
                continue;
            }
        }
        if (refused) continue;
        AddFile(document, path, entries);
    }
    if (document > 0) CloseDocument(document, current, entries);
}

}  // namespace

void RunWatchPass(const WatchPassSettings& settings, WatchDocuments& documents,
                  WatchFileTracker& tracker, WatchStopFlag& stop, const WatchPassHooks& hooks) {
    Pass(settings, documents, tracker, stop, hooks).Run();
}

}  // namespace tess::jobs
