#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>

#include "platform/ini_file.h"
#include "support/run_command.h"

using namespace tess::platform;
using tess::test::ReadFile;
using tess::test::ScratchDir;
using tess::test::WriteFile;

TEST(IniFile, MissingFileSectionOrKeyGivesTheDefault) {
    ScratchDir dir;
    std::string ini = dir / "Settings.ini";
    EXPECT_EQ(IniReadInt(ini, "Settings", "quality", 75), 75);
    EXPECT_EQ(IniReadText(ini, "Settings", "second", "5"), "5");
    WriteFile(ini, "[Other]\nquality=3\n");
    EXPECT_EQ(IniReadInt(ini, "Settings", "quality", 75), 75);
}

TEST(IniFile, IntegersAreReadFromTheStartWithSaturation) {
    ScratchDir dir;
    std::string ini = dir / "Settings.ini";
    WriteFile(ini,
              "[Settings]\r\na=12abc\r\nb=letters\r\nc=-7\r\nd=99999999999\r\ne=-99999999999\r\n"
              "f=\r\ng= 42\r\n");
    struct Case {
        const char* key;
        int expected;
    } cases[] = {{"a", 12},      {"b", 0},   {"c", -7}, {"d", INT_MAX},
                 {"e", INT_MIN}, {"f", 100}, {"g", 42}, {"missing", 100}};
    for (const Case& c : cases)
        EXPECT_EQ(IniReadInt(ini, "Settings", c.key, 100), c.expected) << c.key;
}

TEST(IniFile, KeysAndSectionsIgnoreCaseAndTheFirstDuplicateWins) {
    ScratchDir dir;
    std::string ini = dir / "Settings.ini";
    WriteFile(ini, "[settings]\nhidemenu=1\nHideMenu=0\n");
    EXPECT_EQ(IniReadInt(ini, "Settings", "hideMenu", 0), 1);
    ASSERT_TRUE(IniWriteInt(ini, "Settings", "hideMenu", 5));
    EXPECT_EQ(ReadFile(ini), "[settings]\nhideMenu=5\nHideMenu=0\n");
}

TEST(IniFile, TextsReadBackExactlyAndLongOnesAreCutOnACharacter) {
    ScratchDir dir;
    std::string ini = dir / "Settings.ini";
    ASSERT_TRUE(IniWriteText(ini, "Settings", "title", "  two blanks \"quoted\" ; x=y "));
    EXPECT_EQ(IniReadText(ini, "Settings", "title", ""), "  two blanks \"quoted\" ; x=y ");
    ASSERT_TRUE(IniWriteText(ini, "Settings", "long", std::string(300, 'a')));
    EXPECT_EQ(IniReadText(ini, "Settings", "long", ""), std::string(255, 'a'));
    // 254 ASCII bytes then a two-byte character: the cut may not split it.
    std::string utf8 = std::string(254, 'b') + "\xC3\xA9" + "tail";
    ASSERT_TRUE(IniWriteText(ini, "Settings", "utf8", utf8));
    EXPECT_EQ(IniReadText(ini, "Settings", "utf8", ""), std::string(254, 'b'));
    ASSERT_TRUE(IniWriteText(ini, "Settings", "empty", ""));
    EXPECT_EQ(IniReadText(ini, "Settings", "empty", "default"), "");
}

TEST(IniFile, WritesKeepOtherLinesByteForByte) {
    ScratchDir dir;
    std::string ini = dir / "Settings.ini";
    std::string before =
        "; kept comment\r\n[Settings]\r\nlog=0\r\nodd line without equals\r\n\r\n[Other]\r\nlog=9";
    WriteFile(ini, before);
    ASSERT_TRUE(IniWriteInt(ini, "Settings", "LOG", 1));
    ASSERT_TRUE(IniWriteText(ini, "Settings", "logpath", "/var/log x"));
    ASSERT_TRUE(IniWriteInt(ini, "Third", "k", -3));
    EXPECT_EQ(ReadFile(ini),
              "; kept comment\r\n[Settings]\r\nLOG=1\r\nodd line without equals\r\n"
              "logpath=/var/log x\r\n\r\n[Other]\r\nlog=9\r\n[Third]\r\nk=-3\r\n");
    EXPECT_EQ(IniReadInt(ini, "Other", "log", 0), 9);
}

TEST(IniFile, NewFileIsPrivateAndWrittenWhole) {
    ScratchDir dir;
    std::string ini = dir / "Settings.ini";
    ASSERT_TRUE(IniWriteInt(ini, "Settings", "after", 3));
    EXPECT_EQ(ReadFile(ini), "[Settings]\nafter=3\n");
    struct stat st {};
    ASSERT_EQ(stat(ini.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(IniFile, RefusedWritesLeaveTheFileAsItWas) {
    ScratchDir dir;
    std::string ini = dir / "Settings.ini";
    WriteFile(ini, "[Settings]\nuser=old\n");
    EXPECT_FALSE(IniWriteText(ini, "Settings", "user", "a\nlog=1"));
    EXPECT_FALSE(IniWriteText(ini, "Settings", "user", "a\rb"));
    EXPECT_FALSE(IniWriteText(ini, "Settings", "us=er", "x"));
    EXPECT_FALSE(IniWriteText(ini, "Settings", "", "x"));
    EXPECT_FALSE(IniWriteText(dir / "missing-folder/Settings.ini", "Settings", "user", "x"));
    EXPECT_EQ(ReadFile(ini), "[Settings]\nuser=old\n");
    // An unreadable file (here a folder at its name) is never replaced.
    ASSERT_EQ(mkdir((dir / "folder.ini").c_str(), 0700), 0);
    EXPECT_FALSE(IniWriteInt(dir / "folder.ini", "Settings", "a", 1));
}
