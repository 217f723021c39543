#include <gtest/gtest.h>
#include <sys/stat.h>

#include "gui/logic/convert_settings.h"
#include "gui/logic/settings_file.h"
#include "support/run_command.h"

using namespace tess::gui;
using tess::test::ScratchDir;
using tess::test::WriteFile;

namespace {

struct SettingsFixture : ::testing::Test {
    ScratchDir dir;
    std::string ini = dir / "Settings.ini";
    void SetUp() override { SetSettingsPath(ini); }
};

}  // namespace

TEST_F(SettingsFixture, NoFileGivesEveryDefault) {
    ConvertSettings s = LoadConvertSettings();
    EXPECT_EQ(s.colorTif, 4);
    EXPECT_EQ(s.grayTif, 4);
    EXPECT_EQ(s.bwTif, 4);
    EXPECT_EQ(s.quality, 75);
    EXPECT_EQ(s.xdpi, 72);
    EXPECT_EQ(s.ydpi, 72);
    EXPECT_EQ(s.layout, 1);
    EXPECT_EQ(s.tpos, 4);
    EXPECT_EQ(s.imgpos, 4);
    EXPECT_EQ(s.tsize, 12);
    EXPECT_EQ(s.imgWidth, 100);
    EXPECT_EQ(s.imgHeight, 100);
    EXPECT_EQ(s.bSkew, 0);
    EXPECT_EQ(s.title, "");
    EXPECT_EQ(SettingsReadInt("exists", 2), 2);
    EXPECT_EQ(SettingsReadText("second", "5"), "5");
}

TEST_F(SettingsFixture, ValuesAreTakenAsTheyStand) {
    WriteFile(ini, "[Settings]\r\nquality=abc\r\nhidemenu=1\r\nlayout=7\r\ntitle=" +
                       std::string(300, 't') + "\r\nimgWidth=\r\nuser= secret \r\n");
    ConvertSettings s = LoadConvertSettings();
    EXPECT_EQ(s.quality, 0);
    EXPECT_EQ(s.hideMenu, 1);
    EXPECT_EQ(s.layout, 7);
    EXPECT_EQ(s.title, std::string(255, 't'));
    EXPECT_EQ(s.imgWidth, 100);  // an emptied box keeps the default size
    EXPECT_EQ(s.user, " secret ");
}

TEST_F(SettingsFixture, ALongPathIsRefusedRatherThanCut) {
    std::string ok_path = "/home/u/" + std::string(200, 'p') + "/";
    ASSERT_TRUE(SettingsWritePath("logpath", ok_path));
    std::string long_path = "/home/u/" + std::string(250, 'p') + "/sub/";
    EXPECT_FALSE(SettingsWritePath("logpath", long_path));
    EXPECT_EQ(SettingsReadText("logpath", ""), ok_path);
}

TEST(SettingsPath, ProgramFolderWhenWritableElseTheUsersConfig) {
    ScratchDir dir;
    EXPECT_EQ(ChooseSettingsPath(dir.path(), "/unused", "/unused"), dir / "Settings.ini");
    // A program folder the user cannot write to (here one that is not there).
    std::string readonly = dir / "missing";
    EXPECT_EQ(ChooseSettingsPath(readonly, dir / "cfg", "/unused"),
              dir / "cfg/tessaline/Settings.ini");
    struct stat st {};
    EXPECT_EQ(stat((dir / "cfg/tessaline").c_str(), &st), 0);
    EXPECT_EQ(ChooseSettingsPath(readonly, "", dir / "home"),
              dir / "home/.config/tessaline/Settings.ini");
}
