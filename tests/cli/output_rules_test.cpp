// Output paths, numbered names and the four rules for an output that exists.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "cli/options.h"
#include "cli/outputs.h"
#include "fake_backend.h"
#include "jobs/output_document.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

using namespace tess::cli;
using tess::jobs::JobOutputDocument;
using tess::jobs::JobRuleFromCli;
using tess::test::FakeBackend;
using tess::test::MinimalPdf;
using tess::test::ScratchDir;
using tess::test::Sha256;
using tess::test::WriteFile;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Writes the old output every rule is tried against.
std::string OldOutput(const ScratchDir& dir, const std::string& name = "a.pdf") {
    WriteFile(dir / name, MinimalPdf("old"));
    return Sha256(dir / name);
}

}  // namespace

TEST(FakeBackend, WritesACleanPdf) {
    std::string path = tess::test::TestPdfPath("cli_fake_backend");
    WriteFile(path, MinimalPdf("fixture"));
    EXPECT_TRUE(tess::test::PdfIsClean(path));
}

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

TEST(JobOutputDocumentCliRules, NewFileIsKeptOnlyWithAPage) {
    ScratchDir dir;
    FakeBackend backend;
    {
        JobOutputDocument out(backend, dir / "new/a.pdf", JobRuleFromCli(kCliNumberedName));
        ASSERT_TRUE(out.Open());
        // Written into a file without a name in the final name's folder: until
        // it is complete, nothing at all is there under any name.
        ASSERT_EQ(backend.created.size(), 1u);
        fs::path temporary = backend.created[0];
        EXPECT_EQ(fs::read_symlink(temporary).parent_path(), dir / "new");
        EXPECT_TRUE(Names(dir / "new").empty());
        out.CountPlacedPage();
        EXPECT_EQ(out.Finish(), dir / "new/a.pdf");
        EXPECT_EQ(Names(dir / "new"), std::vector<std::string>{"a.pdf"});
    }
    EXPECT_TRUE(tess::test::PdfIsClean(dir / "new/a.pdf"));
    {
        JobOutputDocument out(backend, dir / "b.pdf", JobRuleFromCli(kCliNumberedName));
        ASSERT_TRUE(out.Open());
        EXPECT_EQ(out.Finish(), "");  // no page placed
    }
    {
        JobOutputDocument out(backend, dir / "c.pdf", JobRuleFromCli(kCliNumberedName));
        ASSERT_TRUE(out.Open());
        out.CountPlacedPage();
    }  // left open: the destructor closes it
    backend.fail_close = true;
    {
        JobOutputDocument out(backend, dir / "d.pdf", JobRuleFromCli(kCliNumberedName));
        ASSERT_TRUE(out.Open());
        out.CountPlacedPage();
        EXPECT_EQ(out.Finish(), "");  // the file was not written whole
    }
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"c.pdf", "new"}));
}

TEST(JobOutputDocumentCliRules, NumberedNameTakesTheFirstFreeNumber) {
    ScratchDir dir;
    std::string old = OldOutput(dir);
    std::string old1 = OldOutput(dir, "a001.pdf");
    // A dangling link exists too: its target must not be created through it.
    fs::create_symlink(dir / "target.pdf", dir / "a002.pdf");
    FakeBackend backend;
    JobOutputDocument out(backend, dir / "a.pdf", JobRuleFromCli(kCliNumberedName));
    ASSERT_TRUE(out.Open());
    out.CountPlacedPage();
    EXPECT_EQ(out.Finish(), dir / "a003.pdf");
    EXPECT_EQ(Sha256(dir / "a.pdf"), old);
    EXPECT_EQ(Sha256(dir / "a001.pdf"), old1);
    EXPECT_FALSE(fs::exists(dir / "target.pdf"));
}

TEST(JobOutputDocumentCliRules, OverwriteReplacesOnlyWithACompleteNewFile) {
    ScratchDir dir;
    std::string old = OldOutput(dir);
    FakeBackend backend;
    {
        JobOutputDocument out(backend, dir / "a.pdf", JobRuleFromCli(kCliOverwrite));
        ASSERT_TRUE(out.Open());
        EXPECT_NE(backend.created.back(), dir / "a.pdf");  // written aside first
        EXPECT_EQ(Sha256(dir / "a.pdf"), old);
        EXPECT_EQ(out.Finish(), "");  // nothing placed
    }
    EXPECT_EQ(Sha256(dir / "a.pdf"), old);
    backend.fail_close = true;
    {
        JobOutputDocument out(backend, dir / "a.pdf", JobRuleFromCli(kCliOverwrite));
        ASSERT_TRUE(out.Open());
        out.CountPlacedPage();
        EXPECT_EQ(out.Finish(), "");
    }
    EXPECT_EQ(Sha256(dir / "a.pdf"), old);
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"a.pdf"});  // no temporary left
    backend.fail_close = false;
    {
        JobOutputDocument out(backend, dir / "a.pdf", JobRuleFromCli(kCliOverwrite));
        ASSERT_TRUE(out.Open());
        out.CountPlacedPage();
        EXPECT_EQ(out.Finish(), dir / "a.pdf");
    }
    EXPECT_NE(Sha256(dir / "a.pdf"), old);
    EXPECT_TRUE(tess::test::PdfIsClean(dir / "a.pdf"));
    struct stat st {};
    ASSERT_EQ(stat((dir / "a.pdf").c_str(), &st), 0);
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"a.pdf"});
}

TEST(JobOutputDocumentCliRules, AppendAndSkip) {
    ScratchDir dir;
    std::string old = OldOutput(dir);
    FakeBackend backend;
    {
        JobOutputDocument out(backend, dir / "a.pdf", JobRuleFromCli(kCliAppend));
        EXPECT_FALSE(out.Refused());
        ASSERT_TRUE(out.Open());
        EXPECT_EQ(backend.appended, std::vector<std::string>{dir / "a.pdf"});
        out.CountPlacedPage();
        EXPECT_EQ(out.Finish(), dir / "a.pdf");
    }
    {
        // An append that placed no page writes nothing.
        JobOutputDocument out(backend, dir / "a.pdf", JobRuleFromCli(kCliAppend));
        ASSERT_TRUE(out.Open());
        EXPECT_EQ(out.Finish(), "");
        EXPECT_FALSE(out.write_failed());
    }
    {
        JobOutputDocument out(backend, dir / "a.pdf", JobRuleFromCli(kCliSkip));
        EXPECT_TRUE(out.Refused());
        EXPECT_FALSE(out.Open());
    }
    EXPECT_EQ(Sha256(dir / "a.pdf"), old);
    EXPECT_EQ(backend.created.size(), 0u);
    backend.fail_create = true;  // an append the reader refuses
    JobOutputDocument out(backend, dir / "a.pdf", JobRuleFromCli(kCliAppend));
    EXPECT_FALSE(out.Open());
    EXPECT_EQ(Sha256(dir / "a.pdf"), old);
}

TEST(JobOutputDocumentCliRules, FoldersFifosAndLinksAreNeverOpened) {
    ScratchDir dir;
    fs::create_directory(dir / "folder.pdf");
    ASSERT_EQ(mkfifo((dir / "fifo.pdf").c_str(), 0600), 0);
    fs::create_symlink(dir / "missing.pdf", dir / "dangling.pdf");
    FakeBackend backend;
    for (int rule : {kCliNumberedName, kCliOverwrite, kCliAppend, kCliSkip}) {
        SCOPED_TRACE(rule);
        JobOutputDocument out(backend, dir / "folder.pdf", JobRuleFromCli(rule));
        EXPECT_TRUE(out.Refused());
        EXPECT_FALSE(out.Open());
    }
    for (const char* name : {"fifo.pdf", "dangling.pdf"}) {
        SCOPED_TRACE(name);
        JobOutputDocument append(backend, dir / name, JobRuleFromCli(kCliAppend));
        EXPECT_TRUE(append.Refused());
        EXPECT_FALSE(append.Open());
        JobOutputDocument skip(backend, dir / name, JobRuleFromCli(kCliSkip));
        EXPECT_FALSE(skip.Open());
    }
    EXPECT_TRUE(backend.appended.empty());
    EXPECT_TRUE(backend.created.empty());
    EXPECT_FALSE(fs::exists(dir / "missing.pdf"));
}

TEST(JobOutputDocumentCliRules, AFailedCreateLeavesNoClaimedName) {
    ScratchDir dir;
    FakeBackend backend;
    backend.fail_create = true;
    JobOutputDocument out(backend, dir / "a.pdf", JobRuleFromCli(kCliNumberedName));
    EXPECT_FALSE(out.Open());
    EXPECT_FALSE(out.Open());  // not tried again
    EXPECT_EQ(backend.created.size(), 1u);
    EXPECT_TRUE(Names(dir.path()).empty());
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

TEST(JobOutputDocumentCliRules, OverwriteWorksForTheLongestFileName) {
    // A 255-byte output name leaves no room to build a temporary name from it.
    ScratchDir dir;
    const std::string name = std::string(251, 'n') + ".pdf";
    std::string old = OldOutput(dir, name);
    FakeBackend backend;
    JobOutputDocument out(backend, dir / name, JobRuleFromCli(kCliOverwrite));
    ASSERT_TRUE(out.Open());
    out.CountPlacedPage();
    EXPECT_EQ(out.Finish(), dir / name);
    EXPECT_NE(Sha256(dir / name), old);
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{name});
}

TEST(JobOutputDocumentCliRules, ANameTakenWhileWritingIsNeverReplaced) {
    struct Row {
        const char* name;
        bool old;               // a.pdf exists before the run
        const char* taken;      // made by someone else while the document is written
        const char* predicted;  // the name the document has while it is written
        const char* kept;       // the name it gets
    };
    const Row rows[] = {
        {"free name taken meanwhile", false, "a.pdf", "a.pdf", "a001.pdf"},
        {"numbered name taken meanwhile", true, "a001.pdf", "a001.pdf", "a002.pdf"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchDir dir;
        if (row.old) OldOutput(dir);
        FakeBackend backend;
        JobOutputDocument out(backend, dir / "a.pdf", JobRuleFromCli(kCliNumberedName));
        ASSERT_TRUE(out.Open());
        EXPECT_EQ(out.final_path(), dir / row.predicted);
        std::string other = OldOutput(dir, row.taken);
        out.CountPlacedPage();
        EXPECT_EQ(out.Finish(), dir / row.kept);
        EXPECT_EQ(Sha256(dir / row.taken), other);
        EXPECT_TRUE(tess::test::PdfIsClean(dir / row.kept));
    }
}
