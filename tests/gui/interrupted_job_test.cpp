// The dialog program's jobs ended by a termination signal: a copy of this test
// program runs a file-list or watched-folder job with the program's own
// termination clean-up installed and is sent SIGTERM while it writes. The old
// PDF must be byte for byte as it was (an append cut back), and nothing else
// left: no partial, reserved or temporary file, no temporary folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "api/fixtures.h"
#include "file_list_fixture.h"
#include "gui/logic/settings_file.h"
#include "gui/session_end.h"
#include "gui/watch_page.h"
#include "gui_test_util.h"
#include "platform/files.h"
#include "support/hand_pdf.h"

extern char** environ;

namespace fs = std::filesystem;
using tess::test::FolderNames;
using tess::test::PageFixture;
using tess::test::ReadFile;
using tess::test::ScratchDir;
using tess::test::WaitFor;
using tess::test::WriteFile;

namespace {

constexpr char kFolderVariable[] = "TESSALINE_INTERRUPTED_JOB";
constexpr char kExistsVariable[] = "TESSALINE_INTERRUPTED_EXISTS";

// The settings a job of the child reads: every input into the one PDF out/all.pdf
// of the parent's folder, with the given rule for an existing output.
std::string ChildSettings(const std::string& folder, const std::string& exists) {
    return "[Settings]\r\noutMode=0\r\noutPath0=" + folder + "/out/all.pdf\r\ninput=" + folder +
           "/in/\r\nexists=" + exists + "\r\nlog=0\r\n";
}

// A job that runs until a signal ends it; only in a child started by the tests
// below (skipped in a normal run).
struct InterruptedJobChild : PageFixture {
    std::string folder, exists;
    void SetUp() override {
        const char* f = std::getenv(kFolderVariable);
        const char* e = std::getenv(kExistsVariable);
        if (f == nullptr || e == nullptr) GTEST_SKIP() << "started by InterruptedJob only";
        folder = f;
        exists = e;
        // As the program's main() does, first of all.
        tess::gui::InstallTerminationCleanup();
        PageFixture::SetUp();
        WriteFile(dir / "Settings.ini", ChildSettings(folder, exists));
    }
    void TearDown() override {
        if (!folder.empty()) PageFixture::TearDown();
    }
    // Converts `files` on the file-list page until the signal ends this process.
    void ConvertUntilEnded(const std::vector<std::string>& files) {
        page->ShowPage();
        page->AddFiles(files);
        page->OnConvert();
        WaitFor([this] { return !page->running(); }, 600000);
        ADD_FAILURE() << "the job ended before the signal came";
    }
    // Watches the input folder until the signal ends this process.
    void WatchUntilEnded() {
        tess::gui::CWatchPage watch(nullptr);
        watch.prompts().after_conversion = [](int, const std::string&) {};
        watch.ShowPage();
        watch.OnStartStop();
        WaitFor([&] { return !watch.running(); }, 600000);
        ADD_FAILURE() << "the pass ended before the signal came";
    }
};

TEST_F(InterruptedJobChild, FileList) {
    ConvertUntilEnded({folder + "/in/long.tif"});
}

TEST_F(InterruptedJobChild, WatchedFolder) {
    WatchUntilEnded();
}

// The settings of the logged jobs: one PDF per image into out/, the log into
// logs/, and the watched folder's sources deleted once converted.
std::string LoggedSettings(const std::string& folder) {
    return "[Settings]\r\noutMode=1\r\noutPath1=" + folder + "/out/\r\ninput=" + folder +
           "/in/\r\nexists=2\r\nlog=1\r\nlogpath=" + folder +
           "/logs\r\ndel_success=1\r\nrunsec=0\r\n";
}

TEST_F(InterruptedJobChild, LoggedFileList) {
    WriteFile(dir / "Settings.ini", LoggedSettings(folder));
    ConvertUntilEnded({folder + "/in/a.tif", folder + "/in/long.tif"});
}

TEST_F(InterruptedJobChild, LoggedWatchedFolder) {
    WriteFile(dir / "Settings.ini", LoggedSettings(folder));
    WatchUntilEnded();
}

std::string ThisProgram() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).string();
}

// Starts the child test `name` with its job working in `folder`.
pid_t StartChild(const std::string& name, const std::string& folder, const std::string& exists) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        if (entry.rfind("TMPDIR=", 0) != 0 && entry.rfind("TESSALINE_INTERRUPTED_", 0) != 0)
            env.push_back(entry);
    }
    env.push_back(std::string(kFolderVariable) + "=" + folder);
    env.push_back(std::string(kExistsVariable) + "=" + exists);
    env.push_back("TMPDIR=" + folder + "/tmp");  // its private folder, watched here
    env.push_back("QT_QPA_PLATFORM=offscreen");
    return tess::test::StartProcess({ThisProgram(), "--gtest_filter=InterruptedJobChild." + name},
                                    &env);
}

class InterruptedJob : public ::testing::TestWithParam<const char*> {
  protected:
    // A long input: many small grey pages, each re-encoded through the
    // temporary folder.
    static void SetUpTestSuite() {
        fixtures_ = std::make_unique<ScratchDir>();
        ASSERT_TRUE(tess::test::WriteTiff(*fixtures_ / "long.tif", tess::test::GreyLzwPages(1500)));
    }
    static void TearDownTestSuite() { fixtures_.reset(); }
    static std::unique_ptr<ScratchDir> fixtures_;
};

std::unique_ptr<ScratchDir> InterruptedJob::fixtures_;

TEST_P(InterruptedJob, ASignalLeavesTheOldPdfAsItWasAndNothingElse) {
    struct Row {
        const char* exists;  // the dialog program's rule for an existing output
        bool old_pdf;
    };
    const Row rows[] = {
        {"3", true},   // append: cut back to the old bytes
        {"2", true},   // a new numbered file beside the old one
        {"1", true},   // overwrite: the old file stays until the new one is whole
        {"2", false},  // a new file under a free name
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string("exists=") + row.exists + (row.old_pdf ? ", old PDF" : ""));
        ScratchDir dir;
        for (const char* sub : {"in", "out", "tmp"}) fs::create_directories(dir / sub);
        fs::copy_file(*fixtures_ / "long.tif", dir / "in/long.tif");
        std::string old;
        if (row.old_pdf) WriteFile(dir / "out/all.pdf", old = tess::test::OnePagePdf().Build());

        pid_t pid = StartChild(GetParam(), dir.path(), row.exists);
        ASSERT_GT(pid, 0);
        // Signal once the job writes: an append makes the old file longer, a new
        // document is a file (named or not) the child holds open in the folder.
        auto writing = [&] {
            return row.exists == std::string("3")
                       ? tess::platform::RegularFileSize(dir / "out/all.pdf") >
                             static_cast<int64_t>(old.size())
                       : tess::test::ProcessHasFileOpenIn(pid, dir / "out");
        };
        int status = 0;
        ASSERT_TRUE(tess::test::WaitWhileRunning(pid, writing, status))
            << "the child ended before the signal, status " << status;
        ASSERT_EQ(kill(pid, SIGTERM), 0);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);

        if (row.old_pdf) {
            EXPECT_EQ(FolderNames(dir / "out"), std::vector<std::string>{"all.pdf"});
            EXPECT_EQ(ReadFile(dir / "out/all.pdf"), old);
        } else {
            EXPECT_TRUE(fs::is_empty(dir / "out"));
        }
        // The private temporary folder ("tessaline-XXXXXX") went too; the child's
        // test harness and Qt keep folders of their own there.
        for (const auto& name : FolderNames(dir / "tmp"))
            EXPECT_TRUE(name.rfind("tessaline-", 0) != 0 || name.rfind("tessaline-test-", 0) == 0)
                << name;
        EXPECT_EQ(FolderNames(dir / "in"), std::vector<std::string>{"long.tif"});
    }
}

// A job that a signal ends after its first image's PDF was written (and, in the
// watched folder, its source deleted) still logs that image, in the records of
// a whole job; the image it was working on, whose PDF was removed, has none.
TEST_P(InterruptedJob, ASignalKeepsTheLogOfWhatWasDone) {
    ScratchDir dir;
    for (const char* sub : {"in", "out", "tmp"}) fs::create_directories(dir / sub);
    fs::copy_file(std::string(TESSALINE_SOURCE_DIR) + "/samples/scan.tif", dir / "in/a.tif");
    fs::copy_file(*fixtures_ / "long.tif", dir / "in/long.tif");

    pid_t pid = StartChild(std::string("Logged") + GetParam(), dir.path(), "2");
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_TRUE(tess::test::WaitWhileRunning(
        pid,
        [&] {
            return fs::exists(dir / "out/a.pdf") &&
                   tess::test::ProcessHasFileOpenIn(pid, dir / "out");
        },
        status))
        << "the child ended before the signal, status " << status;
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);

    const std::vector<std::string> logs = FolderNames(dir / "logs");
    ASSERT_EQ(logs.size(), 1u);
    const std::string log = ReadFile(dir / ("logs/" + logs[0]));
    const std::string time = "[Time]: ";
    ASSERT_EQ(log.compare(0, time.size(), time), 0) << log;
    EXPECT_EQ(log.substr(log.find("\r\n") + 2), "[Input]: " + dir / "in/a.tif" + "\r\n[Output]: " +
                                                    dir / "out/a.pdf" + "\r\n[State]: Succeed\r\n");
    EXPECT_EQ(FolderNames(dir / "out"), std::vector<std::string>{"a.pdf"});
    // The watched folder deleted the converted source: the log says where it went.
    const bool watched = std::string(GetParam()) == "WatchedFolder";
    const std::vector<std::string> sources = watched
                                                 ? std::vector<std::string>{"long.tif"}
                                                 : std::vector<std::string>{"a.tif", "long.tif"};
    EXPECT_EQ(FolderNames(dir / "in"), sources);
}

INSTANTIATE_TEST_SUITE_P(Jobs, InterruptedJob, ::testing::Values("FileList", "WatchedFolder"),
                         [](const auto& instance) { return std::string(instance.param); });

}  // namespace
