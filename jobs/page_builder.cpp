#include "jobs/page_builder.h"

#include <cstdint>

#include "api/conv.h"
#include "jobs/api_backend.h"
#include "jobs/decorations.h"
#include "jobs/failure.h"
#include "jobs/input_identity.h"
#include "jobs/output_document.h"
#include "jobs/page_marks.h"
#include "platform/files.h"

namespace tess::jobs {

namespace {

// Why a frame did not go in: the Conversion API's reason for its image, else
// the page builder's.
common::Failure FrameFailure(const JobFrameResult& r, const std::string& builder_error) {
    if (!r.reason.empty()) return r.reason;
    return {.cause = builder_error.empty() ? std::string("the image could not be placed")
                                           : builder_error};
}

}  // namespace

std::string JobStoppedReason(int next_page, int pages) {
    if (next_page <= 1) return "Stopped before its first page";
    return "Stopped before page " + std::to_string(next_page) + " of " + std::to_string(pages) +
           "; none of its pages was kept";
}

std::string JobStoppedWaitingReason(const std::string& output) {
    return JobStoppedReason(1, 0) + ", while another run was writing " + output;
}

std::string JobStoppedReplacingReason(const std::string& output) {
    return "Stopped before replacing " + output +
           ", while another run was writing it; none of its pages was kept";
}

std::string JobFileMessage(const JobFileResult& r, const std::string& path) {
    const std::string told = common::FailureLine(r.reason);
    if (told.empty() || told == r.error) return r.error + ":\n" + path;
    return r.error + ":\n" + common::FailureLine(JobInputFailure(path, r.reason));
}

JobPageBuilder::JobPageBuilder(const ConvertSettings& settings, JobClock clock)
    : settings_(settings), clock_(std::move(clock)) {}

void JobPageBuilder::StartDocument(int handle) {
    handle_ = handle;
    page_counter_ = 0;
    cell_counter_ = 0;
    page_open_ = false;
}

bool JobPageBuilder::BeginPage(int w, int h, const std::string& path, int frame, int frame_count) {
    if (JobSetParam(handle_, CONV_PAGE, w, h) != 1) {
        last_error_ =
            "The page size " + std::to_string(w) + " x " + std::to_string(h) + " was refused";
        return false;
    }
    page_open_ = true;
    images_on_page_ = 0;
    page_w_ = w;
    page_h_ = h;
    ++pages_begun_;
    open_page_ = OpenPage{path, frame, frame_count, page_counter_, w, h, 0, {}};
    AddBookmark(path, frame, frame_count);
    return true;
}

void JobPageBuilder::RestorePage(const OpenPage& page) {
    const int counter = page_counter_;
    page_counter_ = page.page_counter;
    const bool begun = BeginPage(page.width, page.height, page.path, page.frame, page.frame_count);
    page_counter_ = counter;
    if (!begun) return;
    for (const PlacedCell& cell : page.placed) {
        JobSetParam(handle_, CONV_IMAGE_PAGE_RANGE, cell.frame + 1, 1);
        JobSetImageBox(handle_, cell.box);
        if (AddImage(cell.path) == 1) open_page_.placed.push_back(cell);
    }
    cell_counter_ = open_page_.cells = page.cells;
}

int JobPageBuilder::AddImage(const std::string& path) {
    const int result = ConvAddImageFile(handle_, path.c_str());
    if (result == 1) ++images_on_page_;
    return result;
}

std::optional<std::string> JobPageBuilder::BookmarkText(const std::string& path, int frame,
                                                        int frame_count) const {
    const ConvertSettings& s = settings_;
    if (s.bookmark == 0) return std::nullopt;
    // bookmarksel 0..3 are the shared kinds 1..4; other values give none.
    int kind = s.bookmarksel >= 0 && s.bookmarksel <= 3 ? s.bookmarksel + 1 : 0;
    return JobBookmarkText(kind, s.unitforfile == 1, frame, frame_count, path, page_counter_);
}

void JobPageBuilder::AddBookmark(const std::string& path, int frame, int frame_count) {
    if (auto text = BookmarkText(path, frame, frame_count))
        JobSetParam(handle_, CONV_BOOKMARK, 0, 0, *text);
}

JobFrameResult JobPageBuilder::BuildUncounted(const std::string& path) {
    FinishPage();
    last_error_.clear();
    JobFrameResult result;
    result.image = JobAddUncountedImage(handle_, path, BookmarkText(path, 0, 1));
    result.placed = true;
    if (result.image == 1) ++page_counter_;
    // Neither the image library nor the plug-in could read it.
    if (result.image != 1) {
        result.reason = JobLastApiFailure();
        last_error_ = "The image could not be read";
    }
    return result;
}

void JobPageBuilder::DrawDecorations() {
    const ConvertSettings& s = settings_;
    const int w = page_w_, h = page_h_;
    const int auto_size = JobAutoTextSize(w);
    const platform::LocalTime utc = platform::ToUtc(JobNow(clock_));
    // Header and footer: one line each in the automatic size, macros expanded,
    // placed by the width and the height (descenders included) of the expanded
    // text, so that a footer's "p" and "g" stay on the page.
    const struct {
        bool on, top;
        const std::string& text;
        int align, colour;
    } lines[] = {
        {s.header > 0 && !s.hWatermark.empty(), true, s.hWatermark, s.hpos, s.hcolor},
        {s.footer > 0 && !s.fWatermark.empty(), false, s.fWatermark, s.fpos, s.fcolor},
    };
    for (const auto& line : lines) {
        if (!line.on) continue;
        JobDrawText(handle_, JobExpandMacros(line.text, s, utc), auto_size, line.colour,
                    [&](int tw, int th) {
                        return JobHeaderFooterPlace(line.top, line.align, w, h, tw, th);
                    });
    }
    if (s.text > 0 && !s.tWatermark.empty()) {
        JobDrawText(handle_, s.tWatermark, s.tsize > 0 ? s.tsize : auto_size, s.tcolor,
                    [&](int tw, int th) { return JobTextWatermarkPlace(s.tpos, w, h, tw, th); });
    }
    // Only a regular file: a FIFO or a device named here would block the job. A
    // watermark left out keeps why, for the person who asked for it.
    if (s.image > 0 && !s.imgWatermark.empty() && s.imgWidth >= 1 && s.imgHeight >= 1) {
        common::Failure why;
        if (std::string unreadable = platform::FileReadFailure(s.imgWatermark);
            !unreadable.empty()) {
            why.cause = unreadable;
        } else {
            JobPoint at = JobWatermarkPlace(s.imgpos, w, h, s.imgWidth, s.imgHeight);
            why = JobDrawImageWatermark(handle_, s.imgWatermark,
                                        {at.x, at.y, s.imgWidth, s.imgHeight});
        }
        if (watermark_failure_.empty()) watermark_failure_ = why;
    }
}

void JobPageBuilder::DrawBorders(const JobGrid& grid, const JobBox& content) {
    if (settings_.border == 0) return;
    const int width = JobBorderWidth(page_w_);
    for (const JobLine& l : JobBorderLines(grid, content))
        ConvAddLine(handle_, l.x1, l.y1, l.x2, l.y2, width, 0);
}

void JobPageBuilder::EndPage(bool borders) {
    if (!page_open_) return;
    if (images_on_page_ == 0) {
        // Every image of the page failed: no blank page is written.
        ConvDiscardPage(handle_);
    } else {
        DrawDecorations();
        if (borders) DrawBorders(grid_, content_);
        JobSetParam(handle_, CONV_PAGE, 0, 0);
    }
    page_open_ = false;
    cell_counter_ = 0;
}

void JobPageBuilder::FinishPage() {
    EndPage(true);
}

JobFileResult JobPageBuilder::BuildFile(const std::string& path, JobOutputDocument& doc) {
    JobFileResult result;
    const JobInputIdentity identity(path, doc.handle());
    const int counter_before = page_counter_;
    // An N-up page that earlier files began and left open may get this file's
    // images too: as it was then, it can be made again.
    const OpenPage page_before = open_page_;
    file_start_page_ = page_open_ ? pages_begun_ : -1;
    file_start_page_used_ = false;
    // Only a regular file (or a link to one): a FIFO or a device would block the
    // job or read something that is no image.
    result.reason = {.cause = platform::FileReadFailure(path)};
    if (!result.reason.empty()) {
        result.error = "The image could not be read";
        return result;
    }
    // A file whose pages cannot be counted is still tried once, as one frame.
    std::string name = path;
    const int counted = ConvGetInfo(0, CONV_INFO_PAGE_COUNT, 0, 0, name.data(), nullptr);
    // The count's own reason (a damaged TIFF) says more than the try's; a file
    // counted whose later pages cannot be reached says why at once.
    const common::Failure count_why = JobLastApiFailure();
    result.frames = counted > 0 ? counted : 1;
    result.complete = true;
    int placed_images = 0;
    int stopped_before = 0;  // the page a stop came before (from 1)
    for (int j = 0; j < result.frames; ++j) {
        if (stop_ && stop_()) {
            stopped_before = j + 1;
            break;
        }
        JobFrameResult r = counted > 0 ? BuildFrame(path, j, result.frames) : BuildUncounted(path);
        if (r.placed && r.image == 1) {
            doc.CountPlacedPage();
            ++placed_images;
        } else {
            if (result.complete)
                result.reason =
                    doc.Blamed(counted > 0 ? FrameFailure(r, last_error_)
                                           : JobUncountedFailure(r.image, count_why,
                                                                 FrameFailure(r, last_error_)));
            result.complete = false;
            if (result.error.empty()) result.error = last_error_;
        }
    }
    // The frames that could be read went in; those the file lost are missing.
    if (counted > 0 && !count_why.empty()) {
        if (result.complete) {
            result.reason = doc.Blamed(count_why);
            result.error = kJobFileCutShort;
        }
        result.complete = false;
    }
    const bool shared_page = file_start_page_used_;
    file_start_page_ = -1;
    if (stopped_before > 0) {
        // Stopped before its next page: the pages it has are taken back out,
        // so no PDF holds part of it.
        if (placed_images > 0)
            TakeBack(doc, identity, shared_page, placed_images, counter_before, page_before);
        result.complete = false;
        result.stopped = true;
        result.error = JobStoppedReason(stopped_before, result.frames);
        result.reason = {.cause = result.error};
        return result;
    }
    if (placed_images > 0 && !identity.Unchanged()) {
        TakeBack(doc, identity, shared_page, placed_images, counter_before, page_before);
        result.complete = false;
        result.error = kJobInputChanged;
        result.reason = {.cause = result.error};
    }
    return result;
}

void JobPageBuilder::TakeBack(JobOutputDocument& doc, const JobInputIdentity& identity,
                              bool shared_page, int placed_images, int counter_before,
                              const OpenPage& page_before) {
    // A page that earlier files began and this one filled goes too, with every
    // byte of this file's images on it; it is begun again with the earlier
    // images in their cells, open for the next file as it was.
    FinishPage();
    if (identity.RemoveNewPages(doc.handle(), shared_page)) {
        doc.ForgetPlacedPages(placed_images);
        page_counter_ = counter_before;
        if (shared_page) RestorePage(page_before);
    }
}

JobFrameResult JobPageBuilder::BuildFrame(const std::string& path, int frame, int frame_count) {
    JobFrameResult result = PlaceFrame(path, frame, frame_count);
    if (result.placed && result.image != 1) last_error_ = "The image could not be added";
    return result;
}

JobFrameResult JobPageBuilder::PlaceFrame(const std::string& path, int frame, int frame_count) {
    const ConvertSettings& s = settings_;
    last_error_.clear();
    JobFrameResult result;
    // The image into the box set; the first refusal's reason is kept.
    auto add_image = [&] {
        const int r = AddImage(path);
        if (r != 1 && result.reason.empty()) result.reason = JobLastApiFailure();
        return r;
    };
    // Each frame from its own pixels: the pages of one scan need not match.
    int pw = 0, ph = 0;
    if (!JobFramePixelSize(path, frame + 1, pw, ph)) {
        // The reader's own words say what is wrong with the file.
        result.reason = JobPixelSizeFailure(frame + 1, frame_count);
        last_error_ = "The image could not be read";
        return result;
    }

    if (s.pageSize == 0) {
        // A page of the image's own size, the image stretched to it less the
        // margins; never a grid.
        const JobBox page = JobPageSizeFromPixels(pw, ph, s.xdpi, s.ydpi, kJobDialogSides);
        const int w = page.width, h = page.height;
        auto content = JobContentBox(w, h, s.mTop, s.mLeft, s.mRight, s.mBottom);
        if (!content) {
            last_error_ = "The margins leave no room for the image";
            return result;
        }
        FinishPage();  // nothing may stay open from another page size
        if (!BeginPage(w, h, path, frame, frame_count)) return result;
        JobSetImageBox(handle_, *content);
        JobSetParam(handle_, CONV_IMAGE_PAGE_RANGE, frame + 1, 1);
        result.image = add_image();
        result.placed = true;
        if (result.image == 1) ++page_counter_;
        EndPage(false);
        return result;
    }

    // A paper page; an unknown size is Letter.
    JobBox paper = JobPaperSize(s.pageSize, s.page_W, s.page_H).value_or(JobBox{0, 0, 612, 792});
    auto content = JobContentBox(paper.width, paper.height, s.mTop, s.mLeft, s.mRight, s.mBottom);
    if (!content) {
        last_error_ = "The margins leave no room for the image";
        return result;
    }
    const JobGrid grid = JobGridFor(s.layout, s.order);
    const bool stretch = s.imgFit != 0;
    grid_ = grid;
    content_ = *content;

    if (grid.layout == 1 || s.repeat != 0) {
        // The whole page for this frame: once, or once in every cell.
        auto one = JobPlaceInCell(grid.layout == 1 ? *content : JobCellBox(grid, *content, 0), pw,
                                  ph, stretch);
        if (!one) {
            last_error_ = "The image does not fit the page";
            return result;
        }
        FinishPage();
        if (!BeginPage(paper.width, paper.height, path, frame, frame_count)) return result;
        JobSetParam(handle_, CONV_IMAGE_PAGE_RANGE, frame + 1, 1);
        result.image = 1;
        for (int k = 0; k < grid.layout; ++k) {
            const JobBox cell = JobCellBox(grid, *content, k);
            JobBox box = *one;
            box.x = cell.x + (cell.width - box.width) / 2;
            box.y = cell.y + (cell.height - box.height) / 2;
            JobSetImageBox(handle_, box);
            int r = add_image();
            if (r != 1) result.image = r;
        }
        result.placed = true;
        if (images_on_page_ > 0) ++page_counter_;
        EndPage(grid.layout != 1);
        return result;
    }

    // Several images per page, each once: the page stays open until it is full.
    auto box = JobPlaceInCell(JobCellBox(grid, *content, cell_counter_), pw, ph, stretch);
    if (!box) {
        last_error_ = "The image does not fit its cell";
        return result;
    }
    if (!page_open_ || page_w_ != paper.width || page_h_ != paper.height) {
        FinishPage();
        if (!BeginPage(paper.width, paper.height, path, frame, frame_count)) return result;
    }
    JobSetParam(handle_, CONV_IMAGE_PAGE_RANGE, frame + 1, 1);
    JobSetImageBox(handle_, *box);
    if (pages_begun_ == file_start_page_) file_start_page_used_ = true;
    result.image = add_image();
    result.placed = true;
    if (result.image == 1) open_page_.placed.push_back({path, frame, *box});
    ++page_counter_;
    open_page_.cells = ++cell_counter_;
    if (cell_counter_ >= grid.layout) EndPage(true);
    return result;
}

}  // namespace tess::jobs
