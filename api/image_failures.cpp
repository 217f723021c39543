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

void ConvRecordEngineFailure(ConvDocument& doc, const std::string& image) {
    PdfDocument* pdf = doc.pdf.get();
    const std::string file = PdfGetErrorFile(pdf);
    if (!file.empty() && file == PdfGetFileName(pdf)) {
        ConvRecordFailure(ConvFailure{file, 0, PdfGetErrorCause(pdf)});
        return;
    }
    // The engine's own words on why it refused the image, without the file name it
    // starts with: the caller names the file itself.
    std::string why = PdfGetErrorMessage(pdf);
    if (why.compare(0, image.size() + 2, image + ": ") == 0) why.erase(0, image.size() + 2);
    ConvRecordFailure(why.c_str());
}

bool ConvOutputFailed(ConvDocument& doc) {
    const ConvFailure& last = ConvLastFailureRecord();
    return !last.file.empty() && last.file == PdfGetFileName(doc.pdf.get());
}

}  // namespace tess::api
