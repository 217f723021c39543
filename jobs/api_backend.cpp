#include "jobs/api_backend.h"

#include <cstdint>

#include "api/conv.h"
#include "jobs/failure.h"

namespace tess::jobs {

int JobApiBackend::Opened(int handle) {
    if (handle <= 0) return 0;  // an append also fails with -1 or -3
    if (configure_) configure_(handle);
    return handle;
}

int JobApiBackend::Create(const std::string& path) {
    return Opened(ConvCreateDocument(path.c_str()));
}

int JobApiBackend::Append(const std::string& path) {
    return Opened(ConvOpenDocumentForAppend(path.c_str()));
}

bool JobApiBackend::Close(int handle) {
    return ConvCloseDocument(handle) == 1;
}

bool JobApiBackend::DiscardAppend(int handle) {
    // With no page left to add, the close cuts the file back to its old length
    // while the document still has its turn on it.
    const bool emptied = ConvRemovePagesAfter(handle, 0) == 1;
    return ConvCloseDocument(handle) == 1 && emptied;
}

common::Failure JobApiBackend::LastFailure() const {
    return JobLastApiFailure();
}

bool JobFramePixelSize(const std::string& path, int page, int& pw, int& ph) {
    pw = ph = 0;
    std::string file = path;
    std::string number = std::to_string(page);
    ConvGetInfo(0, CONV_INFO_IMAGE_SIZE, reinterpret_cast<intptr_t>(&pw),
                reinterpret_cast<intptr_t>(&ph), file.data(), number.c_str());
    if (pw < 1 || ph < 1) {
        pw = ph = 0;
        return false;
    }
    return true;
}

common::Failure JobPixelSizeFailure(int page, int pages) {
    common::Failure why = JobLastApiFailure();
    if (why.empty()) why.cause = "its pixel size cannot be read";
    if (pages > 1 && why.file.empty() && why.page == 0) why.page = page;
    return why;
}

int JobAddUncountedImage(int handle, const std::string& path,
                         const std::optional<std::string>& bookmark) {
    if (bookmark) ConvSetParam(handle, CONV_BOOKMARK, 0, 0, bookmark->c_str(), nullptr);
    ConvSetParam(handle, CONV_IMAGE_PAGE_RANGE, 0, 0, nullptr, nullptr);  // every image
    return ConvAddImageFile(handle, path.c_str());
}

common::Failure JobUncountedFailure(int result, const common::Failure& count_why,
                                    const common::Failure& try_why) {
    if (result < 0 && !try_why.empty()) return try_why;
    // A write of another file that failed on the way (the temporary folder full,
    // the output) is what stopped the try, whatever the count said of the file.
    if (!try_why.file.empty()) return try_why;
    return !count_why.empty() ? count_why : try_why;
}

}  // namespace tess::jobs
