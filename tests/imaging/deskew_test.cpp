// Skew estimate and in-place rotation of 1-bit bitmaps, on synthetic pages whose
// skew is known exactly. Real scanned-like pages through the whole program are
// checked in the program's own tests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "imaging/deskew/deskew.h"
#include "imaging/deskew/skew_context.h"
#include "imaging/image_library.h"

namespace {

using tess::imaging::ConvDeskewImage;
using tess::imaging::EstimateSkewAngle;
using tess::imaging::Image;
using tess::imaging::Rgb;
using tess::imaging::RotateBitonalBitmap;

constexpr double kDegree = 3.14159265358979 / 180;

struct Bitmap {
    int rowBits = 0, rows = 0;
    std::vector<uint8_t> bits;
    Bitmap(int width, int height) : rowBits((width + 31) / 32 * 32), rows(height) {
        bits.assign(static_cast<size_t>(rowBits / 8) * rows, 0);
    }
    bool Get(int x, int y) const {
        if (x < 0 || y < 0 || x >= rowBits || y >= rows) return false;
        return bits[static_cast<size_t>(y) * (rowBits / 8) + x / 8] & (0x80 >> (x % 8));
    }
    void Set(int x, int y) {
        if (x < 0 || y < 0 || x >= rowBits || y >= rows) return;
        bits[static_cast<size_t>(y) * (rowBits / 8) + x / 8] |=
            static_cast<uint8_t>(0x80 >> (x % 8));
    }
    void Fill(int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) Set(x, y);
    }
    long Ink() const {
        long n = 0;
        for (uint8_t b : bits) n += __builtin_popcount(b);
        return n;
    }
    float Estimate() const {
        return EstimateSkewAngle(bits.data(), rowBits, rows, 0, 0, rowBits - 1, rows - 1);
    }
};

// The page turned by `angle` about its centre (positive: lines fall to the right),
// each pixel sampled back from `straight`, so the drawing does not depend on the
// rotation under test.
Bitmap Turned(const Bitmap& straight, double angle) {
    if (angle == 0) return straight;
    Bitmap turned(straight.rowBits, straight.rows);
    const double c = std::cos(angle), s = std::sin(angle);
    const double cx = straight.rowBits / 2.0, cy = straight.rows / 2.0;
    for (int y = 0; y < straight.rows; ++y) {
        for (int x = 0; x < straight.rowBits; ++x) {
            const double dx = x - cx, dy = y - cy;
            const int sx = static_cast<int>(std::lround(cx + c * dx + s * dy));
            const int sy = static_cast<int>(std::lround(cy - s * dx + c * dy));
            if (straight.Get(sx, sy)) turned.Set(x, y);
        }
    }
    return turned;
}

// Text-like lines: letters of varied widths in words, words in lines; with
// `ascenders`, some letters reach above or below the others as in real text.
Bitmap StraightText(int width, int height, bool ascenders = true, unsigned seed = 7) {
    Bitmap page(width, height);
    std::mt19937 rng(seed);
    for (int base = 150; base < height - 150; base += 60) {
        int x = 120;
        while (x < width - 200) {
            const int letters = 2 + static_cast<int>(rng() % 7);
            for (int i = 0; i < letters; ++i) {
                const int w = 10 + static_cast<int>(rng() % 9);
                const int kind = ascenders ? static_cast<int>(rng() % 6) : 5;
                const int top = kind == 0 ? base - 29 : base - 20;
                const int bottom = kind == 1 ? base + 8 : base;
                page.Fill(x, top, x + w - 1, bottom);
                x += w + 3;
            }
            x += 18;
        }
    }
    return page;
}

Bitmap TextPage(int width, int height, double angle) {
    return Turned(StraightText(width, height), angle);
}

TEST(RotateBitonalBitmap, AnglesBelowTheThresholdLeaveTheBitmapAsItIs) {
    Bitmap page = TextPage(400, 300, 0);
    const std::vector<uint8_t> before = page.bits;
    EXPECT_EQ(RotateBitonalBitmap(page.bits.data(), 0.00005f, page.rowBits, page.rows), 0);
    EXPECT_EQ(page.bits, before);
}

// A positive angle turns the x axis towards growing rows, about the centre.
TEST(RotateBitonalBitmap, APositiveAngleTurnsRowsTowardsGrowingRows) {
    for (double degrees : {0.3, -0.3, 2.0, -2.0, 10.0, -10.0, 25.0, -25.0}) {
        SCOPED_TRACE(degrees);
        Bitmap page(800, 600);
        page.Fill(200, 299, 599, 300);  // a rule through the centre
        RotateBitonalBitmap(page.bits.data(), static_cast<float>(degrees * kDegree), page.rowBits,
                            page.rows);
        // Fit a line through the ink.
        double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (int y = 0; y < page.rows; ++y)
            for (int x = 0; x < page.rowBits; ++x)
                if (page.Get(x, y))
                    n += 1, sx += x, sy += y, sxx += 1.0 * x * x, sxy += 1.0 * x * y;
        ASSERT_GT(n, 600);
        const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
        EXPECT_NEAR(std::atan(slope) / kDegree, degrees, 0.1);
        EXPECT_NEAR(sx / n, 400, 2);  // still centred
        EXPECT_NEAR(sy / n, 299.5, 2);
    }
}

// On a tall narrow page the output of the first source rows lands lower than those
// rows: they must be read before they are overwritten, and rows that nothing
// reaches must come out blank instead of keeping their old ink.
TEST(RotateBitonalBitmap, TallNarrowPagesRotateTheirOwnInkOnly) {
    for (double angle : {0.3, -0.3, 0.44, -0.44}) {
        SCOPED_TRACE(angle);
        Bitmap page(32, 3000);
        page.Fill(0, 0, 31, 2999);
        RotateBitonalBitmap(page.bits.data(), static_cast<float>(angle), page.rowBits, page.rows);
        const double c = std::cos(angle), s = std::sin(angle);
        long ink = 0;
        for (int y = 0; y < page.rows; ++y) {
            for (int x = 0; x < page.rowBits; ++x) {
                if (!page.Get(x, y)) continue;
                ++ink;
                // Back to the source: it must lie on the page (within rounding).
                const double dx = x - 16.0, dy = y - 1500.0;
                const double sx = 16 + c * dx + s * dy, sy = 1500 - s * dx + c * dy;
                ASSERT_TRUE(sx > -2 && sx < 34 && sy > -2 && sy < 3002) << x << "," << y;
            }
        }
        EXPECT_GT(ink, 1500);  // most of the strip leaves through the sides
        for (int y : {0, 20, 2979, 2999})
            for (int x = 0; x < 32; ++x) EXPECT_FALSE(page.Get(x, y)) << x << "," << y;
    }
}

TEST(EstimateSkewAngle, BlankPagesAndSpecksGiveNoAngle) {
    Bitmap blank(1000, 800);
    EXPECT_EQ(blank.Estimate(), 0.0f);
    Bitmap specks(1000, 800);
    std::mt19937 rng(3);
    for (int i = 0; i < 400; ++i) {
        const int x = static_cast<int>(rng() % 990), y = static_cast<int>(rng() % 790);
        specks.Fill(x, y, x + static_cast<int>(rng() % 4), y + static_cast<int>(rng() % 4));
    }
    EXPECT_EQ(specks.Estimate(), 0.0f);
    EXPECT_EQ(EstimateSkewAngle(nullptr, 32, 10, 0, 0, 31, 9), 0.0f);
    EXPECT_EQ(EstimateSkewAngle(blank.bits.data(), blank.rowBits, blank.rows, 50, 50, 40, 40),
              0.0f);
}

// A box covers its ink and no more, whether its group became a box on the first
// blank row under it (a wide shape) or was held while it might still grow (a letter).
TEST(SkewBoxes, ABoxEndsOnTheLastRowOfItsInk) {
    struct Case {
        const char* name;
        int x0, x1, y0, y1;
    } cases[] = {
        {"letter", 4, 15, 5, 24},      // 12 x 20: held one row before it is boxed
        {"wide shape", 4, 58, 3, 32},  // 55 x 30: boxed at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bits(8 * 48, 0);
        tess::imaging::deskew::SkewContext ctx(bits.data(), 64, 0, 0, 63, 47);
        for (int x = c.x0; x <= c.x1; ++x) {
            ctx.inkRows[ctx.Col(x)] = c.y1 - c.y0 + 1;
            ctx.firstRow[ctx.Col(x)] = c.y0;
            ctx.lastRow[ctx.Col(x)] = c.y1;
        }
        // The rows under the ink are blank: each one flushes every column.
        for (int r = c.y1 + 1; r <= c.y1 + 3; ++r)
            tess::imaging::deskew::FlushColumns(ctx, 0, 63, r);
        ASSERT_EQ(ctx.line.size(), 1u);
        const tess::imaging::deskew::SkewBox& box = ctx.line[0];
        EXPECT_EQ(box.x0, c.x0);
        EXPECT_EQ(box.x1, c.x1);
        EXPECT_EQ(box.y0, c.y0);
        EXPECT_EQ(box.y1, c.y1);
    }
}

// The estimate has the sign of the rotation that made the skew: turned back by it,
// a page skewed by +2 degrees comes out nearly level, not at +4. Only the two first
// usable lines are fitted, from the centres of their letters, so the estimate is
// near the truth rather than on it.
TEST(EstimateSkewAngle, FindsTheSkewOfTextLinesAndItsSign) {
    for (double degrees : {0.0, 0.5, -0.5, 1.0, -1.0, 2.0, -2.0, 5.0, -5.0}) {
        SCOPED_TRACE(degrees);
        Bitmap page = TextPage(1700, 1400, degrees * kDegree);
        const double found = page.Estimate() / kDegree;
        EXPECT_NEAR(found, degrees, 0.2);
        if (std::fabs(degrees) >= 1) {
            EXPECT_GT(found * degrees, 0);
        }
    }
    // Level lines of even letters give exactly no angle.
    EXPECT_EQ(StraightText(1700, 1400, false).Estimate(), 0.0f);
}

TEST(EstimateSkewAngle, CrowdedRowsAndGroupsStayInsideTheirArrays) {
    // A dotted rule of 1400 runs on one row, and a row of 420 small squares that
    // all end on the same row, above skewed text.
    Bitmap straight = StraightText(3000, 1200);
    for (int x = 0; x < 2800; x += 2) straight.Set(x, 40);
    for (int i = 0; i < 420; ++i) straight.Fill(10 + 7 * i, 60, 15 + 7 * i, 65);
    const double found = Turned(straight, 1.5 * kDegree).Estimate() / kDegree;
    EXPECT_NEAR(found, 1.5, 0.5);
    // Ink against every edge, in every column.
    Bitmap full(64, 64);
    full.Fill(0, 0, 63, 63);
    EXPECT_EQ(full.Estimate(), 0.0f);
    Bitmap border(300, 300);
    border.Fill(0, 0, 299, 1);
    border.Fill(0, 0, 1, 299);
    border.Fill(298, 0, 299, 299);
    border.Fill(0, 298, 299, 299);
    EXPECT_TRUE(std::isfinite(border.Estimate()));
}

// Noise, grids and stacked cells of every density, up to the largest page taken:
// nothing may read or write outside the bitmap or the working arrays.
TEST(EstimateSkewAngle, RandomBitmapsUpToTheLimitsRunClean) {
    std::mt19937 rng(11);
    struct Size {
        int w, h;
    } sizes[] = {{1, 1}, {31, 5}, {10240, 48}, {40, 10240}, {1500, 1500}};
    for (const Size& size : sizes) {
        for (int density : {1, 10, 50, 90}) {
            SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + " at " +
                         std::to_string(density));
            Bitmap page(size.w, size.h);
            for (int y = 0; y < size.h; ++y)
                for (int x = 0; x < size.w; ++x)
                    if (static_cast<int>(rng() % 100) < density) page.Set(x, y);
            const float angle = page.Estimate();
            EXPECT_TRUE(std::isfinite(angle));
            RotateBitonalBitmap(page.bits.data(), angle, page.rowBits, page.rows);
            RotateBitonalBitmap(page.bits.data(), 0.44f, page.rowBits, page.rows);
        }
    }
    // Table-like pages: cells in rows and stacked in columns, skewed. With one column
    // alone no row of cells makes a line, and only the traced strip shows the skew;
    // its cells lie close enough to be taken for stacked cells.
    struct Table {
        int columns, pitch;
        std::vector<double> degrees;
    } tables[] = {{6, 50, {0.0, 1.0, -3.0}}, {1, 44, {0.0, 1.0, -1.0}}};
    for (const Table& t : tables) {
        for (double degrees : t.degrees) {
            SCOPED_TRACE(std::to_string(t.columns) + " columns at " + std::to_string(degrees));
            Bitmap straight(1200, 1600);
            for (int col = 0; col < t.columns; ++col)
                for (int row = 0; row < 30; ++row)
                    straight.Fill(100 + col * 170, 60 + row * t.pitch, 100 + col * 170 + 120,
                                  60 + row * t.pitch + 36);
            const double found = Turned(straight, degrees * kDegree).Estimate() / kDegree;
            EXPECT_NEAR(found, degrees, 0.3);
        }
    }
    // The largest page taken, sparse text in its corner.
    Bitmap big(10240, 10240);
    Bitmap text = TextPage(1200, 900, 2 * kDegree);
    for (int y = 0; y < text.rows; ++y)
        for (int x = 0; x < text.rowBits; ++x)
            if (text.Get(x, y)) big.Set(x + 9000, y + 9300);
    EXPECT_NEAR(big.Estimate() / kDegree, 2, 0.6);
}

// Stacked cells with a long narrow rule under each column, far enough below the
// cells to be a part of the traced strip on its own. One piece alone has no slope:
// counted as a column standing straight, it halved the skew of the cells above.
TEST(EstimateSkewAngle, APieceAloneInAStripGivesNoSlope) {
    struct Table {
        int columns, gap, rule;  // gap between the last cell and the rule; rule width
    } tables[] = {{3, 300, 2}, {6, 150, 4}, {6, 300, 8}};
    for (const Table& t : tables) {
        for (double degrees : {1.0, 2.0, -2.0}) {
            SCOPED_TRACE(std::to_string(t.columns) + " columns, gap " + std::to_string(t.gap) +
                         ", rule " + std::to_string(t.rule) + " at " + std::to_string(degrees));
            Bitmap straight(1200, 2000);
            for (int col = 0; col < t.columns; ++col) {
                const int x = 100 + col * 170;
                for (int row = 0; row < 20; ++row)
                    straight.Fill(x, 60 + row * 50, x + 120, 60 + row * 50 + 36);
                straight.Fill(x + 60, 60 + 19 * 50 + 36 + t.gap, x + 60 + t.rule - 1, 1900);
            }
            const double found = Turned(straight, degrees * kDegree).Estimate() / kDegree;
            EXPECT_NEAR(found, degrees, 0.3);
        }
    }
}

Image PageImage(const Bitmap& ink, bool oneIsBlack) {
    Image image;
    EXPECT_TRUE(image.Allocate(ink.rowBits, ink.rows, 1));
    image.set_palette(oneIsBlack ? std::vector<Rgb>{{255, 255, 255}, {0, 0, 0}}
                                 : std::vector<Rgb>{{0, 0, 0}, {255, 255, 255}});
    for (int y = 0; y < ink.rows; ++y)
        for (size_t b = 0; b < image.stride(); ++b) {
            const uint8_t v = ink.bits[static_cast<size_t>(y) * (ink.rowBits / 8) + b];
            image.row(y)[b] = oneIsBlack ? v : static_cast<uint8_t>(~v);
        }
    return image;
}

long BlackPixels(const Image& image) {
    long n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.PixelColor(x, y) == Rgb{0, 0, 0};
    return n;
}

// Whatever the stored photometric, the text is what is measured and turned: the
// background stays white, the new corners too.
TEST(DeskewImage, StraightensTheInkWhateverThePhotometric) {
    const Bitmap skewed = TextPage(1600, 1200, 2 * kDegree);
    for (bool oneIsBlack : {true, false}) {
        SCOPED_TRACE(oneIsBlack);
        Image image = PageImage(skewed, oneIsBlack);
        const long black = BlackPixels(image);
        ASSERT_TRUE(ConvDeskewImage(image));
        EXPECT_EQ(image.PixelColor(0, 0), (Rgb{255, 255, 255}));
        EXPECT_EQ(image.PixelColor(1599, 1199), (Rgb{255, 255, 255}));
        EXPECT_NEAR(static_cast<double>(BlackPixels(image)), static_cast<double>(black),
                    static_cast<double>(black / 10));
        std::vector<uint8_t> rows = image.BitonalRows();
        const float left = EstimateSkewAngle(rows.data(), 1600, 1200, 0, 0, 1599, 1199);
        EXPECT_NEAR(left / kDegree, 0, 0.35);
    }
}

TEST(DeskewImage, LeavesPagesItCannotTakeAsTheyAre) {
    // Grey pages, and 1-bit pages beyond the limits in either direction.
    Image grey;
    ASSERT_TRUE(grey.Allocate(64, 64, 8));
    EXPECT_FALSE(ConvDeskewImage(grey));
    Image empty;
    EXPECT_FALSE(ConvDeskewImage(empty));
    for (auto [w, h] : {std::pair{32, 10241}, std::pair{10241, 32}}) {
        Bitmap ink(w, h);
        ink.Fill(0, 0, 10, 10);
        Image page = PageImage(ink, true);
        const std::vector<uint8_t> before = page.BitonalRows();
        EXPECT_FALSE(ConvDeskewImage(page));
        EXPECT_EQ(page.BitonalRows(), before);
    }
    // A straight page and a blank page come out bit for bit.
    for (const Bitmap& ink : {StraightText(1000, 800, false), Bitmap(1000, 800)}) {
        Image page = PageImage(ink, false);
        const std::vector<uint8_t> before = page.BitonalRows();
        EXPECT_TRUE(ConvDeskewImage(page));
        EXPECT_EQ(page.BitonalRows(), before);
    }
}

}  // namespace
