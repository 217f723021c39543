#include "api/image_failures.h"

#include <cstring>
#include <string>

#include "api/entry_guard.h"
#include "engine/pdf.h"
#include "imaging/image_library.h"

namespace tess::api {

void ConvRecordTempFileFailure(const tess::platform::TempFile& temp) {
    ConvRecordFailure(ConvFailure{temp.shown_path(), 0,
                                  std::string("cannot create a temporary file: ") +
                                      std::strerror(temp.error() != 0 ? temp.error() : EIO)});
}

void ConvRecordSaveFailure(const tess::platform::TempFile& temp) {
    const std::string& written = tess::imaging::LastImageFailureFile();
    std::string cause = tess::imaging::LastImageFailure();
    if (cause.empty()) cause = "the page could not be re-encoded";
    if (!written.empty() && written == temp.path())
        ConvRecordFailure(ConvFailure{temp.shown_path(), 0, std::move(cause)});
    else
        ConvRecordFailure(cause.c_str());
}

void ConvRecordEngineFailure(ConvDocument& doc) {
    PdfDocument* pdf = doc.pdf.get();
    const std::string file = PdfGetErrorFile(pdf);
    // The engine's own words on why it refused the image, by their cause: the
    // caller names the image itself.
    std::string cause = PdfGetErrorCause(pdf);
    if (cause.empty()) cause = "the image could not be placed";
    ConvRecordFailure(
        ConvFailure{!file.empty() && file == PdfGetFileName(pdf) ? file : "", 0, std::move(cause)});
}

bool ConvOutputFailed(ConvDocument& doc) {
    const ConvFailure& last = ConvLastFailureRecord();
    return !last.file.empty() && last.file == PdfGetFileName(doc.pdf.get());
}

}  // namespace tess::api
