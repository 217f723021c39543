#pragma once
// Output documents of the Conversion API for JobOutputDocument.
#include <functional>
#include <optional>
#include <string>

#include "common/failure.h"
#include "jobs/output_document.h"

namespace tess::jobs {

// Creates, appends to and closes documents through the Conversion API, giving
// every document `configure` (the run's or job's document settings) as soon as
// it is open.
class JobApiBackend final : public JobDocumentBackend {
  public:
    explicit JobApiBackend(std::function<void(int handle)> configure)
        : configure_(std::move(configure)) {}
    int Create(const std::string& path) override;
    int Append(const std::string& path) override;
    bool Close(int handle) override;
    bool DiscardAppend(int handle) override;
    common::Failure LastFailure() const override;

  private:
    int Opened(int handle);
    std::function<void(int handle)> configure_;
};

// The pixel size of page `page` (from 1) of an image file; false when it cannot
// be read (both sizes are then 0).
bool JobFramePixelSize(const std::string& path, int page, int& pw, int& ph);
// Why, read at once after JobFramePixelSize said false: the image reader's own
// words ("I[01]AT: invalid chunk type"), with the page when the file has
// `pages` > 1 and the words name none.
common::Failure JobPixelSizeFailure(int page, int pages);

// An image file whose pages cannot be counted (Photoshop files and the formats
// only the conversion plug-in reads) tried once: with no page open, each of its
// images makes a page of its own size; `bookmark`, when given, names the first.
// The add-image result (1 placed).
int JobAddUncountedImage(int handle, const std::string& path,
                         const std::optional<std::string>& bookmark);

// Why such a file failed: where the conversion plug-in answered (a negative
// `result`), or the try names another file that could not be written (the
// temporary folder, the output), the try's own reason names what failed (a format
// nothing reads, a full disk); otherwise the page count's reason (a damaged
// TIFF), when it gave one, says more.
common::Failure JobUncountedFailure(int result, const common::Failure& count_why,
                                    const common::Failure& try_why);

}  // namespace tess::jobs
