// UTF-8 text in fonts whose encoding comes from a user encoding file: each
// character finds its code through the file's Unicode values, or through the
// glyph list for a file of glyph names.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "api/font_text.h"
#include "engine/pdf.h"
#include "fonts/font_files_support.h"
#include "fonts/fonts.h"
#include "support/run_command.h"

using tess::api::ConvTextForFont;
using tess::test::kUrwFonts;
using tess::test::ResourceFileVariable;
using tess::test::ScratchDir;
using tess::test::WriteFile;

namespace {

struct DocDeleter {
    void operator()(PdfDocument* d) const { PdfDestroyDocument(d); }
};

}  // namespace

TEST(TextForFont, UserEncodingsByUnicodeValueOrByGlyphName) {
    ScratchDir dir;
    WriteFile(dir / "uni.enc", "0x20AC 0x41\n0x00DF 66\n0x00C5 67\n");
    WriteFile(dir / "names.enc", "Aring 65\ngermandbls 66\nEuro 0x80\n");
    WriteFile(dir / "res",
              ".\nEncoding\nuni==" + (dir / "uni.enc") + "\nnames==" + (dir / "names.enc") +
                  "\n.\nFontAFM\nNimbusSans-Regular==" + kUrwFonts + "NimbusSans-Regular.afm\n.\n");
    ResourceFileVariable variable(dir / "res");
    std::unique_ptr<PdfDocument, DocDeleter> doc(PdfCreateDocument(nullptr));
    const int uni = PdfFindFont(doc.get(), "NimbusSans-Regular", "uni", 0);
    const int names = PdfFindFont(doc.get(), "NimbusSans-Regular", "names", 0);
    ASSERT_GE(uni, 0);
    ASSERT_GE(names, 0);
    EXPECT_EQ(ConvTextForFont(doc.get(), uni, "€ßÅA"), "ABC?");
    EXPECT_EQ(ConvTextForFont(doc.get(), names, "Åß€A"), "AB\x80?");
}
