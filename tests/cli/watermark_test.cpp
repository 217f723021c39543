// The text watermark of tessaline-cli (-w, -q, -z) as poppler, pikepdf and
// fontTools see it: one standard font object, the exact text, and its place on
// the page computed from the font's AFM widths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/page_render.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

using tess::test::CommandResult;
using tess::test::PdfIsClean;
using tess::test::RunCommand;
using tess::test::ScratchDir;
using tess::test::TestPdfPath;

namespace {

const std::string kProgram = std::string(TESSALINE_BIN_DIR) + "/tessaline-cli";
const std::string kAfm =
    std::string(TESSALINE_SOURCE_DIR) + "/fonts/data/core14-afm/Times-Roman.afm";
const std::string kText = "Entwurf – 5 € (a\\b)";

std::string Output(const std::vector<std::string>& argv) {
    CommandResult r = RunCommand(argv);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

// The text's width in Times-Roman at `size`, from the AFM file as fontTools reads it.
double AfmWidth(const std::string& text, int size) {
    const std::string script =
        "import sys\nfrom fontTools import afmLib, agl\n"
        "afm = afmLib.AFM(sys.argv[1])\n"
        "print(sum(afm[agl.UV2AGL[ord(c)]][1] for c in sys.argv[2]))\n";
    return std::stod(Output({"/usr/bin/python3", "-c", script, kAfm, text})) * size / 1000.0;
}

struct Box {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// The words of page 1 as pdftotext -bbox places them (y down from the top).
std::vector<Box> Words(const std::string& pdf, const std::string& password = "") {
    std::vector<std::string> argv = {"pdftotext", "-bbox", "-l", "1"};
    if (!password.empty()) argv.insert(argv.end(), {"-upw", password});
    argv.insert(argv.end(), {pdf, "-"});
    const std::string out = Output(argv);
    std::vector<Box> words;
    for (size_t at = out.find("<word "); at != std::string::npos; at = out.find("<word ", at + 1)) {
        auto value = [&](const char* key) {
            return std::stod(out.substr(out.find(key, at) + std::strlen(key)));
        };
        words.push_back({value("xMin=\""), value("yMin=\""), value("xMax=\""), value("yMax=\"")});
    }
    return words;
}

class CliTextWatermark : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<ScratchDir>();
        ASSERT_EQ(RunCommand({"gm", "convert", "-size", "200x100", "xc:white", "-monochrome",
                              "-compress", "Group4", *dir_ / "x.tif"})
                      .status,
                  0);
        std::vector<std::string> tiffcp = {"tiffcp"};
        for (int i = 0; i < 20; ++i) tiffcp.push_back(*dir_ / "x.tif");
        tiffcp.push_back(*dir_ / "twenty.tif");
        ASSERT_EQ(RunCommand(tiffcp).status, 0);
    }
    static void TearDownTestSuite() { dir_.reset(); }

    static std::string Convert(const std::string& name, const std::string& input,
                               std::vector<std::string> args, const std::string& password = "") {
        const std::string out = TestPdfPath(name);
        // A file left by an earlier run would make this one write a numbered name.
        std::filesystem::remove(out);
        std::vector<std::string> argv = {"env", "-u", "DISPLAY", kProgram, "-i", *dir_ / input,
                                         "-o",  out,  "-L",      "off",    "-M"};
        argv.insert(argv.end(), args.begin(), args.end());
        CommandResult r = RunCommand(argv);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_TRUE(PdfIsClean(out, password));
        return out;
    }

    static std::unique_ptr<ScratchDir> dir_;
};

std::unique_ptr<ScratchDir> CliTextWatermark::dir_;

TEST_F(CliTextWatermark, AtEachOfTheNinePlacesInOneStandardFont) {
    const int W = 595, H = 842, size = 20;
    const double width = AfmWidth(kText, size);
    // The text's box is its size high with the depth of Times-Roman's descenders
    // (218/1000 of the size, rounded up) below, and its width in whole points cut
    // down with one more for the fraction: the grid places that box.
    const int w = static_cast<int>(width) + 1, h = size + 5;
    const int xs[3] = {3, W / 2 - w / 2, W - w};
    const int ys[3] = {3, H / 2 - h / 2, H - h};
    for (int q = 0; q < 9; ++q) {
        SCOPED_TRACE(q);
        const std::string pdf =
            Convert("cli-watermark-" + std::to_string(q), "x.tif",
                    {"-s", "595x842", "-w", kText, "-q", std::to_string(q), "-z", "20"});
        const std::string fonts = Output({"pdffonts", pdf});
        EXPECT_NE(fonts.find("Times-Roman                          Type 1            WinAnsi       "
                             "   no  no  no"),
                  std::string::npos)
            << fonts;
        EXPECT_EQ(std::count(fonts.begin(), fonts.end(), '\n'), 3)
            << fonts;  // two header lines, one font
        EXPECT_EQ(Output({"pdftotext", pdf, "-"}), kText + "\n\n\f");
        const std::vector<Box> words = Words(pdf);
        ASSERT_EQ(words.size(), 5u);
        const int x = xs[q % 3], y = ys[q / 3];
        EXPECT_NEAR(words.front().xMin, x, 1.0);
        EXPECT_NEAR(words.back().xMax, x + width, 1.0);
        // The baseline is one text size below the top of the text's box.
        for (const Box& b : words) {
            EXPECT_GT(b.yMax, y + size - 1.0);
            EXPECT_LT(b.yMin, y + size);
            EXPECT_GE(b.yMin, y - 1.0);
        }
    }
}

// A text at the bottom edge is drawn whole: "gypqj" in the bottom row of the grid
// covers as many rows of pixels as in the top row, so no descender is cut off
// below the page's last row.
TEST_F(CliTextWatermark, DescendersAtTheBottomEdgeStayOnThePage) {
    const std::string plain_pdf = Convert("cli-watermark-plain", "x.tif", {"-s", "300x200"});
    const tess::test::RenderedPage plain = tess::test::RenderPageAt72(plain_pdf, 1);
    ASSERT_EQ(plain.height, 200);
    auto rows_drawn = [&](int q) {
        const std::string pdf =
            Convert("cli-watermark-descenders-" + std::to_string(q), "x.tif",
                    {"-s", "300x200", "-w", "gypqj", "-q", std::to_string(q), "-z", "40"});
        const tess::test::RenderedPage page = tess::test::RenderPageAt72(pdf, 1);
        int first = page.height, last = -1;
        for (int y = 0; y < page.height && page.height == plain.height; ++y) {
            for (int x = 0; x < page.width; ++x) {
                if (page.SameAt(plain, x, y)) continue;
                first = std::min(first, y);
                last = std::max(last, y);
            }
        }
        return std::pair<int, int>{first, last};
    };
    for (int column = 0; column < 3; ++column) {
        SCOPED_TRACE(column);
        const auto [top_first, top_last] = rows_drawn(column);
        const auto [bottom_first, bottom_last] = rows_drawn(6 + column);
        ASSERT_GE(top_last, 0);
        ASSERT_GE(bottom_last, 0);
        // With the descenders the line covers some 36 rows; cut at the baseline, 27.
        EXPECT_GE(top_last - top_first + 1, 34);
        EXPECT_NEAR(bottom_last - bottom_first, top_last - top_first, 1);
        EXPECT_LE(bottom_last, 199);
    }
}

TEST_F(CliTextWatermark, ACharacterWithoutAWindows1252CodeComesBackAsAQuestionMark) {
    const std::string pdf = Convert("cli-watermark-question", "x.tif", {"-w", "Ωmega ß"});
    EXPECT_EQ(Output({"pdftotext", pdf, "-"}), "?mega ß\n\n\f");
}

TEST_F(CliTextWatermark, TwentyPagesShareOneFontObjectAlsoEncrypted) {
    for (const std::string password : {"", "user"}) {
        std::vector<std::string> args = {"-w", kText};
        if (!password.empty())
            args.insert(args.end(), {"-l", "128", "-u", password, "-n", "owner"});
        const std::string pdf =
            Convert(password.empty() ? "cli-watermark-20" : "cli-watermark-20-rc4128", "twenty.tif",
                    args, password);
        const std::string script =
            "import sys, pikepdf\n"
            "pdf = pikepdf.open(sys.argv[1], password=sys.argv[2])\n"
            "fonts = [o for o in pdf.objects if isinstance(o, pikepdf.Dictionary) and "
            "o.get('/Type') == '/Font']\n"
            "used = {p.Resources.Font.F0.objgen for p in pdf.pages}\n"
            "print(len(pdf.pages), len(fonts), len(used), pdf.encryption.bits if pdf.is_encrypted "
            "else 0)\n";
        EXPECT_EQ(Output({"/usr/bin/python3", "-c", script, pdf, password}),
                  password.empty() ? "20 1 1 0\n" : "20 1 1 128\n");
        std::vector<std::string> argv = {"pdftotext", "-f", "20", "-l", "20"};
        if (!password.empty()) argv.insert(argv.end(), {"-upw", password});
        argv.insert(argv.end(), {pdf, "-"});
        EXPECT_EQ(Output(argv), kText + "\n\n\f") << password;
    }
}

// A text's width is measured in whole points cut down: a line in the right column
// still ends on the page, where it reached up to a point past the edge and the
// ink of its last "W" was cut off.
TEST_F(CliTextWatermark, ALineInTheRightColumnEndsOnThePage) {
    const int W = 300;
    for (int size : {12, 24, 37}) {
        // 40.32, 80.64 and 124.32 points: each with a fraction the measure drops.
        const double width = AfmWidth("Qy WW", size);
        ASSERT_GT(width - std::floor(width), 0.3) << size;
        for (int q : {2, 5, 8}) {
            SCOPED_TRACE("size " + std::to_string(size) + ", place " + std::to_string(q));
            const std::string pdf = Convert(
                "cli-watermark-right-" + std::to_string(size) + "-" + std::to_string(q), "x.tif",
                {"-s", "300x200", "-w", "Qy WW", "-q", std::to_string(q), "-z",
                 std::to_string(size)});
            const std::vector<Box> words = Words(pdf);
            ASSERT_EQ(words.size(), 2u);
            EXPECT_NEAR(words.back().xMax - words.front().xMin, width, 0.5);
            EXPECT_LE(words.back().xMax, W + 0.01);
            EXPECT_GE(words.back().xMax, W - 1.5);  // still at the edge
        }
    }
}

TEST_F(CliTextWatermark, ATextLargerThanThePageStartsAtTheInset) {
    for (int q : {0, 4, 8}) {
        const std::string pdf =
            Convert("cli-watermark-large-" + std::to_string(q), "x.tif",
                    {"-s", "100x50", "-w", "Far too long\nfor this page\nby far", "-q",
                     std::to_string(q), "-z", "40"});
        const std::vector<Box> words = Words(pdf);
        ASSERT_FALSE(words.empty()) << q;
        EXPECT_NEAR(words.front().xMin, 3, 0.5) << q;
        EXPECT_GE(words.front().yMin, 3 - 0.5) << q;
        EXPECT_NE(Output({"pdftotext", pdf, "-"}).find("Far"), std::string::npos) << q;
    }
}

}  // namespace
