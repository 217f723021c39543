#pragma once
// One output PDF: the rule for an output that already exists, and a file that is
// only left behind when at least one page went into it and it was written whole.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "common/failure.h"
#include "platform/new_output_file.h"
#include "platform/same_file.h"

namespace tess::jobs {

// What a job needs from the Conversion API to make one document. An
// implementation applies the job's document settings to every document it opens.
class JobDocumentBackend {
  public:
    virtual ~JobDocumentBackend() = default;
    // A new document written to `path` when closed; its handle, or 0.
    virtual int Create(const std::string& path) = 0;
    // The existing PDF at `path` opened to append pages; its handle, or 0.
    virtual int Append(const std::string& path) = 0;
    // Ends the document; true when the whole file was written and flushed to the
    // disk (its naming then flushes it no more).
    virtual bool Close(int handle) = 0;
    // Ends a document opened by Append keeping nothing of it: the file is cut back
    // to its old length before it is let go, as another run may be waiting for its
    // turn to write it. True when the file is as it was.
    virtual bool DiscardAppend(int handle) = 0;
    // Why the last Create, Append or Close failed ("cannot create: Permission
    // denied"); empty when unknown.
    virtual common::Failure LastFailure() const { return {}; }
};

// The reason kept by JobOutputDocument::failure() for an output that the skip
// rule leaves alone.
inline constexpr const char* kJobLeftAsItIs = "exists, left as it is";

// What is done with an output that already exists. The two programs number
// these differently: see JobRuleFromCli and JobRuleFromExists.
enum class JobExistingRule {
    kNumbered,   // the first free numbered name
    kOverwrite,  // replaced, once the new document is complete
    kAppend,     // the existing PDF opened to append pages
    kSkip,       // nothing written
    kAsk,        // the ask callback chooses a file to replace, or the numbered name
};

// tessaline-cli's -#: 0 numbered name, 1 overwrite, 2 append, 3 skip (others
// count as 0).
JobExistingRule JobRuleFromCli(int value);
// The dialog program's "exists": 0 ask, 1 overwrite, 2 numbered name, 3 append
// (others count as 2, the setting's default).
JobExistingRule JobRuleFromExists(int value);

// The numbered-name patterns: "out.pdf" -> "out001.pdf" (the command line and
// the file-list job) or "out(NEW001).pdf" (the watched-folder job).
enum class JobNumberStyle { kPlain, kNew };
// The name with a three-digit (or longer) number before its extension.
std::string JobNumberedName(const std::string& path, int number,
                            JobNumberStyle style = JobNumberStyle::kPlain);

// Told, once an existing PDF is open for appending and before anything is written
// into it, its path and its size then: what a process killed in the middle of the
// append leaves is that file with bytes after this size (`truncate -s SIZE FILE`
// cuts them off), so the size belongs in the log before the first byte is written.
using JobAppendNotice = std::function<void(const std::string& path, int64_t old_size)>;

// Told the name of a document that is kept (see JobOutputDocument::Finish).
using JobKept = std::function<void(const std::string& path)>;

// Rule kAsk: asked with the existing path; true with `chosen` set to the file to
// replace (through a temporary file, as kOverwrite), false for Cancel, which
// takes the numbered name. Runs on the thread that opens the document.
using JobAskExisting = std::function<bool(const std::string& existing, std::string& chosen)>;

class JobOutputDocument {
  public:
    JobOutputDocument(JobDocumentBackend& backend, std::string path, JobExistingRule rule,
                      JobNumberStyle style = JobNumberStyle::kPlain, JobAskExisting ask = {});
    ~JobOutputDocument();  // finishes an open document
    JobOutputDocument(const JobOutputDocument&) = delete;
    JobOutputDocument& operator=(const JobOutputDocument&) = delete;

    // True when the rule already says no document will be opened at this path:
    // kSkip with anything there, a folder there, or kAppend without a regular
    // file to append to. A FIFO or device is never opened. The reason is kept
    // as failure().
    bool Refused() const;

    // Who is told before an append begins (see JobAppendNotice).
    void SetAppendNotice(JobAppendNotice notice) { append_notice_ = std::move(notice); }

    // Opens the document the first time it is needed; later calls give the same
    // answer without trying again. A new document is written into a file without
    // a name in the folder of its final name, which it gets only once complete and
    // flushed to the disk (platform/new_output_file.h): an interrupted, killed or
    // failed run never leaves a damaged or empty file under any name, and an old
    // file stays as it was until then.
    //  - nothing at the path: the new document takes the name, or, when something
    //    took it meanwhile, the first free numbered name;
    //  - kNumbered: the first free numbered name (a001.pdf) at the end;
    //  - kOverwrite: the new document replaces the old file only when a page was
    //    placed;
    //  - kAsk: the chosen file replaced as with kOverwrite, or kNumbered;
    //  - kAppend: the existing PDF opened for appending (the engine cuts it back
    //    when the run fails or a termination signal ends it);
    //  - kSkip: nothing.
    bool Open();
    bool is_open() const { return handle_ > 0; }
    int handle() const { return handle_; }
    // True once the document is an existing PDF opened for appending.
    bool appended() const { return appending_; }

    // Tells that one more page was placed into the document.
    void CountPlacedPage() { ++placed_pages_; }
    // Tells that `count` of the pages counted were taken back out of it.
    void ForgetPlacedPages(int count) { placed_pages_ = std::max(0, placed_pages_ - count); }
    int placed_pages() const { return placed_pages_; }

    // Closes the document. A new file gets its name only when a page was placed
    // and it was written whole; otherwise it is removed, and an old file stays as
    // it was. A file appended to without a page placed is left as it was. The
    // path written (a numbered name is chosen only now), or empty.
    //
    // `kept`, when given, is called with that path in the same step as the file
    // takes its name (or an append is kept for good), with the termination
    // signals held off: the caller keeps there what must go with the file, such
    // as the log records of what it holds, and a signal that ends the run finds
    // both or neither. Until then a signal cuts an append back. It must not wait
    // for another thread.
    std::string Finish(const JobKept& kept = {});
    // Closes the document without keeping anything of it: a new file is removed
    // and a file appended to is cut back to its old length.
    void Abandon();

    // True when the document was opened but its file could not be written whole
    // (a full disk, the file-size limit, a failed rename).
    bool write_failed() const { return write_failed_; }
    // Why the document was refused, could not be opened or was not written: a
    // failure of kind kOutput naming the file by final_path() and why in a few
    // words for the user ("exists, left as it is", "is a folder", "cannot
    // create: Permission denied", "cannot write: No space left on device").
    // Empty while nothing failed.
    const common::Failure& failure() const { return failure_; }
    // `why` as a person is told it: a failure of this document's own file (of
    // kind kOutput) names it by the name it has, or would have had, once
    // written; any other is as it is.
    common::Failure Blamed(common::Failure why) const;
    // True when the skip rule left an existing file as it was (the failure is then
    // kJobLeftAsItIs).
    bool left_as_it_is() const { return left_as_it_is_; }
    // The name the document has, or would have had, once written (a numbered
    // name is settled by Finish).
    const std::string& final_path() const { return final_path_.empty() ? path_ : final_path_; }

    const std::string& path() const { return path_; }

  private:
    bool Fail(std::string why) const;  // keeps the reason; false
    // The backend's reason for its last failure, in one line, or `fallback` when
    // it gave none.
    std::string BackendFailure(const char* fallback) const {
        const common::Failure why = backend_.LastFailure();
        return why.empty() ? std::string(fallback) : common::FailureLine(why);
    }
    bool OpenNew(const std::string& target, bool replacing);
    bool OpenNumbered();
    // The first free numbered name after the last one tried; empty when none is.
    std::string NextNumberedName();
    // Gives the finished file its name, telling `kept` in the same step.
    bool Named(const JobKept& kept);
    bool TakeName();

    JobDocumentBackend& backend_;
    std::string path_;
    JobExistingRule rule_;
    JobNumberStyle style_;
    JobAskExisting ask_;
    bool tried_ = false;
    bool appending_ = false;
    bool replacing_ = false;  // the final name is replaced, not taken only when free
    bool write_failed_ = false;
    int handle_ = 0;
    int placed_pages_ = 0;
    int number_ = 0;             // the last numbered name tried
    int64_t append_length_ = 0;  // the appended file's length when its turn came
    mutable common::Failure failure_;
    mutable bool left_as_it_is_ = false;
    std::string final_path_;  // the name it has when kept
    platform::NewOutputFile file_;
    // An append being finished, which a signal cuts back until it is kept.
    platform::ScopedCleanup cut_back_;
    JobAppendNotice append_notice_;
};

// The files one run or job has written, by identity, so that a later output of
// the same job never replaces one (a.tif and a.bmp both give a.pdf; two folders
// named "scans" give one scans.pdf): that output takes a numbered name instead.
class JobWrittenOutputs {
  public:
    void Add(const std::string& path);
    bool Contains(const std::string& path) const;

  private:
    std::set<platform::FileKey> ids_;
};

}  // namespace tess::jobs
