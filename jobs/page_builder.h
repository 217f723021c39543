#pragma once
// Output pages of one document of a dialog job: the page size, the margins, the
// fit into the page or a cell of an N-up grid, repetition, the bookmark, the
// decorations (header, footer, watermarks) and the border lines, all through the
// Conversion API. The file-list job and the watched-folder job share it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/failure.h"
#include "jobs/clock.h"
#include "jobs/convert_settings.h"
#include "jobs/page_layout.h"

namespace tess::jobs {

// What one frame gave.
struct JobFrameResult {
    int image = 0;                // ConvAddImageFile's result for the frame's image (1 placed)
    bool placed = false;          // the frame's image went onto a page
    common::Failure reason = {};  // why the image was not placed, as the Conversion API said
};

class JobInputIdentity;
class JobOutputDocument;

// The user's words for an image file whose later pages cannot be reached (a TIFF
// cut short inside a page directory, or linking past its end or back).
inline constexpr char kJobFileCutShort[] = "Not every page of the image could be read";

// What one image file gave.
struct JobFileResult {
    int frames = 0;         // frames the file has (0: it could not be read)
    bool complete = false;  // every frame went in, and the file stayed the same
    // A stop was asked for before its last page: none of its pages is in the
    // document (the reason is JobStoppedReason's).
    bool stopped = false;
    std::string error;  // why not, for the user; empty when complete
    // Why not, for the file's own record: the file's or the Conversion API's
    // reason, else the page builder's; the output document's own file by the
    // name it has or would have had.
    common::Failure reason;
};

// Why a file stopped before page `next_page` (from 1) of `pages` is not in its
// PDF: "Stopped before page 3 of 80; none of its pages was kept".
std::string JobStoppedReason(int next_page, int pages);
// Why nothing went into `output`: the stop came while the job waited for its turn
// on it, another run writing it ("Stopped before its first page, while another
// run was writing /out/a.pdf").
std::string JobStoppedWaitingReason(const std::string& output);
// Why a document is not in `output`, which it was to replace: the stop came while
// the job waited for its turn on that file, another run writing it; the new file
// was discarded ("Stopped before replacing /out/a.pdf, while another run was
// writing it; none of its pages was kept").
std::string JobStoppedReplacingReason(const std::string& output);

// The programs' message about a file that did not go in whole: what happened, then
// the file and, where it says more, why ("The image could not be read:\n/in/a.tif: ...").
std::string JobFileMessage(const JobFileResult& r, const std::string& path);

class JobPageBuilder {
  public:
    // `settings` must outlive the builder; `clock` gives the local time (with its
    // UTC offset) of the header and footer date macros, read once per page.
    JobPageBuilder(const ConvertSettings& settings, JobClock clock = {});

    // A new document: the running page counter (page-number bookmarks) and the
    // N-up cell counter start at 0.
    void StartDocument(int handle);

    // Frame `frame` (from 0) of `frame_count` of the image file `path`, sized
    // from its own pixels. A page with empty cells stays open for the next frame
    // until FinishPage. A frame whose image has no size, a page size the
    // Conversion API refuses or margins that leave no content box place
    // nothing (`placed` false).
    JobFrameResult BuildFrame(const std::string& path, int frame, int frame_count);

    // An image file whose pages cannot be counted, tried once: the page still open
    // is finished first, and the file's images make pages of their own size.
    JobFrameResult BuildUncounted(const std::string& path);

    // Every frame of the image file `path` into `doc`, counting each page whose
    // image went in. A file that changed while it was read (another file renamed
    // over it, rewritten) fails with kJobInputChanged, and the pages it began are
    // taken back out of the document; so are they when the stop (below) says yes
    // before one of its pages.
    JobFileResult BuildFile(const std::string& path, JobOutputDocument& doc);

    // Asked before every page of BuildFile; true ends the file there (`stopped`).
    void SetStop(std::function<bool()> stop) { stop_ = std::move(stop); }

    // Finishes an N-up page still open (decorations, border lines, end of the
    // page). Call before every close of the document, on stop too.
    void FinishPage();

    // Why the last BuildFrame placed nothing, for the user; empty when it did.
    const std::string& last_error() const { return last_error_; }
    // Why the image watermark was first left out of a page; empty while it never was.
    const common::Failure& watermark_failure() const { return watermark_failure_; }

    int page_counter() const { return page_counter_; }

  private:
    JobFrameResult PlaceFrame(const std::string& path, int frame, int frame_count);
    bool BeginPage(int w, int h, const std::string& path, int frame, int frame_count);
    // ConvAddImageFile on the open page, counting what it placed.
    int AddImage(const std::string& path);
    void AddBookmark(const std::string& path, int frame, int frame_count);
    std::optional<std::string> BookmarkText(const std::string& path, int frame,
                                            int frame_count) const;
    void DrawDecorations();
    void DrawBorders(const JobGrid& grid, const JobBox& content);
    void EndPage(bool borders);  // decorations, border lines, end; the cells start again

    // The open page as earlier files left it: who began it (its bookmark), its
    // size, its cells used and the images placed in them.
    struct PlacedCell {
        std::string path;
        int frame = 0;
        JobBox box;
    };
    struct OpenPage {
        std::string path;
        int frame = 0, frame_count = 0;
        int page_counter = 0;  // when it was begun (its page-number bookmark)
        int width = 0, height = 0;
        int cells = 0;
        std::vector<PlacedCell> placed;
    };
    // Begins `page` again, as it was, on a document whose copy of it was taken
    // back: the same size and bookmark, the earlier files' images in their cells.
    void RestorePage(const OpenPage& page);
    // Takes the `placed_images` pages of the file BuildFile reads back out of
    // `doc`, with the page it shared with earlier files when `shared_page`, which
    // is begun again as `page_before` was.
    void TakeBack(JobOutputDocument& doc, const JobInputIdentity& identity, bool shared_page,
                  int placed_images, int counter_before, const OpenPage& page_before);

    const ConvertSettings& settings_;
    JobClock clock_;
    std::function<bool()> stop_;
    int handle_ = 0;
    int page_counter_ = 0;
    int cell_counter_ = 0;
    bool page_open_ = false;
    int images_on_page_ = 0;  // placed on the open page
    int page_w_ = 0, page_h_ = 0;
    JobGrid grid_;
    JobBox content_;
    std::string last_error_;
    common::Failure watermark_failure_;
    OpenPage open_page_;
    // Pages begun so far; the page open when a file began, while that file may
    // still put images on it (-1: none), and whether it did.
    int pages_begun_ = 0;
    int file_start_page_ = -1;
    bool file_start_page_used_ = false;
};

}  // namespace tess::jobs
