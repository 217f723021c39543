// Skew correction through the built tessaline-cli on pages of real text: a manual
// page set with groff and ghostscript at 300 dpi, turned with GraphicsMagick,
// converted with -d -B g4, rendered back with mutool at the source's size, and its
// remaining skew measured by ImageMagick.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/pdf_check.h"
#include "support/run_command.h"

using tess::test::CommandResult;
using tess::test::PdfIsClean;
using tess::test::RunCommand;
using tess::test::ScratchDir;
using tess::test::TestPdfPath;
using tess::test::WriteFile;

namespace {

const std::string kProgram = std::string(TESSALINE_BIN_DIR) + "/tessaline-cli";

const char kManual[] = R"(.TH TESSALINE 1 "December 2026" "Tessaline" "User Commands"
.SH NAME
tessaline-cli \- convert scanned images into PDF documents
.SH SYNOPSIS
.B tessaline-cli
[\fIOPTION\fR]... \fIINPUT\fR... \fIOUTPUT\fR
.SH DESCRIPTION
Converts the image files and folders named on its command line into PDF documents.
Scanned pages of several kinds are taken: black-and-white pages are written with
CCITT Group 3 or Group 4, LZW or Zip compression, grey and colour pages with LZW,
Zip, PackBits or JPEG at a chosen quality. Multi-page files become multi-page
documents, and each page keeps the compression chosen for its colour class.
.PP
Pages may be laid out on paper of a fixed size, with margins, one to sixteen
images on each page in rows or columns, borders, headers and footers carrying the
date, the time and the document information, and text or image watermarks in any
of nine positions on the page. Bookmarks name the pages by number or by file name.
.PP
A scanned page is seldom quite straight. With skew correction on, every
black-and-white page is examined for the slope of its lines of text before it is
written, and turned back by that angle so that the lines run level again. Pages
whose text cannot be found, and pages of grey or colour, are written unchanged.
.SH OPTIONS
.TP
.B \-B \fINAME\fR
compression of black-and-white pages: g3, g4, lzw or zip.
.TP
.B \-d
straighten skewed black-and-white pages before they are written.
.TP
.B \-g \fIANGLE\fR
rotate every page by 0, 90, 180 or 270 degrees.
.TP
.B \-Q \fIQUALITY\fR
quality of JPEG compression, from 0 to 100.
.SH EXIT STATUS
The program ends with status zero when every input was converted, and with a
status above zero when an input could not be read or an output could not be
written. A log of the run is written to the folder named by the log option.
.SH NOTES
The output of a run over a folder tree can mirror the tree, one document for each
folder, or gather every image into one document. Existing outputs are kept,
overwritten, appended to or given the next free numbered name, as the options say.
)";

std::string Tool(const std::vector<std::string>& argv) {
    CommandResult r = RunCommand(argv);
    EXPECT_EQ(r.status, 0) << argv[0] << ": " << r.err;
    return r.out;
}

struct Size {
    int w = 0, h = 0;
};

Size SizeOf(const std::string& image) {
    Size s;
    std::istringstream(Tool({"gm", "identify", "-format", "%w %h", image})) >> s.w >> s.h;
    return s;
}

// The skew ImageMagick finds, in degrees (its sign is opposite to -rotate's).
double MeasuredSkew(const std::string& image) {
    return std::atof(
        Tool({"convert", image, "-deskew", "40%", "-format", "%[deskew:angle]", "info:"}).c_str());
}

// Grey samples of a picture, one byte a pixel.
std::string Pixels(const std::string& image) {
    return Tool({"gm", "convert", image, "-colorspace", "gray", "-depth", "8", "gray:-"});
}

class DeskewEndToEnd : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<ScratchDir>();
        WriteFile(*dir_ / "page.man", kManual);
        const std::string ps = Tool({"groff", "-man", "-Tps", *dir_ / "page.man"});
        WriteFile(*dir_ / "page.ps", ps);
        Tool({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=tiffg4", "-r300",
              "-sPAPERSIZE=a4", "-dFIXEDMEDIA", "-sOutputFile=" + (*dir_ / "page.tif"),
              *dir_ / "page.ps"});
    }
    static void TearDownTestSuite() { dir_.reset(); }

    static std::string Path(const std::string& name) { return *dir_ / name; }

    // The page turned by `degrees` (positive: clockwise), in black and white.
    static std::string Turned(double degrees) {
        char name[64];
        std::snprintf(name, sizeof name, "turned%+.1f.tif", degrees);
        Tool({"gm", "convert", Path("page.tif"), "-rotate", std::to_string(degrees), "-threshold",
              "50%", "-monochrome", "-compress", "Group4", Path(name)});
        return Path(name);
    }

    // Converts with skew correction and renders the page back at the source's size.
    // `encoding` is what pdfimages must list for the page ("" for any).
    static std::string ConvertAndRender(const std::string& source, const std::string& name,
                                        const std::vector<std::string>& options,
                                        const std::string& encoding = "ccitt") {
        const std::string pdf = TestPdfPath(name);
        std::remove(pdf.c_str());
        std::vector<std::string> argv = {"env", "-u", "DISPLAY", kProgram, "-d"};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.insert(argv.end(), {"-L", "off", "-M", "-i", source, "-o", pdf});
        CommandResult r = RunCommand(argv);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(PdfIsClean(pdf));
        const Size size = SizeOf(source);
        const std::string png = Path(name + ".png");
        Tool({"mutool", "draw", "-q", "-w", std::to_string(size.w), "-h", std::to_string(size.h),
              "-o", png, pdf, "1"});
        if (!encoding.empty()) {
            EXPECT_NE(Tool({"pdfimages", "-list", pdf}).find(encoding), std::string::npos);
        }
        return png;
    }

    static std::unique_ptr<ScratchDir> dir_;
};

std::unique_ptr<ScratchDir> DeskewEndToEnd::dir_;

// A page turned either way comes out within a fifth of a degree of level (here the
// worst row leaves about 0.13) and straighter than it went in; a straight page is
// left within a tenth of a degree (here 0.03). Each row of the table (one test each,
// so they run side by side) prints what remains, for the record.
class TurnedPage : public DeskewEndToEnd, public ::testing::WithParamInterface<double> {};

TEST_P(TurnedPage, ComesOutStraighter) {
    const double degrees = GetParam();
    const std::string source = Turned(degrees);
    const double in = MeasuredSkew(source);
    const std::string png =
        ConvertAndRender(source, "deskew-" + std::to_string(degrees), {"-B", "g4"});
    const double out = MeasuredSkew(png);
    std::printf("turned by %+.1f: skew in %.2f, skew out %.2f (degrees)\n", degrees, in, out);
    EXPECT_LT(std::fabs(out), degrees == 0 ? 0.1 : 0.2);
    if (std::fabs(degrees) >= 1) {
        EXPECT_LT(std::fabs(out), std::fabs(in) / 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TurnedPage,
                         ::testing::Values(0.0, 0.3, -0.3, 1.0, -1.0, 2.0, -2.0, 5.0, -5.0));

// A blank page and a grey page are written as they came; so is a black-and-white
// page taller than the skew correction takes.
TEST_F(DeskewEndToEnd, PagesWithoutSkewToCorrectComeOutUnchanged) {
    struct Case {
        const char* name;
        std::vector<std::string> make;
        const char* encoding;
    } cases[] = {
        {"deskew-blank",
         {"-size", "800x1000", "xc:white", "-monochrome", "-compress", "Group4"},
         "ccitt"},
        {"deskew-grey",
         {"-size", "600x400", "gradient:black-white", "-fill", "black", "-draw",
          "rotate 3 rectangle 50,100 550,120", "-colorspace", "gray", "-depth", "8", "-type",
          "grayscale", "-compress", "LZW"},
         ""},
        {"deskew-tall",
         {"-size", "120x10300", "xc:white", "-fill", "black", "-draw", "line 0,100 119,110",
          "-draw", "line 0,5000 119,5012", "-monochrome", "-compress", "Group4"},
         "ccitt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> argv = {"gm", "convert"};
        argv.insert(argv.end(), c.make.begin(), c.make.end());
        const std::string source = Path(std::string(c.name) + ".tif");
        argv.push_back(source);
        Tool(argv);
        const std::string png =
            ConvertAndRender(source, c.name, {"-B", "g4", "-G", "lzw"}, c.encoding);
        EXPECT_TRUE(Pixels(png) == Pixels(source));
    }
}

// Far beyond what a scanner does: the page is either left alone or comes out no
// more skewed than it went in.
TEST_F(DeskewEndToEnd, APageTurnedThirtyDegreesRunsClean) {
    const std::string source = Turned(30);
    const std::string png = ConvertAndRender(source, "deskew-30", {"-B", "g4"});
    if (!(Pixels(png) == Pixels(source))) {
        EXPECT_LE(std::fabs(MeasuredSkew(png)), std::fabs(MeasuredSkew(source)) + 0.2);
    }
}

}  // namespace
