// Integers read from the start of option and setting texts.
#include <gtest/gtest.h>

#include <climits>

#include "common/read_int.h"

TEST(ReadLeadingInt, SignsStopsAndSaturation) {
    struct Row {
        const char* text;
        int value;
    };
    const Row rows[] = {{"  42", 42},
                        {"-7x", -7},
                        {"+3", 3},
                        {"abc", 0},
                        {"", 0},
                        {"2147483647", INT_MAX},
                        {"2147483648", INT_MAX},
                        {"-2147483648", INT_MIN},
                        {"-2147483649", INT_MIN},
                        {"12 34", 12}};
    for (const auto& row : rows)
        EXPECT_EQ(tess::common::ReadLeadingInt(row.text), row.value) << row.text;
}
