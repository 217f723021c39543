#pragma once
// One output PDF of the batch: the rule for an output that already exists, and a
// file that is only left behind when at least one page went into it.
#include <string>

#include "platform/termination_cleanup.h"

namespace tess::cli {

// What the batch needs from the Conversion API to make one document. An
// implementation applies the run's document options to every document it opens.
class CliDocumentBackend {
  public:
    virtual ~CliDocumentBackend() = default;
    // A new document written to `path` when closed; its handle, or 0.
    virtual int Create(const std::string& path) = 0;
    // The existing PDF at `path` opened to append pages; its handle, or 0.
    virtual int Append(const std::string& path) = 0;
    // Ends the document; true when the whole file was written.
    virtual bool Close(int handle) = 0;
};

// Existing-output rules of -#.
enum CliExistingRule {
    kCliNumberedName = 0,
    kCliOverwrite = 1,
    kCliAppend = 2,
    kCliSkip = 3,
};

class CliOutputDocument {
  public:
    CliOutputDocument(CliDocumentBackend& backend, std::string path, int rule);
    ~CliOutputDocument();  // finishes an open document
    CliOutputDocument(const CliOutputDocument&) = delete;
    CliOutputDocument& operator=(const CliOutputDocument&) = delete;

    // True when the rule already says no document will be opened at this path:
    // rule 3 with anything there, a folder there, or rule 2 without a regular
    // file to append to. A FIFO or device is never opened.
    bool Refused() const;

    // Opens the document the first time it is needed; later calls give the same
    // answer without trying again. A new document is always written under a
    // temporary name in the folder of its final name and renamed to it only once
    // complete, so an interrupted or failed run never leaves a damaged file under
    // a real name; a signal that ends the run removes the temporary file.
    //  - nothing at the path: the name is reserved (created empty, exclusively)
    //    and the new document written beside it;
    //  - rule 0: the same with the first free numbered name (a001.pdf);
    //  - rule 1: the new document replaces the old file only when a page was
    //    placed; until then the old file stays as it was;
    //  - rule 2: the existing PDF opened for appending;
    //  - rule 3: nothing.
    bool Open();
    bool is_open() const { return handle_ > 0; }
    int handle() const { return handle_; }

    // Tells that one more page was placed into the document.
    void CountPlacedPage() { ++placed_pages_; }
    int placed_pages() const { return placed_pages_; }

    // Closes the document. A new file gets its name only when a page was placed
    // and it was written whole; otherwise it is removed (with a reserved name),
    // and an old file under rule 1 stays as it was. The path written, or empty.
    std::string Finish();

    // True when the document was opened but its file could not be written whole
    // (a full disk, the file-size limit, a failed rename).
    bool write_failed() const { return write_failed_; }
    // The name the document has, or would have had, once written.
    const std::string& final_path() const { return final_path_.empty() ? path_ : final_path_; }

    const std::string& path() const { return path_; }

  private:
    bool Claim(const std::string& candidate);  // reserves it by creating it exclusively
    bool OpenNew();                            // a new document under a temporary name
    void Discard();                            // removes the temporary file and the reserved name

    CliDocumentBackend& backend_;
    std::string path_;
    int rule_;
    bool tried_ = false;
    bool appending_ = false;
    bool write_failed_ = false;
    int handle_ = 0;
    int placed_pages_ = 0;
    std::string write_path_;                   // where the backend writes
    std::string final_path_;                   // the name it has when kept
    platform::ScopedCleanup remove_partial_;   // the temporary file
    platform::ScopedCleanup remove_reserved_;  // the reserved final name
    platform::ScopedCleanup truncate_append_;  // an appended file back to its old length
};

}  // namespace tess::cli
