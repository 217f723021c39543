#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "gui/logic/api_lock.h"
#include "gui/logic/sheet_values.h"
#include "support/run_command.h"

using namespace tess::gui;

TEST(SheetValues, ResolutionTextsAndStoredValues) {
    EXPECT_EQ(DpiText(0), "Remain unchanged");
    EXPECT_EQ(DpiText(72), "72(Reader)");
    EXPECT_EQ(DpiText(250), "250");
    struct {
        const char* text;
        int stored;
    } cases[] = {
        {"Remain unchanged", 0},
        {"72(Reader)", 72},
        {"", 0},
        {"30", 72},
        {"-5", 72},
        {"5000", 1200},
        {"1200", 1200},
        {"96", 96},
        {" 150 dpi", 150},
        {"99999999999", 1200},
        {"abc", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(DpiFromText(c.text), c.stored) << c.text;
}

TEST(SheetValues, ItemsAreFoundByTheirBeginningWithoutRegardToCase) {
    const std::vector<std::string>& items = DpiItems();
    EXPECT_EQ(FindItemByPrefix(items, "120"), 3);  // before "1200"
    EXPECT_EQ(FindItemByPrefix(items, "1200"), 8);
    EXPECT_EQ(FindItemByPrefix(items, "72(reader)"), 1);
    EXPECT_EQ(FindItemByPrefix(items, "REMAIN"), 0);
    EXPECT_EQ(FindItemByPrefix(items, "250"), -1);
    EXPECT_EQ(FindItemByPrefix(items, "1200 dpi"), -1);
    EXPECT_EQ(FindItemByPrefix({"1", "2", "4", "6", "9", "16"}, "3"), -1);
}

TEST(SheetValues, CustomPageSidesAreWhatThePageSizeCodeTakes) {
    struct {
        const char* text;
        bool valid;
    } cases[] = {{"", true},     {"10", true},     {"14399", true},  {"9", false},
                 {"0", false},   {"14400", false}, {"99999", false}, {"3", false},
                 {"12a", false}, {"-20", false},   {"0010", true},   {"000000010", false}};
    for (const auto& c : cases) EXPECT_EQ(CustomPageSideValid(c.text), c.valid) << c.text;
}

TEST(SheetValues, AMacroIsAppendedWholeOrNotAtAll) {
    EXPECT_EQ(AppendMacro("Page of ", "%Title%"), "Page of %Title%");
    std::string almost(250, 'x');
    EXPECT_EQ(AppendMacro(almost, "%Title%"), almost);  // 257 bytes would not be kept
    EXPECT_EQ(AppendMacro(std::string(248, 'x'), "%Title%").size(), 255u);
}

TEST(SheetValues, ColoursAreBlueGreenRed) {
    EXPECT_EQ(ColorRef(0x12, 0x34, 0x56), 0x563412);
    EXPECT_EQ(ColorRefRed(0x563412), 0x12);
    EXPECT_EQ(ColorRefGreen(0x563412), 0x34);
    EXPECT_EQ(ColorRefBlue(0x563412), 0x56);
}

TEST(ImageSizeQuery, ARealImageGivesItsPixelsAndABrokenOneLeavesTheSize) {
    ImagePixelSize size{7, 9};
    ASSERT_TRUE(QueryImagePixelSize(std::string(TESSALINE_SOURCE_DIR) + "/samples/scan.tif", size));
    EXPECT_EQ(size.width, 1240);
    EXPECT_EQ(size.height, 1754);

    tess::test::ScratchDir dir;
    std::string broken = dir / "broken.tif";
    tess::test::WriteFile(broken, std::string("II*\0\x08\0\0\0\xff\xff", 10));
    size = {7, 9};
    EXPECT_FALSE(QueryImagePixelSize(broken, size));
    EXPECT_FALSE(QueryImagePixelSize(dir / "missing.bmp", size));
    EXPECT_EQ(size.width, 7);
    EXPECT_EQ(size.height, 9);
}

TEST(ImageSizeQuery, WaitsWhileAnotherThreadUsesTheConversionApi) {
    std::atomic<bool> done{false};
    ImagePixelSize size;
    std::thread query;
    {
        ConvApiLock job;  // a conversion running on a worker
        query = std::thread([&] {
            QueryImagePixelSize(std::string(TESSALINE_SOURCE_DIR) + "/samples/scan.tif", size);
            done = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(done.load());
    }
    query.join();
    EXPECT_TRUE(done.load());
    EXPECT_EQ(size.width, 1240);
}
