#include <gtest/gtest.h>
#include <tiffio.h>

#include "image_fixtures.h"

#include <filesystem>

#include "platform/temp_dir.h"
#include "support/run_command.h"

namespace tess::test {

::testing::AssertionResult Tool(const std::vector<std::string>& argv) {
    CommandResult r = RunCommand(argv);
    if (r.status == 0) return ::testing::AssertionSuccess();
    std::string line;
    for (const auto& a : argv) line += a + " ";
    return ::testing::AssertionFailure() << line << "failed: " << r.err;
}

std::string GmRgb(const std::string& path, int frame) {
    CommandResult r = RunCommand(
        {"gm", "convert", path + "[" + std::to_string(frame) + "]", "-depth", "8", "rgb:-"});
    return r.status == 0 ? r.out : "";
}

std::string ImageRgb(const imaging::Image& image) {
    std::string out;
    out.reserve(static_cast<size_t>(image.width()) * image.height() * 3);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            imaging::Rgb c = image.PixelColor(x, y);
            out += static_cast<char>(c.r);
            out += static_cast<char>(c.g);
            out += static_cast<char>(c.b);
        }
    }
    return out;
}

int MaxDifference(const std::string& a, const std::string& b) {
    if (a.size() != b.size() || a.empty()) return 256;
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        worst = std::max(worst, std::abs(static_cast<uint8_t>(a[i]) - static_cast<uint8_t>(b[i])));
    }
    return worst;
}

void ExpectSameImage(const imaging::Image& ours, const imaging::Image& theirs,
                     const std::string& what) {
    ASSERT_TRUE(ours.valid()) << what;
    ASSERT_TRUE(theirs.valid()) << what;
    EXPECT_EQ(ours.width(), theirs.width()) << what;
    EXPECT_EQ(ours.height(), theirs.height()) << what;
    EXPECT_EQ(ours.bits_per_pixel(), theirs.bits_per_pixel()) << what;
    EXPECT_EQ(ours.IsGreyRamp(), theirs.IsGreyRamp()) << what;
    EXPECT_EQ(ours.palette(), theirs.palette()) << what;
    EXPECT_EQ(ours.alpha(), theirs.alpha()) << what;
    EXPECT_DOUBLE_EQ(ours.xdpi(), theirs.xdpi()) << what;
    EXPECT_DOUBLE_EQ(ours.ydpi(), theirs.ydpi()) << what;
    EXPECT_EQ(MaxDifference(ImageRgb(ours), ImageRgb(theirs)), 0) << what;
}

namespace {

void Put16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8 & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

}  // namespace

imaging::Rgb IcoColor(int x, int y) {
    return {static_cast<uint8_t>(x * 15), static_cast<uint8_t>(y * 15),
            static_cast<uint8_t>((x + y) % 2 ? 200 : 40)};
}

void WriteIco24(const std::string& path, int width, int height) {
    const int row = (width * 3 + 3) / 4 * 4;
    const int mask_row = (width + 31) / 32 * 4;
    std::string bitmap;
    Put32(bitmap, 40);
    Put32(bitmap, width);
    Put32(bitmap, height * 2);  // colour rows followed by the AND mask
    Put16(bitmap, 1);
    Put16(bitmap, 24);
    for (int i = 0; i < 6; ++i) Put32(bitmap, 0);
    for (int y = height - 1; y >= 0; --y) {  // bottom-up
        std::string r;
        for (int x = 0; x < width; ++x) {
            imaging::Rgb c = IcoColor(x, y);
            r += static_cast<char>(c.b);
            r += static_cast<char>(c.g);
            r += static_cast<char>(c.r);
        }
        r.resize(row, '\0');
        bitmap += r;
    }
    bitmap += std::string(static_cast<size_t>(mask_row) * height, '\0');  // opaque
    std::string ico;
    Put16(ico, 0);
    Put16(ico, 1);
    Put16(ico, 1);
    ico += static_cast<char>(width);
    ico += static_cast<char>(height);
    ico += '\0';
    ico += '\0';
    Put16(ico, 1);
    Put16(ico, 24);
    Put32(ico, static_cast<uint32_t>(bitmap.size()));
    Put32(ico, 22);
    WriteFile(path, ico + bitmap);
}

void WriteWmfRectangle(const std::string& path) {
    std::string records;
    auto record = [&](unsigned function, std::vector<unsigned> params) {
        Put32(records, static_cast<uint32_t>(3 + params.size()));
        Put16(records, function);
        for (unsigned p : params) Put16(records, p);
    };
    record(0x020B, {0, 0});                  // SetWindowOrg
    record(0x020C, {50, 100});               // SetWindowExt (y, x)
    record(0x02FC, {0, 0x00FF, 0x0000, 0});  // CreateBrushIndirect: solid red
    record(0x012D, {0});                     // SelectObject
    record(0x041B, {40, 90, 10, 10});        // Rectangle (bottom, right, top, left)
    record(0x0000, {});                      // end
    std::string header;
    Put16(header, 1);  // memory metafile
    Put16(header, 9);  // header words
    Put16(header, 0x0300);
    Put32(header, static_cast<uint32_t>((18 + records.size()) / 2));
    Put16(header, 1);  // objects
    Put32(header, 7);  // largest record, words
    Put16(header, 0);
    std::string placeable;
    Put32(placeable, 0x9AC6CDD7);
    Put16(placeable, 0);
    for (unsigned v : {0u, 0u, 100u, 50u}) Put16(placeable, v);
    Put16(placeable, 72);  // units per inch
    Put32(placeable, 0);
    unsigned checksum = 0;
    for (size_t i = 0; i < placeable.size(); i += 2) {
        checksum ^= static_cast<uint8_t>(placeable[i]) | static_cast<uint8_t>(placeable[i + 1])
                                                             << 8;
    }
    Put16(placeable, checksum);
    WriteFile(path, placeable + header + records);
}

void WriteLinearDng(const std::string& path, int width, int height) {
    TIFF* t = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(t, nullptr);
    TIFFSetField(t, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, 34892);  // linear raw
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, height);
    TIFFSetField(t, TIFFTAG_MAKE, "Tessaline");
    TIFFSetField(t, TIFFTAG_MODEL, "Generator");
    static const uint8_t version[4] = {1, 4, 0, 0};
    TIFFSetField(t, TIFFTAG_DNGVERSION, version);
    TIFFSetField(t, TIFFTAG_UNIQUECAMERAMODEL, "Tessaline Generator");
    float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    TIFFSetField(t, TIFFTAG_COLORMATRIX1, 9, identity);
    std::vector<uint16_t> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            row[x * 3] = static_cast<uint16_t>(x * 60000 / width);
            row[x * 3 + 1] = static_cast<uint16_t>(y * 60000 / height);
            row[x * 3 + 2] = 20000;
        }
        TIFFWriteScanline(t, row.data(), y, 0);
    }
    TIFFClose(t);
}

std::vector<std::string> PrivateTempFiles() {
    std::vector<std::string> names;
    const std::string& dir = platform::PrivateTempDir();
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        names.push_back(e.path().filename().string());
    }
    return names;
}

}  // namespace tess::test
