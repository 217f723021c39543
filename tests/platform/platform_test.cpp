#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/files.h"
#include "platform/local_time.h"
#include "platform/open_writers.h"
#include "platform/temp_dir.h"
#include "support/run_command.h"

using namespace tess::platform;

TEST(OutputFile, WriteFailureIsStickyAndReported) {
    OutputFile f;
    ASSERT_TRUE(f.Open("/dev/full"));
    EXPECT_FALSE(f.Write("abc", 3));
    EXPECT_TRUE(f.failed());
    EXPECT_FALSE(f.Write("d", 1));
    EXPECT_FALSE(f.Close());
}

TEST(OutputFile, WritesEveryByteAndCounts) {
    tess::test::ScratchDir dir;
    OutputFile f;
    ASSERT_TRUE(f.Open(dir / "out.bin"));
    std::string big(3 << 20, 'x');
    EXPECT_TRUE(f.Write(big.data(), big.size()));
    EXPECT_EQ(f.bytes_written(), static_cast<int64_t>(big.size()));
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(RegularFileSize(dir / "out.bin"), static_cast<int64_t>(big.size()));
}

// A file that holds anything is emptied before writing (an empty one is left as it
// is, which comes to the same); the output device is not truncated at all.
TEST(OutputFile, OpenEmptiesAnExistingFile) {
    tess::test::ScratchDir dir;
    tess::test::WriteFile(dir / "old.bin", "a longer text than the new one");
    OutputFile f;
    ASSERT_TRUE(f.Open(dir / "old.bin"));
    EXPECT_TRUE(f.Write("new", 3));
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(tess::test::ReadFile(dir / "old.bin"), "new");
    OutputFile empty;
    tess::test::WriteFile(dir / "empty.bin", "");
    ASSERT_TRUE(empty.Open(dir / "empty.bin"));
    EXPECT_TRUE(empty.Write("x", 1));
    EXPECT_TRUE(empty.Close());
    EXPECT_EQ(tess::test::ReadFile(dir / "empty.bin"), "x");
    OutputFile null;
    EXPECT_TRUE(null.Open("/dev/null"));
    EXPECT_TRUE(null.Close());
}

// A file object used again starts afresh whichever way it opens: the failure,
// its reason and the count of the file before are gone. One that is open takes no
// other file.
TEST(OutputFile, OpeningAgainForgetsTheLastFile) {
    tess::test::ScratchDir dir;
    struct Case {
        const char* what;
        std::function<bool(OutputFile&, const std::string&)> open;
        const char* written;  // the file's bytes in the end
    } cases[] = {
        {"Open", [](OutputFile& f, const std::string& p) { return f.Open(p); }, "new"},
        {"OpenExisting",
         [](OutputFile& f, const std::string& p) { return f.OpenExisting(p, true); }, "oldnew"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tess::test::WriteFile(dir / "old.bin", "old");
        OutputFile f;
        ASSERT_TRUE(f.Open("/dev/full"));
        EXPECT_FALSE(f.Write("abc", 3));
        EXPECT_FALSE(f.Close());
        ASSERT_NE(f.error(), 0);
        ASSERT_TRUE(c.open(f, dir / "old.bin"));
        EXPECT_FALSE(f.failed());
        EXPECT_EQ(f.error(), 0);
        EXPECT_EQ(f.bytes_written(), 0);
        EXPECT_EQ(f.path(), dir / "old.bin");
        EXPECT_FALSE(c.open(f, dir / "other.bin"));
        EXPECT_EQ(f.path(), dir / "old.bin");
        EXPECT_TRUE(f.Write("new", 3));
        EXPECT_EQ(f.bytes_written(), 3);
        EXPECT_TRUE(f.Close());
        EXPECT_EQ(tess::test::ReadFile(dir / "old.bin"), c.written);
    }
}

TEST(Files, OnlyRegularFilesAreRead) {
    EXPECT_FALSE(ReadWholeFile("/tmp").has_value());
    EXPECT_FALSE(ReadWholeFile("/nonexistent/x").has_value());
    EXPECT_EQ(RegularFileSize("/dev/null"), -1);
}

TEST(TempFile, LivesInAPrivateFolderAndIsRemoved) {
    std::string path;
    {
        TempFile t("1aap", ".tif");
        ASSERT_TRUE(t.ok());
        path = t.path();
        EXPECT_EQ(path.rfind(PrivateTempDir() + "/1aap", 0), 0u);
        EXPECT_EQ(path.substr(path.size() - 4), ".tif");
        EXPECT_TRUE(IsRegularFile(path));
    }
    EXPECT_FALSE(PathExists(path));
    struct stat st {};
    ASSERT_EQ(stat(PrivateTempDir().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// Without a suffix, a temporary file has no name where the file system allows: the
// private folder stays empty while it is written and read through its path, and
// a run killed outright leaves nothing of it.
TEST(TempFile, WithoutASuffixItHasNoName) {
    TempFile page("1abp");
    ASSERT_TRUE(page.ok());
    EXPECT_TRUE(page.unnamed());
    tess::test::WriteFile(page.path(), "page one");
    tess::test::WriteFile(page.path(), "page two, longer");
    EXPECT_EQ(tess::test::ReadFile(page.path()), "page two, longer");
    EXPECT_TRUE(std::filesystem::is_empty(PrivateTempDir()));
    TempFile moved = std::move(page);
    EXPECT_EQ(tess::test::ReadFile(moved.path()), "page two, longer");
    TempFile named("1acp", ".tif");
    ASSERT_TRUE(named.ok());
    EXPECT_FALSE(named.unnamed());
    EXPECT_EQ(tess::test::FolderNames(PrivateTempDir()).size(), 1u);
}

TEST(LocalTime, CarriesTheZoneOffset) {
    setenv("TZ", "Asia/Kolkata", 1);
    tzset();
    EXPECT_EQ(Now().utc_offset_minutes, 330);
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(Now().utc_offset_minutes, 0);
    unsetenv("TZ");
    tzset();
}

// A file is being written while any process holds it open for writing; it is
// complete once the last writer has closed it, whoever opened it for reading.
TEST(OpenWriters, TellsAFileStillOpenForWriting) {
    tess::test::ScratchDir dir;
    std::string file = dir / "scan.tif";
    tess::test::WriteFile(file, "page 1");
    int reader = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(FileWriterState(file), WriterState::kNone);
    int writer = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(FileWriterState(file), WriterState::kWriting);
    ::close(writer);
    EXPECT_EQ(FileWriterState(file), WriterState::kNone);
    ::close(reader);
    // A writer in another process counts the same.
    pid_t child = ::fork();
    if (child == 0) {
        int fd = ::open(file.c_str(), O_WRONLY | O_APPEND);
        ::pause();
        ::_exit(fd >= 0 ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    bool seen = false;
    for (int i = 0; i < 2000 && !seen; ++i) {
        seen = FileWriterState(file) == WriterState::kWriting;
        if (!seen) ::usleep(1000);
    }
    EXPECT_TRUE(seen);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(FileWriterState(file), WriterState::kNone);
    // What is not a regular file tells nothing.
    EXPECT_EQ(FileWriterState(dir.path()), WriterState::kUnknown);
    EXPECT_EQ(FileWriterState(dir / "missing.tif"), WriterState::kUnknown);
}
