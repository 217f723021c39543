// The read position the PNG, GIF and JPEG 2000 decoders read their bytes through:
// it stays within the data whatever a library asks, and says when a read came up
// short (which the GIF decoder reports as data that ends early).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "imaging/memory_cursor.h"

namespace {

using tess::imaging::MemoryCursor;

TEST(MemoryCursor, ReadsStopAtTheEndAndSaySo) {
    const std::string data = "abcdef";
    MemoryCursor cursor(data);
    char out[8] = {};
    EXPECT_EQ(cursor.Read(out, 4), 4u);
    EXPECT_EQ(std::string(out, 4), "abcd");
    EXPECT_FALSE(cursor.short_read());
    EXPECT_EQ(cursor.Peek(), 'e');
    EXPECT_EQ(cursor.Read(out, 8), 2u);
    EXPECT_EQ(std::string(out, 2), "ef");
    EXPECT_TRUE(cursor.short_read());
    EXPECT_EQ(cursor.remaining(), 0u);
    EXPECT_EQ(cursor.Peek(), -1);
    EXPECT_EQ(cursor.Read(out, 1), 0u);
}

// Moves from position 4 of 10 bytes: how far each goes and where it ends.
TEST(MemoryCursor, SkipsAndSeeksStayWithinTheData) {
    const std::string data = "0123456789";
    struct Case {
        const char* what;
        bool seek;  // else a skip
        int64_t amount;
        int64_t moved;     // a skip's answer
        bool accepted;     // a seek's answer
        size_t remaining;  // after the move
    } cases[] = {
        {"skip on", false, 3, 3, true, 3},
        {"skip past the end stops there", false, 50, 6, true, 0},
        {"skip back", false, -3, -3, true, 9},
        {"skip back past the start stops there", false, -50, -4, true, 10},
        {"skip back by the most a 64-bit offset holds", false, INT64_MIN, -4, true, 10},
        {"seek to the end", true, 10, 0, true, 0},
        {"seek to the start", true, 0, 0, true, 10},
        {"seek beyond the end is refused, the position kept", true, 11, 0, false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryCursor cursor(data);
        ASSERT_EQ(cursor.Skip(4), 4);
        if (c.seek)
            EXPECT_EQ(cursor.Seek(static_cast<uint64_t>(c.amount)), c.accepted);
        else
            EXPECT_EQ(cursor.Skip(c.amount), c.moved);
        EXPECT_EQ(cursor.remaining(), c.remaining);
        EXPECT_FALSE(cursor.short_read());
    }
}

}  // namespace
