// Appending a page to an arbitrary file, and drawing on its pages (an update):
// whatever happens, the file afterwards begins with every byte it had (or, when
// the open was refused or the update failed, is unchanged).
#include <cstring>
#include <string>

#include "engine/pdf.h"
#include "fonts/font_layer.h"
#include "fuzz_input_file.h"

namespace {

// Pages drawn on per input: enough for shared resources and a second drawing.
constexpr int kPagesDrawn = 3;

void CheckKept(const std::string& path, const std::string& before, bool changed) {
    const std::string after = FuzzReadFile(path);
    if (changed ? after.compare(0, before.size(), before) != 0 || after.size() < before.size()
                : after != before)
        __builtin_trap();
}

void Append(const std::string& path, const std::string& before) {
    PdfDocument* document = PdfOpenAppend(path.c_str());
    if (document) {
        PdfBeginPage(document, 100, 50);
        PdfSetColor(document, "fill", "rgb", 1, 0, 0, 0);
        PdfMoveTo(document, 10, 10);
        PdfLineTo(document, 90, 40);
        PdfStroke(document);
        PdfEndPage(document);
        PdfEndDocument(document);
    }
    CheckKept(path, before, document != nullptr);
}

void Update(const std::string& path, const std::string& before) {
    int result = 0;
    PdfDocument* document = PdfOpenUpdate(path.c_str(), &result);
    int written = 0;
    if (document) {
        const int pages = PdfExistingPageCount(document);
        // The first page twice, so that a second drawing starts from the first.
        for (int i = 0; i <= pages && i <= kPagesDrawn; ++i) {
            const int index = i == pages || i == kPagesDrawn ? 0 : i;
            if (pages == 0 || PdfBeginImportedPage(document, index) != 1) continue;
            PdfSetColor(document, "stroke", "rgb", 0, 1, 0, 0);
            PdfMoveTo(document, 2, 6);
            PdfLineTo(document, 22, 6);
            PdfStroke(document);
            const int font = PdfFindFont(document, "Helvetica", "host", 0);
            if (font >= 0) {
                PdfSetFont(document, font, 5);
                PdfSetTextPos(document, 2, 12);
                PdfShow(document, "(fuzz)");
            }
            PdfAddWebLink(document, 0, 0, 10, 10, "https://example.org/");
            PdfEndImportedPage(document, index);
        }
        written = PdfEndDocument(document);
    }
    CheckKept(path, before, written == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string before(reinterpret_cast<const char*>(data), size);
    {
        FuzzInputFile file(data, size);
        if (!file.ok()) return 0;
        Append(file.path(), before);
    }
    FuzzInputFile file(data, size);
    if (!file.ok()) return 0;
    Update(file.path(), before);
    return 0;
}
