#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/file_modes.h"
#include "support/hand_pdf.h"
#include "support/pdf_check.h"
#include "support/qpdf_json.h"
#include "support/run_command.h"

using namespace tess::test;

TEST(RunCommand, CapturesBothStreamsAndStatus) {
    CommandResult r = RunCommand({"sh", "-c", "cat; echo oops >&2; exit 3"}, "hello");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "hello");
    EXPECT_EQ(r.err, "oops\n");
}

TEST(PdfIsClean, RejectsABrokenFileAndAcceptsAGoodOne) {
    ScratchDir dir;
    WriteFile(dir / "bad.pdf", "%PDF-1.4\ngarbage\n");
    EXPECT_FALSE(PdfIsClean(dir / "bad.pdf"));
    ASSERT_EQ(
        RunCommand({"gs", "-q", "-sDEVICE=pdfwrite", "-o", dir / "good.pdf", "-c", "showpage"})
            .status,
        0);
    EXPECT_TRUE(PdfIsClean(dir / "good.pdf"));
    EXPECT_EQ(PdfPageCount(dir / "good.pdf"), 1);
}

TEST(UnreferencedObjects, NamesOnlyWhatNothingReaches) {
    ScratchDir dir;
    HandPdf pdf = OnePagePdf();
    WriteFile(dir / "whole.pdf", pdf.Build());
    EXPECT_EQ(UnreferencedObjects(dir / "whole.pdf"), std::vector<std::string>{});
    // An image nothing draws, and a stream that only it names.
    pdf.objects.push_back(
        "<</Type/XObject/Subtype/Image/Width 1/Height 1/BitsPerComponent 8"
        "/ColorSpace/DeviceGray/Length 7 0 R>>stream\nx\nendstream");
    pdf.objects.push_back("1");
    WriteFile(dir / "left.pdf", pdf.Build());
    EXPECT_EQ(UnreferencedObjects(dir / "left.pdf"), (std::vector<std::string>{"6 0 R", "7 0 R"}));
}

// A build in a folder closed to others (a checkout under a home of mode 700) is
// still run as another user, from a copy in the test's own folder; where the
// test's folder is closed too, the caller is told why it cannot.
TEST(ProgramForAnotherUser, RunsFromWhereThatUserCanReachIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root runs programs as another user";
    namespace fs = std::filesystem;
    ScratchDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string closed = dir / "home", open = dir / "open";
    fs::create_directories(closed + "/build");
    ASSERT_EQ(::chmod(closed.c_str(), 0700), 0);
    const std::string program = closed + "/build/true";
    fs::copy_file("/bin/true", program);
    fs::copy_file("/bin/true", closed + "/build/module.so");
    // Through env, as the tests run it: setpriv itself still passes the folder's mode
    // when it starts the program, and what it runs does not.
    ASSERT_EQ(RunCommand(AsAnotherUser({"env", program})).status, 126)
        << "the build must be closed";

    std::string why;
    const std::string copy = ProgramForAnotherUser(program, open + "/bin", &why);
    ASSERT_EQ(copy, open + "/bin/true") << why;
    EXPECT_TRUE(fs::exists(open + "/bin/module.so"));  // what it opens beside itself
    EXPECT_EQ(RunCommand(AsAnotherUser({"env", copy})).status, 0);

    why.clear();
    EXPECT_EQ(ProgramForAnotherUser(program, closed + "/scratch", &why), "");
    EXPECT_NE(why.find(closed + "/scratch/true: a folder above it is closed to other users"),
              std::string::npos)
        << why;
}
