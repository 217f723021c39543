#pragma once
// The conversion of one input file into an output document.
#include <functional>
#include <memory>
#include <string>

#include "cli/inputs.h"
#include "cli/options.h"
#include "common/failure.h"
#include "jobs/output_document.h"

namespace tess::cli {

struct CliInputOutcome {
    int pages = 0;   // pages the input has
    int placed = 0;  // pages placed into the document
    // Why the input is not complete (the first reason met), such as page 3 and
    // "page larger than its stored data"; empty when it is, or when only its
    // output failed.
    common::Failure failure = {};
    // Why the image watermark (-W) is missing from a page of this input (the first
    // reason met); it does not make the input incomplete.
    common::Failure watermark = {};
    // The file goes on past the pages counted, but those cannot be reached (a
    // TIFF cut short inside a page directory, or linking past its end or back).
    bool cut_short = false;
    // An input is complete only when it had pages, every one was placed and none
    // is missing from the file.
    bool completed() const { return pages > 0 && placed == pages && !cut_short; }
};

// Converts every page of `input` into `out`, opening the document only once a
// page is ready to go in (so an input without pages leaves no file), calling
// out.CountPlacedPage() for each page placed and advancing `page_counter` (which
// page-number bookmarks read) by one per page.
using CliInputConverter =
    std::function<CliInputOutcome(jobs::JobOutputDocument& out, const CliInput& input,
                                  const CliOptions& options, int& page_counter)>;

// The converter and the document backend over the Conversion API. A page goes in
// only when its image has a size; each page is sized from its own pixels (or -s).
// An input is complete when every page's image and watermark text went in.
CliInputOutcome CliConvertInput(jobs::JobOutputDocument& out, const CliInput& input,
                                const CliOptions& options, int& page_counter);
std::unique_ptr<jobs::JobDocumentBackend> CliMakeDocumentBackend(const CliOptions& options);

}  // namespace tess::cli
