// TIFF pages whose colour needs more than their samples: alpha, associated or not,
// whatever the orientation and depth of the page; CIELab colours measured against
// the D50 white.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "image_fixtures.h"
#include "imaging/image_library.h"
#include "support/run_command.h"
#include "support/tiff_writer.h"

namespace {

using tess::imaging::Image;
using tess::imaging::ImageFormat;
using namespace tess::test;

constexpr uint32_t kWidth = 23, kHeight = 11;

unsigned Colour(uint32_t x, uint32_t y, int c) {
    const unsigned v[3] = {x * 11, 250 - y * 20, (x * 7 + y * 13) % 256};
    return v[c];
}

unsigned Alpha(uint32_t x, uint32_t y) {
    return (x * 12 + y * 5) % 256;
}

struct AlphaPage {
    const char* name;
    int colours;  // 1 grey, 3 RGB
    int bits;
    uint16_t kind;  // of the extra sample
};

// One page of colour and alpha; associated alpha stores the colour multiplied by it.
TiffImage Page(const AlphaPage& p, uint16_t orientation) {
    TiffImage page;
    page.tags.width = kWidth;
    page.tags.height = kHeight;
    page.tags.bits = static_cast<uint16_t>(p.bits);
    page.tags.samples = static_cast<uint16_t>(p.colours + 1);
    page.tags.photometric = p.colours == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB;
    page.tags.compression = COMPRESSION_LZW;
    page.tags.extraSamples = 1;
    page.tags.extraSampleKind = p.kind;
    page.tags.orientation = orientation;
    page.row = [p](int, uint32_t y) {
        std::vector<uint8_t> row;
        auto put = [&](unsigned v8) {
            if (p.bits == 8) return row.push_back(static_cast<uint8_t>(v8));
            const uint16_t v = static_cast<uint16_t>(v8 * 257);
            const size_t at = row.size();
            row.resize(at + 2);
            std::memcpy(row.data() + at, &v, 2);
        };
        for (uint32_t x = 0; x < kWidth; ++x) {
            const unsigned a = Alpha(x, y);
            for (int c = 0; c < p.colours; ++c) {
                const unsigned v = Colour(x, y, c);
                put(p.kind == EXTRASAMPLE_ASSOCALPHA ? (v * a + 127) / 255 : v);
            }
            put(a);
        }
        return row;
    };
    return page;
}

// The page over white, as the image library writes it: decoded, then flattened by
// a save without alpha.
std::string OverWhite(const std::string& path) {
    Image image;
    EXPECT_TRUE(image.Load(path, ImageFormat::kTiff, 0)) << path;
    EXPECT_FALSE(image.alpha().empty()) << path;
    const std::string saved = path + ".saved.tif";
    image.set_tiff_compression(COMPRESSION_LZW);
    EXPECT_TRUE(image.SaveTiff(saved));
    Image flat;
    EXPECT_TRUE(flat.Load(saved, ImageFormat::kTiff, 0));
    EXPECT_TRUE(flat.alpha().empty());
    return ImageRgb(flat);
}

// Every orientation and kind of alpha gives the same picture over white, within a
// level for associated alpha (its colour was rounded once when it was multiplied).
TEST(TiffAlpha, EveryKindAndOrientationIsDrawnOverWhite) {
    const AlphaPage pages[] = {
        {"grey unassociated", 1, 8, EXTRASAMPLE_UNASSALPHA},
        {"grey associated", 1, 8, EXTRASAMPLE_ASSOCALPHA},
        {"16-bit grey unassociated", 1, 16, EXTRASAMPLE_UNASSALPHA},
        {"16-bit grey associated", 1, 16, EXTRASAMPLE_ASSOCALPHA},
        {"RGB unassociated", 3, 8, EXTRASAMPLE_UNASSALPHA},
        {"RGB associated", 3, 8, EXTRASAMPLE_ASSOCALPHA},
        {"16-bit RGB unassociated", 3, 16, EXTRASAMPLE_UNASSALPHA},
    };
    ScratchDir dir;
    for (const AlphaPage& p : pages) {
        for (const uint16_t orientation :
             {uint16_t{ORIENTATION_TOPLEFT}, uint16_t{ORIENTATION_BOTRIGHT}}) {
            SCOPED_TRACE(std::string(p.name) + ", orientation " + std::to_string(orientation));
            const std::string path = dir / "page.tif";
            ASSERT_TRUE(WriteTiffImages(path, {Page(p, orientation)}));
            std::string expected;
            for (uint32_t y = 0; y < kHeight; ++y)
                for (uint32_t x = 0; x < kWidth; ++x) {
                    // A page turned half-way round is stored from its last pixel.
                    const bool turned = orientation == ORIENTATION_BOTRIGHT;
                    const uint32_t sx = turned ? kWidth - 1 - x : x;
                    const uint32_t sy = turned ? kHeight - 1 - y : y;
                    const double a = Alpha(sx, sy) / 255.0;
                    for (int c = 0; c < 3; ++c) {
                        const unsigned v = Colour(sx, sy, p.colours == 1 ? 0 : c);
                        expected += static_cast<char>(std::lround(v * a + 255 * (1 - a)));
                    }
                }
            const int tolerance = p.kind == EXTRASAMPLE_ASSOCALPHA ? 1 : 0;
            EXPECT_LE(MaxDifference(OverWhite(path), expected), tolerance);
        }
    }
}

// White and black stay exactly white and black, greys stay grey, in 8 and 16 bits.
TEST(TiffLab, WhiteStaysWhiteAndGreysStayGrey) {
    ScratchDir dir;
    for (int bits : {8, 16}) {
        SCOPED_TRACE(std::to_string(bits) + " bits");
        TiffImage page;
        page.tags.width = 256;
        page.tags.height = 2;
        page.tags.bits = static_cast<uint16_t>(bits);
        page.tags.samples = 3;
        page.tags.photometric = PHOTOMETRIC_CIELAB;
        // Row 0: L* from 0 to 100 with a* = b* = 0; row 1: white.
        page.row = [bits](int, uint32_t y) {
            std::vector<uint8_t> row;
            for (unsigned x = 0; x < 256; ++x) {
                const unsigned l = y == 0 ? x : 255;
                if (bits == 8) {
                    row.insert(row.end(), {static_cast<uint8_t>(l), 0, 0});
                } else {
                    const uint16_t v[3] = {static_cast<uint16_t>(l * 257), 0, 0};
                    const size_t at = row.size();
                    row.resize(at + 6);
                    std::memcpy(row.data() + at, v, 6);
                }
            }
            return row;
        };
        const std::string path = dir / "lab.tif";
        ASSERT_TRUE(WriteTiffImages(path, {page}));
        Image image;
        ASSERT_TRUE(image.Load(path, ImageFormat::kTiff, 0));
        ASSERT_EQ(image.bits_per_pixel(), 24);
        const std::string rgb = ImageRgb(image);
        EXPECT_EQ(rgb.substr(256 * 3), std::string(256 * 3, '\xFF'));
        EXPECT_EQ(rgb.substr(0, 3), std::string(3, '\0'));
        int previous = -1;
        for (int x = 0; x < 256; ++x) {
            const auto r = static_cast<unsigned char>(rgb[x * 3]);
            EXPECT_EQ(r, static_cast<unsigned char>(rgb[x * 3 + 1])) << x;
            EXPECT_EQ(r, static_cast<unsigned char>(rgb[x * 3 + 2])) << x;
            EXPECT_GE(r, previous) << x;
            previous = r;
        }
    }
}

}  // namespace
