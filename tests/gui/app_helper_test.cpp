#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "gui/logic/app_helper.h"
#include "support/run_command.h"

using tess::gui::CAppHelper;
using tess::test::ScratchDir;

TEST(AppHelper, CreateFolderPathMakesOnlyWhatIsFollowedByASlash) {
    ScratchDir dir;
    EXPECT_TRUE(CAppHelper::CreateFolderPath(dir / "out/x/y"));
    EXPECT_EQ(CAppHelper::FolderExists(dir / "out"), 1);
    EXPECT_EQ(CAppHelper::FolderExists(dir / "out/x"), 1);
    EXPECT_EQ(CAppHelper::FolderExists(dir / "out/x/y"), 0);
    EXPECT_TRUE(CAppHelper::CreateFolderPath(dir / "out/x/y/"));
    EXPECT_EQ(CAppHelper::FolderExists(dir / "out/x/y"), 1);
    EXPECT_TRUE(CAppHelper::CreateFolderPath(""));
}

TEST(AppHelper, ExistenceTestsNeverTakeAnOddEntryForAFreeName) {
    ScratchDir dir;
    std::string file = dir / "file.pdf", folder = dir / "folder.pdf", fifo = dir / "fifo.pdf",
                locked = dir / "locked.pdf", dangling = dir / "dangling.pdf";
    tess::test::WriteFile(file, "x");
    tess::test::WriteFile(locked, "x");
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // opening it to test would hang
    ASSERT_EQ(symlink((dir / "nowhere").c_str(), dangling.c_str()), 0);
    struct Case {
        std::string path;
        int check_access, file_exists, folder_exists;
    } cases[] = {
        {file, 0, 1, 0}, {locked, 0, 1, 0},   {folder, 0, 0, 1},
        {fifo, 0, 0, 0}, {dangling, 0, 0, 0}, {dir / "free.pdf", -1, 0, 0},
        {"", -1, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CAppHelper::CheckAccess(c.path), c.check_access) << c.path;
        EXPECT_EQ(CAppHelper::FileExists(c.path), c.file_exists) << c.path;
        EXPECT_EQ(CAppHelper::FolderExists(c.path), c.folder_exists) << c.path;
    }
}

TEST(AppHelper, DefaultFoldersLieInTheHomeFolder) {
    std::string saved = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(CAppHelper::HomeFolder(), "/home/someone/");
    EXPECT_EQ(CAppHelper::DefaultOutputFolder(), "/home/someone/Kestrune/Tessaline Converter/");
    setenv("HOME", saved.c_str(), 1);
}

TEST(AppHelper, ProgramFilePathIsBesideTheProgram) {
    std::string help = CAppHelper::ProgramFilePath("help.html");
    EXPECT_EQ(help.front(), '/');
    EXPECT_EQ(help.substr(help.size() - 10), "/help.html");
    EXPECT_EQ(CAppHelper::ProgramFilePath("").back(), '/');
}
