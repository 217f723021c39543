// Documents that write one existing PDF: two of one process, and documents of two
// processes. Another process's update is waited for, and the waiting one reads
// the file as that update left it; within one process, and in a process that
// already writes another file, the open is refused at once with the reason, as
// waiting there could never end. The file stays whole either way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

#include "api/conv.h"
#include "support/file_locks.h"
#include "support/hand_pdf.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

using tess::test::KeptPdfIsWhole;
using tess::test::ReadFile;
using tess::test::ScratchDir;
using tess::test::Sha256;
using tess::test::WriteFile;
namespace fs = std::filesystem;

namespace {

constexpr const char* kOtherRunWhileWriting =
    "in use: another run is writing it, and this program holds another file it writes, so it "
    "does not wait";

// Adds `pages` pages of 200 x 200 points to an open document and closes it.
void AddPagesAndClose(int handle, int pages) {
    for (int i = 0; i < pages; ++i)
        ASSERT_EQ(ConvSetParam(handle, CONV_PAGE, 200, 200, nullptr, nullptr), 1);
    ASSERT_EQ(ConvCloseDocument(handle), 1);
}

// A process of its own that opens `path` to append one page and closes it only
// once told to through Release(): another run writing the file meanwhile.
class OtherProcessAppending {
  public:
    explicit OtherProcessAppending(const std::string& path) {
        int opened[2], release[2];
        if (pipe(opened) != 0 || pipe(release) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(opened[0]);
            close(release[1]);
            const int h = ConvOpenDocumentForAppend(path.c_str());
            const char ok = h > 0 && ConvSetParam(h, CONV_PAGE, 100, 100, nullptr, nullptr) == 1;
            (void)!write(opened[1], &ok, 1);
            char go = 0;
            (void)!read(release[0], &go, 1);
            _exit(ok && ConvCloseDocument(h) == 1 ? 0 : 1);
        }
        close(opened[1]);
        close(release[0]);
        release_ = release[1];
        char ok = 0;
        opened_ = pid_ > 0 && read(opened[0], &ok, 1) == 1 && ok == 1;
        close(opened[0]);
    }
    ~OtherProcessAppending() { Release(); }

    // Whether it holds the file open for its append.
    bool opened() const { return opened_; }
    // Lets it close its document; its exit code (0 when its page went in).
    int Release() {
        if (release_ >= 0) {
            (void)!write(release_, "x", 1);
            close(release_);
            release_ = -1;
        }
        return tess::test::WaitForExit(std::exchange(pid_, -1));
    }

  private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool opened_ = false;
};

}  // namespace

// A second document of this process on a file one writes: under the same name,
// a link or a hard link (the document table knows the file by its device and
// inode), it is refused at once with the reason, for an append and for a stamp,
// and the file stays as it was. Once the first is closed, they open.
TEST(SharedFile, ASecondDocumentOfOneProcessIsRefusedNotWaitedFor) {
    ScratchDir dir;
    const std::string pdf = dir / "a.pdf";
    WriteFile(pdf, tess::test::OnePagePdf().Build());
    fs::create_hard_link(pdf, dir / "hard.pdf");
    fs::create_symlink(pdf, dir / "soft.pdf");
    const int first = ConvOpenDocumentForAppend(pdf.c_str());
    ASSERT_GT(first, 0);
    const std::string old_sha = Sha256(pdf);

    struct Row {
        std::string path;
        const char* cause;
    };
    const Row rows[] = {
        {pdf, "already the output of an open document"},
        {dir / "soft.pdf", "already the output of an open document"},
        {dir / "hard.pdf", "already the output of an open document"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(ConvOpenDocumentForAppend(row.path.c_str()), 0);
        EXPECT_STREQ(ConvGetLastFailure(), row.cause);
        EXPECT_EQ(ConvOpenDocumentForStamp(row.path.c_str()), -1);
        EXPECT_STREQ(ConvGetLastFailure(), row.cause);
    }
    EXPECT_EQ(Sha256(pdf), old_sha);

    AddPagesAndClose(first, 1);
    const int second = ConvOpenDocumentForAppend((dir / "hard.pdf").c_str());
    ASSERT_GT(second, 0);
    AddPagesAndClose(second, 1);
    EXPECT_TRUE(KeptPdfIsWhole(ReadFile(pdf), "api-two-documents-one-file", 3));
}

// A merge whose output is a file this process is appending to (under another
// name) does not replace it under the append: the merge target is refused as
// that document's output, and the file stays as it was until the append ends.
TEST(SharedFile, AMergeOverAFileThisProcessAppendsToFails) {
    ScratchDir dir;
    const std::string pdf = dir / "a.pdf";
    WriteFile(pdf, tess::test::OnePagePdf().Build());
    fs::create_hard_link(pdf, dir / "hard.pdf");
    const int append = ConvOpenDocumentForAppend(pdf.c_str());
    ASSERT_GT(append, 0);
    const std::string old_sha = Sha256(pdf);

    EXPECT_EQ(ConvOpenMergeTarget((dir / "hard.pdf").c_str()), 0);
    EXPECT_STREQ(ConvGetLastFailure(), "already the output of an open document");
    EXPECT_EQ(Sha256(pdf), old_sha);
    EXPECT_EQ(fs::hard_link_count(pdf), 2u);

    AddPagesAndClose(append, 1);
    EXPECT_TRUE(KeptPdfIsWhole(ReadFile(pdf), "api-append-beside-a-refused-merge", 2));
}

// Another process appending to the file: an append of this one waits for it and
// appends after its page; the file holds both.
TEST(SharedFile, AnAppendWaitsForAnotherProcessAndGoesAfterIt) {
    ScratchDir dir;
    const std::string pdf = dir / "a.pdf";
    WriteFile(pdf, tess::test::OnePagePdf().Build());
    OtherProcessAppending other(pdf);
    ASSERT_TRUE(other.opened());

    int handle = 0;
    const bool waited = tess::test::WaitedForLock(
        pdf, [&] { handle = ConvOpenDocumentForAppend(pdf.c_str()); },
        [&] { EXPECT_EQ(other.Release(), 0); });
    ASSERT_TRUE(waited) << "the append did not wait for the other process";
    ASSERT_GT(handle, 0) << ConvGetLastFailure();
    AddPagesAndClose(handle, 2);

    EXPECT_TRUE(KeptPdfIsWhole(ReadFile(pdf), "api-append-after-other-process", 4));
}

// A process that already writes one file does not wait for another that a
// second process writes: that process might be waiting for the first. The open
// is refused at once with the reason; both files stay whole.
TEST(SharedFile, AProcessWritingOneFileDoesNotWaitForAnother) {
    ScratchDir dir;
    const std::string a = dir / "a.pdf", b = dir / "b.pdf";
    WriteFile(a, tess::test::OnePagePdf().Build());
    WriteFile(b, tess::test::OnePagePdf().Build());
    OtherProcessAppending other(b);
    ASSERT_TRUE(other.opened());
    const int mine = ConvOpenDocumentForAppend(a.c_str());
    ASSERT_GT(mine, 0);
    const std::string b_sha = Sha256(b);

    EXPECT_EQ(ConvOpenDocumentForAppend(b.c_str()), 0);
    EXPECT_STREQ(ConvGetLastFailure(), kOtherRunWhileWriting);
    EXPECT_EQ(ConvOpenDocumentForStamp(b.c_str()), -1);
    EXPECT_STREQ(ConvGetLastFailure(), kOtherRunWhileWriting);
    EXPECT_EQ(Sha256(b), b_sha);

    AddPagesAndClose(mine, 1);
    EXPECT_EQ(other.Release(), 0);
    EXPECT_TRUE(KeptPdfIsWhole(ReadFile(a), "api-writing-one-file-a", 2));
    EXPECT_TRUE(KeptPdfIsWhole(ReadFile(b), "api-writing-one-file-b", 2));
}
