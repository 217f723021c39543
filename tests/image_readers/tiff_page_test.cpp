#include "image_readers/tiff_page.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "image_readers/tiff_file.h"
#include "support/run_command.h"
#include "support/tiff_fixture.h"

namespace tess::image_readers {
namespace {

using test::TiffSpec;

struct PlanCase {
    const char* name;
    uint16_t compression, photometric, bits, samples;
    TiffRoute route;
    int filter;
    bool invert;
    const char* parms;
    int colorSpace;
};

TiffPageTags InfoFor(const PlanCase& c) {
    TiffPageTags info;
    info.width = 100;
    info.height = 50;
    info.compression = c.compression;
    info.photometric = c.photometric;
    info.bits = c.bits;
    info.samples = c.samples;
    info.hasColorMap = c.photometric == 3;
    info.inkSet = 1;
    info.stripCount = 1;
    return info;
}

TEST(TiffPlan, ChoosesRouteFilterAndInversionPerCompression) {
    constexpr auto P = TiffRoute::kPass, D = TiffRoute::kDecode, R = TiffRoute::kRefuse;
    const PlanCase cases[] = {
        // White-is-zero CCITT is the filter's default; black-is-zero and palette
        // pages need the decoded bits as libtiff gives them.
        {"g4 white", 4, 0, 1, 1, P, kFilterCcitt, false, "/K -1", kSpaceGray},
        {"g4 black", 4, 1, 1, 1, P, kFilterCcitt, false, "/K -1/BlackIs1 true", kSpaceGray},
        {"g3 1d white", 3, 0, 1, 1, P, kFilterCcitt, false, "", kSpaceGray},
        {"g3 1d black", 3, 1, 1, 1, P, kFilterCcitt, false, "/BlackIs1 true", kSpaceGray},
        {"mh white", 2, 0, 1, 1, P, kFilterCcitt, false, "/EndOfBlock false/EncodedByteAlign true",
         kSpaceGray},
        {"mh black", 2, 1, 1, 1, P, kFilterCcitt, false,
         "/EndOfBlock false/EncodedByteAlign true/BlackIs1 true", kSpaceGray},
        {"g4 palette", 4, 3, 1, 1, P, kFilterCcitt, false, "/K -1/BlackIs1 true", kSpaceIndexed},
        // Word-aligned rows cannot be described to a PDF filter.
        {"mh word aligned", 32771, 0, 1, 1, D, kFilterNone, false, "", kSpaceGray},
        // Passed-through white-is-zero samples get an inverting /Decode, whatever
        // the filter; decoded pages never do (the RGBA reader maps them).
        {"lzw white", 5, 0, 8, 1, P, kFilterLzw, true, "", kSpaceGray},
        {"deflate white", 8, 0, 1, 1, P, kFilterFlate, true, "", kSpaceGray},
        {"adobe deflate white", 32946, 0, 8, 1, P, kFilterFlate, true, "", kSpaceGray},
        {"packbits white", 32773, 0, 1, 1, P, kFilterRunLength, true, "", kSpaceGray},
        {"packbits black", 32773, 1, 8, 1, P, kFilterRunLength, false, "", kSpaceGray},
        {"none white", 1, 0, 1, 1, D, kFilterNone, false, "", kSpaceGray},
        {"none palette", 1, 3, 8, 1, D, kFilterNone, false, "", kSpaceRgb},
        {"lzw palette", 5, 3, 4, 1, P, kFilterLzw, false, "", kSpaceIndexed},
        {"lzw rgb", 5, 2, 8, 3, P, kFilterLzw, false, "", kSpaceRgb},
        {"lzw cmyk", 5, 5, 8, 4, P, kFilterLzw, false, "", kSpaceCmyk},
        {"none cmyk", 1, 5, 8, 4, D, kFilterNone, false, "", kSpaceCmyk},
        {"none cmyk 4-bit", 1, 5, 4, 4, R, kFilterNone, false, "", kSpaceGray},
        {"none rgba", 1, 2, 8, 4, D, kFilterNone, false, "", kSpaceRgb},
        {"jpeg", 7, 2, 8, 3, R, kFilterNone, false, "", kSpaceGray},
        {"old jpeg", 6, 2, 8, 3, D, kFilterNone, false, "", kSpaceRgb},
        {"ycbcr", 5, 6, 8, 3, R, kFilterNone, false, "", kSpaceGray},
        {"16-bit", 5, 1, 16, 1, R, kFilterNone, false, "", kSpaceGray},
        {"grey alpha", 1, 1, 8, 2, R, kFilterNone, false, "", kSpaceGray},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.name);
        TiffPlan plan = PlanTiffPage(InfoFor(c));
        EXPECT_EQ(plan.route, c.route);
        if (c.route == R) continue;
        EXPECT_EQ(plan.filter, c.filter);
        EXPECT_EQ(plan.invert, c.invert);
        EXPECT_EQ(plan.decodeParms, c.parms);
        EXPECT_EQ(plan.colorSpace, c.colorSpace);
        EXPECT_EQ(plan.bitsPerComponent,
                  c.route == D ? 8 : (c.filter == kFilterCcitt ? 1 : InfoFor(c).bits));
    }
}

TEST(TiffPlan, LayoutConditions) {
    TiffPageTags info;
    info.width = 10, info.height = 10, info.bits = 8, info.samples = 3, info.photometric = 2;
    struct {
        const char* name;
        uint16_t compression;
        bool tiled, planar, extra;
        uint16_t predictor;
        TiffRoute route;
    } cases[] = {
        {"lzw tiled", 5, true, false, false, 0, TiffRoute::kRefuse},
        {"lzw planar", 5, false, true, false, 0, TiffRoute::kRefuse},
        {"lzw predictor 2", 5, false, false, false, 2, TiffRoute::kPass},
        {"lzw predictor 3", 5, false, false, false, 3, TiffRoute::kRefuse},
        {"deflate predictor 3", 8, false, false, false, 3, TiffRoute::kRefuse},
        {"packbits tiled", 32773, true, false, false, 0, TiffRoute::kDecode},
        {"packbits planar", 32773, false, true, false, 0, TiffRoute::kDecode},
        {"g4 tiled", 4, true, false, false, 0, TiffRoute::kDecode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TiffPageTags i = info;
        i.compression = c.compression;
        i.tiled = c.tiled;
        i.planar = c.planar ? 2 : 1;
        i.hasPredictor = c.predictor != 0;
        i.predictor = c.predictor ? c.predictor : 1;
        if (c.compression == 4) i.bits = 1, i.samples = 1, i.photometric = 0;
        TiffPlan plan = PlanTiffPage(i);
        EXPECT_EQ(plan.route, c.route);
        if (c.route == TiffRoute::kPass) {
            EXPECT_EQ(plan.predictor, c.predictor);
        }
    }
    TiffPageTags g3 = info;
    g3.compression = 3, g3.bits = 1, g3.samples = 1, g3.photometric = 1;
    g3.hasT4Options = true, g3.t4Options = 1;
    EXPECT_EQ(PlanTiffPage(g3).decodeParms, "/K 1/BlackIs1 true");
}

TEST(TiffResolution, UnitRules) {
    TiffPageTags info;
    info.hasXResolution = info.hasYResolution = true;
    info.xResolution = 100, info.yResolution = 50;
    struct {
        uint16_t unit;
        double loaderX, queryX;
    } cases[] = {{2, 100, 100}, {3, 254, 254}, {1, -100, -100}, {7, 0, 100}};
    for (const auto& c : cases) {
        info.resolutionUnit = c.unit;
        double x, y;
        TiffLoaderResolution(info, &x, &y);
        EXPECT_DOUBLE_EQ(x, c.loaderX) << c.unit;
        TiffQueryResolution(info, &x, &y);
        EXPECT_DOUBLE_EQ(x, c.queryX) << c.unit;
    }
    info.hasXResolution = info.hasYResolution = false;
    double x = 1, y = 1;
    TiffQueryResolution(info, &x, &y);
    EXPECT_EQ(x, 0);
}

TEST(PackBits, NoOpHeaderFoundOnlyAsARunHeader) {
    // A literal run may hold the byte 0x80; only a header of 0x80 is the no-op.
    const uint8_t literal80[] = {0x02, 0x80, 0x80, 0x80, 0xFE, 0x11};
    const uint8_t header80[] = {0xFE, 0x11, 0x80, 0x00, 0x22};
    const uint8_t repeat80[] = {0xFF, 0x80, 0x00, 0x80};
    EXPECT_FALSE(PackBitsHasNoOpHeader(literal80, sizeof literal80));
    EXPECT_TRUE(PackBitsHasNoOpHeader(header80, sizeof header80));
    EXPECT_FALSE(PackBitsHasNoOpHeader(repeat80, sizeof repeat80));
}

class TiffFileTest : public ::testing::Test {
  protected:
    test::ScratchDir dir;
    std::string Write(const std::string& name, const TiffSpec& spec) {
        std::string path = dir / name;
        EXPECT_TRUE(test::WriteTiff(path, spec));
        return path;
    }
};

TEST_F(TiffFileTest, CountsPagesAndRejectsOtherFiles) {
    TiffSpec a, b;
    b.width = 30;
    std::string path = dir / "two.tif";
    ASSERT_TRUE(test::WriteTiff(path, {a, b, a}));
    auto file = TiffFile::Open(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->CountPages(), 3);
    ASSERT_TRUE(file->SelectPage(1));
    EXPECT_EQ(ReadTiffPageTags(file->get()).width, 30u);
    EXPECT_FALSE(file->SelectPage(3));

    test::WriteFile(dir / "text.tif", "II*\0 this is not a TIFF file");
    EXPECT_FALSE(TiffFile::Open(dir / "text.tif"));
    EXPECT_FALSE(TiffFile::Open(dir / "missing.tif"));
}

// A file that cannot be opened says why: the system, libtiff, or the page count.
TEST_F(TiffFileTest, ARefusedOpenKeepsItsReason) {
    std::string path = dir / "one.tif";
    ASSERT_TRUE(test::WriteTiff(path, {TiffSpec{}}));
    test::WriteFile(dir / "text.tif", "II*\0 this is not a TIFF file");
    test::WriteFile(dir / "empty.tif", "");
    // Headers whose first-directory offset is 0, in either byte order and in a
    // BigTIFF file, the page they no longer point to after them.
    const std::string page = test::ReadFile(path).substr(8);
    test::WriteFile(dir / "ii.tif", std::string("II*\0\0\0\0\0", 8) + page);
    test::WriteFile(dir / "mm.tif", std::string("MM\0*\0\0\0\0", 8) + page);
    test::WriteFile(dir / "big.tif",
                    std::string("II+\0\x08\0\0\0", 8) + std::string(8, '\0') + page);
    const std::string no_page = "a TIFF file whose header points to no page";
    struct Row {
        std::string file;
        int page;
        std::string reason;  // kept exactly, or (ending in "...") a part of it
    } rows[] = {
        {dir / "missing.tif", 0, std::strerror(ENOENT)},
        {dir.path(), 0, "is a folder"},
        {dir / "empty.tif", 0, "the file is empty"},
        {dir / "ii.tif", 0, no_page},
        {dir / "mm.tif", 0, no_page},
        {dir / "big.tif", 0, no_page},
        {dir / "text.tif", 0, "TIFF..."},  // libtiff's words, without the file's name
        {path, 4, "no page 5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        std::string why;
        EXPECT_FALSE(TiffFile::Open(row.file, row.page, &why));
        if (row.reason.ends_with("..."))
            EXPECT_NE(why.find(row.reason.substr(0, row.reason.size() - 3)), std::string::npos)
                << why;
        else
            EXPECT_EQ(why, row.reason);
        EXPECT_EQ(why.find(dir.path()), std::string::npos) << why;
    }
}

TEST_F(TiffFileTest, CountStopsAtTheFirstDirectoryThatCannotBeRead) {
    std::string path = dir / "three.tif";
    ASSERT_TRUE(test::WriteTiff(path, {TiffSpec{}, TiffSpec{}, TiffSpec{}}));
    const std::string bytes = test::ReadFile(path);
    // The offset field that links directory `n` to the next one.
    auto nextField = [&](int n) {
        uint32_t ifd;
        std::memcpy(&ifd, bytes.data() + 4, 4);
        for (;;) {
            uint16_t entries;
            std::memcpy(&entries, bytes.data() + ifd, 2);
            const size_t field = ifd + 2 + size_t{entries} * 12;
            if (n-- == 0) return field;
            std::memcpy(&ifd, bytes.data() + field, 4);
        }
    };
    uint32_t first;
    std::memcpy(&first, bytes.data() + 4, 4);
    struct {
        const char* name;
        uint32_t next;  // written as the link of the second directory
        int pages;
    } cases[] = {
        {"past the end", 0x7FFFFFF0u, 2},
        {"loop back to the first", first, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string damaged = bytes;
        std::memcpy(damaged.data() + nextField(1), &c.next, 4);
        test::WriteFile(path, damaged);
        auto file = TiffFile::Open(path);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->CountPages(), c.pages);
        // The count leaves the first page current.
        EXPECT_EQ(TIFFCurrentDirectory(file->get()), 0);
    }
}

TEST_F(TiffFileTest, StripsAreReadOneByOneAndFillOrderTwoIsReversed) {
    TiffSpec spec;
    spec.bits = 1, spec.compression = 4, spec.photometric = 0, spec.rowsPerStrip = 20;
    TiffSpec reversed = spec;
    reversed.fillOrder = 2;
    auto msb = TiffFile::Open(Write("msb.tif", spec));
    auto lsb = TiffFile::Open(Write("lsb.tif", reversed));
    ASSERT_TRUE(msb && lsb);
    TiffPageTags info = ReadTiffPageTags(lsb->get());
    EXPECT_EQ(info.fillOrder, 2);
    TiffStripReader a(msb->get(), msb->file_size(), ReadTiffPageTags(msb->get()));
    TiffStripReader b(lsb->get(), lsb->file_size(), info);
    ASSERT_EQ(a.strip_count(), 3u);
    ASSERT_EQ(b.strip_count(), 3u);
    std::vector<uint8_t> sa, sb;
    for (uint32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(a.Read(i, sa));
        ASSERT_TRUE(b.Read(i, sb));
        EXPECT_EQ(sa, sb) << "strip " << i;
    }
    EXPECT_EQ(a.CheckAll(kFilterCcitt), StripCheck::kOk);
    EXPECT_FALSE(a.Read(3, sa));
}

// The check reads each strip once and the copy takes what the check read: the file
// is not read again, so bytes changed on disk in between never reach the copy
// unchecked. A strip asked for a second time comes from the file.
TEST_F(TiffFileTest, TheCopyTakesTheStripsTheCheckRead) {
    TiffSpec spec;
    spec.compression = 5, spec.width = 64, spec.height = 60, spec.rowsPerStrip = 20;
    std::string path = Write("kept.tif", spec);
    auto file = TiffFile::Open(path);
    ASSERT_TRUE(file);
    TiffPageTags info = ReadTiffPageTags(file->get());
    TiffStripReader reader(file->get(), file->file_size(), info);
    std::vector<std::vector<uint8_t>> before(3);
    for (uint32_t i = 0; i < 3; ++i) ASSERT_TRUE(reader.Read(i, before[i]));
    ASSERT_EQ(reader.CheckAll(kFilterLzw), StripCheck::kOk);

    uint64_t* offsets = nullptr;
    ASSERT_TRUE(TIFFGetField(file->get(), TIFFTAG_STRIPOFFSETS, &offsets));
    {
        std::fstream io(path, std::ios::in | std::ios::out | std::ios::binary);
        for (uint32_t i = 0; i < 3; ++i) {
            io.seekp(static_cast<std::streamoff>(offsets[i]));
            io.write(std::string(before[i].size(), '\x55').data(),
                     static_cast<std::streamsize>(before[i].size()));
        }
    }
    std::vector<uint8_t> strip;
    for (uint32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(reader.Read(i, strip));
        EXPECT_EQ(strip, before[i]) << "strip " << i;
    }
    ASSERT_TRUE(reader.Read(0, strip));
    EXPECT_EQ(strip, std::vector<uint8_t>(before[0].size(), 0x55));
}

TEST_F(TiffFileTest, TruncatedStripFailsTheCheck) {
    TiffSpec spec;
    spec.compression = 5, spec.width = 200, spec.height = 100, spec.rowsPerStrip = 50;
    std::string path = Write("cut.tif", spec);
    // Strips come before the directory: cutting into the last strip and moving the
    // directory would need a rewrite, so corrupt the byte count instead.
    auto file = TiffFile::Open(path);
    ASSERT_TRUE(file);
    TiffPageTags info = ReadTiffPageTags(file->get());
    uint64_t* counts = nullptr;
    ASSERT_TRUE(TIFFGetField(file->get(), TIFFTAG_STRIPBYTECOUNTS, &counts));
    counts[1] = uint64_t{1} << 40;  // claims far more than the file holds
    TiffStripReader reader(file->get(), file->file_size(), info);
    std::vector<uint8_t> strip;
    EXPECT_TRUE(reader.Read(0, strip));
    EXPECT_FALSE(reader.Read(1, strip));
    EXPECT_TRUE(strip.empty());
    EXPECT_EQ(reader.CheckAll(kFilterLzw), StripCheck::kFail);
}

int globalTiffReports = 0;
void CountGlobalReport(const char*, const char*, va_list) {
    ++globalTiffReports;
}

TEST_F(TiffFileTest, ErrorsAndWarningsStayWithTheHandle) {
    // Another part of the program owns libtiff's process-wide handlers; nothing the
    // engine reads may reach them or replace them.
    const TIFFErrorHandler oldError = TIFFSetErrorHandler(CountGlobalReport);
    const TIFFErrorHandler oldWarning = TIFFSetWarningHandler(CountGlobalReport);
    globalTiffReports = 0;

    test::WriteFile(dir / "text.tif", "II*\0 this is not a TIFF file");
    EXPECT_FALSE(TiffFile::Open(dir / "text.tif"));
    EXPECT_FALSE(TiffFile::Open(dir / "missing.tif"));

    // An unsorted directory (a warning) over LZW data that is garbage (errors).
    TiffSpec spec;
    spec.compression = 5, spec.width = 40, spec.height = 30;
    std::string bytes = test::ReadFile(Write("bad.tif", spec));
    for (size_t i = 8; i < 8 + 200 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 37);
    uint32_t ifd;
    std::memcpy(&ifd, bytes.data() + 4, 4);
    uint16_t entries;
    std::memcpy(&entries, bytes.data() + ifd, 2);
    ASSERT_GT(entries, 2);
    // Swap the first two entries.
    std::string first = bytes.substr(ifd + 2, 12);
    bytes.replace(ifd + 2, 12, bytes.substr(ifd + 14, 12));
    bytes.replace(ifd + 14, 12, first);
    test::WriteFile(dir / "bad.tif", bytes);
    auto file = TiffFile::Open(dir / "bad.tif");
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->SelectPage(4));
    const TiffPageTags info = ReadTiffPageTags(file->get());
    std::vector<uint8_t> pixels;
    std::string error;
    EXPECT_FALSE(DecodeTiffPage(file->get(), info, PlanTiffPage(info, true), pixels, error));
    EXPECT_FALSE(file->last_error().empty());
    file.reset();

    EXPECT_EQ(globalTiffReports, 0);
    EXPECT_EQ(TIFFSetErrorHandler(oldError), CountGlobalReport);
    EXPECT_EQ(TIFFSetWarningHandler(oldWarning), CountGlobalReport);
}

TEST_F(TiffFileTest, PackBitsNoOpHeaderAsksForDecoding) {
    TiffSpec spec;
    spec.compression = 32773, spec.width = 16, spec.height = 2;
    std::string path = Write("pb.tif", spec);
    auto file = TiffFile::Open(path);
    ASSERT_TRUE(file);
    TiffPageTags info = ReadTiffPageTags(file->get());
    TiffStripReader clean(file->get(), file->file_size(), info);
    EXPECT_EQ(clean.CheckAll(kFilterRunLength), StripCheck::kOk);
    file.reset();

    // Same page, its strip rewritten with a 0x80 header in the middle.
    std::string bytes = test::ReadFile(path);
    file = TiffFile::Open(path);
    uint64_t *offsets = nullptr, *counts = nullptr;
    TIFFGetField(file->get(), TIFFTAG_STRIPOFFSETS, &offsets);
    TIFFGetField(file->get(), TIFFTAG_STRIPBYTECOUNTS, &counts);
    const std::string strip = "\x0F" + std::string(16, 'a') + "\x80" + "\xF1" + "b";
    ASSERT_GE(counts[0], strip.size());
    bytes.replace(offsets[0], strip.size(), strip);
    file.reset();
    test::WriteFile(path, bytes);
    file = TiffFile::Open(path);
    TiffStripReader patched(file->get(), file->file_size(), ReadTiffPageTags(file->get()));
    EXPECT_EQ(patched.CheckAll(kFilterRunLength), StripCheck::kDecodeInstead);
}

TEST_F(TiffFileTest, PaletteDepthAndScaling) {
    for (bool wide : {true, false}) {
        TiffSpec spec;
        spec.photometric = 3, spec.bits = 4, spec.compression = 5, spec.colorMap16 = wide;
        auto file = TiffFile::Open(Write(wide ? "p16.tif" : "p8.tif", spec));
        ASSERT_TRUE(file);
        std::vector<uint8_t> palette;
        ASSERT_TRUE(ReadTiffPalette(file->get(), 4, palette));
        ASSERT_EQ(palette.size(), 48u);
        // Entry 15 is red 255, green 0; entry 1 red 17, green 238.
        EXPECT_EQ(palette[45], 255);
        EXPECT_EQ(palette[46], 0);
        EXPECT_EQ(palette[3], 17);
        EXPECT_EQ(palette[4], 238);
    }
}

TEST_F(TiffFileTest, DecodesGreyPalettedAndCmykPages) {
    TiffSpec grey;
    grey.photometric = 0;  // white-is-zero: decoded samples come out as grey levels
    auto file = TiffFile::Open(Write("grey.tif", grey));
    ASSERT_TRUE(file);
    TiffPageTags info = ReadTiffPageTags(file->get());
    TiffPlan plan = PlanTiffPage(info);
    std::vector<uint8_t> pixels;
    std::string error;
    ASSERT_TRUE(DecodeTiffPage(file->get(), info, plan, pixels, error)) << error;
    const std::vector<uint8_t> source = test::PatternPixels(grey);
    ASSERT_EQ(pixels.size(), source.size());
    for (size_t i = 0; i < source.size(); ++i)
        ASSERT_EQ(pixels[i], 255 - source[i]) << "sample " << i;

    for (uint16_t planar : std::initializer_list<uint16_t>{1, 2}) {
        TiffSpec cmyk;
        cmyk.photometric = 5, cmyk.samples = 4, cmyk.inkSet = 1, cmyk.planar = planar;
        file = TiffFile::Open(Write("cmyk.tif", cmyk));
        ASSERT_TRUE(file);
        info = ReadTiffPageTags(file->get());
        plan = PlanTiffPage(info);
        ASSERT_EQ(plan.route, TiffRoute::kDecode);
        ASSERT_TRUE(plan.cmykScanlines);
        ASSERT_TRUE(DecodeTiffPage(file->get(), info, plan, pixels, error)) << error;
        const std::vector<uint8_t> src = test::PatternPixels(cmyk);
        ASSERT_EQ(pixels.size(), src.size());
        if (planar == 1) {
            EXPECT_EQ(pixels, src);
        } else {
            const size_t plane = size_t{cmyk.width} * cmyk.height;
            for (size_t i = 0; i < plane; ++i)
                for (size_t s = 0; s < 4; ++s) ASSERT_EQ(pixels[i * 4 + s], src[s * plane + i]);
        }
    }
}

TEST_F(TiffFileTest, HugePageWithoutDataIsRefusedNotAllocated) {
    TiffSpec spec;
    spec.width = 60000, spec.height = 60000, spec.compression = 1, spec.rowsPerStrip = 1;
    // Writing 3.6 GB is no fixture: write a small page and raise its size tags.
    TiffSpec small = spec;
    small.width = 8, small.height = 8;
    std::string path = Write("huge.tif", small);
    {
        std::unique_ptr<TIFF, void (*)(TIFF*)> t(TIFFOpen(path.c_str(), "r+"), TIFFClose);
        ASSERT_TRUE(t);
        TIFFSetField(t.get(), TIFFTAG_IMAGEWIDTH, spec.width);
        TIFFSetField(t.get(), TIFFTAG_IMAGELENGTH, spec.height);
        TIFFRewriteDirectory(t.get());
    }
    auto file = TiffFile::Open(path);
    if (!file) return;  // libtiff itself refusing is a fine outcome
    TiffPageTags info = ReadTiffPageTags(file->get());
    TiffPlan plan = PlanTiffPage(info);
    std::vector<uint8_t> pixels;
    std::string error;
    EXPECT_FALSE(DecodeTiffPage(file->get(), info, plan, pixels, error));
    EXPECT_TRUE(pixels.empty());
}

}  // namespace
}  // namespace tess::image_readers
