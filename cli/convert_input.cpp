#include "cli/convert_input.h"

#include "api/conv.h"
#include "cli/convert_page.h"
#include "cli/document_options.h"
#include "cli/page_layout.h"
#include "jobs/api_backend.h"
#include "jobs/decorations.h"
#include "jobs/failure.h"
#include "jobs/input_identity.h"

namespace tess::cli {

namespace {

// Why page `j` (from 0) of `pages`, of pw x ph pixels, got no box: its size could
// not be read, the margins leave no room for it, or it is too thin for the page.
common::Failure PageFailure(int j, int pages, CliNoBox refusal, int pw, int ph) {
    common::Failure why{.cause = "no room for the image inside the margins"};
    if (pw < 1 || ph < 1 || refusal == CliNoBox::kNoSize) {
        why = jobs::JobPixelSizeFailure(j + 1, pages);
    } else if (refusal == CliNoBox::kTooThin) {
        why.cause = "the image does not fit the page: its " + std::to_string(pw) + " x " +
                    std::to_string(ph) + " pixels come out less than a point on a side";
    }
    if (pages > 1 && why.file.empty() && why.page == 0) why.page = j + 1;
    return why;
}

}  // namespace

CliInputOutcome CliConvertInput(jobs::JobOutputDocument& out, const CliInput& input,
                                const CliOptions& options, int& page_counter) {
    CliInputOutcome outcome;
    const jobs::JobInputIdentity identity(input.path, out.is_open() ? out.handle() : 0);
    std::string path = input.path;
    int pages = ConvGetInfo(0, CONV_INFO_PAGE_COUNT, 0, 0, path.data(), nullptr);
    if (pages < 1) {
        // Not counted (Photoshop files and the formats only the plug-in reads): the
        // Conversion API still gets one try, and its pages take their own size.
        const common::Failure count_why = jobs::JobLastApiFailure();
        outcome.pages = 1;
        if (!out.Open()) return outcome;
        const int placed = jobs::JobAddUncountedImage(
            out.handle(), input.path,
            jobs::JobBookmarkText(options.bookmark_kind, options.bookmark_first_page_only, 0, 1,
                                  input.path, page_counter));
        ++page_counter;
        if (placed == 1) {
            out.CountPlacedPage();
            ++outcome.placed;
        } else {
            outcome.failure =
                jobs::JobUncountedFailure(placed, count_why, jobs::JobLastApiFailure());
            if (outcome.failure.empty()) outcome.failure.cause = "no page can be read";
        }
        return outcome;
    }
    outcome.pages = pages;
    // Read at once: the count tells here why the file is not whole.
    const common::Failure cut_short = jobs::JobLastApiFailure();

    int watermark_w = 0, watermark_h = 0;
    CliImageWatermarkSize(options, watermark_w, watermark_h, &outcome.watermark);

    const int counter_before = page_counter;
    int placed_images = 0;
    for (int j = 0; j < pages; ++j) {
        // Each page from its own size: the pages of one scan need not match.
        int pw = 0, ph = 0;
        jobs::JobFramePixelSize(input.path, j + 1, pw, ph);
        CliPage page;
        page.index = j;
        page.count = pages;
        if (options.page_width > 0) {
            page.width = options.page_width;
            page.height = options.page_height;
        } else {
            const jobs::JobBox size = jobs::JobPageSizeFromPixels(
                pw, ph, options.dpi_x, options.dpi_y, jobs::kJobCliSides);
            page.width = size.width;
            page.height = size.height;
        }
        // A page whose image has no readable size cannot be placed: it is left out
        // rather than written blank, and the input is not complete.
        CliNoBox refusal = CliNoBox::kNoRoom;
        if (!CliImageBox(options, page.width, page.height, pw, ph, page.box, &refusal)) {
            if (outcome.failure.empty()) outcome.failure = PageFailure(j, pages, refusal, pw, ph);
            continue;
        }
        if (!out.Open()) break;
        CliPageResult r = CliConvertPage(out.handle(), options, input.path, page, page_counter,
                                         watermark_w, watermark_h);
        // A page whose image failed was discarded: the next page takes its number.
        if (r.image == 1) {
            ++page_counter;
            out.CountPlacedPage();
            ++placed_images;
        }
        if (r.complete()) ++outcome.placed;
        if (outcome.watermark.empty()) outcome.watermark = r.watermark;
        if (!r.complete() && outcome.failure.empty()) outcome.failure = r.failure;
    }
    // The pages that could be read went in; those the file lost are missing.
    if (!cut_short.empty()) {
        outcome.cut_short = true;
        if (outcome.failure.empty()) outcome.failure = cut_short;
    }
    // Pages of a file that changed meanwhile may belong to two files: none stays.
    if (placed_images > 0 && !identity.Unchanged()) {
        if (identity.RemoveNewPages(out.handle())) {
            out.ForgetPlacedPages(placed_images);
            page_counter = counter_before;
        }
        outcome.placed = 0;
        outcome.failure = {.cause = jobs::kJobInputChanged};
    }
    return outcome;
}

std::unique_ptr<jobs::JobDocumentBackend> CliMakeDocumentBackend(const CliOptions& options) {
    return std::make_unique<jobs::JobApiBackend>(
        [options](int handle) { CliApplyDocumentOptions(handle, options); });
}

}  // namespace tess::cli
