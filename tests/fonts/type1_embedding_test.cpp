// Type1 fonts embedded from PFB and PFA files, as pdffonts, mutool, t1disasm and
// pikepdf see them; a program that cannot be read fails the request for the font.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/document.h"
#include "engine/pdf.h"
#include "fonts/font_files_support.h"
#include "fonts/font_layer.h"
#include "fonts/type1_program.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

using namespace tess::engine;

using tess::test::CommandResult;
using tess::test::FontFacts;
using tess::test::kUrwFonts;
using tess::test::PdfIsClean;
using tess::test::ReadFile;
using tess::test::ResourceFileVariable;
using tess::test::RunCommand;
using tess::test::ScratchDir;
using tess::test::TestPdfPath;
using tess::test::ToolOutput;
using tess::test::WriteFile;

namespace {

// A one-page document naming NimbusSans-Regular through the resource file with
// `outline` as its font program; writes "Caf\xE9 5" in it. Returns the font index.
int WriteWithOutline(const std::string& pdf, const ScratchDir& dir, const std::string& outline,
                     const std::string& password = "", PdfDocument** left = nullptr) {
    WriteFile(dir / "res", ".\nFontAFM\nNimbusSans-Regular==" + kUrwFonts +
                               "NimbusSans-Regular.afm\n.\nFontOutline\nNimbusSans-Regular==" +
                               outline + "\n.\n");
    ResourceFileVariable variable(dir / "res");
    PdfDocument* doc = PdfCreateDocument(pdf.c_str());
    if (doc == nullptr) return -1;
    if (!password.empty()) PdfSetSecurity(doc, 1, 0, 16, "owner", password.c_str());
    PdfBeginPage(doc, 300, 200);
    const int font = PdfFindFont(doc, "NimbusSans-Regular", "host", 1);
    if (font >= 0) {
        PdfSetFont(doc, font, 24);
        PdfSetTextPos(doc, 20, 100);
        PdfShow(doc, "Caf\xE9 5");
    }
    PdfEndPage(doc);
    // The caller that asks for the document ends it, after reading its reasons.
    if (left != nullptr)
        *left = doc;
    else
        PdfEndDocument(doc);
    return font;
}

// The font file `mutool extract` writes of the PDF's one font, in a new folder.
std::string ExtractedFontFile(const std::string& pdf, const std::string& password,
                              const std::string& folder) {
    std::vector<std::string> argv = {
        "sh", "-c", "mkdir -p \"$0\" && cd \"$0\" && exec \"$@\"", folder, "mutool", "extract"};
    if (!password.empty()) argv.insert(argv.end(), {"-p", password});
    argv.push_back(pdf);
    ToolOutput(argv);
    const std::string listing = ToolOutput({"sh", "-c", "ls \"$0\"/font-*", folder});
    return listing.substr(0, listing.find('\n'));
}

}  // namespace

TEST(Type1Embedding, FromPfbAndPfaTheProgramIsEmbeddedWhole) {
    ScratchDir dir;
    const std::string t1 = kUrwFonts + "NimbusSans-Regular.t1";
    ASSERT_EQ(RunCommand({"t1binary", t1, dir / "two.pfb"}).status, 0);
    FontFacts({"pfb-with-trailer", dir / "two.pfb", dir / "three.pfb"});
    ASSERT_EQ(RunCommand({"t1ascii", dir / "two.pfb", dir / "two.pfa"}).status, 0);
    ASSERT_EQ(RunCommand({"t1ascii", dir / "three.pfb", dir / "three.pfa"}).status, 0);
    struct Case {
        const char* name;
        std::string outline;
        std::string pfb;  // the PFB whose segment lengths the stream must state
        std::string password;
    };
    const Case cases[] = {
        {"pfb", dir / "two.pfb", dir / "two.pfb", ""},
        {"pfb-trailer", dir / "three.pfb", dir / "three.pfb", ""},
        {"pfa", dir / "two.pfa", dir / "two.pfb", ""},
        {"pfa-trailer", dir / "three.pfa", dir / "three.pfb", ""},
        {"pfb-encrypted", dir / "three.pfb", dir / "three.pfb", "user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf = TestPdfPath(std::string("fonts-type1-") + c.name);
        ASSERT_GE(WriteWithOutline(pdf, dir, c.outline, c.password), 0);
        ASSERT_TRUE(PdfIsClean(pdf, c.password));
        std::vector<std::string> pdffonts = {"pdffonts"};
        if (!c.password.empty()) pdffonts.insert(pdffonts.end(), {"-upw", c.password});
        pdffonts.push_back(pdf);
        const std::string fonts = ToolOutput(pdffonts);
        EXPECT_NE(fonts.find("NimbusSans-Regular                   Type 1            WinAnsi   "
                             "       yes no "),
                  std::string::npos)
            << fonts;
        std::vector<std::string> text = {"pdftotext"};
        if (!c.password.empty()) text.insert(text.end(), {"-upw", c.password});
        text.insert(text.end(), {pdf, "-"});
        EXPECT_NE(ToolOutput(text).find("Café 5"), std::string::npos);

        const nlohmann::json facts = c.password.empty() ? FontFacts({"pdf-fonts", pdf})
                                                        : FontFacts({"pdf-fonts", pdf, c.password});
        ASSERT_EQ(facts.size(), 1u);
        const nlohmann::json segments = FontFacts({"pfb-lengths", c.pfb});
        EXPECT_EQ(facts[0]["lengths"], segments);
        EXPECT_EQ(facts[0]["program"],
                  segments[0].get<int>() + segments[1].get<int>() + segments[2].get<int>());

        // The extracted program is a Type1 font as t1utils reads it.
        const std::string program = ExtractedFontFile(pdf, c.password, dir / c.name);
        ASSERT_FALSE(program.empty());
        const std::string disasm = ToolOutput({"t1disasm", program});
        EXPECT_NE(disasm.find("/FontName /NimbusSans-Regular"), std::string::npos);
        EXPECT_NE(disasm.find("/CharStrings"), std::string::npos);
        EXPECT_NE(disasm.find("/Euro"), std::string::npos);
    }
}

TEST(Type1Embedding, BrokenProgramsAreRefused) {
    ScratchDir dir;
    const std::string t1 = kUrwFonts + "NimbusSans-Regular.t1";
    ASSERT_EQ(RunCommand({"t1binary", t1, dir / "good.pfb"}).status, 0);
    const std::string pfb = ReadFile(dir / "good.pfb");
    auto segment = [](int type, const std::string& body) {
        const uint32_t n = static_cast<uint32_t>(body.size());
        return std::string{'\x80',
                           static_cast<char>(type),
                           static_cast<char>(n & 0xFF),
                           static_cast<char>(n >> 8 & 0xFF),
                           static_cast<char>(n >> 16 & 0xFF),
                           static_cast<char>(n >> 24)} +
               body;
    };
    const std::string clear = "%!FontType1\ncurrentfile eexec\n";
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"PFB cut inside a segment", pfb.substr(0, 2000)},
        {"PFB without its end", pfb.substr(0, pfb.size() - 2)},
        {"PFB segment longer than the file",
         segment(1, clear) + std::string("\x80\x02\xFF\xFF\xFF\x7F", 6) + "abc"},
        {"PFB binary first", segment(2, "bin") + segment(1, clear) + "\x80\x03"},
        {"PFB unknown segment type", segment(1, clear) + segment(5, "x") + "\x80\x03"},
        {"PFB binary after the trailer",
         segment(1, clear) + segment(2, "b") + segment(1, "t") + segment(2, "b") + "\x80\x03"},
        {"PFB without binary", segment(1, clear) + "\x80\x03"},
        {"PFA without eexec", "%!FontType1\n/Foo findfont\n"},
        {"PFA with an odd hex digit left", clear + "A1B2C\n"},
        {"PFA with a stray character", clear + "A1B2 C3\n"},
        {"raw binary after eexec", ReadFile(t1)},
    };
    for (const auto& [what, bytes] : cases) {
        WriteFile(dir / "bad", bytes);
        PdfType1Program program;
        std::string error;
        EXPECT_FALSE(PdfReadType1Program(dir / "bad", program, error)) << what;
        EXPECT_FALSE(error.empty()) << what;
        EXPECT_TRUE(program.bytes.empty()) << what;
    }
    PdfType1Program program;
    std::string error;
    EXPECT_FALSE(PdfReadType1Program(dir / "missing", program, error));
}

// A font asked for with its program, whose outline file cannot be read or holds no
// program, is refused when it is asked for, with the file and why: it is not
// written without the program it was to carry, a fault said only as the document
// ends, where no caller reads it. The document is sound without it.
TEST(Type1Embedding, AnOutlineFileThatCannotBeReadFailsTheRequest) {
    ScratchDir dir;
    const std::string t1 = kUrwFonts + "NimbusSans-Regular.t1";
    ASSERT_EQ(RunCommand({"t1binary", t1, dir / "good.pfb"}).status, 0);
    WriteFile(dir / "cut.pfb", ReadFile(dir / "good.pfb").substr(0, 2000));
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Case {
        std::string outline;
        const char* reason;
    };
    const Case cases[] = {
        {"/dev/zero", "not a regular file"},
        {dir / "fifo", "not a regular file"},
        {dir.path(), "a folder"},
        {dir / "missing.pfb", "No such file or directory"},
        {dir / "cut.pfb", "PFB segment longer than the file"},
        {t1, "not a PFA file"},  // a raw .t1: its binary part is not hexadecimal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outline);
        const std::string pdf = TestPdfPath("fonts-type1-refused-" + std::to_string(&c - cases));
        PdfDocument* doc = nullptr;
        EXPECT_EQ(WriteWithOutline(pdf, dir, c.outline, "", &doc), -1);
        const std::string message = PdfGetErrorMessage(doc);
        EXPECT_NE(message.find("NimbusSans-Regular"), std::string::npos) << message;
        EXPECT_NE(message.find(c.outline + ": "), std::string::npos) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        EXPECT_TRUE(doc->fonts.rows.empty());
        EXPECT_EQ(PdfEndDocument(doc), 1);
        EXPECT_TRUE(PdfIsClean(pdf));
    }
}

TEST(Type1Embedding, EmbeddingNeedsAnOutlineFile) {
    ScratchDir dir;
    ASSERT_EQ(
        RunCommand({"t1binary", kUrwFonts + "NimbusRoman-Regular.t1", dir / "roman.pfb"}).status,
        0);
    WriteFile(dir / "res", ".\nFontAFM\nNimbusSans-Regular==" + kUrwFonts +
                               "NimbusSans-Regular.afm\n.\nFontOutline\nTimes-Roman==" +
                               (dir / "roman.pfb") + "\n.\n");
    ResourceFileVariable variable(dir / "res");
    PdfDocumentPtr owner(PdfCreateDocument(nullptr));
    PdfDocument* doc = owner.get();
    EXPECT_EQ(PdfFindFont(doc, "NimbusSans-Regular", "host", 1), -1);
    EXPECT_EQ(doc->fonts.rows.size(), 0u);
    // A standard font with an outline file may be embedded; its row names the file.
    const int times = PdfFindFont(doc, "Times-Roman", "host", 1);
    ASSERT_EQ(times, 0);
    EXPECT_EQ(PdfFontRow(doc, times)->fontFilePath, dir / "roman.pfb");
    EXPECT_EQ(PdfFontRow(doc, times)->embed, 1);
    EXPECT_EQ(PdfFindFont(doc, "NimbusSans-Regular", "host", 0), 1);
}
