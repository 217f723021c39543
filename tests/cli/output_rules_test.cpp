// Output paths: the -o modes and where each input's PDF goes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "cli/outputs.h"
#include "support/run_command.h"

using namespace tess::cli;
using tess::test::ScratchDir;
using tess::test::WriteFile;
namespace fs = std::filesystem;

TEST(CliCheckOutputPath, ModesAndFolders) {
    ScratchDir dir;
    WriteFile(dir / "file", "x");

    std::string empty;
    EXPECT_EQ(CliCheckOutputPath(empty), kCliOutputBesideInput);

    std::string one = dir / "a/b/All.PDF";
    EXPECT_EQ(CliCheckOutputPath(one), kCliOutputOnePdf);
    EXPECT_EQ(one, dir / "a/b/All.PDF");
    EXPECT_TRUE(fs::is_directory(dir / "a/b"));
    EXPECT_FALSE(fs::exists(one));

    std::string folder = dir / "out/x";
    EXPECT_EQ(CliCheckOutputPath(folder), kCliOutputFolder);
    EXPECT_EQ(folder, dir / "out/x/");
    EXPECT_TRUE(fs::is_directory(dir / "out/x"));

    // Folders that cannot be created: below a regular file, or the file itself.
    for (std::string bad : {dir / "file/x.pdf", dir / "file", dir / "file/sub/"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(CliCheckOutputPath(bad), kCliOutputInvalid);
    }
}

TEST(CliCheckOutputPath, RelativePathsAreMadeAbsolute) {
    ScratchDir dir;
    std::string old = fs::current_path();
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    std::string one = "out.pdf";
    std::string folder = "pdfs";
    int one_mode = CliCheckOutputPath(one);
    int folder_mode = CliCheckOutputPath(folder);
    ASSERT_EQ(chdir(old.c_str()), 0);
    EXPECT_EQ(one_mode, kCliOutputOnePdf);
    EXPECT_EQ(one, dir / "out.pdf");
    EXPECT_EQ(folder_mode, kCliOutputFolder);
    EXPECT_EQ(folder, dir / "pdfs/");
}

TEST(CliOutputPathFor, Table) {
    struct Row {
        CliInput input;
        int mode;
        bool subfolders, mirror;
        std::string expected;
    };
    const Row rows[] = {
        {{"/in/x/a.tif", "/in/"}, kCliOutputBesideInput, false, false, "/in/x/a.pdf"},
        {{"/in/x/a.b.tiff", ""}, kCliOutputBesideInput, false, false, "/in/x/a.b.pdf"},
        {{"/in/README", "/in/"}, kCliOutputBesideInput, false, false, "/in/README.pdf"},
        {{"/in/.tif", "/in/"}, kCliOutputBesideInput, false, false, "/in/.tif.pdf"},
        {{"/in/x/y/a.tif", "/in/"}, kCliOutputFolder, false, false, "/out/a.pdf"},
        {{"/in/x/y/a.tif", "/in/"}, kCliOutputFolder, true, false, "/out/a.pdf"},
        {{"/in/x/y/a.tif", "/in/"}, kCliOutputFolder, false, true, "/out/a.pdf"},
        {{"/in/x/y/a.tif", "/in/"}, kCliOutputFolder, true, true, "/out/x/y/a.pdf"},
        {{"/in/x/y/a.tif", ""}, kCliOutputFolder, true, true, "/out/a.pdf"},
        // Only the leading root is replaced, not a later folder of the same text.
        {{"/d/x/d/a.tif", "/d/"}, kCliOutputFolder, true, true, "/out/x/d/a.pdf"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(CliOutputPathFor(row.input, row.mode, "/out/", row.subfolders, row.mirror),
                  row.expected)
            << row.input.path;
    }
}

TEST(CliCheckOutputPath, InvalidWhenTheCurrentFolderIsGone) {
    ScratchDir dir;
    fs::create_directory(dir / "gone");
    std::string old = fs::current_path();
    ASSERT_EQ(chdir((dir / "gone").c_str()), 0);
    ASSERT_EQ(rmdir((dir / "gone").c_str()), 0);
    std::string relative = "out.pdf";
    std::string absolute = dir / "abs.pdf";
    int relative_mode = CliCheckOutputPath(relative);
    int absolute_mode = CliCheckOutputPath(absolute);
    ASSERT_EQ(chdir(old.c_str()), 0);
    EXPECT_EQ(relative_mode, kCliOutputInvalid);
    EXPECT_EQ(absolute_mode, kCliOutputOnePdf);
}
