// One output PDF: the rules for an output that already exists, numbered names,
// and a file that is only left behind whole and with a page.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "api/conv.h"
#include "jobs/api_backend.h"
#include "jobs/fake_document_backend.h"
#include "jobs/output_document.h"
#include "support/file_locks.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

namespace tess::jobs {
namespace {

using test::FakeBackend;
using test::FolderNames;
using test::MinimalPdf;
using test::ScratchDir;
using test::Sha256;
using test::WriteFile;
namespace fs = std::filesystem;

// Writes the old output every rule is tried against.
std::string OldOutput(const ScratchDir& dir, const std::string& name = "a.pdf") {
    WriteFile(dir / name, MinimalPdf("old"));
    return Sha256(dir / name);
}

TEST(FakeBackend, WritesACleanPdf) {
    std::string path = test::TestPdfPath("cli_fake_backend");
    WriteFile(path, MinimalPdf("fixture"));
    EXPECT_TRUE(test::PdfIsClean(path));
}

TEST(JobNumberedName, ThreeDigitsOrMore) {
    EXPECT_EQ(JobNumberedName("/o/a.pdf", 1), "/o/a001.pdf");
    EXPECT_EQ(JobNumberedName("/o/a.b.PDF", 42), "/o/a.b042.PDF");
    EXPECT_EQ(JobNumberedName("/o/a.pdf", 1000), "/o/a1000.pdf");
}

TEST(JobOutputDocument, NewFileIsKeptOnlyWithAPage) {
    ScratchDir dir;
    FakeBackend backend;
    {
        JobOutputDocument out(backend, dir / "new/a.pdf", JobExistingRule::kNumbered);
        ASSERT_TRUE(out.Open());
        // Written into a file without a name in the final name's folder: until
        // it is complete, nothing at all is there under any name.
        ASSERT_EQ(backend.created.size(), 1u);
        fs::path temporary = backend.created[0];
        EXPECT_EQ(fs::read_symlink(temporary).parent_path(), dir / "new");
        EXPECT_TRUE(FolderNames(dir / "new").empty());
        out.CountPlacedPage();
        EXPECT_EQ(out.Finish(), dir / "new/a.pdf");
        EXPECT_EQ(FolderNames(dir / "new"), std::vector<std::string>{"a.pdf"});
    }
    EXPECT_TRUE(test::PdfIsClean(dir / "new/a.pdf"));
    {
        JobOutputDocument out(backend, dir / "b.pdf", JobExistingRule::kNumbered);
        ASSERT_TRUE(out.Open());
        EXPECT_EQ(out.Finish(), "");  // no page placed
    }
    {
        JobOutputDocument out(backend, dir / "c.pdf", JobExistingRule::kNumbered);
        ASSERT_TRUE(out.Open());
        out.CountPlacedPage();
    }  // left open: the destructor closes it
    backend.fail_close = true;
    {
        JobOutputDocument out(backend, dir / "d.pdf", JobExistingRule::kNumbered);
        ASSERT_TRUE(out.Open());
        out.CountPlacedPage();
        EXPECT_EQ(out.Finish(), "");  // the file was not written whole
    }
    EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{"c.pdf", "new"}));
}

TEST(JobOutputDocument, NumberedNameTakesTheFirstFreeNumber) {
    ScratchDir dir;
    std::string old = OldOutput(dir);
    std::string old1 = OldOutput(dir, "a001.pdf");
    // A dangling link exists too: its target must not be created through it.
    fs::create_symlink(dir / "target.pdf", dir / "a002.pdf");
    FakeBackend backend;
    JobOutputDocument out(backend, dir / "a.pdf", JobExistingRule::kNumbered);
    ASSERT_TRUE(out.Open());
    out.CountPlacedPage();
    EXPECT_EQ(out.Finish(), dir / "a003.pdf");
    EXPECT_EQ(Sha256(dir / "a.pdf"), old);
    EXPECT_EQ(Sha256(dir / "a001.pdf"), old1);
    EXPECT_FALSE(fs::exists(dir / "target.pdf"));
}

TEST(JobOutputDocument, OverwriteReplacesOnlyWithACompleteNewFile) {
    ScratchDir dir;
    std::string old = OldOutput(dir);
    FakeBackend backend;
    {
        JobOutputDocument out(backend, dir / "a.pdf", JobExistingRule::kOverwrite);
        ASSERT_TRUE(out.Open());
        EXPECT_NE(backend.created.back(), dir / "a.pdf");  // written aside first
        EXPECT_EQ(Sha256(dir / "a.pdf"), old);
        EXPECT_EQ(out.Finish(), "");  // nothing placed
    }
    EXPECT_EQ(Sha256(dir / "a.pdf"), old);
    backend.fail_close = true;
    {
        JobOutputDocument out(backend, dir / "a.pdf", JobExistingRule::kOverwrite);
        ASSERT_TRUE(out.Open());
        out.CountPlacedPage();
        EXPECT_EQ(out.Finish(), "");
    }
    EXPECT_EQ(Sha256(dir / "a.pdf"), old);
    EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"a.pdf"});  // no temporary left
    backend.fail_close = false;
    {
        JobOutputDocument out(backend, dir / "a.pdf", JobExistingRule::kOverwrite);
        ASSERT_TRUE(out.Open());
        out.CountPlacedPage();
        EXPECT_EQ(out.Finish(), dir / "a.pdf");
    }
    EXPECT_NE(Sha256(dir / "a.pdf"), old);
    EXPECT_TRUE(test::PdfIsClean(dir / "a.pdf"));
    struct stat st {};
    ASSERT_EQ(stat((dir / "a.pdf").c_str(), &st), 0);
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"a.pdf"});
}

TEST(JobOutputDocument, AppendAndSkip) {
    ScratchDir dir;
    std::string old = OldOutput(dir);
    FakeBackend backend;
    {
        JobOutputDocument out(backend, dir / "a.pdf", JobExistingRule::kAppend);
        EXPECT_FALSE(out.Refused());
        ASSERT_TRUE(out.Open());
        EXPECT_EQ(backend.appended, std::vector<std::string>{dir / "a.pdf"});
        out.CountPlacedPage();
        EXPECT_EQ(out.Finish(), dir / "a.pdf");
    }
    {
        // An append that placed no page writes nothing.
        JobOutputDocument out(backend, dir / "a.pdf", JobExistingRule::kAppend);
        ASSERT_TRUE(out.Open());
        EXPECT_EQ(out.Finish(), "");
        EXPECT_FALSE(out.write_failed());
    }
    {
        JobOutputDocument out(backend, dir / "a.pdf", JobExistingRule::kSkip);
        EXPECT_TRUE(out.Refused());
        EXPECT_FALSE(out.Open());
    }
    EXPECT_EQ(Sha256(dir / "a.pdf"), old);
    EXPECT_EQ(backend.created.size(), 0u);
    backend.fail_create = true;  // an append the reader refuses
    JobOutputDocument out(backend, dir / "a.pdf", JobExistingRule::kAppend);
    EXPECT_FALSE(out.Open());
    EXPECT_EQ(Sha256(dir / "a.pdf"), old);
}

// A real append keeps its turn on the file until what goes with it is kept: no
// other run may write the file while a termination signal could still cut the
// append back. Then the turn is given up.
TEST(JobOutputDocument, AnAppendKeepsItsTurnOnTheFileUntilItIsKept) {
    ScratchDir dir;
    OldOutput(dir);
    const std::string pdf = dir / "a.pdf";
    JobApiBackend backend({});
    JobOutputDocument out(backend, pdf, JobExistingRule::kAppend);
    ASSERT_TRUE(out.Open());
    EXPECT_FALSE(test::LockIsFree(pdf));
    ASSERT_EQ(ConvSetParam(out.handle(), CONV_PAGE, 200, 200, nullptr, nullptr), 1);
    out.CountPlacedPage();
    bool free_when_kept = true;
    EXPECT_EQ(out.Finish([&](const std::string&) { free_when_kept = test::LockIsFree(pdf); }), pdf);
    EXPECT_FALSE(free_when_kept);
    EXPECT_TRUE(test::LockIsFree(pdf));
    EXPECT_TRUE(test::KeptPdfIsWhole(test::ReadFile(pdf), "jobs-append-kept-in-its-turn", 2));
}

TEST(JobOutputDocument, FoldersFifosAndLinksAreNeverOpened) {
    ScratchDir dir;
    fs::create_directory(dir / "folder.pdf");
    ASSERT_EQ(mkfifo((dir / "fifo.pdf").c_str(), 0600), 0);
    fs::create_symlink(dir / "missing.pdf", dir / "dangling.pdf");
    FakeBackend backend;
    for (JobExistingRule rule : {JobExistingRule::kNumbered, JobExistingRule::kOverwrite,
                                 JobExistingRule::kAppend, JobExistingRule::kSkip}) {
        SCOPED_TRACE(static_cast<int>(rule));
        JobOutputDocument out(backend, dir / "folder.pdf", rule);
        EXPECT_TRUE(out.Refused());
        EXPECT_FALSE(out.Open());
    }
    for (const char* name : {"fifo.pdf", "dangling.pdf"}) {
        SCOPED_TRACE(name);
        JobOutputDocument append(backend, dir / name, JobExistingRule::kAppend);
        EXPECT_TRUE(append.Refused());
        EXPECT_FALSE(append.Open());
        JobOutputDocument skip(backend, dir / name, JobExistingRule::kSkip);
        EXPECT_FALSE(skip.Open());
    }
    EXPECT_TRUE(backend.appended.empty());
    EXPECT_TRUE(backend.created.empty());
    EXPECT_FALSE(fs::exists(dir / "missing.pdf"));
}

TEST(JobOutputDocument, AFailedCreateLeavesNoClaimedName) {
    ScratchDir dir;
    FakeBackend backend;
    backend.fail_create = true;
    JobOutputDocument out(backend, dir / "a.pdf", JobExistingRule::kNumbered);
    EXPECT_FALSE(out.Open());
    EXPECT_FALSE(out.Open());  // not tried again
    EXPECT_EQ(backend.created.size(), 1u);
    EXPECT_TRUE(FolderNames(dir.path()).empty());
}

TEST(JobOutputDocument, OverwriteWorksForTheLongestFileName) {
    // A 255-byte output name leaves no room to build a temporary name from it.
    ScratchDir dir;
    const std::string name = std::string(251, 'n') + ".pdf";
    std::string old = OldOutput(dir, name);
    FakeBackend backend;
    JobOutputDocument out(backend, dir / name, JobExistingRule::kOverwrite);
    ASSERT_TRUE(out.Open());
    out.CountPlacedPage();
    EXPECT_EQ(out.Finish(), dir / name);
    EXPECT_NE(Sha256(dir / name), old);
    EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{name});
}

TEST(JobOutputDocument, ANameTakenWhileWritingIsNeverReplaced) {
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
        JobOutputDocument out(backend, dir / "a.pdf", JobExistingRule::kNumbered);
        ASSERT_TRUE(out.Open());
        EXPECT_EQ(out.final_path(), dir / row.predicted);
        std::string other = OldOutput(dir, row.taken);
        out.CountPlacedPage();
        EXPECT_EQ(out.Finish(), dir / row.kept);
        EXPECT_EQ(Sha256(dir / row.taken), other);
        EXPECT_TRUE(test::PdfIsClean(dir / row.kept));
    }
}

}  // namespace
}  // namespace tess::jobs
