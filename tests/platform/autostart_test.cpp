#include "platform/autostart.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/no_replace_move.h"
#include "support/run_command.h"

using namespace tess::platform;
using tess::test::ReadFile;
using tess::test::ScratchDir;
using tess::test::WriteFile;

TEST(Autostart, EntryPathFollowsTheConfigFolder) {
    struct Case {
        const char* config;
        const char* home;
        const char* path;
    } cases[] = {
        {"/cfg", "/home/u", "/cfg/autostart/tessaline.desktop"},
        {"/cfg/", "/home/u", "/cfg/autostart/tessaline.desktop"},
        {nullptr, "/home/u", "/home/u/.config/autostart/tessaline.desktop"},
        {"", "/home/u", "/home/u/.config/autostart/tessaline.desktop"},
        // A relative value is not a folder the session would look in.
        {"rel", "/home/u/", "/home/u/.config/autostart/tessaline.desktop"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutostartEntryPath(c.config, c.home), c.path) << (c.config ? c.config : "null");
}

TEST(Autostart, ExecArgumentIsQuotedOnlyWhenItMustBe) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"/usr/bin/tessaline", "/usr/bin/tessaline"},
        {"/opt/my apps/tessaline", "\"/opt/my apps/tessaline\""},
        {"/opt/a\"b$c`d\\e/t", "\"/opt/a\\\"b\\$c\\`d\\\\e/t\""},
        {"/opt/100%/t", "/opt/100%%/t"},
        {"/opt/it's/t", "\"/opt/it's/t\""},
    };
    for (const Case& c : cases) EXPECT_EQ(QuoteExecArgument(c.in), c.out) << c.in;
}

TEST(Autostart, EntryIsWrittenByteForByteAndRemoved) {
    ScratchDir dir;
    std::string entry = AutostartEntryPath((dir / "config").c_str(), "/nonexistent");
    // A backslash is doubled once for the quotes and once more for the string
    // value, so a reader of the format gets the path back as it stands.
    ASSERT_TRUE(WriteAutostartEntry(entry, "/opt/My Tools\\x/tessaline"));
    EXPECT_EQ(ReadFile(entry),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Version=1.5\n"
              "Name=Tessaline Converter\n"
              "Exec=\"/opt/My Tools\\\\\\\\x/tessaline\"\n");
    EXPECT_FALSE(PathExists(entry + ".new"));
    // Writing again replaces the entry in place.
    ASSERT_TRUE(WriteAutostartEntry(entry, "/usr/bin/tessaline"));
    EXPECT_EQ(ReadFile(entry).substr(ReadFile(entry).find("Exec=")), "Exec=/usr/bin/tessaline\n");
    EXPECT_TRUE(RemoveAutostartEntry(entry));
    EXPECT_FALSE(PathExists(entry));
    EXPECT_TRUE(RemoveAutostartEntry(entry));  // nothing there is fine
}

TEST(Autostart, PathThatIsNotUtf8IsRefused) {
    ScratchDir dir;
    std::string entry = dir / "autostart/tessaline.desktop";
    EXPECT_FALSE(WriteAutostartEntry(entry, "/opt/\xff\xfe/tessaline"));
    EXPECT_FALSE(PathExists(entry));
    EXPECT_EQ(
        AutostartEntryText("/opt/\xc3\xa9t\xc3\xa9/t").find("Exec=/opt/\xc3\xa9t\xc3\xa9/t\n") !=
            std::string::npos,
        true);
}

TEST(MoveWithoutReplace, NeverReplacesAnExistingFile) {
    ScratchDir dir;
    WriteFile(dir / "a", "source");
    WriteFile(dir / "b", "kept");
    EXPECT_EQ(MoveWithoutReplace(dir / "a", dir / "b"), MoveResult::kTargetExists);
    EXPECT_EQ(ReadFile(dir / "a"), "source");
    EXPECT_EQ(ReadFile(dir / "b"), "kept");
    EXPECT_EQ(MoveWithoutReplace(dir / "a", dir / "c"), MoveResult::kMoved);
    EXPECT_FALSE(PathExists(dir / "a"));
    EXPECT_EQ(ReadFile(dir / "c"), "source");
    EXPECT_EQ(MoveWithoutReplace(dir / "a", dir / "d"), MoveResult::kFailed);
}
