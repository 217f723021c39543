#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "engine/date_text.h"

using namespace tess::engine;

namespace {

TEST(DateText, CarriesTheUtcOffset) {
    const struct {
        int offsetMinutes;
        const char* text;
    } kCases[] = {
        {0, "D:20240305070809+00'00'"},    {60, "D:20240305070809+01'00'"},
        {330, "D:20240305070809+05'30'"},  {-480, "D:20240305070809-08'00'"},
        {-570, "D:20240305070809-09'30'"},
    };
    for (const auto& c : kCases) {
        tess::platform::LocalTime t;
        t.year = 2024;
        t.month = 3;
        t.day = 5;
        t.hour = 7;
        t.minute = 8;
        t.second = 9;
        t.utc_offset_minutes = c.offsetMinutes;
        EXPECT_EQ(PdfDateText(t), c.text);
    }
}

// The zone comes from the machine, not from a fixed text.
TEST(DateText, CurrentTimeUsesTheMachinesZone) {
    const char* old = std::getenv("TZ");
    std::string saved = old ? old : "";
    const struct {
        const char* zone;
        const char* suffix;
    } kZones[] = {{"Asia/Kolkata", "+05'30'"}, {"UTC", "+00'00'"}, {"Asia/Tokyo", "+09'00'"}};
    for (const auto& z : kZones) {
        setenv("TZ", z.zone, 1);
        tzset();
        std::string text = PdfCurrentDateText();
        ASSERT_EQ(text.size(), 23u) << text;
        EXPECT_EQ(text.substr(16), z.suffix) << z.zone;
    }
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

}  // namespace
