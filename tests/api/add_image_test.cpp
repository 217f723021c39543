// ConvAddImageFile for the formats other than TIFF: JPEG pass-through and
// re-encoding, the image library's choices, the plug-in fallback, page ranges.
#include <sys/stat.h>
#include <tiffio.h>

#include <cstdio>
#include <filesystem>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/api_test_util.h"
#include "api/conv.h"
#include "api/entry_guard.h"
#include "api/fixtures.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

namespace {

using namespace tess::test;

// The DCT streams of a PDF, as pdfimages saves them without touching them.
std::vector<std::string> JpegStreams(const std::string& pdf) {
    ScratchDir dir;
    RunCommand({"pdfimages", "-j", pdf, dir / "img"});
    std::vector<std::string> out;
    for (int i = 0; i < 100; ++i) {
        char name[32];
        snprintf(name, sizeof name, "img-%03d.jpg", i);
        if (!std::filesystem::exists(dir / name)) break;
        out.push_back(ReadFile(dir / name));
    }
    return out;
}

struct Added {
    int result = 0;
    std::string pdf;
};

Added AddOne(const std::string& name, const std::string& image, int quality = 0, int first = 0,
             int count = 0) {
    Added a;
    a.pdf = TestPdfPath("api_add_" + name);
    int h = ConvCreateDocument(a.pdf.c_str());
    EXPECT_GT(h, 0);
    if (quality) ConvSetParam(h, CONV_JPEG_QUALITY, quality, 0, nullptr, nullptr);
    if (first || count) ConvSetParam(h, CONV_IMAGE_PAGE_RANGE, first, count, nullptr, nullptr);
    a.result = ConvAddImageFile(h, image.c_str());
    EXPECT_EQ(TempFolderEntries(), 0);
    // A file needs a page to open in every viewer: failed adds leave a blank one.
    if (a.result != 1) {
        EXPECT_EQ(ConvSetParam(h, CONV_PAGE, 20, 20, nullptr, nullptr), 1);
    }
    EXPECT_EQ(ConvCloseDocument(h), 1);
    EXPECT_TRUE(PdfIsClean(a.pdf));
    return a;
}

TEST(AddImage, JpegPassesThroughByteForByteUnlessAQualityIsSet) {
    ScratchDir dir;
    std::string jpg = dir / "photo.jpg";
    Raster picture = TestPicture(64, 48);
    ASSERT_TRUE(WriteWithGm(jpg, picture, {"-quality", "92"}));
    Added plain = AddOne("jpeg_pass", jpg);
    EXPECT_EQ(plain.result, 1);
    std::vector<std::string> streams = JpegStreams(plain.pdf);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0], ReadFile(jpg));

    Added q50 = AddOne("jpeg_q50", jpg, 50);
    EXPECT_EQ(q50.result, 1);
    streams = JpegStreams(q50.pdf);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_NE(streams[0], ReadFile(jpg));
    EXPECT_LT(streams[0].size(), ReadFile(jpg).size());
    Raster r;
    ASSERT_TRUE(RenderPage(q50.pdf, 1, 64, 48, r));
    EXPECT_GE(Psnr(r, picture), 30);
}

struct LibraryCase {
    const char* name;
    const char* file;  // written by gm from the test picture
    std::vector<std::string> gmOptions;
    const char* encoding;  // pdfimages -list
    bool exact;            // the render equals the source
};

TEST(AddImage, LibraryFormatsAreReencodedByTheirDepth) {
    const LibraryCase cases[] = {
        {"png_rgb", "a.png", {}, "jpeg", false},
        {"png_palette", "a.png", {"-colors", "200", "-type", "Palette"}, "jpeg", false},
        {"png_grey", "a.png", {"-colorspace", "gray"}, "jpeg", false},
        {"png_bilevel", "a.png", {"-monochrome"}, "ccitt", true},
        {"bmp_rgb", "a.bmp", {}, "jpeg", false},
        {"pnm_rgb", "a.ppm", {}, "jpeg", false},
        {"pcx_rgb", "a.pcx", {}, "jpeg", false},
        {"jp2_rgb", "a.jp2", {}, "jpeg", false},
        {"tga_rgb", "a.tga", {}, "jpeg", false},
        {"ras_rgb", "a.ras", {}, "jpeg", false},
        {"mng_rgb", "a.mng", {}, "jpeg", false},
        {"pgm_grey", "a.pgm", {}, "jpeg", false},
        {"pbm_bilevel", "a.pbm", {}, "ccitt", true},
        {"wbmp_bilevel", "a.wbmp", {}, "ccitt", true},
        {"j2k_codestream", "a.j2k", {}, "jpeg", false},
    };
    Raster picture = TestPicture(64, 48);
    for (const LibraryCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        std::string file = dir / c.file;
        // A JPEG 2000 code stream comes from OpenJPEG's own encoder.
        const bool j2k = file.ends_with(".j2k");
        if (!WriteWithGm(j2k ? file + ".ppm" : file, picture, c.gmOptions) ||
            (j2k && RunCommand({"opj_compress", "-i", file + ".ppm", "-o", file}).status != 0)) {
            ADD_FAILURE() << "could not write " << c.file;
            continue;
        }
        Added a = AddOne(c.name, file);
        EXPECT_EQ(a.result, 1);
        std::vector<ListedImage> list = ListImages(a.pdf);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].encoding, c.encoding);
        EXPECT_EQ(list[0].width, 64);
        Raster rendered, source;
        ASSERT_TRUE(RenderPage(a.pdf, 1, 64, 48, rendered));
        std::string ppm = dir / "source.ppm";
        if (j2k) {
            source = picture;  // OpenJPEG's default coding is lossless
        } else {
            ASSERT_EQ(RunCommand({"gm", "convert", file, "-depth", "8", ppm}).status, 0);
            ASSERT_TRUE(ReadPnm(ppm, source));
        }
        if (c.exact)
            EXPECT_EQ(DifferentPixels(rendered, source), 0);
        else
            EXPECT_GE(Psnr(rendered, source), 30);
    }
}

TEST(AddImage, SingleImageFormatsHaveOnePage) {
    ScratchDir dir;
    std::string bmp = dir / "a.bmp";
    ASSERT_TRUE(WriteWithGm(bmp, TestPicture(20, 10)));
    EXPECT_EQ(AddOne("bmp_range_2", bmp, 0, 2, 1).result, -1);
    EXPECT_EQ(AddOne("bmp_range_1", bmp, 0, 1, 1).result, 1);
    EXPECT_EQ(PdfPageCount(TestPdfPath("api_add_bmp_range_1")), 1);
    EXPECT_EQ(PdfPageCount(TestPdfPath("api_add_bmp_range_2")), 1);  // the blank page only
    EXPECT_TRUE(ListImages(TestPdfPath("api_add_bmp_range_2")).empty());
}

// GIF, PSD, unknown files and multi-frame files need the outside plug-in; without it
// the plug-in's "not loaded" result comes back.
TEST(AddImage, PluginFormatsWithoutThePlugin) {
    ScratchDir dir;
    std::string gif = dir / "a.gif";
    ASSERT_TRUE(WriteWithGm(gif, TestPicture(20, 10)));
    std::string psd = dir / "a.psd";
    WriteFile(psd, std::string("8BPS\0\1", 6) + std::string(40, '\0'));
    std::string unknown = dir / "a.xyz";
    WriteFile(unknown, "no image here");
    for (const std::string& f : {gif, psd, unknown}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(AddOne("plugin_missing", f).result, -1);
    }
}

TEST(AddImage, ThingsThatAreNotImageFiles) {
    ScratchDir dir;
    std::string fifo = dir / "pipe.jpg";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string empty = dir / "empty.tif";
    WriteFile(empty, "");
    std::string truncated = dir / "truncated.jpg";
    std::string jpg = dir / "ok.jpg";
    ASSERT_TRUE(WriteWithGm(jpg, TestPicture(20, 10)));
    WriteFile(truncated, ReadFile(jpg).substr(0, 9));
    std::string header = dir / "header.tif";
    WriteFile(header, std::string("II*\0\x08\0\0\0", 8));
    for (const std::string& f :
         {fifo, dir.path(), std::string("/proc/self/status"), empty, truncated, header}) {
        SCOPED_TRACE(f);
        EXPECT_LE(AddOne("not_images", f).result, 0);
    }
    EXPECT_TRUE(ListImages(TestPdfPath("api_add_not_images")).empty());
}

}  // namespace

namespace {

// Passed-through data is encrypted like everything else: the pages of a protected
// file open with the user password and render like their sources.
TEST(AddImage, EncryptedDocumentsCarryPassedThroughPages) {
    ScratchDir dir;
    std::string tif = dir / "fax.tif";
    TiffPage fax;
    fax.compression = 4;  // Group 4
    ASSERT_TRUE(WriteTiff(tif, {fax}));
    std::string jpg = dir / "photo.jpg";
    Raster picture = TestPicture(64, 48);
    ASSERT_TRUE(WriteWithGm(jpg, picture, {"-quality", "95"}));
    for (int bits : {40, 128}) {
        SCOPED_TRACE(bits);
        std::string pdf = TestPdfPath("api_add_encrypted_" + std::to_string(bits));
        int h = ConvCreateDocument(pdf.c_str());
        ASSERT_EQ(ConvSetParam(h, CONV_ENCRYPTION, bits, 1 | 2, "owner", "user"), 1);
        EXPECT_EQ(ConvAddImageFile(h, tif.c_str()), 1);
        EXPECT_EQ(ConvAddImageFile(h, jpg.c_str()), 1);
        ASSERT_EQ(ConvCloseDocument(h), 1);
        ASSERT_TRUE(PdfIsClean(pdf, "user"));
        Raster r;
        ASSERT_TRUE(RenderPage(pdf, 1, fax.width, fax.height, r, "user"));
        EXPECT_EQ(DifferentPixels(r, ExpectedPixels(fax)), 0);
        ASSERT_TRUE(RenderPage(pdf, 2, 64, 48, r, "user"));
        EXPECT_GE(Psnr(r, picture), 30);
    }
}

// An append that adds no page writes no revision: the file stays as it was.
TEST(AddImage, AppendingNoPageLeavesTheFileAlone) {
    std::string pdf = TestPdfPath("api_add_append_target");
    int h = ConvCreateDocument(pdf.c_str());
    ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 2, 2, nullptr, nullptr), 1);
    ASSERT_EQ(ConvCloseDocument(h), 1);
    std::string before = ReadFile(pdf);
    h = ConvOpenDocumentForAppend(pdf.c_str());
    ASSERT_GT(h, 0);
    EXPECT_EQ(ConvCloseDocument(h), 1);
    EXPECT_EQ(ReadFile(pdf), before);
    EXPECT_TRUE(PdfIsClean(pdf));

    // Pages begun and discarded add nothing either, even once a discarded page's
    // content reached the file: it is cut off again.
    h = ConvOpenDocumentForAppend(pdf.c_str());
    ASSERT_GT(h, 0);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 300, 300, nullptr, nullptr), 1);
        ConvAddLine(h, 0, 0, 300, 300, 2, 0);
        EXPECT_EQ(ConvDiscardPage(h), 1);
    }
    EXPECT_EQ(ConvDiscardPage(h), 0);  // no page open
    EXPECT_EQ(ConvCloseDocument(h), 1);
    EXPECT_EQ(ReadFile(pdf), before);
}

// A bookmark waiting for the page an image was to make is dropped when the image
// places nothing, and so is the bookmark of a discarded page: neither names a
// later page.
TEST(AddImage, BookmarksOfPagesNeverMadeAreDropped) {
    ScratchDir dir;
    std::string bad = dir / "bad.tif";
    WriteFile(bad, "II*\0 no directory");
    std::string pdf = TestPdfPath("api_add_dropped_bookmarks");
    int h = ConvCreateDocument(pdf.c_str());
    ASSERT_GT(h, 0);
    ASSERT_EQ(ConvSetParam(h, CONV_BOOKMARK, 0, 0, "never made", nullptr), 1);
    EXPECT_NE(ConvAddImageFile(h, bad.c_str()), 1);
    ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 100, 100, nullptr, nullptr), 1);
    ConvAddLine(h, 0, 0, 100, 100, 1, 0);
    ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 0, 0, nullptr, nullptr), 1);
    ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 200, 200, nullptr, nullptr), 1);
    ASSERT_EQ(ConvSetParam(h, CONV_BOOKMARK, 0, 0, "discarded", nullptr), 1);
    EXPECT_EQ(ConvDiscardPage(h), 1);
    ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 50, 50, nullptr, nullptr), 1);
    ConvAddLine(h, 0, 0, 50, 50, 1, 0);
    ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 0, 0, nullptr, nullptr), 1);
    ASSERT_EQ(ConvCloseDocument(h), 1);
    ASSERT_TRUE(PdfIsClean(pdf));
    EXPECT_EQ(PdfPageCount(pdf), 2);
    CommandResult outline = RunCommand({"mutool", "show", pdf, "outline"});
    EXPECT_EQ(outline.out, "") << outline.out;
}

}  // namespace

namespace {

// Code 112 asks for images without their own masks. It holds until an image is
// written, so a JPEG that could not be opened must not leave every later JPEG of
// the document failing.
TEST(AddImage, IgnoringMasksNeverBlocksLaterJpegs) {
    ScratchDir dir;
    std::string jpg = dir / "photo.jpg";
    Raster picture = TestPicture(32, 24);
    ASSERT_TRUE(WriteWithGm(jpg, picture, {"-quality", "95"}));
    std::string damaged = dir / "damaged.jpg";
    WriteFile(damaged, ReadFile(jpg).substr(0, 40));
    std::string png = dir / "a.png";
    ASSERT_TRUE(WriteWithGm(png, picture));

    std::string pdf = TestPdfPath("api_add_ignore_mask");
    int h = ConvCreateDocument(pdf.c_str());
    ASSERT_GT(h, 0);
    ASSERT_EQ(ConvSetParam(h, CONV_IGNORE_IMAGE_MASK, 1, 0, nullptr, nullptr), 1);
    EXPECT_EQ(ConvAddImageFile(h, damaged.c_str()), 0);
    EXPECT_EQ(ConvAddImageFile(h, jpg.c_str()), 1);
    EXPECT_EQ(ConvAddImageFile(h, jpg.c_str()), 1);
    ASSERT_EQ(ConvSetParam(h, CONV_IGNORE_IMAGE_MASK, 100, 0, nullptr, nullptr), 1);
    EXPECT_EQ(ConvAddImageFile(h, jpg.c_str()), 1);
    EXPECT_EQ(ConvAddImageFile(h, png.c_str()), 1);
    ASSERT_EQ(ConvCloseDocument(h), 1);
    ASSERT_TRUE(PdfIsClean(pdf));
    EXPECT_EQ(PdfPageCount(pdf), 4);
    for (int page = 1; page <= 4; ++page) {
        Raster r;
        ASSERT_TRUE(RenderPage(pdf, page, 32, 24, r));
        EXPECT_GE(Psnr(r, picture), 30) << "page " << page;
    }
}

}  // namespace

namespace {

// An icon file holding one 24-bit bitmap of the picture (rows bottom-up, then an
// all-opaque AND mask).
std::string IconOf(const Raster& p) {
    std::string out;
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
    };
    const int rowBytes = (p.width * 3 + 3) / 4 * 4;
    const int maskBytes = (p.width + 31) / 32 * 4;
    const uint32_t dib = 40 + static_cast<uint32_t>((rowBytes + maskBytes) * p.height);
    put(0, 2), put(1, 2), put(1, 2);  // icon directory: one image
    put(static_cast<uint32_t>(p.width), 1), put(static_cast<uint32_t>(p.height), 1);
    put(0, 1), put(0, 1), put(1, 2), put(24, 2), put(dib, 4), put(22, 4);
    put(40, 4), put(static_cast<uint32_t>(p.width), 4), put(static_cast<uint32_t>(p.height * 2), 4);
    put(1, 2), put(24, 2), put(0, 4), put(0, 4), put(0, 4), put(0, 4), put(0, 4), put(0, 4);
    for (int y = p.height - 1; y >= 0; --y) {
        for (int x = 0; x < p.width; ++x) {
            const Rgb8& c = p.at(x, y);
            out += static_cast<char>(c.b), out += static_cast<char>(c.g),
                out += static_cast<char>(c.r);
        }
        out += std::string(static_cast<size_t>(rowBytes - p.width * 3), '\0');
    }
    out += std::string(static_cast<size_t>(maskBytes * p.height), '\0');
    return out;
}

// PGX: one grey component after a one-line header.
std::string PgxOf(const Raster& p) {
    std::string out =
        "PG ML + 8 " + std::to_string(p.width) + " " + std::to_string(p.height) + "\n";
    for (const Rgb8& c : p.pixels) out += static_cast<char>(c.g);
    return out;
}

// Formats no tool here writes, made by hand: re-encoded as JPEG like the others.
TEST(AddImage, IconsAndPgxFilesAreReencoded) {
    Raster picture = TestPicture(32, 32);
    Raster grey = picture;
    for (Rgb8& c : grey.pixels) c = {c.g, c.g, c.g};
    struct Case {
        const char* name;
        std::string bytes;
        const Raster& source;
        int format;
    } cases[] = {
        {"a.ico", IconOf(picture), picture, CONV_FORMAT_ICO},
        {"a.pgx", PgxOf(grey), grey, CONV_FORMAT_PGX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        std::string file = dir / c.name;
        WriteFile(file, c.bytes);
        EXPECT_EQ(ConvDetectImageFormat(file.c_str()), c.format);
        int w = 0, h = 0;
        EXPECT_EQ(ConvGetInfo(0, CONV_INFO_IMAGE_SIZE, Out(w), Out(h), file.data(), nullptr), 32);
        EXPECT_EQ(h, 32);
        Added a = AddOne(std::string("hand_") + c.name, file);
        EXPECT_EQ(a.result, 1);
        std::vector<ListedImage> list = ListImages(a.pdf);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].encoding, "jpeg");
        Raster rendered;
        ASSERT_TRUE(RenderPage(a.pdf, 1, 32, 32, rendered));
        EXPECT_GE(Psnr(rendered, c.source), 30);
    }
}

}  // namespace

namespace {

// A JPEG cut short in its coded data cannot be re-encoded whole (libjpeg would make
// up the rest of the page in grey): it is refused with the reason, and nothing is
// placed. Without a quality its data is copied as it stands, cut and all.
TEST(AddImage, AJpegCutShortIsRefusedWhenReEncodedAndCopiedWithoutAQuality) {
    ScratchDir dir;
    std::string jpg = dir / "photo.jpg";
    ASSERT_TRUE(WriteWithGm(jpg, TestPicture(64, 48)));
    const std::string cut_bytes = ReadFile(jpg).substr(0, ReadFile(jpg).size() * 3 / 4);
    std::string cut = dir / "cut.jpg";
    WriteFile(cut, cut_bytes);

    const std::string refused = TestPdfPath("api_add_jpeg_cut_refused");
    int h = ConvCreateDocument(refused.c_str());
    ASSERT_GT(h, 0);
    ConvSetParam(h, CONV_JPEG_QUALITY, 75, 0, nullptr, nullptr);  // answers 0 all the same
    EXPECT_EQ(ConvAddImageFile(h, cut.c_str()), 0);
    EXPECT_STREQ(ConvGetLastFailure(),
                 "JPEG: the file ends early (libjpeg: Premature end of JPEG file)");
    EXPECT_EQ(TempFolderEntries(), 0);
    EXPECT_EQ(ConvAddImageFile(h, jpg.c_str()), 1);
    ASSERT_EQ(ConvCloseDocument(h), 1);
    EXPECT_TRUE(PdfIsClean(refused));
    EXPECT_EQ(PdfPageCount(refused), 1);

    // The copied data is the file's; viewers make of it what they can (mutool warns
    // of the end of the JPEG data, and draws the page).
    const std::string copied = TestPdfPath("api_add_jpeg_cut_copied");
    h = ConvCreateDocument(copied.c_str());
    ASSERT_GT(h, 0);
    EXPECT_EQ(ConvAddImageFile(h, cut.c_str()), 1);
    ASSERT_EQ(ConvCloseDocument(h), 1);
    std::vector<std::string> streams = JpegStreams(copied);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0], cut_bytes);
    CommandResult check = RunCommand({"qpdf", "--check", copied});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_EQ(RunCommand({"mutool", "draw", "-q", "-o", "/dev/null", copied}).status, 0);
}

// Only a quality of 1 to 100 re-encodes a JPEG; anything else passes it through.
TEST(AddImage, JpegQualitiesOutsideTheRangePassThrough) {
    ScratchDir dir;
    std::string jpg = dir / "photo.jpg";
    ASSERT_TRUE(WriteWithGm(jpg, TestPicture(32, 24), {"-quality", "92"}));
    const std::pair<int, bool> cases[] = {{-5, true}, {101, true}, {1, false}, {100, false}};
    for (auto [quality, same] : cases) {
        SCOPED_TRACE(quality);
        Added a = AddOne("jpeg_quality_" + std::to_string(quality), jpg, quality);
        EXPECT_EQ(a.result, 1);
        std::vector<std::string> streams = JpegStreams(a.pdf);
        ASSERT_EQ(streams.size(), 1u);
        EXPECT_EQ(streams[0] == ReadFile(jpg), same);
    }
}

}  // namespace

namespace {

// Strip `index` of page 0 overwritten with `byte`, its length kept.
void DamageFirstStrip(const std::string& path, char byte) {
    TIFF* t = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(t, nullptr);
    const uint64_t offset = TIFFGetStrileOffset(t, 0), count = TIFFGetStrileByteCount(t, 0);
    TIFFClose(t);
    std::string data = ReadFile(path);
    ASSERT_LE(offset + count, data.size());
    for (uint64_t i = 2; i < count; ++i) data[offset + i] = byte;
    WriteFile(path, data);
}

// A page that is refused says why: in the engine's words, libtiff's, GraphicsMagick's
// or the plug-in's, kept by the API for its caller.
TEST(AddImage, ARefusedFileKeepsTheReason) {
    ScratchDir dir;
    std::string jpg = dir / "ok.jpg";
    ASSERT_TRUE(WriteWithGm(jpg, TestPicture(20, 10)));
    std::string truncatedJpeg = dir / "cut.jpg";
    WriteFile(truncatedJpeg, ReadFile(jpg).substr(0, 40));
    std::string png = dir / "ok.png";
    ASSERT_TRUE(WriteWithGm(png, TestPicture(64, 48)));
    std::string truncatedPng = dir / "cut.png";
    WriteFile(truncatedPng, ReadFile(png).substr(0, ReadFile(png).size() / 2));
    std::string lzw = dir / "damaged.tif";
    ASSERT_TRUE(
        WriteTiff(lzw, {TiffPage{.kind = PageKind::kGrey8, .compression = COMPRESSION_LZW}}));
    DamageFirstStrip(lzw, '\xFF');
    std::string gif = dir / "a.gif";
    ASSERT_TRUE(WriteWithGm(gif, TestPicture(20, 10)));
    struct {
        std::string file;
        const char* reason;  // a part of the reason kept
    } cases[] = {
        {truncatedJpeg, "truncated"},  // the engine's words
        {lzw, ""},                     // libtiff's decoder, whatever it says
        {truncatedPng, ""},            // GraphicsMagick's words, whatever they are
        {gif, "plug-in"},
    };
    const std::string pdf = TestPdfPath("api_add_reasons");
    const int h = ConvCreateDocument(pdf.c_str());
    ASSERT_GT(h, 0);
    // Grey pages are asked for in Deflate, so the LZW page must be decoded.
    ASSERT_EQ(ConvSetParam(h, CONV_COMPRESSION, CONV_CLASS_GREY, 0, "zip", nullptr), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_LE(ConvAddImageFile(h, c.file.c_str()), 0);
        const std::string reason = ConvGetLastFailure();
        EXPECT_FALSE(reason.empty());
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        // The caller names the file: the reason does not, not even a temporary one.
        EXPECT_EQ(reason.find(dir.path()), std::string::npos) << reason;
        EXPECT_EQ(reason.find("/tmp"), std::string::npos) << reason;
    }
    EXPECT_EQ(ConvAddImageFile(h, png.c_str()), 1);
    EXPECT_STREQ(ConvGetLastFailure(), "");
    ASSERT_EQ(ConvCloseDocument(h), 1);
}

}  // namespace
