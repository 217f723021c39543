// The whole run in-process with a stand-in converter: the final lines, the exit
// code, the log and what is handed to the desktop with -v.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "cli/cli_main.h"
#include "fake_backend.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

using namespace tess::cli;
using tess::test::FakeBackend;
using tess::test::FakeConverter;
using tess::test::MinimalPdf;
using tess::test::ReadFile;
using tess::test::ScratchDir;
using tess::test::Sha256;
using tess::test::WriteFile;
namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status;
    std::string out, err;
};

// Runs with an xdg-open that records its argument in dir/opened.
class CliRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir_ / "fakebin");
        WriteFile(dir_ / "fakebin/xdg-open",
                  "#!/bin/sh\necho \"$1\" >> '" + (dir_ / "opened") + "'\n");
        fs::permissions(dir_ / "fakebin/xdg-open", fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        old_path_ = path ? path : "";
        setenv("PATH", (dir_ / "fakebin:" + old_path_).c_str(), 1);
        setenv("DISPLAY", ":77", 1);
        unsetenv("WAYLAND_DISPLAY");
    }
    void TearDown() override {
        setenv("PATH", old_path_.c_str(), 1);
        unsetenv("DISPLAY");
    }

    Outcome Run(std::vector<std::string> args) {
        args.push_back("-L");
        args.push_back(dir_ / "run.log");
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        int status = CliRun(
            args, [](const CliOptions&) { return std::make_unique<FakeBackend>(); }, conv_.Fn());
        std::string out = ::testing::internal::GetCapturedStdout();
        std::string err = ::testing::internal::GetCapturedStderr();
        return {status, out, err};
    }

    // What the opener recorded; `lines` to wait for, since it runs on its own.
    std::string Opened(size_t lines = 0) {
        return lines                         ? tess::test::WaitForLines(dir_ / "opened", lines)
               : fs::exists(dir_ / "opened") ? ReadFile(dir_ / "opened")
                                             : "";
    }

    ScratchDir dir_;
    FakeConverter conv_;
    std::string old_path_;
};

}  // namespace

TEST_F(CliRunTest, OpenOutputOpensTheNumberedNameActuallyWritten) {
    WriteFile(dir_ / "a.tif", "x");
    WriteFile(dir_ / "a.pdf", MinimalPdf("old"));
    conv_.pages = {{"a.tif", {2, 2}}};
    Outcome r = Run({"-v", "-i", dir_ / "a.tif"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Tessaline Command Line: Completed\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Opened(1), dir_ / "a001.pdf\n");
    EXPECT_TRUE(tess::test::PdfIsClean(dir_ / "a001.pdf"));
}

TEST_F(CliRunTest, QuietSuccessStillOpensAndLogs) {
    WriteFile(dir_ / "a.tif", "x");
    conv_.pages = {{"a.tif", {1, 1}}};
    Outcome r = Run({"-M", "-v", "-i", dir_ / "a.tif"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Opened(1), dir_ / "a.pdf\n");
    EXPECT_NE(ReadFile(dir_ / "run.log").find("Status=Completed\r\n"), std::string::npos);
}

TEST_F(CliRunTest, SomeFailedIsExitOne) {
    fs::create_directories(dir_ / "in");
    for (const char* f : {"in/a.tif", "in/b.tif", "in/c.bmp"}) WriteFile(dir_ / f, "x");
    conv_.pages = {{"a.tif", {1, 1}}, {"b.tif", {2, 1}}, {"c.bmp", {1, 1}}};
    Outcome r = Run({"-i", dir_ / "in", "-o", dir_ / "out.pdf"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Tessaline Command Line: One or more file false\n");
    EXPECT_EQ(conv_.counters_seen, (std::vector<int>{0, 1, 3}));
    EXPECT_TRUE(tess::test::PdfIsClean(dir_ / "out.pdf"));
}

TEST_F(CliRunTest, AFailedOverwriteKeepsTheOldPdfAndOpensNothing) {
    WriteFile(dir_ / "a.tif", "x");
    WriteFile(dir_ / "b.tif", "x");
    WriteFile(dir_ / "all.pdf", MinimalPdf("old"));
    std::string old = Sha256(dir_ / "all.pdf");
    Outcome r =
        Run({"-v", "-#", "1", "-i", dir_ / "a.tif", "-i", dir_ / "b.tif", "-o", dir_ / "all.pdf"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "Tessaline Command Line: False\n");
    EXPECT_EQ(Sha256(dir_ / "all.pdf"), old);
    EXPECT_EQ(Opened(), "");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.tif", "all.pdf", "b.tif", "fakebin", "run.log"}));
}

TEST_F(CliRunTest, NoDisplayNoOpening) {
    unsetenv("DISPLAY");
    WriteFile(dir_ / "a.tif", "x");
    conv_.pages = {{"a.tif", {1, 1}}};
    Outcome r = Run({"-v", "-i", dir_ / "a.tif"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(fs::exists(dir_ / "a.pdf"));
    EXPECT_EQ(Opened(), "");
}
