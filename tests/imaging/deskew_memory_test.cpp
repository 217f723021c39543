// Memory running out in the skew correction: the estimate gives no angle and says
// so once on standard error, the rotation and the whole step leave the page as it
// was. This program replaces the global allocation functions
// (support/allocation_limit) so that large requests fail while a test asks for it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/deskew/deskew.h"
#include "imaging/image_library.h"
#include "support/allocation_limit.h"

namespace {

using tess::test::AllocationLimit;

// A wide page of short level rules turned a little: something to estimate.
std::vector<uint8_t> Page(int rowBits, int rows) {
    std::vector<uint8_t> bits(static_cast<size_t>(rowBits / 8) * rows, 0);
    for (int y = 40; y + 40 < rows; y += 30)
        for (int x = 20; x + 20 < rowBits; ++x)
            if ((x / 40) % 2 == 0) {
                const int yy = y + x / 200;
                for (int k = 0; k < 12; ++k)
                    bits[static_cast<size_t>(yy + k) * (rowBits / 8) + x / 8] |=
                        static_cast<uint8_t>(0x80 >> (x % 8));
            }
    return bits;
}

TEST(DeskewOutOfMemory, TheEstimateGivesNoAngleAndSaysSoOnce) {
    const int rowBits = 10240, rows = 200;
    std::vector<uint8_t> bits = Page(rowBits, rows);
    float angle = 1;
    testing::internal::CaptureStderr();
    {
        AllocationLimit limit(16 * 1024);  // below the page's per-column counters
        angle = tess::imaging::EstimateSkewAngle(bits.data(), rowBits, rows, 0, 0, rowBits - 1,
                                                 rows - 1);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(said, "Iniatial fmalloc fail.\n");
}

TEST(DeskewOutOfMemory, TheRotationAndTheWholeStepLeaveThePageAsItWas) {
    const int rowBits = 4096, rows = 600;
    std::vector<uint8_t> bits = Page(rowBits, rows);
    const std::vector<uint8_t> before = bits;
    {
        AllocationLimit limit(64 * 1024);  // below the ring of output rows at 0.3 rad
        tess::imaging::RotateBitonalBitmap(bits.data(), 0.3f, rowBits, rows);
    }
    EXPECT_EQ(bits, before);

    tess::imaging::Image page;
    ASSERT_TRUE(page.Allocate(rowBits, rows, 1));
    page.set_palette({{255, 255, 255}, {0, 0, 0}});
    for (int y = 0; y < rows; ++y)
        std::copy_n(before.data() + static_cast<size_t>(y) * (rowBits / 8), rowBits / 8,
                    page.row(y));
    bool done = true;
    {
        AllocationLimit limit(64 * 1024);
        EXPECT_NO_THROW(done = tess::imaging::ConvDeskewImage(page));
    }
    EXPECT_FALSE(done);
    EXPECT_EQ(page.BitonalRows(), before);
}

}  // namespace
