// Image files written into PDFs and judged with tools we did not write: every PDF
// passes qpdf and mutool, renders in mutool and pdftoppm, and lossless images come
// out pixel for pixel as GraphicsMagick decodes their source.
#include <gtest/gtest.h>
#include <tiffio.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>

#include "engine/document.h"
#include "image_readers/tiff_file.h"
#include "image_readers/tiff_page.h"
#include "support/page_render.h"
#include "support/pdf_check.h"
#include "support/qpdf_json.h"
#include "support/run_command.h"
#include "support/tiff_fixture.h"
#include "support/tiff_writer.h"

namespace tess::image_readers {
namespace {

using test::RunCommand;
using test::TiffSpec;

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

// Reads a binary PPM (P6, maxval 255) as mutool and GraphicsMagick write it.
bool ReadPpm(const std::string& path, Picture& picture) {
    std::string bytes = test::ReadFile(path);
    std::istringstream in(bytes);
    std::string magic;
    int maxval = 0;
    auto next = [&](int& value) {
        in >> std::ws;
        while (in.peek() == '#') {
            std::string comment;
            std::getline(in, comment);
            in >> std::ws;
        }
        in >> value;
    };
    in >> magic;
    if (magic != "P6") return false;
    next(picture.width);
    next(picture.height);
    next(maxval);
    if (maxval != 255) return false;
    in.get();
    const size_t at = static_cast<size_t>(in.tellg());
    const size_t size = size_t(picture.width) * picture.height * 3;
    if (bytes.size() < at + size) return false;
    picture.rgb.assign(bytes.begin() + at, bytes.begin() + at + size);
    return true;
}

// Largest difference of one sample between two pictures of one size.
int MaxDifference(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height) return 256;
    int worst = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i)
        worst = std::max(worst, std::abs(int{a.rgb[i]} - int{b.rgb[i]}));
    return worst;
}

struct Case {
    std::string name;
    std::string file;
    int kind = kPdfImageTiff;
    std::string filter;     // expected /Filter of the XObject: "" none
    int tolerance = 0;      // -1: no pixel comparison
    bool inverted = false;  // expects /Decode[1 0 ...]
    int index = -1;         // result of the open
};

class ImageRenderTest : public ::testing::Test {
  protected:
    test::ScratchDir dir;

    // A TIFF case: `spec` written as NAME.tif in the scratch folder.
    Case TiffCase(const std::string& name, const TiffSpec& spec) {
        Case c;
        c.name = name;
        c.file = dir / (name + ".tif");
        EXPECT_TRUE(test::WriteTiff(c.file, spec)) << name;
        return c;
    }

    // One page per case, the size of the image in pixels, the image drawn over it.
    void BuildPdf(const std::string& pdf, std::vector<Case>& cases) {
        PdfDocument* document = PdfCreateDocument(pdf.c_str());
        ASSERT_NE(document, nullptr);
        for (Case& c : cases) {
            c.index = c.kind == kPdfImageTiff
                          ? PdfOpenImagePage(document, c.kind, c.file.c_str(), 1)
                          : PdfOpenImageFile(document, c.kind, c.file.c_str());
            ASSERT_GE(c.index, 0) << c.name;
            const PdfImage& image = document->images.images[static_cast<size_t>(c.index)];
            PdfBeginPage(document, image.width, image.height);
            PdfPlaceImage(document, c.index, 0, 0, 1);
            PdfEndPage(document);
            PdfCloseImage(document, c.index);
        }
        ASSERT_EQ(PdfEndDocument(document), 1);
        EXPECT_TRUE(test::PdfIsClean(pdf));
    }

    // Image XObject dictionaries in page order, as qpdf reads them.
    std::vector<nlohmann::json> ImageDictionaries(const std::string& pdf) {
        nlohmann::json json = test::QpdfJson(pdf);
        std::vector<nlohmann::json> result;
        for (const auto& page : json["pages"]) {
            nlohmann::json dict;
            for (const auto& image : page["images"]) {
                std::string ref = image["object"];
                dict = json["qpdf"][1]["obj:" + ref]["stream"]["dict"];
                break;
            }
            result.push_back(dict);
        }
        return result;
    }

    void RenderAndCompare(const std::string& pdf, const std::vector<Case>& cases) {
        const std::string out = dir / "render";
        std::filesystem::create_directories(out);
        test::CommandResult m =
            RunCommand({"mutool", "draw", "-q", "-r", "72", "-o", out + "/m%d.ppm", pdf});
        ASSERT_EQ(m.status, 0) << m.err;
        test::CommandResult p = RunCommand({"pdftoppm", "-r", "72", pdf, out + "/p"});
        ASSERT_EQ(p.status, 0) << p.err;
        EXPECT_EQ(p.err, "");

        std::vector<std::string> mogrify = {"gm", "mogrify", "-depth", "8", "-format", "ppm"};
        for (const Case& c : cases)
            if (c.tolerance >= 0) mogrify.push_back(c.file);
        {
            auto mr = RunCommand(mogrify);
            ASSERT_EQ(mr.status, 0) << mr.err;
        }

        const std::vector<nlohmann::json> dicts = ImageDictionaries(pdf);
        ASSERT_EQ(dicts.size(), cases.size());
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(c.name);
            const nlohmann::json& dict = dicts[i];
            if (c.filter.empty()) {
                EXPECT_FALSE(dict.contains("/Filter"));
            } else {
                EXPECT_EQ(dict["/Filter"], nlohmann::json::array({"/" + c.filter}));
            }
            EXPECT_EQ(dict.contains("/Decode"), c.inverted);
            Picture rendered, source;
            ASSERT_TRUE(ReadPpm(out + "/m" + std::to_string(i + 1) + ".ppm", rendered));
            if (c.tolerance < 0) continue;
            ASSERT_TRUE(ReadPpm(c.file.substr(0, c.file.rfind('.')) + ".ppm", source));
            EXPECT_LE(MaxDifference(rendered, source), c.tolerance);
        }
    }
};

// Raw bytes of the stream of an object, as stored in the file.
std::string RawStream(const std::string& pdf, int object) {
    return RunCommand({"qpdf", "--show-object=" + std::to_string(object), "--raw-stream-data", pdf})
        .out;
}

TEST_F(ImageRenderTest, BilevelTiffPagesPassThroughAndMatchTheirSource) {
    struct Codec {
        const char* name;
        uint16_t compression;
        uint32_t t4;
        const char* filter;
    } codecs[] = {
        {"g4", COMPRESSION_CCITTFAX4, 0, "CCITTFaxDecode"},
        {"g3-1d", COMPRESSION_CCITTFAX3, 0, "CCITTFaxDecode"},
        {"g3-2d", COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING, "CCITTFaxDecode"},
        {"mh", COMPRESSION_CCITTRLE, 0, "CCITTFaxDecode"},
        {"lzw", COMPRESSION_LZW, 0, "LZWDecode"},
        {"deflate", COMPRESSION_ADOBE_DEFLATE, 0, "FlateDecode"},
        {"packbits", COMPRESSION_PACKBITS, 0, "RunLengthDecode"},
        {"none", COMPRESSION_NONE, 0, "FlateDecode"},
    };
    std::vector<Case> cases;
    for (const Codec& codec : codecs)
        for (uint16_t photometric : std::initializer_list<uint16_t>{0, 1})
            for (uint16_t fillOrder : std::initializer_list<uint16_t>{1, 2})
                for (uint32_t rowsPerStrip : {0u, 20u}) {
                    TiffSpec spec;
                    spec.width = 70, spec.height = 48, spec.bits = 1;
                    spec.compression = codec.compression;
                    spec.t4Options = codec.t4;
                    spec.photometric = photometric;
                    spec.fillOrder = fillOrder;
                    spec.rowsPerStrip = rowsPerStrip;
                    Case c = TiffCase(
                        std::string(codec.name) + (photometric ? "-black" : "-white") + "-fill" +
                            std::to_string(fillOrder) + (rowsPerStrip ? "-strips" : "-strip"),
                        spec);
                    c.filter = codec.filter;
                    // Passed-through white-is-zero samples are inverted by /Decode.
                    c.inverted = photometric == 0 && codec.compression != COMPRESSION_NONE &&
                                 std::string(codec.filter) != "CCITTFaxDecode";
                    cases.push_back(c);
                }
    const std::string pdf = test::TestPdfPath("images-tiff-bilevel");
    BuildPdf(pdf, cases);
    RenderAndCompare(pdf, cases);

    // CCITT data shows as such: one image per strip.
    test::CommandResult list = RunCommand({"pdfimages", "-list", pdf});
    ASSERT_EQ(list.status, 0);
    int ccitt = 0;
    std::istringstream lines(list.out);
    for (std::string line; std::getline(lines, line);)
        if (line.find(" ccitt ") != std::string::npos) ++ccitt;
    EXPECT_EQ(ccitt, 4 * 2 * 2 * (1 + 3));  // four codecs, one strip or three
}

TEST_F(ImageRenderTest, BandsCarryTheirOwnStrips) {
    TiffSpec spec;
    spec.width = 70, spec.height = 48, spec.bits = 1, spec.compression = COMPRESSION_CCITTFAX4;
    spec.photometric = 0, spec.rowsPerStrip = 20;
    std::vector<Case> cases(1);
    cases[0].name = "g4-bands";
    cases[0].file = dir / "bands.tif";
    cases[0].filter = "CCITTFaxDecode";
    ASSERT_TRUE(test::WriteTiff(cases[0].file, spec));
    const std::string pdf = test::TestPdfPath("images-tiff-bands");
    BuildPdf(pdf, cases);

    auto file = TiffFile::Open(cases[0].file);
    ASSERT_TRUE(file);
    TiffStripReader strips(file->get(), file->file_size(), ReadTiffPageTags(file->get()));
    test::CommandResult list = RunCommand({"pdfimages", "-list", pdf});
    std::istringstream lines(list.out);
    std::vector<int> objects, heights;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string w; fields >> w;) f.push_back(w);
        if (f.size() > 11 && std::isdigit(static_cast<unsigned char>(f[0][0]))) {
            heights.push_back(std::stoi(f[4]));
            objects.push_back(std::stoi(f[10]));
        }
    }
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(heights, (std::vector<int>{20, 20, 8}));
    for (uint32_t band = 0; band < 3; ++band) {
        std::vector<uint8_t> strip;
        ASSERT_TRUE(strips.Read(band, strip));
        EXPECT_EQ(RawStream(pdf, objects[band]), std::string(strip.begin(), strip.end()))
            << "band " << band;
    }
}

TEST_F(ImageRenderTest, LessCommonTiffLayoutsMatchTheirSource) {
    constexpr uint32_t kFill = GROUP3OPT_FILLBITS, k2d = GROUP3OPT_2DENCODING;
    struct {
        const char* name;
        TiffSpec spec;
        const char* filter;
        bool inverted;
    } table[] = {
        // Group 3 rows whose end-of-line codes are padded to a byte boundary.
        {"g3-1d-fill-white",
         {.bits = 1, .photometric = 0, .compression = 3, .t4Options = kFill},
         "CCITTFaxDecode",
         false},
        {"g3-2d-fill-black",
         {.bits = 1, .photometric = 1, .compression = 3, .t4Options = kFill | k2d},
         "CCITTFaxDecode",
         false},
        {"g3-2d-fill-strips",
         {.bits = 1,
          .photometric = 0,
          .compression = 3,
          .rowsPerStrip = 13,
          .t4Options = kFill | k2d},
         "CCITTFaxDecode",
         false},
        // A two-colour palette coded as fax data.
        {"g4-palette", {.bits = 1, .photometric = 3, .compression = 4}, "CCITTFaxDecode", false},
        {"palette2-deflate", {.bits = 2, .photometric = 3, .compression = 8}, "FlateDecode", false},
        // The predictor is undone before the inverting /Decode applies.
        {"grey8-lzw-pred2-white",
         {.photometric = 0, .compression = 5, .predictor = 2},
         "LZWDecode",
         true},
        {"grey8-packbits-fill2-white",
         {.photometric = 0, .compression = 32773, .fillOrder = 2, .rowsPerStrip = 10},
         "RunLengthDecode",
         true},
    };
    std::vector<Case> cases;
    for (const auto& row : table) {
        Case c = TiffCase(row.name, row.spec);
        c.filter = row.filter;
        c.inverted = row.inverted;
        cases.push_back(c);
    }
    const std::string pdf = test::TestPdfPath("images-tiff-layouts");
    BuildPdf(pdf, cases);
    RenderAndCompare(pdf, cases);
}

// A picture made by GraphicsMagick from one of its generated sources.
std::string MakeImage(const test::ScratchDir& dir, const std::string& name,
                      const std::vector<std::string>& options,
                      const std::string& source = "gradient:red-blue",
                      const std::string& size = "48x200") {
    const std::string path = dir / name;
    std::vector<std::string> argv = {"gm", "convert", "-size", size, source};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(path);
    test::CommandResult r = RunCommand(argv);
    EXPECT_EQ(r.status, 0) << name << ": " << r.err;
    return path;
}

TEST_F(ImageRenderTest, GreyPaletteAndColourTiffPages) {
    struct {
        const char* name;
        TiffSpec spec;
        const char* filter;
        bool inverted;
        int tolerance;
    } table[] = {
        {"grey8-lzw-black", {.photometric = 1, .compression = 5}, "LZWDecode", false, 0},
        {"grey8-lzw-white", {.photometric = 0, .compression = 5}, "LZWDecode", true, 0},
        {"grey8-deflate-pred2",
         {.photometric = 1, .compression = 8, .predictor = 2},
         "FlateDecode",
         false,
         0},
        {"grey8-packbits-white",
         {.photometric = 0, .compression = 32773},
         "RunLengthDecode",
         true,
         0},
        {"grey4-lzw", {.bits = 4, .photometric = 1, .compression = 5}, "LZWDecode", false, 0},
        {"grey8-none-white", {.photometric = 0, .compression = 1}, "FlateDecode", false, 0},
        {"palette8-lzw-map16", {.photometric = 3, .compression = 5}, "LZWDecode", false, 0},
        // GraphicsMagick rounds 8-bit colour map entries through 16 bits.
        {"palette8-lzw-map8",
         {.photometric = 3, .compression = 5, .colorMap16 = false},
         "LZWDecode",
         false,
         1},
        {"palette4-packbits",
         {.bits = 4, .photometric = 3, .compression = 32773},
         "RunLengthDecode",
         false,
         0},
        {"palette8-none", {.photometric = 3, .compression = 1}, "FlateDecode", false, 0},
        {"rgb-lzw", {.samples = 3, .photometric = 2, .compression = 5}, "LZWDecode", false, 0},
        {"rgb-lzw-pred2",
         {.samples = 3, .photometric = 2, .compression = 5, .predictor = 2},
         "LZWDecode",
         false,
         0},
        {"rgb-deflate-pred2-strips",
         {.samples = 3, .photometric = 2, .compression = 8, .rowsPerStrip = 7, .predictor = 2},
         "FlateDecode",
         false,
         0},
        {"rgb-none", {.samples = 3, .photometric = 2, .compression = 1}, "FlateDecode", false, 0},
        {"rgb-packbits-planar",
         {.samples = 3, .photometric = 2, .compression = 32773, .planar = 2},
         "FlateDecode",
         false,
         0},
        {"rgb-tiled-packbits",
         {.samples = 3, .photometric = 2, .compression = 32773, .tileSize = 16},
         "FlateDecode",
         false,
         0},
        {"bilevel-tiled-g4",
         {.bits = 1, .photometric = 0, .compression = 4, .tileSize = 16},
         "FlateDecode",
         false,
         0},
        {"bilevel-mh-word-aligned",
         {.bits = 1, .photometric = 0, .compression = 32771},
         "FlateDecode",
         false,
         0},
        {"rgba-none",
         {.samples = 4, .photometric = 2, .compression = 1, .extraSamples = 1},
         "FlateDecode",
         false,
         -1},
        {"cmyk-lzw",
         {.samples = 4, .photometric = 5, .compression = 5, .inkSet = 1},
         "LZWDecode",
         false,
         -1},
        {"cmyk-none",
         {.samples = 4, .photometric = 5, .compression = 1, .inkSet = 1},
         "FlateDecode",
         false,
         -1},
    };
    std::vector<Case> cases;
    for (const auto& row : table) {
        Case c = TiffCase(row.name, row.spec);
        c.filter = row.filter;
        c.inverted = row.inverted;
        c.tolerance = row.tolerance;
        cases.push_back(c);
    }
    const std::string pdf = test::TestPdfPath("images-tiff-colour");
    BuildPdf(pdf, cases);
    RenderAndCompare(pdf, cases);

    // CMYK samples reach the PDF unchanged, passed through or decoded.
    const std::vector<nlohmann::json> dicts = ImageDictionaries(pdf);
    test::CommandResult list = RunCommand({"pdfimages", "-list", pdf});
    std::istringstream lines(list.out);
    std::map<int, int> objectOfPage;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string w; fields >> w;) f.push_back(w);
        if (f.size() > 11 && std::isdigit(static_cast<unsigned char>(f[0][0])))
            objectOfPage[std::stoi(f[0])] = std::stoi(f[10]);
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        if (cases[i].name.rfind("cmyk", 0) != 0) continue;
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(dicts[i]["/ColorSpace"], "/DeviceCMYK");
        TiffSpec spec = table[i].spec;
        const std::vector<uint8_t> samples = test::PatternPixels(spec);
        test::CommandResult data =
            RunCommand({"qpdf", "--show-object=" + std::to_string(objectOfPage[int(i) + 1]),
                        "--filtered-stream-data", pdf});
        EXPECT_EQ(data.out, std::string(samples.begin(), samples.end()));
    }
    // Palette pages passed through keep their palette as an indexed colour space.
    EXPECT_EQ(dicts[6]["/ColorSpace"][0], "/Indexed");
    EXPECT_EQ(dicts[6]["/ColorSpace"][2], 255);
    EXPECT_EQ(dicts[8]["/ColorSpace"][2], 15);
    EXPECT_EQ(dicts[11]["/DecodeParms"][0]["/Predictor"], 2);
    EXPECT_EQ(dicts[11]["/DecodeParms"][0]["/Colors"], 3);
    EXPECT_EQ(dicts[11]["/DecodeParms"][0]["/Columns"], 64);
}

// RGB pages with alpha that the engine decodes itself are drawn over white, as the
// image library flattens them for every other path: unassociated alpha, associated
// alpha (colour stored multiplied by it) and an unspecified fourth sample, which
// TIFF readers take as associated alpha.
TEST_F(ImageRenderTest, DecodedPagesWithAlphaAreDrawnOverWhite) {
    const uint32_t w = 32, h = 20;
    auto colour = [](uint32_t x, uint32_t y, int c) {
        const unsigned v[3] = {x * 8, y * 12, 200 - x * 3};
        return v[c];
    };
    // From transparent on the left to opaque on the right.
    auto alpha = [](uint32_t x, uint32_t y) { return std::min(255u, x * 9 + y % 3); };
    const struct {
        const char* name;
        uint16_t kind;
        uint16_t compression;
    } kinds[] = {{"unassociated-none", EXTRASAMPLE_UNASSALPHA, COMPRESSION_NONE},
                 {"associated-packbits", EXTRASAMPLE_ASSOCALPHA, COMPRESSION_PACKBITS},
                 {"unspecified-none", EXTRASAMPLE_UNSPECIFIED, COMPRESSION_NONE}};
    std::vector<Case> cases;
    for (const auto& k : kinds) {
        test::TiffImage page;
        page.tags.width = w;
        page.tags.height = h;
        page.tags.samples = 4;
        page.tags.photometric = PHOTOMETRIC_RGB;
        page.tags.compression = k.compression;
        page.tags.extraSamples = 1;
        page.tags.extraSampleKind = k.kind;
        const bool straight = k.kind == EXTRASAMPLE_UNASSALPHA;
        page.row = [&, straight](int, uint32_t y) {
            std::vector<uint8_t> row;
            for (uint32_t x = 0; x < w; ++x) {
                const unsigned a = alpha(x, y);
                for (int c = 0; c < 3; ++c) {
                    const unsigned v = colour(x, y, c);
                    row.push_back(static_cast<uint8_t>(straight ? v : (v * a + 127) / 255));
                }
                row.push_back(static_cast<uint8_t>(a));
            }
            return row;
        };
        Case c;
        c.name = k.name;
        c.file = dir / (std::string(k.name) + ".tif");
        ASSERT_TRUE(test::WriteTiffImages(c.file, {page}));
        cases.push_back(c);
    }
    const std::string pdf = test::TestPdfPath("images-tiff-alpha-over-white");
    BuildPdf(pdf, cases);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const test::RenderedPage page = test::RenderPageAt72(pdf, static_cast<int>(i + 1));
        ASSERT_EQ(page.width, static_cast<int>(w));
        ASSERT_EQ(page.height, static_cast<int>(h));
        int worst = 0;
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c) {
                    const double a = alpha(x, y) / 255.0;
                    const double over = colour(x, y, c) * a + 255 * (1 - a);
                    const int got = page.At(static_cast<int>(x), static_cast<int>(y))[c];
                    worst = std::max(worst, static_cast<int>(std::abs(got - over) + 0.5));
                }
        EXPECT_LE(worst, 1);
    }
}

TEST_F(ImageRenderTest, JpegGifAndPngFiles) {
    struct {
        const char* name;
        int kind;
        std::vector<std::string> options;
        const char* filter;
        bool inverted;
        int tolerance;
        std::string source = "gradient:red-blue";
        std::string size = "48x200";
    } table[] = {
        {"baseline.jpg", kPdfImageJpeg, {"-quality", "90"}, "DCTDecode", false, 0},
        {"grey.jpg", kPdfImageJpeg, {"-colorspace", "gray"}, "DCTDecode", false, 0},
        {"progressive.jpg", kPdfImageJpeg, {"-interlace", "line"}, "DCTDecode", false, 0},
        {"cmyk.jpg", kPdfImageJpeg, {"-colorspace", "cmyk"}, "DCTDecode", true, -1},
        {"gradient.gif", kPdfImageGif, {}, "LZWDecode", false, 0},
        // Enough codes to reach 12 bits and the encoder's clear codes several times.
        {"noise.gif",
         kPdfImageGif,
         {"-colors", "256"},
         "LZWDecode",
         false,
         0,
         "plasma:fractal",
         "256x256"},
        {"rgb8.png", kPdfImagePng, {"-depth", "8"}, "FlateDecode", false, 0},
        {"grey8.png",
         kPdfImagePng,
         {"-colorspace", "gray", "-depth", "8"},
         "FlateDecode",
         false,
         0},
        {"grey1.png", kPdfImagePng, {"-monochrome"}, "FlateDecode", false, 0},
        {"palette.png", kPdfImagePng, {"-colors", "16"}, "FlateDecode", false, 0},
        // GraphicsMagick's own grey with alpha differs by rounding.
        {"grey-alpha.png",
         kPdfImagePng,
         {"-colorspace", "gray", "-matte"},
         "FlateDecode",
         false,
         1},
        {"rgba.png", kPdfImagePng, {"-matte", "-depth", "8"}, "FlateDecode", false, 0},
        {"rgb16.png", kPdfImagePng, {"-depth", "16"}, "FlateDecode", false, 1},
        {"interlaced.png", kPdfImagePng, {"-interlace", "line"}, "FlateDecode", false, 0},
    };
    std::vector<Case> cases;
    for (const auto& row : table) {
        Case c;
        c.name = row.name;
        c.file = MakeImage(dir, row.name, row.options, row.source, row.size);
        c.kind = row.kind;
        c.filter = row.filter;
        c.inverted = row.inverted;
        c.tolerance = row.tolerance;
        cases.push_back(c);
    }
    const std::string pdf = test::TestPdfPath("images-jpeg-gif-png");
    BuildPdf(pdf, cases);
    RenderAndCompare(pdf, cases);

    const std::vector<nlohmann::json> dicts = ImageDictionaries(pdf);
    EXPECT_EQ(dicts[3]["/ColorSpace"], "/DeviceCMYK");
    EXPECT_EQ(dicts[4]["/DecodeParms"][0]["/EarlyChange"], 0);
    EXPECT_EQ(dicts[6]["/DecodeParms"][0]["/Predictor"], 15);
    EXPECT_EQ(dicts[6]["/DecodeParms"][0]["/Colors"], 3);
    EXPECT_EQ(dicts[8]["/DecodeParms"][0]["/BitsPerComponent"], 1);
    EXPECT_EQ(dicts[9]["/ColorSpace"][0], "/Indexed");
    EXPECT_FALSE(dicts[12].contains("/DecodeParms"));  // decoded, not passed through

    // The JPEG streams are the files themselves.
    const std::string out = dir / "extract";
    ASSERT_EQ(RunCommand({"pdfimages", "-j", "-f", "1", "-l", "3", pdf, out}).status, 0);
    for (int i = 0; i < 3; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "-%03d.jpg", i);
        EXPECT_EQ(test::ReadFile(out + name), test::ReadFile(cases[i].file)) << cases[i].name;
    }
}

TEST_F(ImageRenderTest, JpegAfterLeadingBytesIsCopiedFromItsStartOfImage) {
    const std::string jpeg = MakeImage(dir, "lead.jpg", {"-quality", "85"});
    const std::string bytes = test::ReadFile(jpeg);
    std::vector<Case> cases(1);
    cases[0].name = "lead";
    cases[0].file = dir / "lead.bin";
    cases[0].kind = kPdfImageJpeg;
    // A header of another program before the image; no 0xFF among it.
    test::WriteFile(cases[0].file, std::string(300, '\x11') + bytes);
    const std::string pdf = test::TestPdfPath("images-jpeg-leading-bytes");
    BuildPdf(pdf, cases);

    test::CommandResult list = RunCommand({"pdfimages", "-list", pdf});
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find(" jpeg "), std::string::npos) << list.out;
    const std::string out = dir / "x";
    ASSERT_EQ(RunCommand({"pdfimages", "-j", pdf, out}).status, 0);
    EXPECT_EQ(test::ReadFile(out + "-000.jpg"), bytes);

    ASSERT_EQ(RunCommand({"mutool", "draw", "-q", "-r", "72", "-o", out + ".ppm", pdf}).status, 0);
    ASSERT_EQ(RunCommand({"gm", "convert", jpeg, dir / "source.ppm"}).status, 0);
    Picture rendered, source;
    ASSERT_TRUE(ReadPpm(out + ".ppm", rendered));
    ASSERT_TRUE(ReadPpm(dir / "source.ppm", source));
    EXPECT_EQ(MaxDifference(rendered, source), 0);
}

// Object numbers of the images drawn, in page order, as pdfimages lists them.
std::vector<int> ListedImageObjects(const std::string& pdf) {
    test::CommandResult list = RunCommand({"pdfimages", "-list", pdf});
    EXPECT_EQ(list.status, 0) << list.err;
    std::vector<int> objects;
    std::istringstream lines(list.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string w; fields >> w;) f.push_back(w);
        if (f.size() > 11 && std::isdigit(static_cast<unsigned char>(f[0][0])))
            objects.push_back(std::stoi(f[10]));
    }
    return objects;
}

// The IDAT data of a PNG file, all chunks joined.
std::string PngImageData(const std::string& png) {
    const std::string bytes = test::ReadFile(png);
    std::string data;
    for (size_t at = 8; at + 8 <= bytes.size();) {
        const uint32_t length = (uint32_t(uint8_t(bytes[at])) << 24) |
                                (uint32_t(uint8_t(bytes[at + 1])) << 16) |
                                (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint8_t(bytes[at + 3]);
        if (bytes.compare(at + 4, 4, "IDAT") == 0) data += bytes.substr(at + 8, length);
        at += 12 + size_t{length};
    }
    return data;
}

TEST_F(ImageRenderTest, PassedThroughStreamsHoldTheStoredBytesUnchanged) {
    struct {
        const char* name;
        TiffSpec spec;
    } table[] = {
        {"lzw-grey-strips", {.photometric = 1, .compression = 5, .rowsPerStrip = 10}},
        {"deflate-rgb-pred2", {.samples = 3, .photometric = 2, .compression = 8, .predictor = 2}},
        {"packbits-fill2-strips",
         {.photometric = 0, .compression = 32773, .fillOrder = 2, .rowsPerStrip = 16}},
        {"g3-2d-strips",
         {.bits = 1, .photometric = 0, .compression = 3, .rowsPerStrip = 20, .t4Options = 1}},
        {"mh-fill2", {.bits = 1, .photometric = 1, .compression = 2, .fillOrder = 2}},
        {"lzw-palette4", {.bits = 4, .photometric = 3, .compression = 5}},
    };
    std::vector<Case> cases;
    std::vector<std::string> expected;  // one stored strip per XObject, page order
    for (const auto& row : table) {
        Case c = TiffCase(row.name, row.spec);
        cases.push_back(c);
        std::unique_ptr<TIFF, void (*)(TIFF*)> tif(TIFFOpen(c.file.c_str(), "r"), TIFFClose);
        ASSERT_TRUE(tif);
        for (uint32_t i = 0; i < TIFFNumberOfStrips(tif.get()); ++i) {
            std::string strip(static_cast<size_t>(TIFFRawStripSize(tif.get(), i)), '\0');
            ASSERT_EQ(TIFFReadRawStrip(tif.get(), i, strip.data(), tmsize_t(strip.size())),
                      tmsize_t(strip.size()));
            // Least significant bit first in the file, most significant first in the PDF.
            if (row.spec.fillOrder == 2)
                for (char& byte : strip) {
                    uint8_t b = uint8_t(byte), r = 0;
                    for (int k = 0; k < 8; ++k) r = uint8_t(r | (((b >> k) & 1) << (7 - k)));
                    byte = char(r);
                }
            expected.push_back(strip);
        }
    }
    // PNG image data is passed through too, every IDAT chunk joined.
    for (const char* png : {"rgb.png", "grey4.png"}) {
        Case c;
        c.name = png;
        c.kind = kPdfImagePng;
        c.file = MakeImage(dir, png,
                           std::string(png) == "rgb.png"
                               ? std::vector<std::string>{"-depth", "8"}
                               : std::vector<std::string>{"-colorspace", "gray", "-depth", "4"});
        cases.push_back(c);
        expected.push_back(PngImageData(c.file));
    }
    const std::string pdf = test::TestPdfPath("images-passed-through-bytes");
    BuildPdf(pdf, cases);
    const std::vector<int> objects = ListedImageObjects(pdf);
    ASSERT_EQ(objects.size(), expected.size());
    for (size_t i = 0; i < objects.size(); ++i)
        EXPECT_EQ(RawStream(pdf, objects[i]), expected[i]) << "image " << i;
}

}  // namespace
}  // namespace tess::image_readers
