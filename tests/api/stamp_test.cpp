// Stamping existing PDFs through the Conversion API, judged by poppler, mutool and
// qpdf: on files of this program, of img2pdf and of qpdf, pages rotated by 0, 90,
// 180 and 270 degrees among them, stamps land where their anchors say on the page as
// it is shown, the old content stays unchanged around them, the old file stays a
// byte prefix, macros expand per page, and a second run keeps the first one's
// stamps.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "api/api_test_util.h"
#include "api/conv.h"
#include "api/entry_guard.h"
#include "api/fixtures.h"
#include "api/stamp_draw.h"
#include "api/stamp_macros.h"
#include "support/hand_pdf.h"
#include "support/page_render.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

namespace {

using tess::test::CommandResult;
using tess::test::PdfIsClean;
using tess::test::ReadFile;
using tess::test::RenderedPage;
using tess::test::RenderPageAt72;
using tess::test::RunCommand;
using tess::test::ScratchDir;
using tess::test::TestPdfPath;
using tess::test::WriteFile;
namespace fs = std::filesystem;

const std::string kScript = std::string(TESSALINE_SOURCE_DIR) + "/tests/engine/append_fixtures.py";

struct Word {
    std::string text;
    double xMin, yMin, xMax, yMax;
};

// Words of page `page` with their boxes on the page as shown, y down from the top.
std::vector<Word> Words(const std::string& path, int page) {
    const std::string p = std::to_string(page);
    CommandResult r = RunCommand({"pdftotext", "-bbox", "-f", p, "-l", p, path, "-"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<Word> words;
    std::regex re(
        "<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">"
        "([^<]*)</word>");
    for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), re);
         it != std::sregex_iterator(); ++it)
        words.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                         std::stod((*it)[4])});
    return words;
}

const Word* Find(const std::vector<Word>& words, const std::string& text) {
    for (const Word& w : words)
        if (w.text == text) return &w;
    return nullptr;
}

class Stamping : public ::testing::Test {
  public:
    static std::string Fixture(const std::string& name) { return *folder_ / name; }

  protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<ScratchDir>();
        CommandResult r = RunCommand({"/usr/bin/python3", kScript, "stamp", folder_->path()});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    static void TearDownTestSuite() { folder_.reset(); }
    std::string Copy(const std::string& name) {
        const std::string path = dir_ / name;
        fs::copy_file(Fixture(name), path, fs::copy_options::overwrite_existing);
        return path;
    }

    // Stamps `image` 50 and 60 points from the top-left corner of page 1 of a copy of
    // rotated.pdf, and counts the pixels of `expected` (but for a border of `margin`)
    // that come out otherwise; -1 when the stamping fails.
    int StampedPixelsDiffering(const std::string& image, const tess::test::Raster& expected,
                               int margin) {
        const std::string path = Copy("rotated.pdf");
        const int h = ConvOpenDocumentForStamp(path.c_str());
        EXPECT_GT(h, 0);
        ConvSetParam(h, CONV_STAMP_PAGE_RANGE, 1, 1, nullptr, nullptr);
        if (h <= 0 || ConvAddImageStamp(h, image.c_str(), 50, 60, 0, 0, 0, 0, 0, 0) != 1 ||
            ConvCloseDocument(h) != 1) {
            ADD_FAILURE() << "stamping " << image << ": " << ConvGetLastFailure();
            return -1;
        }
        EXPECT_TRUE(PdfIsClean(path));
        const RenderedPage px = RenderPageAt72(path, 1);
        int differing = 0;
        for (int y = margin; y < expected.height - margin; ++y)
            for (int x = margin; x < expected.width - margin; ++x) {
                const unsigned char* got = px.At(50 + x, 60 + y);
                const tess::test::Rgb8& want = expected.at(x, y);
                differing += std::abs(got[0] - want.r) > 8 || std::abs(got[1] - want.g) > 8 ||
                             std::abs(got[2] - want.b) > 8;
            }
        return differing;
    }

    // Page 1 of `path` drawn whole and upright: its media box, without the crop box
    // and the rotation it has.
    RenderedPage WholeMediaBox(const std::string& path) {
        const std::string whole = dir_ / "whole.pdf";
        CommandResult r = RunCommand({"/usr/bin/python3", "-c",
                                      "import pikepdf,sys\n"
                                      "p=pikepdf.open(sys.argv[1])\n"
                                      "for key in ('/CropBox', '/Rotate'):\n"
                                      "    if key in p.pages[0].obj: del p.pages[0].obj[key]\n"
                                      "p.save(sys.argv[2])\n",
                                      path, whole});
        EXPECT_EQ(r.status, 0) << r.err;
        return RenderPageAt72(whole, 1);
    }

    static std::unique_ptr<ScratchDir> folder_;
    ScratchDir dir_;
};

std::unique_ptr<ScratchDir> Stamping::folder_;

// The stamps of one run: texts at three anchors, a red image in the top-right
// corner and a blue line at the bottom, 10 points from the edges.
int StampRun(const std::string& path, const std::string& tag) {
    const int h = ConvOpenDocumentForStamp(path.c_str());
    if (h <= 0) return h;
    EXPECT_EQ(ConvAddTextStamp(h, (tag + "TL\\p").c_str(), "Helvetica", 12, 0, -1, -1, 10, 10, 0, 0,
                               0, nullptr),
              1);
    EXPECT_EQ(ConvAddTextStamp(h, (tag + "BR\\P+10of\\c").c_str(), "Helvetica", 12, 0xFF, -5, -5,
                               10, 10, 0, 0, CONV_STAMP_BOLD, "https://example.org/"),
              1);
    EXPECT_EQ(ConvAddTextStamp(h, (tag + "Bates\\b[0007]").c_str(), "Helvetica", 12, 0, -8, -8, 10,
                               0, 0, 0, 0, "#1"),
              1);
    EXPECT_EQ(
        ConvAddImageStamp(h, Stamping::Fixture("red.png").c_str(), -3, -3, 10, 10, 0, 0, 0, 0), 1);
    EXPECT_EQ(ConvAddLineStamp(h, -6, -6, 0, 10, 50, 4, 0xFF0000, 0), 1);
    return ConvCloseDocument(h);
}

bool Near(double a, double b) {
    return std::fabs(a - b) <= 3;
}

// The stamps of StampRun(tag) on page `page` of `pages`, where they belong.
void ExpectStamps(const std::string& path, int page, const std::string& tag) {
    SCOPED_TRACE("page " + std::to_string(page) + " " + tag);
    const RenderedPage px = RenderPageAt72(path, page);
    const double W = px.width, H = px.height;
    const std::vector<Word> words = Words(path, page);
    const Word* tl = Find(words, tag + "TL" + std::to_string(page));
    ASSERT_NE(tl, nullptr);
    EXPECT_TRUE(Near(tl->xMin, 10)) << tl->xMin;
    EXPECT_TRUE(Near(tl->yMin, 10)) << tl->yMin;
    const Word* br = Find(words, tag + "BR" + std::to_string(page + 10) + "of4");
    ASSERT_NE(br, nullptr);
    EXPECT_TRUE(Near(br->xMax, W - 10)) << br->xMax;
    EXPECT_TRUE(Near(br->yMax, H - 10)) << br->yMax;
    char bates[32];
    std::snprintf(bates, sizeof bates, "Bates%04d", 6 + page);
    const Word* left = Find(words, tag + bates);
    ASSERT_NE(left, nullptr);
    EXPECT_TRUE(Near(left->xMin, 10)) << left->xMin;
    EXPECT_TRUE(Near((left->yMin + left->yMax) / 2, H / 2)) << left->yMin;
    // The image: 20 x 10 red in the top-right corner.
    const unsigned char* red = px.At(static_cast<int>(W - 20), 15);
    EXPECT_EQ(red[0], 255);
    EXPECT_LT(red[1], 10);
    // The line: 4 points of blue at the bottom, half the width, centred.
    const unsigned char* blue = px.At(static_cast<int>(W / 2), static_cast<int>(H - 12));
    EXPECT_LT(blue[0], 10);
    EXPECT_EQ(blue[2], 255);
    const unsigned char* beside = px.At(static_cast<int>(W / 8), static_cast<int>(H - 12));
    EXPECT_GT(beside[0], 150);
}

// Pixels away from the stamps are as before.
void ExpectOldContentKept(const std::string& before, const std::string& after, int page) {
    const RenderedPage a = RenderPageAt72(before, page), b = RenderPageAt72(after, page);
    ASSERT_EQ(a.rgb.size(), b.rgb.size());
    const std::vector<Word> words = Words(after, page);
    int changed = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (a.SameAt(b, x, y)) continue;
            bool stamped = (x >= a.width - 35 && y < 25) ||           // image
                           (y >= a.height - 18 && y < a.height - 6);  // line
            for (const Word& w : words)
                stamped = stamped || (x >= w.xMin - 3 && x <= w.xMax + 3 && y >= w.yMin - 3 &&
                                      y <= w.yMax + 3);
            changed += !stamped;
        }
    }
    EXPECT_EQ(changed, 0) << "page " << page;
}

TEST_F(Stamping, FilesOfOtherProgramsTakeStampsWhereTheAnchorsSay) {
    for (const char* name : {"img2pdf.pdf", "rotated.pdf", "rc4.pdf"}) {
        SCOPED_TRACE(name);
        const std::string path = Copy(name);
        const std::string before = ReadFile(path);
        ASSERT_EQ(StampRun(path, "A"), 1);
        const std::string after = ReadFile(path);
        EXPECT_EQ(after.compare(0, before.size(), before), 0) << "the old file is not a prefix";
        const std::string kept = TestPdfPath("stamp-" + fs::path(name).stem().string());
        fs::copy_file(path, kept, fs::copy_options::overwrite_existing);
        EXPECT_TRUE(PdfIsClean(kept));
        for (int page = 1; page <= 4; ++page) {
            ExpectStamps(path, page, "A");
            ExpectOldContentKept(Fixture(name), path, page);
        }
    }
}

TEST_F(Stamping, ASecondRunKeepsTheFirstRunsStamps) {
    const std::string path = Copy("rotated.pdf");
    ASSERT_EQ(StampRun(path, "A"), 1);
    const std::string first = ReadFile(path);
    ASSERT_EQ(StampRun(path, "B"), 1);
    EXPECT_EQ(ReadFile(path).compare(0, first.size(), first), 0);
    EXPECT_TRUE(PdfIsClean(path));
    for (int page = 1; page <= 4; ++page)
        for (const char* tag : {"A", "B"}) {
            const std::vector<Word> words = Words(path, page);
            EXPECT_NE(Find(words, std::string(tag) + "TL" + std::to_string(page)), nullptr)
                << tag << page;
        }
}

TEST_F(Stamping, OwnFilesTakeStamps) {
    const std::string path = dir_ / "own.pdf";
    const int h = ConvCreateDocument(path.c_str());
    ASSERT_GT(h, 0);
    // The subject's quotes are PDFDocEncoding bytes 0x8F and 0x90 in the file.
    ConvSetDocInfo(h, "A title", "The \u2018subject\u2019", "An author", nullptr, nullptr);
    for (int i = 0; i < 2; ++i) {
        ConvAddText(h, 100, 100, "Old page text", 0);
        ConvSetParam(h, CONV_PAGE, 0, 0, nullptr, nullptr);
    }
    ASSERT_EQ(ConvCloseDocument(h), 1);
    const std::string before = ReadFile(path);
    const int s = ConvOpenDocumentForStamp(path.c_str());
    ASSERT_GT(s, 0);
    ConvSetParam(s, CONV_STAMP_PAGE_RANGE, 2, 1, nullptr, nullptr);
    ASSERT_EQ(
        ConvAddTextStamp(s, "\\T|\\A|\\S|\\f", "Courier", 10, 0, -2, -2, 0, 5, 0, 0, 0, nullptr),
        1);
    ASSERT_EQ(ConvCloseDocument(s), 1);
    EXPECT_EQ(ReadFile(path).compare(0, before.size(), before), 0);
    EXPECT_TRUE(PdfIsClean(path));
    EXPECT_EQ(Find(Words(path, 1), "title|An"), nullptr);  // page 1 is outside the range
    const std::vector<Word> words = Words(path, 2);
    EXPECT_NE(Find(words, "title|An"), nullptr);
    EXPECT_NE(Find(words, "\u2018subject\u2019|own.pdf"), nullptr);
}

// What pikepdf sees of the links of page `page`: subtype, action or destination.
std::string Links(const std::string& path, int page) {
    return tess::test::PikepdfPageFacts(
        "for a in p.pages[i].obj.get('/Annots', []):\n"
        "  d=a.get('/Dest')\n"
        "  t=str(a.A.URI) if '/A' in a else ('page%d' % p.pages.index(pikepdf.Page(d[0])) "
        "if d is not None else '')\n"
        "  print(str(a.Subtype), t, list(a.get('/Border', [])))\n",
        path, page);
}

TEST_F(Stamping, LinksAndTurnedStamps) {
    const std::string path = Copy("rotated.pdf");
    ASSERT_EQ(StampRun(path, "A"), 1);
    // Each page: a web link over the bottom-right text and a link to page 1 over the
    // Bates number, borderless.
    for (int page : {1, 2})
        EXPECT_EQ(Links(path, page),
                  "/Link https://example.org/ [0, 0, 0]\n/Link page0 [0, 0, 0]\n")
            << page;
    // A line turned by 90 degrees in the middle of the shown page stands upright.
    const int h = ConvOpenDocumentForStamp(path.c_str());
    ASSERT_GT(h, 0);
    ASSERT_EQ(ConvAddLineStamp(h, -9, -9, 0, 0, 20, 6, 0x00FF00, 90), 1);
    ASSERT_EQ(ConvCloseDocument(h), 1);
    EXPECT_TRUE(PdfIsClean(path));
    for (int page = 1; page <= 4; ++page) {
        const RenderedPage px = RenderPageAt72(path, page);
        const int cx = px.width / 2, cy = px.height / 2;
        // 80 points long (20% of 400), 6 wide: green above and below the centre, not
        // beside it.
        EXPECT_EQ(px.At(cx, cy - 35)[1], 255) << page;
        EXPECT_EQ(px.At(cx, cy + 35)[1], 255) << page;
        EXPECT_GT(px.At(cx + 20, cy)[0], 150) << page;
    }
}

// The lines of a text stamp in a box, as pdftotext finds them: words of one line
// share a top; lines are joined by "|".
TEST_F(Stamping, TextInABoxBreaksAtBlanks) {
    struct {
        const char* text;
        int box;
        const char* lines;
    } cases[] = {
        // Helvetica 12: "aa bb" is 30 points wide, "aa bb cc" 46.7.
        {"aa bb cc", 40, "aa bb|cc"},
        {"aa bb cc", 0, "aa bb cc"},
        {"aa\\nbb cc", 40, "aa|bb cc"},
        // A word wider than the box stands alone; the words after it still break.
        {"Supercalifragilistic aa bb cc", 40, "Supercalifragilistic|aa bb|cc"},
        {"aa Supercalifragilistic bb", 40, "aa|Supercalifragilistic|bb"},
        {"Supercalifragilistic", 40, "Supercalifragilistic"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = Copy("rotated.pdf");
        const int h = ConvOpenDocumentForStamp(path.c_str());
        ASSERT_GT(h, 0);
        ConvSetParam(h, CONV_STAMP_PAGE_RANGE, 1, 1, nullptr, nullptr);
        ASSERT_EQ(
            ConvAddTextStamp(h, c.text, "Helvetica", 12, 0, 20, 20, 0, 0, c.box, 0, 0, nullptr), 1);
        ASSERT_EQ(ConvCloseDocument(h), 1);
        EXPECT_TRUE(PdfIsClean(path));
        std::string lines;
        double top = -1;
        for (const Word& w : Words(path, 1)) {
            EXPECT_TRUE(Near(w.xMin, 20) || (top >= 0 && Near(w.yMin, top))) << w.text;
            if (top >= 0) lines += Near(w.yMin, top) ? " " : "|";
            lines += w.text;
            top = w.yMin;
        }
        EXPECT_EQ(lines, c.lines);
    }
}

// An image stamp that could never show is refused when added; one whose file turns
// out unreadable when drawn fails the close, and the other stamps are still written.
TEST_F(Stamping, ImagesThatCannotBeShownAreNotTakenForDrawn) {
    const std::string path = Copy("rotated.pdf");
    const std::string notImage = dir_ / "notes.txt";
    const std::string broken = dir_ / "broken.png";
    WriteFile(notImage, "plain text, no picture");
    WriteFile(broken, ReadFile(Fixture("red.png")).substr(0, 40));
    const int h = ConvOpenDocumentForStamp(path.c_str());
    ASSERT_GT(h, 0);
    for (const std::string& file : {dir_ / "missing.png", notImage, dir_.path()})
        EXPECT_EQ(ConvAddImageStamp(h, file.c_str(), 0, 0, 0, 0, 0, 0, 0, 0), 0) << file;
    ASSERT_EQ(ConvAddImageStamp(h, broken.c_str(), 0, 0, 0, 0, 0, 0, 0, 0), 1);
    ASSERT_EQ(ConvAddTextStamp(h, "Kept", "Helvetica", 12, 0, -1, -1, 10, 10, 0, 0, 0, nullptr), 1);
    EXPECT_EQ(ConvCloseDocument(h), 0);
    EXPECT_TRUE(PdfIsClean(path));
    for (int page = 1; page <= 4; ++page) EXPECT_NE(Find(Words(path, page), "Kept"), nullptr);
}

// A PNG stamp that must be decoded (interlaced, 16 bits) and is cut short says so
// when the stamps are drawn, and the file stays as it was.
TEST_F(Stamping, APngCutShortSaysItEndsEarly) {
    const std::string picture = dir_ / "picture.png";
    CommandResult r = RunCommand({"gm", "convert", "-size", "60x40", "plasma:", picture});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* const form : {"interlaced", "16 bits"}) {
        SCOPED_TRACE(form);
        const std::string whole = dir_ / "whole.png";
        const bool interlaced = std::string(form) == "interlaced";
        r = RunCommand({"gm", "convert", picture, interlaced ? "-interlace" : "-depth",
                        interlaced ? "Line" : "16", whole});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string bytes = ReadFile(whole);
        const std::string cut = dir_ / "cut.png";
        WriteFile(cut, bytes.substr(0, bytes.size() / 2));
        const std::string path = Copy("rotated.pdf");
        const std::string before = tess::test::Sha256(path);
        const int h = ConvOpenDocumentForStamp(path.c_str());
        ASSERT_GT(h, 0);
        ASSERT_EQ(ConvAddImageStamp(h, cut.c_str(), 0, 0, 0, 0, 0, 0, 0, 0), 1);
        EXPECT_EQ(ConvCloseDocument(h), 0);
        EXPECT_EQ(std::string(ConvGetLastFailure()), cut + ": the file ends early");
        EXPECT_EQ(tess::test::Sha256(path), before);
    }
}

// An image stamp's picture is told by the signatures the format detection reads: a
// file that only begins like a TIFF, JPEG, GIF or PNG file (a byte order mark of
// "MM", the first two bytes of a JPEG) is refused when added, as no stamp of it
// could ever be drawn, and the detection names no format for it either.
TEST_F(Stamping, ImagesAreToldByTheirWholeSignature) {
    const std::string path = Copy("rotated.pdf");
    const int h = ConvOpenDocumentForStamp(path.c_str());
    ASSERT_GT(h, 0);
    const std::string heads[] = {"MM, minutes of the meeting", std::string("II\x01\x00", 4),
                                 "\xFF\xD8 and then text", "GIF7 is no version",
                                 "\x89PNG\r\n but no more"};
    int n = 0;
    for (const std::string& head : heads) {
        const std::string file = dir_ / ("lookalike" + std::to_string(n++));
        WriteFile(file, head + std::string(40, ' '));
        EXPECT_EQ(ConvAddImageStamp(h, file.c_str(), 0, 0, 0, 0, 0, 0, 0, 0), 0) << head;
        EXPECT_EQ(tess::api::ConvLastFailure(), file + ": not a TIFF, JPEG, GIF or PNG file");
        EXPECT_EQ(ConvDetectImageFormat(file.c_str()), CONV_FORMAT_UNKNOWN) << head;
    }
    ASSERT_EQ(ConvAddImageStamp(h, Fixture("red.png").c_str(), 0, 0, 0, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(ConvCloseDocument(h), 1);
    EXPECT_TRUE(PdfIsClean(path));
}

// Bold text carries more ink than plain text of its size: filled and outlined,
// never an outline alone.
TEST_F(Stamping, BoldTextIsFilledAtEverySize) {
    for (int size : {8, 12, 48, 96}) {
        SCOPED_TRACE(size);
        const std::string path = Copy("rotated.pdf");
        const int h = ConvOpenDocumentForStamp(path.c_str());
        ASSERT_GT(h, 0);
        ConvSetParam(h, CONV_STAMP_PAGE_RANGE, 1, 1, nullptr, nullptr);
        ASSERT_EQ(
            ConvAddTextStamp(h, "Bold", "Helvetica", size, 0xFF, 20, 20, 0, 0, 0, 0, 0, nullptr),
            1);
        ASSERT_EQ(ConvAddTextStamp(h, "Bold", "Helvetica", size, 0xFF, 20, 150, 0, 0, 0, 0,
                                   CONV_STAMP_BOLD, nullptr),
                  1);
        ASSERT_EQ(ConvCloseDocument(h), 1);
        EXPECT_TRUE(PdfIsClean(path));
        const RenderedPage px = RenderPageAt72(path, 1);
        int plain = 0, bold = 0;
        for (int y = 0; y < px.height; ++y)
            for (int x = 0; x < px.width; ++x)
                if (px.At(x, y)[1] < 150) ++(y < 140 ? plain : bold);
        EXPECT_GT(plain, 0);
        EXPECT_GT(bold, plain * 11 / 10) << plain;
    }
}

// TIFF image stamps, classic and BigTIFF in either byte order, show their pixels.
TEST_F(Stamping, TiffImagesOfEveryFormShow) {
    tess::test::TiffPage picture;
    picture.kind = tess::test::PageKind::kRgb;
    picture.width = 40;
    picture.height = 30;
    const tess::test::Raster expected = tess::test::ExpectedPixels(picture);
    for (const char* mode : {"w", "w8", "w8b"}) {
        SCOPED_TRACE(mode);
        const std::string tiff = dir_ / (std::string(mode) + ".tif");
        ASSERT_TRUE(tess::test::WriteTiff(tiff, {picture}, mode));
        EXPECT_EQ(StampedPixelsDiffering(tiff, expected, 2), 0);
    }
}

// PNG image stamps with alpha, 8 and 16 bits, colour and grey, are drawn over
// white, as every other image with alpha is: the colour their transparent pixels
// hold (black here) never shows, and half-transparent ones blend.
TEST_F(Stamping, PngImagesWithAlphaAreDrawnOverWhite) {
    // 40 x 30 transparent black, an opaque square at x 5 and a half-transparent one
    // at x 25, 10 pixels each way from y 10.
    const std::string rgba = dir_ / "rgba.png", grey = dir_ / "grey.png";
    CommandResult r = RunCommand({"/usr/bin/python3", "-c", R"(
import sys
from PIL import Image
im = Image.new('RGBA', (40, 30), (0, 0, 0, 0))
for x0, alpha in ((5, 255), (25, 128)):
    for y in range(10, 20):
        for x in range(x0, x0 + 10):
            im.putpixel((x, y), (200, 0, 0, alpha))
im.save(sys.argv[1])
im.convert('LA').save(sys.argv[2])
)",
                                  rgba, grey});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const std::string& from : {rgba, grey}) {
        r = RunCommand(
            {"gm", "convert", from, "-depth", "16",
             (from == rgba ? "PNG64:" : "") + from.substr(0, from.size() - 4) + "16.png"});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    struct Case {
        std::string file;
        int opaque[3];  // the opaque square; the half-transparent one is halfway to white
    };
    const Case cases[] = {{rgba, {200, 0, 0}},
                          {dir_ / "rgba16.png", {200, 0, 0}},
                          {grey, {60, 60, 60}},
                          {dir_ / "grey16.png", {60, 60, 60}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = Copy("rotated.pdf");
        const int h = ConvOpenDocumentForStamp(path.c_str());
        ASSERT_GT(h, 0);
        ConvSetParam(h, CONV_STAMP_PAGE_RANGE, 1, 1, nullptr, nullptr);
        ASSERT_EQ(ConvAddImageStamp(h, c.file.c_str(), 50, 60, 0, 0, 0, 0, 0, 0), 1);
        ASSERT_EQ(ConvCloseDocument(h), 1);
        EXPECT_TRUE(PdfIsClean(path));
        const RenderedPage px = RenderPageAt72(path, 1);
        auto expect = [&](int x, int y, const int want[3]) {
            const unsigned char* got = px.At(50 + x, 60 + y);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(got[i], want[i], 8) << "at " << x << "," << y << " sample " << i;
        };
        const int white[3] = {255, 255, 255};
        int half[3];
        for (int i = 0; i < 3; ++i) half[i] = (c.opaque[i] * 128 + 255 * 127) / 255;
        expect(2, 2, white);
        expect(37, 27, white);
        expect(10, 15, c.opaque);
        expect(30, 15, half);
    }
}

// A TIFF image stamp stands as its Orientation tag says, whether the engine copies
// its strips (LZW RGB, Group 4) or decodes it (RGB with alpha, CMYK): mirrored,
// turned half-way, or turned a quarter round and as tall as it is stored wide.
TEST_F(Stamping, TiffImagesStandAsTheirOrientationSays) {
    struct Kind {
        tess::test::PageKind kind;
        int compression;
    };
    for (const Kind k :
         {Kind{tess::test::PageKind::kRgb, 5}, Kind{tess::test::PageKind::kBilevel, 4},
          Kind{tess::test::PageKind::kRgba, 1}, Kind{tess::test::PageKind::kCmyk, 1}}) {
        for (int orientation = 1; orientation <= 8; ++orientation) {
            SCOPED_TRACE("kind " + std::to_string(static_cast<int>(k.kind)) + " orientation " +
                         std::to_string(orientation));
            tess::test::TiffPage picture;
            picture.kind = k.kind;
            picture.width = 40;
            picture.height = 24;
            picture.compression = k.compression;
            picture.orientation = orientation;
            const std::string tiff = dir_ / "oriented.tif";
            ASSERT_TRUE(tess::test::WriteTiff(tiff, {picture}));
            const tess::test::Raster expected =
                tess::test::Upright(tess::test::ExpectedPixels(picture), orientation);
            EXPECT_EQ(StampedPixelsDiffering(tiff, expected, 1), 0);
        }
    }
}

TEST_F(Stamping, OpeningReportsWhyItFailed) {
    // A file of cross-reference streams, as qpdf writes them.
    const std::string streams = dir_ / "streams.pdf";
    ASSERT_EQ(RunCommand({"qpdf", "--object-streams=generate", "--force-version=1.5",
                          Copy("rotated.pdf"), streams})
                  .status,
              0);
    // Each refusal leaves its reason.
    const struct {
        std::string path;
        int result;
        std::string reason;
    } refusals[] = {
        {dir_ / "missing.pdf", -1, "cannot open: " + std::string(std::strerror(ENOENT))},
        {Copy("locked.pdf"), -2, "encrypted with a password"},
        {Copy("v17.pdf"), -3, "not a PDF 1.1 to 1.6 file"},
        {streams, -1, "has cross-reference streams: only classic cross-reference tables are read"},
    };
    for (const auto& r : refusals) {
        EXPECT_EQ(ConvOpenDocumentForStamp(r.path.c_str()), r.result) << r.path;
        EXPECT_EQ(std::string(ConvGetLastFailure()), r.reason) << r.path;
    }
    EXPECT_FALSE(fs::exists(dir_ / "missing.pdf"));
    EXPECT_EQ(ConvOpenDocumentForStamp(nullptr), -1);
    EXPECT_EQ(std::string(ConvGetLastFailure()), "no file named");
    // Closed without stamps, a file stays as it was.
    const std::string path = Copy("rotated.pdf");
    const std::string before = ReadFile(path);
    const int h = ConvOpenDocumentForStamp(path.c_str());
    ASSERT_GT(h, 0);
    // Refused stamps: positions that are neither a point nor an anchor, no file, no
    // handle. (An unknown font name finds fontconfig's substitute, so it is no test.)
    EXPECT_EQ(ConvAddLineStamp(h, -1, -2, 0, 0, 0, 1, 0, 0), 0);
    EXPECT_EQ(ConvAddLineStamp(h, -10, -10, 0, 0, 0, 1, 0, 0), 0);
    EXPECT_EQ(ConvAddImageStamp(h, "", 0, 0, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(ConvAddTextStamp(0, "x", nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr), 0);
    // Links to pages of this document name one of its four pages.
    for (const char* link : {"#0", "#5", "#", "#abc", "#2x", "#-1", "#99999999999"})
        EXPECT_EQ(ConvAddTextStamp(h, "x", nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, link), 0) << link;
    EXPECT_EQ(ConvCloseDocument(h), 1);
    EXPECT_EQ(ReadFile(path), before);
    // A document that is not a stamping one takes no stamps.
    const int n = ConvCreateDocument((dir_ / "new.pdf").c_str());
    EXPECT_EQ(ConvAddLineStamp(n, 0, 0, 0, 0, 0, 1, 0, 0), 0);
    ConvCloseDocument(n);
}

// A crop box reaching past the media box shows only their overlap: the stamps go
// on that visible page, not on the crop box's larger rectangle.
TEST_F(Stamping, StampsGoOnTheVisiblePartOfACropBox) {
    const std::string path = Copy("cropped.pdf");
    const int h = ConvOpenDocumentForStamp(path.c_str());
    ASSERT_GT(h, 0);
    ASSERT_EQ(ConvAddTextStamp(h, "MID", "Helvetica", 12, 0, -9, -9, 0, 0, 0, 0, 0, nullptr), 1);
    ASSERT_EQ(ConvAddLineStamp(h, -6, -6, 0, 10, 50, 4, 0xFF0000, 0), 1);
    ASSERT_EQ(ConvCloseDocument(h), 1);
    const std::string kept = TestPdfPath("stamp-cropped");
    fs::copy_file(path, kept, fs::copy_options::overwrite_existing);
    EXPECT_TRUE(PdfIsClean(kept));
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const RenderedPage px = RenderPageAt72(path, page);
        const double W = px.width, H = px.height;
        // The text's ink, the only dark pixels of the page, is centred on it.
        int left = px.width, right = -1, top = px.height, bottom = -1;
        for (int y = 0; y < px.height; ++y)
            for (int x = 0; x < px.width; ++x) {
                const unsigned char* p = px.At(x, y);
                if (p[0] > 100 || p[1] > 100 || p[2] > 100) continue;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        ASSERT_GE(right, 0);
        EXPECT_TRUE(Near((left + right) / 2.0, W / 2)) << left << "-" << right << " of " << W;
        EXPECT_TRUE(Near((top + bottom) / 2.0, H / 2)) << top << "-" << bottom << " of " << H;
        const unsigned char* blue = px.At(static_cast<int>(W / 2), static_cast<int>(H - 12));
        EXPECT_LT(blue[0], 10);
        EXPECT_EQ(blue[2], 255);
    }
}

// Each of the nine anchors stands its stamp where its name says, the margins kept
// from the sides it is set against, on a page as it is shown, upright or turned.
TEST_F(Stamping, EveryAnchorPutsItsStampWhereItsNameSays) {
    enum Along { kStart, kCentre, kEnd };
    struct Case {
        int anchor;
        Along across, down;
    };
    const Case cases[] = {
        {CONV_ANCHOR_TOP_LEFT, kStart, kStart},  {CONV_ANCHOR_TOP, kCentre, kStart},
        {CONV_ANCHOR_TOP_RIGHT, kEnd, kStart},   {CONV_ANCHOR_RIGHT, kEnd, kCentre},
        {CONV_ANCHOR_BOTTOM_RIGHT, kEnd, kEnd},  {CONV_ANCHOR_BOTTOM, kCentre, kEnd},
        {CONV_ANCHOR_BOTTOM_LEFT, kStart, kEnd}, {CONV_ANCHOR_LEFT, kStart, kCentre},
        {CONV_ANCHOR_CENTRE, kCentre, kCentre},
    };
    // Where a word's box stands along a side of `length`, `margin` from the side
    // it is set against.
    auto expect_along = [](Along along, double low, double high, double length, double margin) {
        switch (along) {
            case kStart:
                EXPECT_TRUE(Near(low, margin)) << low;
                break;
            case kCentre:
                EXPECT_TRUE(Near((low + high) / 2, length / 2)) << low << "-" << high;
                break;
            case kEnd:
                EXPECT_TRUE(Near(high, length - margin)) << high;
                break;
        }
    };
    for (int rotate : {0, 90}) {
        SCOPED_TRACE("rotate " + std::to_string(rotate));
        tess::test::HandPdf pdf = tess::test::OnePagePdf();
        pdf.objects[2] = "<</Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /Rotate " +
                         std::to_string(rotate) + " /Resources <<>> /Contents 4 0 R>>";
        pdf.objects[3] = "<</Length 0>>\nstream\n\nendstream";
        const std::string path = dir_ / "anchors.pdf";
        WriteFile(path, pdf.Build());
        const int h = ConvOpenDocumentForStamp(path.c_str());
        ASSERT_GT(h, 0);
        for (const Case& c : cases) {
            const std::string word = "Anchor" + std::to_string(-c.anchor);
            ASSERT_EQ(ConvAddTextStamp(h, word.c_str(), "Helvetica", 12, 0, c.anchor, c.anchor, 10,
                                       30, 0, 0, 0, nullptr),
                      1);
        }
        ASSERT_EQ(ConvCloseDocument(h), 1);
        const std::string kept = TestPdfPath("stamp-anchors-" + std::to_string(rotate));
        fs::copy_file(path, kept, fs::copy_options::overwrite_existing);
        EXPECT_TRUE(PdfIsClean(kept));
        const double W = rotate == 0 ? 400 : 300, H = rotate == 0 ? 300 : 400;
        const std::vector<Word> words = Words(path, 1);
        for (const Case& c : cases) {
            SCOPED_TRACE("anchor " + std::to_string(c.anchor));
            const Word* w = Find(words, "Anchor" + std::to_string(-c.anchor));
            ASSERT_NE(w, nullptr);
            expect_along(c.across, w->xMin, w->xMax, W, 10);
            expect_along(c.down, w->yMin, w->yMax, H, 30);
        }
    }
}

// A page whose visible box is smaller than the stamps (50 x 20 points of a 300 x 300
// media box), upright and turned: each stamp is scaled down to lie inside the box.
// A stamp whose position leaves it no room there is not taken for drawn: the close
// answers 0 and says why, and the other stamps are drawn.
TEST_F(Stamping, StampsLargerThanTheVisibleBoxAreScaledIntoIt) {
    struct Case {
        int rotate;
        int x, y;  // of a fourth stamp: a text, unless both are 0
        std::string failure;
    };
    const Case cases[] = {
        {0, 0, 0, ""},
        {90, 0, 0, ""},
        {0, 60, 5, "page 1: no room for the text stamp on the visible page (50 x 20 points)"},
        {90, 5, 60, "page 1: no room for the text stamp on the visible page (20 x 50 points)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rotate) + " " + std::to_string(c.x));
        tess::test::HandPdf pdf = tess::test::OnePagePdf();
        pdf.objects[2] =
            "<</Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /CropBox [100 100 150 "
            "120] /Rotate " +
            std::to_string(c.rotate) + " /Resources <<>> /Contents 4 0 R>>";
        pdf.objects[3] = "<</Length 0>>\nstream\n\nendstream";
        const std::string path = dir_ / "tiny.pdf";
        WriteFile(path, pdf.Build());
        const int h = ConvOpenDocumentForStamp(path.c_str());
        ASSERT_GT(h, 0);
        ASSERT_EQ(ConvAddTextStamp(h, "Bates 000123", "Helvetica", 16, 0xFF0000, -5, -5, 2, 2, 0, 0,
                                   0, "https://example.org/"),
                  1);
        ASSERT_EQ(ConvAddImageStamp(h, Fixture("red.png").c_str(), -9, -9, 0, 0, 100, 100, 0, 30),
                  1);
        ASSERT_EQ(ConvAddLineStamp(h, -1, -1, 5, 5, 0, 2, 0x00FF00, 0), 1);
        if (c.x != 0) {
            ASSERT_EQ(ConvAddTextStamp(h, "x", "Helvetica", 8, 0, c.x, c.y, 0, 0, 0, 0, 0, nullptr),
                      1);
        }
        EXPECT_EQ(ConvCloseDocument(h), c.failure.empty() ? 1 : 0);
        EXPECT_EQ(tess::api::ConvLastFailure(), c.failure);
        const std::string kept = TestPdfPath("stamp-tiny-box-" + std::to_string(c.rotate) +
                                             (c.x != 0 ? "-no-room" : ""));
        fs::copy_file(path, kept, fs::copy_options::overwrite_existing);
        EXPECT_TRUE(PdfIsClean(kept));
        // The whole media box, upright: every stamp's ink lies in the crop box.
        const RenderedPage px = WholeMediaBox(path);
        ASSERT_EQ(px.width, 300);
        int inside = 0, outside = 0;
        for (int y = 0; y < px.height; ++y)
            for (int x = 0; x < px.width; ++x) {
                const unsigned char* p = px.At(x, y);
                if (p[0] > 200 && p[1] > 200 && p[2] > 200) continue;
                ++(x >= 100 && x < 150 && y >= 180 && y < 200 ? inside : outside);
            }
        EXPECT_GT(inside, 100);
        EXPECT_EQ(outside, 0);
    }
}

// A text stamp's box reaches as far as the glyphs of its font: accented capitals
// at the top edge and descenders at the bottom one, with no margin, stay on the
// visible page (the crop box, rows 50 to 249 of the whole media box drawn), and
// reach to within a tenth of their size of its edges. The viewer draws the
// standard fonts with its own, whose rings and accents stand up to a point higher:
// a row of their edge may be shaded beside the box.
TEST_F(Stamping, TextStampsAtTheEdgesStayWhollyOnThePage) {
    struct Case {
        const char* font;
        int size;
    };
    for (const Case c : {Case{"Times-Roman", 36}, Case{"Helvetica", 30}, Case{"Courier", 40}}) {
        SCOPED_TRACE(c.font);
        tess::test::HandPdf pdf = tess::test::OnePagePdf();
        pdf.objects[2] =
            "<</Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /CropBox [0 50 400 250] "
            "/Resources <<>> /Contents 4 0 R>>";
        pdf.objects[3] = "<</Length 0>>\nstream\n\nendstream";
        const std::string path = dir_ / "edges.pdf";
        WriteFile(path, pdf.Build());
        const int h = ConvOpenDocumentForStamp(path.c_str());
        ASSERT_GT(h, 0);
        ASSERT_EQ(
            ConvAddTextStamp(h, "\xC3\x85\xC3\x89\xC3\x8E\xC3\x87", c.font, c.size, 0,
                             CONV_ANCHOR_TOP_LEFT, CONV_ANCHOR_TOP_LEFT, 0, 0, 0, 0, 0, nullptr),
            1);
        ASSERT_EQ(ConvAddTextStamp(h, "pgjy", c.font, c.size, 0, CONV_ANCHOR_BOTTOM_RIGHT,
                                   CONV_ANCHOR_BOTTOM_RIGHT, 0, 0, 0, 0, 0, nullptr),
                  1);
        ASSERT_EQ(ConvCloseDocument(h), 1);
        const std::string kept = TestPdfPath(std::string("stamp-edges-") + c.font);
        fs::copy_file(path, kept, fs::copy_options::overwrite_existing);
        EXPECT_TRUE(PdfIsClean(kept));
        const RenderedPage px = WholeMediaBox(path);
        ASSERT_EQ(px.height, 300);
        int top = px.height, bottom = -1, outside = 0;
        for (int y = 0; y < px.height; ++y)
            for (int x = 0; x < px.width; ++x) {
                const unsigned char* p = px.At(x, y);
                if (p[0] > 200 && p[1] > 200 && p[2] > 200) continue;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                outside += y < 49 || y > 250;
            }
        EXPECT_EQ(outside, 0) << "ink from row " << top << " to " << bottom;
        EXPECT_LE(top, 50 + c.size / 10);
        EXPECT_GE(bottom, 249 - c.size / 10);
    }
}

TEST_F(Stamping, AFileWithoutPagesFailsAndStaysUntouched) {
    tess::test::HandPdf pdf = tess::test::OnePagePdf();
    pdf.objects[1] = "<</Type /Pages /Kids [] /Count 0>>";
    const std::string path = dir_ / "empty.pdf";
    const std::string bytes = pdf.Build();
    WriteFile(path, bytes);
    const int h = ConvOpenDocumentForStamp(path.c_str());
    ASSERT_GT(h, 0);
    ASSERT_EQ(ConvAddLineStamp(h, -6, -6, 0, 10, 50, 4, 0xFF0000, 0), 1);
    EXPECT_EQ(ConvCloseDocument(h), 0);
    EXPECT_EQ(ReadFile(path), bytes);
    EXPECT_EQ(tess::api::ConvLastFailure(), "the file has no pages to stamp");
}

// A close that draws not one stamp anywhere answers 0 with the reason and leaves
// the file byte for byte as it was: no empty drawings, unused font or new Info.
// So does a stamp range that holds no page of the file (the even pages of a file
// of one page). Where another page has room, the stamp is drawn there and the
// close still answers 0 naming the page without room.
TEST_F(Stamping, AStampDrawnNowhereLeavesTheFileUntouched) {
    const std::string wide = dir_ / "wide.tif";
    tess::test::TiffPage strip;
    strip.width = 14400;
    strip.height = 2;
    ASSERT_TRUE(tess::test::WriteTiff(wide, {strip}));
    struct Case {
        const char* name;
        std::vector<int> pageSides;  // square pages, in points
        bool image;                  // the stamp: the wide image, else a text
        std::string failure;
        bool untouched;
        int rangeFirst = 0, rangeCount = 0;  // code 131, when set
    };
    const Case cases[] = {
        {"text on a small page",
         {20},
         false,
         "page 1: no room for the text stamp on the visible page (20 x 20 points)",
         true},
        {"text on two small pages",
         {20, 20},
         false,
         "page 1: no room for the text stamp on the visible page (20 x 20 points)",
         true},
        {"image too wide",
         {200},
         true,
         wide + ": is too large for a stamp: 14400 pixels or more on a side",
         true},
        {"text with room on page 2",
         {20, 200},
         false,
         "page 1: no room for the text stamp on the visible page (20 x 20 points)",
         false},
        {"even pages of a file of one page",
         {200},
         false,
         "no page of the file lies in the stamp range (the even pages; the file has 1 page)",
         true,
         -1,
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tess::test::HandPdf pdf = tess::test::OnePagePdf();
        std::string kids;
        for (size_t i = 0; i < c.pageSides.size(); ++i) {
            const std::string side = std::to_string(c.pageSides[i]);
            pdf.objects.push_back("<</Type /Page /Parent 2 0 R /MediaBox [0 0 " + side + " " +
                                  side + "] /Resources <<>> /Contents 4 0 R>>");
            kids += std::to_string(pdf.objects.size()) + " 0 R ";
        }
        pdf.objects[1] = "<</Type /Pages /Kids [" + kids + "] /Count " +
                         std::to_string(c.pageSides.size()) + ">>";
        const std::string path = dir_ / "small.pdf";
        WriteFile(path, pdf.Build());
        const std::string before = tess::test::Sha256(path);
        const int h = ConvOpenDocumentForStamp(path.c_str());
        ASSERT_GT(h, 0);
        if (c.rangeFirst != 0)
            ConvSetParam(h, CONV_STAMP_PAGE_RANGE, c.rangeFirst, c.rangeCount, nullptr, nullptr);
        if (c.image) {
            ASSERT_EQ(ConvAddImageStamp(h, wide.c_str(), -9, -9, 0, 0, 100, 10, 0, 0), 1);
        } else {
            ASSERT_EQ(ConvAddTextStamp(h, "Stamped", "Helvetica", 24, 0, -5, -5, 36, 36, 0, 0, 0,
                                       nullptr),
                      1);
        }
        EXPECT_EQ(ConvCloseDocument(h), 0);
        EXPECT_EQ(tess::api::ConvLastFailure(), c.failure);
        EXPECT_EQ(tess::test::Sha256(path) == before, c.untouched);
        EXPECT_TRUE(PdfIsClean(path));
        if (!c.untouched) {
            EXPECT_EQ(Find(Words(path, 1), "Stamped"), nullptr);
            EXPECT_NE(Find(Words(path, 2), "Stamped"), nullptr);
        }
    }
}

TEST(StampPages, RangesOfCode131) {
    using tess::api::ConvStampPages;
    struct {
        int first, count;
        std::vector<int> pages;
    } cases[] = {
        {1, 0, {1, 2, 3, 4, 5}}, {-1, -1, {2, 4}},
        {-2, -2, {1, 3, 5}},     {-3, -3, {5}},
        {0, 2, {1, 2}},          {9, 0, {5}},
        {2, 2, {2, 3}},          {4, 99, {4, 5}},
        {3, -4, {3, 4, 5}},      {-1, 0, {1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvStampPages(c.first, c.count, 5), c.pages) << c.first << "," << c.count;
    EXPECT_TRUE(ConvStampPages(1, 0, 0).empty());
}

TEST(StampMacros, Expand) {
    tess::api::ConvStampContext context;
    context.page = 3;
    context.pageCount = 12;
    context.title = "T";
    context.author = "A";
    context.subject = "S";
    context.path = "/data/in/file.pdf";
    context.now.tm_year = 2026 - 1900;
    context.now.tm_mon = 11;
    context.now.tm_mday = 5;
    context.now.tm_hour = 7;
    context.now.tm_min = 8;
    context.now.tm_sec = 9;
    struct {
        std::string in, out;
    } cases[] = {
        {"\\D \\d \\t", "05-12-2026 12-05-2026 07:08:09"},
        {"\\p/\\c", "3/12"},
        {"\\P5 \\P+2 \\P-3 \\P3+5 \\P2-1", "8 5 0 008 02"},
        {"\\b[0001] \\B[0001] \\b[100] \\b[0]", "0003 0012 102 3"},
        {"\\T\\A\\S \\F \\f", "TAS /data/in file.pdf"},
        {"\\H\\h\\n\\\\\\x", "XXX1\n\\\\x"},
        {"\\b[0000000005] \\B[0000000000099] \\P+0000000002", "0000000007 0000000000110 5"},
        {"\\b[123456789012] \\P-0000000000004", "123456789014 -1"},
        {"\\b[12", "\\b[12"},
        {"end\\", "end\\"},
    };
    for (const auto& c : cases) EXPECT_EQ(tess::api::ConvExpandStampMacros(c.in, context), c.out);
    // Wide Bates numbers and long titles grow the text; nothing is cut.
    const std::string wide = "\\b[" + std::string(3000, '0') + "1]";
    EXPECT_EQ(tess::api::ConvExpandStampMacros(wide, context), std::string(3000, '0') + "3");
    context.title = std::string(100000, 't');
    EXPECT_EQ(tess::api::ConvExpandStampMacros("\\T\\T", context).size(), 200000u);
    EXPECT_EQ(tess::api::ConvTextStringToUtf8(std::string("\xFE\xFF\x00\x41\x20\x13", 6)),
              "A\xE2\x80\x93");
    // PDFDocEncoding: Latin-1 but for 0x18-0x1F and 0x80-0xA0.
    EXPECT_EQ(tess::api::ConvTextStringToUtf8("a\x85\x90\x18\xA0\x9F\xE9"),
              "a\u2013\u2019\u02D8\u20AC\u00E9");
}

}  // namespace
