#include "api/image_failures.h"

#include <cstring>
#include <string>
#include <utility>

#include "api/entry_guard.h"
#include "imaging/image_library.h"

namespace tess::api {

void ConvRecordTempFileFailure(const tess::platform::TempFile& temp) {
    ConvRecordFailure({.file = temp.shown_path(),
                       .cause = std::string("cannot create a temporary file: ") +
                                std::strerror(temp.error() != 0 ? temp.error() : EIO)});
}

void ConvRecordSaveFailure(const tess::platform::TempFile& temp) {
    const std::string& written = tess::imaging::LastImageFailureFile();
    std::string cause = tess::imaging::LastImageFailure();
    if (cause.empty()) cause = "the page could not be re-encoded";
    if (!written.empty() && written == temp.path())
        ConvRecordFailure({.file = temp.shown_path(), .cause = std::move(cause)});
    else
        ConvRecordFailure(cause.c_str());
}

void ConvRecordEngineFailure(ConvDocument& doc) {
    common::Failure why = ConvEngineFailure(doc.pdf.get(), "the image could not be placed");
    // The engine's own words on why it refused the image, by their cause: the
    // caller names the image itself.
    if (!why.output()) why.file.clear();
    ConvRecordFailure(std::move(why));
}

}  // namespace tess::api
