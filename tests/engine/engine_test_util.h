#pragma once
// Helpers of the engine tests: sample documents and qpdf's view of a written file.
#include <string>

#include "engine/document.h"
#include "support/qpdf_json.h"

namespace tess::test {

// The drawing a sample page carries: a filled rectangle whose colour depends on i.
std::string SampleContent(int i);
// Page sizes the sample documents cycle through.
struct PageSize {
    float width, height;
};
PageSize SamplePageSize(int i);

// Adds `count` sample pages to an open document; false when any page was refused.
bool AddSamplePages(PdfDocument* document, int count);

// Stream data of object N as qpdf decodes it (decrypted and inflated).
std::string QpdfStreamData(const std::string& path, int object, const std::string& password = "");

// Bytes appended to the output buffer by `write`, for a document opened without a file.
template <typename F>
std::string Captured(PdfDocument* document, F write) {
    size_t before = document->output.used;
    write();
    return std::string(reinterpret_cast<const char*>(document->output.buffer.data()) + before,
                       document->output.used - before);
}

// A document whose output stays in its buffer.
PdfDocument* NewBufferDocument();

}  // namespace tess::test
