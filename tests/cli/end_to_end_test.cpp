// The built tessaline-cli converting real image files, judged from outside with
// qpdf, poppler, mupdf, GraphicsMagick and pikepdf: page sizes, image boxes,
// compression per class, pixels, bookmarks, information, security, the rules
// for existing outputs, the log and the exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fake_backend.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

using tess::test::CommandResult;
using tess::test::PdfIsClean;
using tess::test::PdfPageCount;
using tess::test::ReadFile;
using tess::test::RunCommand;
using tess::test::ScratchDir;
using tess::test::Sha256;
using tess::test::TestPdfPath;
using tess::test::WriteFile;
namespace fs = std::filesystem;

namespace {

const std::string kProgram = std::string(TESSALINE_BIN_DIR) + "/tessaline-cli";

CommandResult RunCli(std::vector<std::string> args) {
    std::vector<std::string> argv = {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", kProgram};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunCommand(argv);
}

void Gm(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"gm", "convert"};
    argv.insert(argv.end(), args.begin(), args.end());
    CommandResult r = RunCommand(argv);
    ASSERT_EQ(r.status, 0) << r.err;
}

// Images made once for every test here:
//   multi.tif  three Group 4 pages of different sizes: 200x100, 120x300, 50x50
//   wide.tif   one 1000x500 Group 4 page
//   grey.tif   64x48 8-bit grey, LZW;  colour.tif 64x48 RGB, LZW
//   photo.bmp  60x40 RGB;  mark.bmp  20x10 red (the watermark)
class CliEndToEnd : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        fixtures_ = std::make_unique<ScratchDir>();
        const ScratchDir& d = *fixtures_;
        Gm({"-size", "200x100", "xc:white", "-fill", "black", "-draw", "rectangle 10,10 60,40",
            "-monochrome", "-compress", "Group4", d / "p1.tif"});
        Gm({"-size", "120x300", "xc:white", "-fill", "black", "-draw", "circle 60,150 60,200",
            "-monochrome", "-compress", "Group4", d / "p2.tif"});
        Gm({"-size", "50x50", "xc:black", "-monochrome", "-compress", "Group4", d / "p3.tif"});
        ASSERT_EQ(RunCommand({"tiffcp", "-c", "g4", d / "p1.tif", d / "p2.tif", d / "p3.tif",
                              d / "multi.tif"})
                      .status,
                  0);
        Gm({"-size", "1000x500", "xc:white", "-fill", "black", "-draw", "rectangle 100,100 900,400",
            "-monochrome", "-compress", "Group4", d / "wide.tif"});
        Gm({"-size", "64x48", "gradient:black-white", "-colorspace", "gray", "-type", "grayscale",
            "-compress", "LZW", d / "grey.tif"});
        Gm({"-size", "64x48", "gradient:blue-yellow", "-type", "TrueColor", "-compress", "LZW",
            d / "colour.tif"});
        Gm({"-size", "60x40", "gradient:red-blue", "-type", "TrueColor", d / "photo.bmp"});
        Gm({"-size", "20x10", "xc:red", "-type", "TrueColor", d / "mark.bmp"});
    }
    static void TearDownTestSuite() { fixtures_.reset(); }

    static std::string Fixture(const std::string& name) { return *fixtures_ / name; }

    // Converts into build/test-pdfs/<name>.pdf and checks that the file is clean.
    std::string Convert(const std::string& name, std::vector<std::string> args,
                        int expected_status = 0, const std::string& password = "") {
        std::string out = TestPdfPath(name);
        fs::remove(out);
        args.insert(args.end(), {"-o", out, "-L", "off", "-M"});
        CommandResult r = RunCli(args);
        EXPECT_EQ(r.status, expected_status) << r.err;
        EXPECT_TRUE(fs::exists(out));
        if (fs::exists(out)) {
            EXPECT_TRUE(PdfIsClean(out, password));
        }
        return out;
    }

    static std::unique_ptr<ScratchDir> fixtures_;
};

std::unique_ptr<ScratchDir> CliEndToEnd::fixtures_;

struct Size {
    int w = 0, h = 0;
    bool operator==(const Size&) const = default;
};

// Page sizes as pdfinfo reads them.
std::vector<Size> PageSizes(const std::string& pdf, int pages) {
    CommandResult r = RunCommand({"pdfinfo", "-f", "1", "-l", std::to_string(pages), pdf});
    std::vector<Size> sizes;
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        double w = 0, h = 0;
        int page = 0;
        if (std::sscanf(line.c_str(), "Page %d size: %lf x %lf", &page, &w, &h) == 3)
            sizes.push_back({static_cast<int>(w), static_cast<int>(h)});
    }
    return sizes;
}

struct Placed {
    double x, y, w, h;  // PDF user space, from the bottom left
};

// The boxes that the images of page `page` are drawn into, from its content
// stream: "cm" matrices composed under q/Q, read off at each "Do".
std::vector<Placed> ImageBoxes(const std::string& pdf, int page) {
    CommandResult r = RunCommand({"qpdf", "--qdf", "--object-streams=disable", pdf, "--pages", pdf,
                                  std::to_string(page), "--", "-"});
    std::vector<Placed> boxes;
    // Only the page's content streams are uncompressed text holding "cm".
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find(" cm") == std::string::npos || line.find("Do") == std::string::npos) continue;
        std::istringstream tokens(line);
        std::vector<std::array<double, 6>> stack{{1, 0, 0, 1, 0, 0}};
        std::vector<double> operands;
        std::string t;
        while (tokens >> t) {
            if (t == "q") {
                stack.push_back(stack.back());
            } else if (t == "Q") {
                if (stack.size() > 1) stack.pop_back();
            } else if (t == "cm" && operands.size() >= 6) {
                const double* m = &operands[operands.size() - 6];
                auto& c = stack.back();
                std::array<double, 6> n = {
                    m[0] * c[0] + m[1] * c[2],        m[0] * c[1] + m[1] * c[3],
                    m[2] * c[0] + m[3] * c[2],        m[2] * c[1] + m[3] * c[3],
                    m[4] * c[0] + m[5] * c[2] + c[4], m[4] * c[1] + m[5] * c[3] + c[5]};
                c = n;
            } else if (t == "Do") {
                const auto& c = stack.back();
                boxes.push_back({c[4], c[5], c[0], c[3]});
            }
            char* end = nullptr;
            double v = std::strtod(t.c_str(), &end);
            if (end && *end == '\0' && end != t.c_str())
                operands.push_back(v);
            else if (t != "q" && t != "Q" && t[0] != '/')
                operands.clear();
        }
    }
    return boxes;
}

// The filter names of every image, in object order.
std::vector<std::string> ImageFilters(const std::string& pdf) {
    CommandResult r = RunCommand({"/usr/bin/python3", "-c",
                                  "import pikepdf,sys\n"
                                  "p=pikepdf.open(sys.argv[1])\n"
                                  "for o in p.objects:\n"
                                  "  if isinstance(o,pikepdf.Stream) and o.get('/Subtype')=="
                                  "'/Image':\n"
                                  "    f=o.get('/Filter')\n"
                                  "    f=f[0] if isinstance(f,pikepdf.Array) else f\n"
                                  "    print(str(f))\n",
                                  pdf});
    std::vector<std::string> filters;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) filters.push_back(line);
    return filters;
}

// Outline titles, then "key=value" lines of the information dictionary.
std::string OutlineAndInfo(const std::string& pdf, const std::string& password = "") {
    CommandResult r = RunCommand({"/usr/bin/python3", "-c",
                                  "import pikepdf,sys\n"
                                  "p=pikepdf.open(sys.argv[1],password=sys.argv[2])\n"
                                  "with p.open_outline() as o:\n"
                                  "  for i in o.root: print('bookmark='+i.title)\n"
                                  "for k in sorted(p.docinfo.keys()):\n"
                                  "  if k not in ('/CreationDate','/ModDate'):\n"
                                  "    print(k[1:]+'='+str(p.docinfo[k]))\n",
                                  pdf, password});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

// The PGM pixels after the header of a P5 file.
std::string PgmPixels(const std::string& file) {
    std::string data = ReadFile(file);
    size_t pos = 0;
    for (int fields = 0; fields < 4 && pos < data.size(); ++fields) {
        while (pos < data.size() && std::isspace(static_cast<unsigned char>(data[pos]))) ++pos;
        while (pos < data.size() && !std::isspace(static_cast<unsigned char>(data[pos]))) ++pos;
    }
    return pos < data.size() ? data.substr(pos + 1) : std::string();
}

}  // namespace

TEST_F(CliEndToEnd, EveryPageIsSizedFromItsOwnPixels) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::vector<Size> sizes;
    };
    const Row rows[] = {
        {"cli-pages-at-72", {}, {{200, 100}, {120, 300}, {50, 50}}},
        {"cli-pages-at-144", {"-x", "144", "-y", "144"}, {{100, 50}, {60, 150}, {25, 25}}},
        // 50 pixels at 1200 dpi are 3 points: held at 10. A side held at 10 takes
        // the other with it: 200 x 100 pixels are 12 x 6 points, and 20 x 10.
        {"cli-pages-at-1200", {"-x", "2400", "-y", "1200"}, {{20, 10}, {10, 25}, {10, 10}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args = row.args;
        args.insert(args.end(), {"-i", Fixture("multi.tif")});
        std::string pdf = Convert(row.name, args);
        EXPECT_EQ(PageSizes(pdf, 3), row.sizes);
        // Without -s the image fills the page (to the four decimals of the
        // drawing matrices).
        for (int p = 1; p <= 3; ++p) {
            auto boxes = ImageBoxes(pdf, p);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NEAR(boxes[0].w, row.sizes[p - 1].w, 0.02);
            EXPECT_NEAR(boxes[0].h, row.sizes[p - 1].h, 0.02);
        }
    }
}

TEST_F(CliEndToEnd, FixedPageSizeFitsOrStretchesInsideTheMargins) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        Placed box;
    };
    // A 1000x500 image on A4 with 36-point margins: 523x261 at x 36, y 290 from the
    // top, so 842 - 290 - 261 = 291 from the bottom.
    const Row rows[] = {
        {"cli-fit", {}, {36, 291, 523, 261}},
        {"cli-stretch", {"-f"}, {36, 36, 523, 770}},
        {"cli-fit-margins", {"-m", "100x50x10x0"}, {50, 238, 535, 267}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args = {"-s", "595x842", "-m", "36x36x36x36"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        args.insert(args.end(), {"-i", Fixture("wide.tif")});
        std::string pdf = Convert(row.name, args);
        EXPECT_EQ(PageSizes(pdf, 1), (std::vector<Size>{{595, 842}}));
        auto boxes = ImageBoxes(pdf, 1);
        ASSERT_EQ(boxes.size(), 1u);
        // The box is whole points; the content stream may round its scale.
        EXPECT_NEAR(boxes[0].x, row.box.x, 1);
        EXPECT_NEAR(boxes[0].y, row.box.y, 1);
        EXPECT_NEAR(boxes[0].w, row.box.w, 1);
        EXPECT_NEAR(boxes[0].h, row.box.h, 1);
    }
}

TEST_F(CliEndToEnd, CompressionFollowsEachColourClass) {
    struct Row {
        const char* input;
        std::vector<std::string> args;
        const char* filter;
    };
    const Row rows[] = {
        {"p1.tif", {}, "/CCITTFaxDecode"},  // -B g4 by default
        {"p1.tif", {"-B", "g3"}, "/CCITTFaxDecode"},
        {"p1.tif", {"-B", "LZW"}, "/LZWDecode"},
        {"p1.tif", {"-B", "zip"}, "/FlateDecode"},
        {"grey.tif", {}, "/DCTDecode"},  // "jpg" by default
        {"grey.tif", {"-G", "zip"}, "/FlateDecode"},
        {"grey.tif", {"-G", "lzw"}, "/LZWDecode"},
        {"grey.tif", {"-G", "packbits"}, "/RunLengthDecode"},
        {"colour.tif", {}, "/DCTDecode"},
        {"colour.tif", {"-C", "zip"}, "/FlateDecode"},
        {"colour.tif", {"-C", "lzw", "-G", "zip", "-B", "g3"}, "/LZWDecode"},
    };
    int n = 0;
    for (const auto& row : rows) {
        std::string name = "cli-compression-" + std::to_string(n++);
        SCOPED_TRACE(name + " " + row.input);
        std::vector<std::string> args = row.args;
        args.insert(args.end(), {"-i", Fixture(row.input)});
        std::string pdf = Convert(name, args);
        EXPECT_EQ(ImageFilters(pdf), std::vector<std::string>{row.filter});
    }
    // The Group 4 data of the scan goes into the PDF as it is: the image's pixels
    // render back exactly.
    std::string pdf = Convert("cli-g4-pixels", {"-B", "g4", "-i", Fixture("multi.tif")});
    ScratchDir scratch;
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const std::string src = Fixture("p" + std::to_string(page) + ".tif");
        Size size = PageSizes(pdf, 3)[page - 1];
        ASSERT_EQ(RunCommand({"mutool", "draw", "-q", "-c", "gray", "-w", std::to_string(size.w),
                              "-h", std::to_string(size.h), "-o", scratch / "drawn.pgm", pdf,
                              std::to_string(page)})
                      .status,
                  0);
        Gm({src, "-depth", "8", scratch / "source.pgm"});
        std::string drawn = PgmPixels(scratch / "drawn.pgm");
        EXPECT_EQ(drawn.size(), static_cast<size_t>(size.w) * size.h);
        EXPECT_TRUE(drawn == PgmPixels(scratch / "source.pgm"));
    }
}

TEST_F(CliEndToEnd, ImageWatermarkOnEveryPageOfAMultiPageScan) {
    // Position 8 is the bottom right corner: x = W - w, touching the bottom edge.
    std::string pdf = Convert("cli-image-watermark",
                              {"-W", Fixture("mark.bmp"), "-P", "8", "-i", Fixture("multi.tif")});
    const Size pages[] = {{200, 100}, {120, 300}, {50, 50}};
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        auto boxes = ImageBoxes(pdf, p);
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_NEAR(boxes[1].x, pages[p - 1].w - 20, 0.01);
        EXPECT_NEAR(boxes[1].y, 0, 0.01);
        EXPECT_NEAR(boxes[1].w, 20, 0.01);
        EXPECT_NEAR(boxes[1].h, 10, 0.01);
    }
    // With -[ and -] the watermark is stretched to that size; top centre.
    pdf = Convert("cli-image-watermark-sized", {"-W", Fixture("mark.bmp"), "-P", "1", "-[", "40",
                                                "-]", "30", "-i", Fixture("wide.tif")});
    auto boxes = ImageBoxes(pdf, 1);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NEAR(boxes[1].x, 1000 / 2 - 40 / 2, 0.01);
    EXPECT_NEAR(boxes[1].y, 500 - 3 - 30, 0.01);
    EXPECT_NEAR(boxes[1].w, 40, 0.01);
    EXPECT_NEAR(boxes[1].h, 30, 0.01);
}

TEST_F(CliEndToEnd, BookmarksAndInformation) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string bookmarks;
    };
    const Row rows[] = {
        {"cli-bookmarks-pages", {"-b", "1"}, "bookmark=1\nbookmark=2\nbookmark=3\nbookmark=4\n"},
        {"cli-bookmarks-names",
         {"-b", "2"},
         "bookmark=multi 1/3\nbookmark=multi 2/3\nbookmark=multi 3/3\nbookmark=photo\n"},
        {"cli-bookmarks-first", {"-b", "3", "-e"}, "bookmark=multi.tif\nbookmark=photo.bmp\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args = row.args;
        args.insert(args.end(), {"-i", Fixture("multi.tif"), "-i", Fixture("photo.bmp")});
        std::string pdf = Convert(row.name, args);
        EXPECT_EQ(PdfPageCount(pdf), 4);
        EXPECT_EQ(OutlineAndInfo(pdf), row.bookmarks + "Producer=Tessaline Command Line\n");
    }
    // Texts from argv are UTF-8 and arrive as the same characters.
    std::string pdf = Convert(
        "cli-information", {"-t", "Brief an Jürgen", "-j", "Скан", "-a", "Zoë", "-k", "fax, 2014",
                            "-c", "scanner", "-E", "Our producer", "-i", Fixture("photo.bmp")});
    EXPECT_EQ(OutlineAndInfo(pdf),
              "Author=Zoë\nCreator=scanner\nKeywords=fax, 2014\nProducer=Our producer\n"
              "Subject=Скан\nTitle=Brief an Jürgen\n");
}

TEST_F(CliEndToEnd, PasswordsAndPermissions) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string user;   // opens the file; empty when anyone may
        std::string owner;  // opens it too, when given
        std::string shown;  // lines that qpdf --show-encryption prints
    };
    const Row rows[] = {
        {"cli-rc4-40",
         {"-l", "40", "-p", "1", "-u", "user", "-n", "owner"},
         "user",
         "owner",
         "R = 2\nprint low resolution: allowed\nextract for any purpose: not allowed\n"},
        {"cli-rc4-128",
         {"-p", "3", "-n", "owner"},
         "",
         "owner",
         "R = 3\nextract for any purpose: allowed\nmodify other: not allowed\n"},
        {"cli-rc4-no-length",
         {"-u", "only"},
         "only",
         "",
         "R = 3\nprint low resolution: not allowed\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args = row.args;
        args.insert(args.end(), {"-i", Fixture("p1.tif")});
        std::string pdf = Convert(row.name, args, 0, row.user);
        CommandResult shown =
            RunCommand({"qpdf", "--show-encryption", "--password=" + row.user, pdf});
        EXPECT_EQ(shown.status, 0) << shown.err;
        std::istringstream lines(row.shown);
        for (std::string line; std::getline(lines, line);)
            EXPECT_NE(shown.out.find(line), std::string::npos) << line << "\n" << shown.out;
        if (!row.user.empty()) {
            EXPECT_NE(RunCommand({"qpdf", "--check", pdf}).status, 0);
        }
        if (!row.owner.empty()) {
            EXPECT_EQ(RunCommand({"qpdf", "--check", "--password=" + row.owner, pdf}).status, 0);
        }
    }
}

TEST_F(CliEndToEnd, ExistingOutputRules) {
    ScratchDir dir;
    const std::string old_pdf = tess::test::MinimalPdf("old");
    struct Row {
        const char* rule;
        int status;
        bool old_kept;  // a.pdf still the old file
        bool numbered;  // a001.pdf written
        const char* status_record;
    };
    const Row rows[] = {
        {"0", 0, true, true, "Status=Completed"},
        {"1", 0, false, false, "Status=Completed"},
        {"2", 0, false, false, "Status=Completed"},  // the page goes after the old one
        {"3", 2, true, false, "Status=False"},       // the record names the file left alone
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string("-# ") + row.rule);
        fs::remove_all(dir / "out");
        fs::create_directories(dir / "out");
        WriteFile(dir / "out/a.pdf", old_pdf);
        fs::copy_file(Fixture("p1.tif"), dir / "out/a.tif");
        std::string before = Sha256(dir / "out/a.pdf");
        CommandResult r =
            RunCli({"-M", "-#", row.rule, "-i", dir / "out/a.tif", "-L", dir / "out/run.log"});
        EXPECT_EQ(r.status, row.status) << r.err;
        EXPECT_EQ(Sha256(dir / "out/a.pdf") == before, row.old_kept);
        EXPECT_EQ(fs::exists(dir / "out/a001.pdf"), row.numbered);
        for (const char* name : {"a.pdf", "a001.pdf"}) {
            std::string written = dir / ("out/" + std::string(name));
            if (!fs::exists(written) || Sha256(written) == before) continue;
            std::string kept = TestPdfPath(std::string("cli-rule-") + row.rule);
            fs::copy_file(written, kept, fs::copy_options::overwrite_existing);
            EXPECT_TRUE(PdfIsClean(kept));
            EXPECT_EQ(PdfPageCount(kept), std::string(row.rule) == "2" ? 2 : 1);
        }
        // The Output record names the file the page went into: a001.pdf when that
        // was written. An append's old size was written before anything else.
        const std::string append = std::string(row.rule) == "2"
                                       ? "Append=" + (dir / "out/a.pdf") +
                                             " OldSize=" + std::to_string(old_pdf.size()) + "\r\n"
                                       : "";
        EXPECT_EQ(ReadFile(dir / "out/run.log"),
                  append + "[alder]\r\nCount=1\r\n[0000]\r\nInput=" + (dir / "out/a.tif") +
                      "\r\nOutput=" + (dir / (row.numbered ? "out/a001.pdf" : "out/a.pdf")) +
                      "\r\n" + row.status_record + "\r\n");
        // Nothing else is left in the folder: no temporary file of rule 1.
        int files = 0;
        for (const auto& e : fs::directory_iterator(dir / "out")) files += e.is_regular_file();
        EXPECT_EQ(files, 3 + (row.numbered ? 1 : 0));
    }
}

// Every input into one PDF that exists already: the new PDF takes the numbered
// name, and the log's Output record names it, so the log tells which PDF holds
// which input.
TEST_F(CliEndToEnd, OnePdfUnderANumberedNameIsTheOneLogged) {
    ScratchDir dir;
    fs::create_directories(dir / "out");
    WriteFile(dir / "out/all.pdf", tess::test::MinimalPdf("old"));
    CommandResult r = RunCli({"-M", "-#", "0", "-i", Fixture("p1.tif"), "-i", Fixture("p2.tif"),
                              "-o", dir / "out/all.pdf", "-L", dir / "run.log"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(dir / "run.log"),
              "[alder]\r\nCount=2\r\nOutput=" + (dir / "out/all001.pdf") +
                  "\r\n[0000]\r\nInput=" + Fixture("p1.tif") +
                  "\r\nStatus=Completed.\r\n[0001]\r\nInput=" + Fixture("p2.tif") +
                  "\r\nStatus=Completed.\r\n");
    std::string kept = TestPdfPath("cli-numbered-one-pdf");
    fs::copy_file(dir / "out/all001.pdf", kept, fs::copy_options::overwrite_existing);
    EXPECT_TRUE(PdfIsClean(kept));
    EXPECT_EQ(PdfPageCount(kept), 2);
}

TEST_F(CliEndToEnd, AppendingTwiceGivesOnePageThenTwo) {
    ScratchDir dir;
    const std::string out = dir / "book.pdf";
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const std::string before = fs::exists(out) ? ReadFile(out) : std::string();
        CommandResult r = RunCli({"-M", "-#", "2", "-i", Fixture(run == 1 ? "p1.tif" : "p2.tif"),
                                  "-o", out, "-L", dir / "run.log"});
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string after = ReadFile(out);
        EXPECT_EQ(after.compare(0, before.size(), before), 0);  // the old file is a prefix
        std::string kept = TestPdfPath("cli-append-" + std::to_string(run));
        fs::copy_file(out, kept, fs::copy_options::overwrite_existing);
        EXPECT_TRUE(PdfIsClean(kept));
        EXPECT_EQ(PdfPageCount(kept), run);
    }
}

// Files the append cannot take: the input fails, the file stays byte for byte.
TEST_F(CliEndToEnd, AppendRefusalsLeaveTheFileAndFailTheInput) {
    ScratchDir dir;
    const std::string good = tess::test::MinimalPdf("old");
    const size_t xref = good.find("xref");
    const std::string cases[] = {
        "%PDF-1.7" + good.substr(8),      // a later version
        good.substr(0, good.size() / 2),  // cut short
        good.substr(0, xref) + "trailer <<>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n",
        std::string(4096, 'x'),  // no PDF at all
    };
    for (const std::string& bytes : cases) {
        const std::string out = dir / "a.pdf";
        WriteFile(out, bytes);
        CommandResult r =
            RunCli({"-M", "-#", "2", "-i", Fixture("p1.tif"), "-o", out, "-L", dir / "run.log"});
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(ReadFile(out), bytes);
        EXPECT_NE(ReadFile(dir / "run.log").find("Status=False"), std::string::npos);
        fs::remove(dir / "run.log");
    }
}

TEST_F(CliEndToEnd, LogExitCodeAndMessageOfAMixedRun) {
    ScratchDir dir;
    fs::create_directories(dir / "in");
    fs::copy_file(Fixture("multi.tif"), dir / "in/a.tif");
    WriteFile(dir / "in/b.tif", std::string("II*\0broken", 10));
    fs::copy_file(Fixture("photo.bmp"), dir / "in/c.bmp");
    WriteFile(dir / "in/README", "not an input");
    const std::string in = dir / "in";

    // One PDF: the broken file fails, the others go in.
    CommandResult r = RunCli({"-i", in, "-o", dir / "all.pdf", "-L", dir / "one.log"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // The broken file's line, the cause and libtiff's words, then the summary.
    EXPECT_EQ(r.err.rfind(in + "/b.tif: the file ends early, before its page directory "
                               "(libtiff: TIFFReadDirectory: ",
                          0),
              0u)
        << r.err;
    EXPECT_TRUE(r.err.ends_with("\nTessaline Command Line: One or more file false\n")) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
    EXPECT_EQ(ReadFile(dir / "one.log"),
              "[alder]\r\nCount=3\r\nOutput=" + (dir / "all.pdf") + "\r\n[0000]\r\nInput=" + in +
                  "/a.tif\r\nStatus=Completed.\r\n[0001]\r\nInput=" + in +
                  "/b.tif\r\nStatus=False\r\n[0002]\r\nInput=" + in +
                  "/c.bmp\r\nStatus=Completed.\r\n");
    std::string kept = TestPdfPath("cli-mixed-run");
    fs::copy_file(dir / "all.pdf", kept, fs::copy_options::overwrite_existing);
    EXPECT_TRUE(PdfIsClean(kept));
    EXPECT_EQ(PdfPageCount(kept), 4);

    // One PDF each into a folder: no file for the broken input.
    r = RunCli({"-i", in, "-o", dir / "each", "-L", dir / "each.log"});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(fs::exists(dir / "each/b.pdf"));
    for (const char* name : {"a", "c"}) {
        std::string each = TestPdfPath(std::string("cli-mixed-each-") + name);
        fs::copy_file(dir / ("each/" + std::string(name) + ".pdf"), each,
                      fs::copy_options::overwrite_existing);
        EXPECT_TRUE(PdfIsClean(each));
    }

    // Every input good: the success line on standard output, exit 0.
    r = RunCli({"-i", in + "/a.tif", "-i", in + "/c.bmp", "-o", TestPdfPath("cli-all-good"), "-L",
                "off", "-#", "1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Tessaline Command Line: Completed\n");
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(PdfIsClean(TestPdfPath("cli-all-good")));
}

TEST_F(CliEndToEnd, RotationQualityAndDeskewReachTheDocument) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        int rotation;
    };
    const Row rows[] = {
        {"cli-rotate-90", {"-g", "90"}, 90},
        {"cli-rotate-270-deskew", {"-g", "270", "-d"}, 270},
        {"cli-rotate-other", {"-g", "45"}, 0},  // only 0, 90, 180 and 270 are taken
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args = row.args;
        args.insert(args.end(), {"-i", Fixture("multi.tif")});
        std::string pdf = Convert(row.name, args);
        CommandResult info = RunCommand({"pdfinfo", "-f", "1", "-l", "3", pdf});
        std::istringstream lines(info.out);
        std::vector<int> rotations;
        for (std::string line; std::getline(lines, line);) {
            int page = 0, rotation = -1;
            if (std::sscanf(line.c_str(), "Page %d rot: %d", &page, &rotation) == 2)
                rotations.push_back(rotation);
        }
        EXPECT_EQ(rotations, std::vector<int>(3, row.rotation));
    }
    // The JPEG quality of colour pages: a lower quality gives a smaller image.
    std::string low = Convert("cli-quality-10", {"-Q", "10", "-i", Fixture("colour.tif")});
    std::string high = Convert("cli-quality-95", {"-Q", "95", "-i", Fixture("colour.tif")});
    EXPECT_LT(fs::file_size(low) + 200, fs::file_size(high));
}

// A desktop without a known session runs the viewer in the foreground: the run
// still ends, and its output pipes close, while the viewer stays open.
TEST_F(CliEndToEnd, AnOpenerThatDoesNotReturnNeverHoldsTheRun) {
    tess::test::ScratchDir dir;
    fs::create_directories(dir / "fakebin");
    WriteFile(dir / "fakebin/xdg-open", "#!/bin/sh\necho \"$1\" >> '" + (dir / "opened") +
                                            "'\nsleep 10\necho closed > '" + (dir / "closed") +
                                            "'\n");
    fs::permissions(dir / "fakebin/xdg-open", fs::perms::owner_all);
    fs::copy_file(Fixture("p1.tif"), dir / "a.tif");
    CommandResult r =
        RunCommand({"env", "DISPLAY=:77", "PATH=" + (dir / "fakebin") + ":" + std::getenv("PATH"),
                    kProgram, "-v", "-M", "-L", "off", "-i", dir / "a.tif"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The viewer has not been closed yet, and the run is over.
    EXPECT_FALSE(fs::exists(dir / "closed"));
    EXPECT_EQ(tess::test::WaitForLines(dir / "opened", 1), dir / "a.pdf\n");
}

TEST_F(CliEndToEnd, OpenOutputHandsTheNumberedFileToTheDesktop) {
    ScratchDir dir;
    fs::create_directories(dir / "fakebin");
    WriteFile(dir / "fakebin/xdg-open", "#!/bin/sh\necho \"$1\" >> '" + (dir / "opened") + "'\n");
    fs::permissions(dir / "fakebin/xdg-open", fs::perms::owner_all);
    fs::copy_file(Fixture("p1.tif"), dir / "a.tif");
    WriteFile(dir / "a.pdf", tess::test::MinimalPdf("old"));
    CommandResult r =
        RunCommand({"env", "DISPLAY=:77", "PATH=" + (dir / "fakebin") + ":" + std::getenv("PATH"),
                    kProgram, "-v", "-M", "-L", "off", "-i", dir / "a.tif"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(tess::test::WaitForLines(dir / "opened", 1), dir / "a001.pdf\n");
    std::string kept = TestPdfPath("cli-open-output");
    fs::copy_file(dir / "a001.pdf", kept, fs::copy_options::overwrite_existing);
    EXPECT_TRUE(PdfIsClean(kept));
}

TEST_F(CliEndToEnd, HostileFilesEndWithAnAnswerNotACrash) {
    ScratchDir dir;
    const std::string one_page = ReadFile(Fixture("p3.tif"));
    const std::string three_pages = ReadFile(Fixture("multi.tif"));
    auto le32 = [](uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8),
                           static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    };
    // One page whose next-directory offset points back at itself.
    std::string loop = one_page;
    uint32_t ifd = static_cast<unsigned char>(loop[4]) | static_cast<unsigned char>(loop[5]) << 8 |
                   static_cast<unsigned char>(loop[6]) << 16 |
                   static_cast<unsigned char>(loop[7]) << 24;
    size_t entries =
        static_cast<unsigned char>(loop[ifd]) | static_cast<unsigned char>(loop[ifd + 1]) << 8;
    loop.replace(ifd + 2 + 12 * entries, 4, le32(ifd));
    // A header that claims 2^31 - 1 x 2^31 - 1 Group 4 pixels in a 4-byte strip.
    std::string huge = std::string("II*\0", 4) + le32(8);
    const uint32_t tags[][3] = {{256, 4, 0x7fffffff}, {257, 4, 0x7fffffff}, {258, 3, 1},
                                {259, 3, 4},          {262, 3, 0},          {273, 4, 8},
                                {278, 4, 0x7fffffff}, {279, 4, 4}};
    huge += std::string{static_cast<char>(std::size(tags)), 0};  // entry count
    for (const auto& t : tags) {
        huge += std::string{static_cast<char>(t[0]), static_cast<char>(t[0] >> 8),
                            static_cast<char>(t[1]), 0};
        huge += le32(1) + le32(t[2]);
    }
    huge += le32(0);
    struct Row {
        const char* name;
        std::string bytes;
        int status;
        int pages;                  // of the PDF written; 0 for none
        const char* why = nullptr;  // the input's reason on standard error, when given
    };
    const Row rows[] = {
        {"empty", "", 2, 0},
        {"not-a-tiff", "just text, named like an image", 2, 0},
        {"header-only", three_pages.substr(0, 8), 2, 0},
        {"huge-header", huge, 2, 0},
        // The page is converted; the input is not whole, its pages loop.
        {"directory-loop", loop, 1, 1, "page 2: the page directories loop back to page 1"},
        {"cut-in-the-last-page", three_pages.substr(0, three_pages.size() - 40), -2, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string in = dir / (std::string(row.name) + ".tif");
        WriteFile(in, row.bytes);
        const std::string out = TestPdfPath(std::string("cli-hostile-") + row.name);
        fs::remove(out);
        CommandResult r = RunCli({"-M", "-L", "off", "-#", "1", "-i", in, "-o", out});
        // Any exit code of ours, never a signal or a sanitizer's abort.
        EXPECT_TRUE(r.status == 0 || r.status == 2 || r.status == row.status) << r.status << r.err;
        if (row.status >= 0) {
            EXPECT_EQ(r.status, row.status);
        }
        if (row.why) {
            EXPECT_NE(r.err.find(in + ": " + row.why + "\n"), std::string::npos) << r.err;
        }
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        if (row.pages == 0) {
            EXPECT_FALSE(fs::exists(out));
        }
        if (fs::exists(out)) {
            EXPECT_TRUE(PdfIsClean(out));
            if (row.pages > 0) {
                EXPECT_EQ(PdfPageCount(out), row.pages);
            }
        }
    }
}

TEST_F(CliEndToEnd, AnInputIsCompleteOnlyWhenEveryPageWentIn) {
    // multi.tif with the strip of its last page moved past the end of the file:
    // three pages are counted, the third cannot be placed.
    std::string bytes = ReadFile(Fixture("multi.tif"));
    auto u16 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes.at(at)) |
                                     static_cast<unsigned char>(bytes.at(at + 1)) << 8);
    };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    ASSERT_EQ(bytes.substr(0, 2), "II");
    size_t ifd = u32(4);
    for (int page = 1; page < 3; ++page) ifd = u32(ifd + 2 + 12 * u16(ifd));
    bool moved = false;
    for (uint32_t e = 0; e < u16(ifd); ++e) {
        size_t entry = ifd + 2 + 12 * e;
        if (u16(entry) != 273) continue;
        ASSERT_EQ(u32(entry + 4), 1u);  // one strip, its offset held in the entry
        const uint32_t far = 0x7ffff000;
        for (int b = 0; b < 4; ++b) bytes[entry + 8 + b] = static_cast<char>(far >> (8 * b));
        moved = true;
    }
    ASSERT_TRUE(moved);
    ScratchDir dir;
    WriteFile(dir / "scan.tif", bytes);

    std::string pdf = TestPdfPath("cli-last-page-lost");
    fs::remove(pdf);
    CommandResult r = RunCli({"-i", dir / "scan.tif", "-o", pdf, "-L", dir / "run.log"});
    // A PDF was written with a page left out: 1, not the 2 of "no PDF written".
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err,
              (dir / "scan.tif") +
                  ": page 3: page larger than its stored data\nTessaline Command Line: False\n");
    EXPECT_NE(ReadFile(dir / "run.log").find("\r\nStatus=False\r\n"), std::string::npos);
    // The two good pages are kept: a partial result is not thrown away; the page
    // whose image is lost is not written blank.
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_TRUE(PdfIsClean(pdf));
    EXPECT_EQ(PdfPageCount(pdf), 2);
    EXPECT_EQ(ImageBoxes(pdf, 1).size(), 1u);
    EXPECT_EQ(ImageBoxes(pdf, 2).size(), 1u);
}

TEST_F(CliEndToEnd, MirroredTreeUnderTheOutputFolder) {
    ScratchDir dir;
    fs::create_directories(dir / "in/x/y");
    fs::create_directories(dir / "in/z");
    fs::copy_file(Fixture("p1.tif"), dir / "in/top.tif");
    fs::copy_file(Fixture("p2.tif"), dir / "in/x/y/deep.tif");
    fs::copy_file(Fixture("photo.bmp"), dir / "in/z/photo.bmp");
    struct Row {
        std::vector<std::string> flags;
        std::vector<std::string> written;  // under out/
    };
    const Row rows[] = {
        {{"-%", "-@"}, {"top.pdf", "x/y/deep.pdf", "z/photo.pdf"}},
        {{"-%"}, {"top.pdf", "deep.pdf", "photo.pdf"}},  // side by side
        {{"-@"}, {"top.pdf"}},                           // no subfolders scanned
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.flags.size());
        fs::remove_all(dir / "out");
        std::vector<std::string> args = row.flags;
        args.insert(args.end(), {"-M", "-L", "off", "-i", dir / "in", "-o", dir / "out"});
        CommandResult r = RunCli(args);
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<std::string> found;
        for (const auto& e : fs::recursive_directory_iterator(dir / "out"))
            if (e.is_regular_file()) found.push_back(fs::relative(e.path(), dir / "out"));
        std::sort(found.begin(), found.end());
        std::vector<std::string> expected = row.written;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected);
        for (const auto& name : found) {
            std::string kept = TestPdfPath("cli-tree-" + std::to_string(row.flags.size()) + "-" +
                                           fs::path(name).stem().string());
            fs::copy_file(dir / ("out/" + name), kept, fs::copy_options::overwrite_existing);
            EXPECT_TRUE(PdfIsClean(kept));
        }
    }
    // The input tree itself is left as it was.
    EXPECT_FALSE(fs::exists(dir / "in/top.pdf"));
}

TEST_F(CliEndToEnd, PdfimagesListsTheCompressionOfEachClass) {
    // One PDF holding a bilevel, a grey and a colour page, each class with its own
    // choice: pdfimages names the encoding that reached the file.
    std::string pdf =
        Convert("cli-classes", {"-B", "g4", "-G", "zip", "-C", "jpeg", "-i", Fixture("p1.tif"),
                                "-i", Fixture("grey.tif"), "-i", Fixture("colour.tif")});
    CommandResult r = RunCommand({"pdfimages", "-list", pdf});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::vector<std::string> rows;  // "color bpc enc" of each image
    for (std::string line; std::getline(lines, line);) {
        std::istringstream cols(line);
        std::string page, num, type, width, height, color, comp, bpc, enc;
        if (!(cols >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc))
            continue;
        if (type != "image") continue;
        rows.push_back(color + " " + bpc + " " + enc);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"gray 1 ccitt", "gray 8 image", "rgb 8 jpeg"}));
}

TEST_F(CliEndToEnd, AnImageWatermarkThatIsNoRegularFileIsLeftOut) {
    ScratchDir dir;
    ASSERT_EQ(mkfifo((dir / "fifo.bmp").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.bmp");
    for (const char* mark : {"fifo.bmp", "folder.bmp", "missing.bmp"}) {
        SCOPED_TRACE(mark);
        std::string pdf = TestPdfPath(std::string("cli-watermark-") + mark);
        fs::remove(pdf);
        // timeout: a FIFO opened for reading would wait here for ever.
        CommandResult r =
            RunCommand({"timeout", "60", kProgram, "-M", "-L", "off", "-W", dir / mark, "-[", "20",
                        "-]", "10", "-i", Fixture("p1.tif"), "-o", pdf});
        EXPECT_EQ(r.status, 0) << r.err;
        ASSERT_TRUE(fs::exists(pdf));
        EXPECT_TRUE(PdfIsClean(pdf));
        EXPECT_EQ(ImageBoxes(pdf, 1).size(), 1u);  // the page's own image only
    }
}
