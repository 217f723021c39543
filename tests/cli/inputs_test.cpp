// Input discovery on scratch folder trees.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "cli/inputs.h"
#include "support/run_command.h"

using tess::cli::CliExpandInput;
using tess::cli::CliInput;
using tess::cli::CliMatchesInputFilter;
using tess::test::ScratchDir;
using tess::test::WriteFile;

namespace {

constexpr const char* kBirch = ".tif.tiff.bmp";

std::vector<std::string> Paths(const std::vector<CliInput>& inputs, const std::string& base) {
    std::vector<std::string> out;
    for (const auto& in : inputs) out.push_back(in.path.substr(base.size() + 1));
    return out;
}

// A tree with everything a folder walk must tell apart:
//   in/ a.tif b.TIFF c.bmp d.jpg README link.tif -> a.tif, dangling.tif -> nothing,
//       fifo.tif (FIFO), x.tif/ (a folder) with inner.tif, sub/ e.tif and deeper/f.bmp,
//       loop -> . (a link to a folder), outside -> another folder with z.tif
void MakeTree(const ScratchDir& dir) {
    namespace fs = std::filesystem;
    fs::create_directories(dir / "in/sub/deeper");
    fs::create_directories(dir / "in/x.tif");
    fs::create_directories(dir / "elsewhere");
    for (const char* f :
         {"in/a.tif", "in/b.TIFF", "in/c.bmp", "in/d.jpg", "in/README", "in/x.tif/inner.tif",
          "in/sub/e.tif", "in/sub/deeper/f.bmp", "elsewhere/z.tif"})
        WriteFile(dir / f, "x");
    fs::create_symlink("a.tif", dir / "in/link.tif");
    fs::create_symlink("missing.tif", dir / "in/dangling.tif");
    fs::create_directory_symlink(".", dir / "in/loop");
    fs::create_directory_symlink(dir / "elsewhere", dir / "in/outside");
    ASSERT_EQ(mkfifo((dir / "in/fifo.tif").c_str(), 0600), 0);
}

}  // namespace

TEST(CliMatchesInputFilter, WholeExtensionOfTheEditionListWithoutCase) {
    struct Row {
        const char* path;
        const char* extensions;
        int accepted;
    };
    const Row rows[] = {
        {"/s/a.tif", kBirch, 1},
        {"/s/a.TIF", kBirch, 1},
        {"/s/a.tiff", kBirch, 1},
        {"/s/a.Bmp", kBirch, 1},
        {"/s/a.jpg", kBirch, 0},
        {"/s/a.tif.jpg", kBirch, 0},
        {"/s/README", kBirch, 0},
        {"/s/a.", kBirch, 0},
        {"/s/a.ti", kBirch, 0},
        {"/s/a.iff", kBirch, 0},
        {"/s/a.tiffx", kBirch, 0},
        {"/s/a.tif.", kBirch, 0},
        {"/s/.tif", kBirch, 1},
        {"/s/a.TIFF", kBirch, 1},
        {"/s/a.jp", ".jpg.jpeg.bmp.jp2.jpc", 0},
        {"/s/a.JPC", ".jpg.jpeg.bmp.jp2.jpc", 1},
        {"/s.tif/readme.txt", kBirch, 0},
        {"/s/a.pdf", kBirch, 0},
        {"/s/a.jpeg", ".jpg.jpeg.bmp.jp2.jpc", 1},
        {"/s/a.tif", ".jpg.jpeg.bmp.jp2.jpc", 0},
        {"/s/a.tif", "", 0},
        {"/s/README", "", 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CliMatchesInputFilter(row.path, row.extensions), row.accepted)
            << row.path << " in '" << row.extensions << "'";
}

TEST(CliExpandInput, FolderTakesRegularFilesSortedByName) {
    ScratchDir dir;
    MakeTree(dir);
    std::vector<CliInput> inputs;
    CliExpandInput(dir / "in", false, kBirch, inputs);
    // Not the folder x.tif, the FIFO, the dangling link, d.jpg or anything below.
    EXPECT_EQ(Paths(inputs, dir.path()),
              (std::vector<std::string>{"in/a.tif", "in/b.TIFF", "in/c.bmp", "in/link.tif"}));
    for (const auto& in : inputs) EXPECT_EQ(in.root, dir / "in/");
}

TEST(CliExpandInput, TreeListsFilesBeforeSubfoldersAndFollowsNoFolderLinks) {
    ScratchDir dir;
    MakeTree(dir);
    std::vector<CliInput> inputs;
    CliExpandInput(dir / "in/", true, kBirch, inputs);
    EXPECT_EQ(
        Paths(inputs, dir.path()),
        (std::vector<std::string>{"in/a.tif", "in/b.TIFF", "in/c.bmp", "in/link.tif",
                                  "in/sub/e.tif", "in/sub/deeper/f.bmp", "in/x.tif/inner.tif"}));
    for (const auto& in : inputs) EXPECT_EQ(in.root, dir / "in/");
}

TEST(CliExpandInput, NamedFiles) {
    ScratchDir dir;
    MakeTree(dir);
    std::vector<CliInput> inputs;
    CliExpandInput(dir / "in/a.tif", false, kBirch, inputs);
    CliExpandInput(dir / "in/a.tif", false, kBirch, inputs);  // duplicates are kept
    CliExpandInput(dir / "in/link.tif", false, kBirch, inputs);
    CliExpandInput(dir / "in/fifo.tif", false, kBirch, inputs);  // never opened
    CliExpandInput(dir / "in/d.jpg", false, kBirch, inputs);
    CliExpandInput(dir / "in/none.tif", false, kBirch, inputs);
    CliExpandInput(dir / "in/dangling.tif", false, kBirch, inputs);
    ASSERT_EQ(Paths(inputs, dir.path()),
              (std::vector<std::string>{"in/a.tif", "in/a.tif", "in/link.tif"}));
    for (const auto& in : inputs) EXPECT_EQ(in.root, "");
}

TEST(CliExpandInput, AFolderNamedLikeAnImageIsScannedNotTaken) {
    ScratchDir dir;
    MakeTree(dir);
    std::vector<CliInput> inputs;
    CliExpandInput(dir / "in/x.tif", false, kBirch, inputs);
    ASSERT_EQ(Paths(inputs, dir.path()), std::vector<std::string>{"in/x.tif/inner.tif"});
    EXPECT_EQ(inputs[0].root, dir / "in/x.tif/");
}

TEST(CliExpandInput, RelativeValuesBecomeAbsolute) {
    ScratchDir dir;
    MakeTree(dir);
    std::string old = std::filesystem::current_path();
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    std::vector<CliInput> inputs;
    CliExpandInput("in/sub", false, kBirch, inputs);
    CliExpandInput("in/c.bmp", false, kBirch, inputs);
    ASSERT_EQ(chdir(old.c_str()), 0);
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0].path, dir.path() + "/in/sub/e.tif");
    EXPECT_EQ(inputs[0].root, dir.path() + "/in/sub/");
    EXPECT_EQ(inputs[1].path, dir.path() + "/in/c.bmp");
}

TEST(CliExpandInput, UnreadableFilesStayInputsSoTheirFailureIsReported) {
    ScratchDir dir;
    WriteFile(dir / "locked.tif", "x");
    ASSERT_EQ(chmod((dir / "locked.tif").c_str(), 0), 0);
    std::vector<CliInput> inputs;
    CliExpandInput(dir.path(), false, kBirch, inputs);
    CliExpandInput(dir / "locked.tif", false, kBirch, inputs);
    EXPECT_EQ(inputs.size(), 2u);
}

TEST(CliExpandInput, AnEditionWithoutExtensionsTakesNothing) {
    ScratchDir dir;
    MakeTree(dir);
    std::vector<CliInput> inputs;
    CliExpandInput(dir / "in", true, "", inputs);
    CliExpandInput(dir / "in/a.tif", true, "", inputs);
    EXPECT_TRUE(inputs.empty());
}
