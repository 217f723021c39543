// What runs killed outright leave (private temporary folders, hidden files of
// unfinished PDFs) and which of it a later run removes: only what belongs to this
// user and is held by no live run. A live run is a process holding the lock;
// one that ended, however, holds nothing.
#include "platform/run_leftovers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/new_output_file.h"
#include "support/file_locks.h"
#include "support/run_command.h"

using namespace tess::platform;
using tess::test::FolderNames;
using tess::test::ScratchDir;
using tess::test::WriteFile;
namespace fs = std::filesystem;

namespace {

// A process that runs `hold` and then lives until it is killed: a live run.
class LiveRun {
  public:
    explicit LiveRun(const std::function<bool()>& hold) {
        int ready[2];
        if (pipe(ready) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            char held = hold() ? 'y' : 'n';
            (void)!write(ready[1], &held, 1);
            for (;;) pause();
        }
        close(ready[1]);
        char held = 'n';
        ok_ = pid_ > 0 && read(ready[0], &held, 1) == 1 && held == 'y';
        close(ready[0]);
    }
    ~LiveRun() { End(); }
    bool ok() const { return ok_; }
    // The run is killed outright: its locks go with it.
    void End() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
    bool ok_ = false;
};

// Locks the file at `path` as its run does; the descriptor, kept open by the caller.
int HoldFile(const std::string& path) {
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0 && !HoldFileForThisRun(fd, true)) {
        close(fd);
        return -1;
    }
    return fd;
}

// Another user's, when this process may give it away (as root); false otherwise.
bool GiveAway(const std::string& path) {
    return lchown(path.c_str(), 4242, 4242) == 0;
}

}  // namespace

TEST(RunLeftovers, NamesOfLeftovers) {
    const struct {
        const char* name;
        bool matches;
    } rows[] = {
        {"tessaline-Ab3xZ9", true},       {"tessaline-Ab3xZ", false},  {"tessaline-Ab3xZ90", false},
        {"tessaline-test-Ab3xZ9", false}, {"tessaline-Ab3-Z9", false}, {"Tessaline-Ab3xZ9", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(IsLeftoverName(row.name, "tessaline-"), row.matches) << row.name;
}

TEST(RunLeftovers, TemporaryFoldersOfEndedRunsOnly) {
    ScratchDir dir;
    const std::string base = dir / "tmp";
    fs::create_directories(base);
    auto make = [&](const std::string& name) {
        fs::create_directory(base + "/" + name);
        fs::permissions(base + "/" + name, fs::perms::owner_all);
        WriteFile(base + "/" + name + "/1abpQ1w2E3", "a page");
        return base + "/" + name;
    };
    auto held_by_a_run = [&](const std::string& name) {
        const std::string folder = make(name);
        return LiveRun([folder] { return HoldTempFolderForThisRun(folder); });
    };
    // Ended: held by a run that was killed.
    LiveRun ended = held_by_a_run("tessaline-ended1");
    ASSERT_TRUE(ended.ok());
    ended.End();
    // Alive: held by a run that goes on.
    LiveRun alive = held_by_a_run("tessaline-alive1");
    ASSERT_TRUE(alive.ok());
    // Never held: made by something else, or by a run that has not locked it yet.
    make("tessaline-plain1");
    // Another name, held by a run that ended.
    LiveRun other_name = held_by_a_run("tessaline-x");
    ASSERT_TRUE(other_name.ok());
    other_name.End();
    // A link under such a name to an ended run's folder elsewhere.
    fs::create_directories(dir / "elsewhere");
    {
        const std::string target = dir / "elsewhere/tessaline-target";
        fs::create_directory(target);
        LiveRun gone([target] { return HoldTempFolderForThisRun(target); });
        ASSERT_TRUE(gone.ok());
    }
    fs::create_directory_symlink(dir / "elsewhere/tessaline-target", base + "/tessaline-link01");
    // Another user's, held by a run that ended.
    LiveRun foreign = held_by_a_run("tessaline-other1");
    ASSERT_TRUE(foreign.ok());
    foreign.End();
    const bool given = GiveAway(base + "/tessaline-other1");
    if (!given) fs::remove_all(base + "/tessaline-other1");

    RemoveTempFoldersOfEndedRunsIn(base);
    std::vector<std::string> expected = {"tessaline-alive1", "tessaline-link01", "tessaline-plain1",
                                         "tessaline-x"};
    if (given) expected.insert(expected.begin() + 2, "tessaline-other1");
    EXPECT_EQ(FolderNames(base), expected);
    EXPECT_TRUE(fs::exists(dir / "elsewhere/tessaline-target/"));
    EXPECT_EQ(FolderNames(base + "/tessaline-alive1"), std::vector<std::string>{"1abpQ1w2E3"});

    // Once its run has ended, it goes too.
    alive.End();
    RemoveTempFoldersOfEndedRunsIn(base);
    EXPECT_FALSE(fs::exists(base + "/tessaline-alive1"));
}

TEST(RunLeftovers, HiddenFilesOfEndedRunsOnly) {
    ScratchDir dir;
    const std::string out = dir / "out";
    fs::create_directories(out);
    // Ended: written by runs that are gone (one had written nothing yet).
    WriteFile(out + "/.tessaline-ended1", "%PDF-1.4 half a file");
    WriteFile(out + "/.tessaline-empty1", "");
    // Alive: held by a run that goes on.
    WriteFile(out + "/.tessaline-alive1", "%PDF-1.4 being written");
    const int alive = HoldFile(out + "/.tessaline-alive1");
    ASSERT_GE(alive, 0);
    // The user's own files, a folder and a link under such names, another user's.
    WriteFile(out + "/scan.pdf", "a finished PDF");
    WriteFile(out + "/.tessaline-x", "another name");
    fs::create_directory(out + "/.tessaline-dir001");
    WriteFile(dir / "target.pdf", "not in this folder");
    fs::create_symlink(dir / "target.pdf", out + "/.tessaline-link01");
    WriteFile(out + "/.tessaline-other1", "another user's");
    if (!GiveAway(out + "/.tessaline-other1")) fs::remove(out + "/.tessaline-other1");
    const bool other = fs::exists(out + "/.tessaline-other1");

    RemoveHiddenFilesOfEndedRuns(out);
    std::vector<std::string> expected = {".tessaline-alive1", ".tessaline-dir001",
                                         ".tessaline-link01", ".tessaline-x", "scan.pdf"};
    if (other) expected.insert(expected.begin() + 3, ".tessaline-other1");
    EXPECT_EQ(FolderNames(out), expected);
    EXPECT_TRUE(fs::exists(dir / "target.pdf"));
    close(alive);
}

// A hidden file that another run removed in the instant before its own run
// locked it is not used: that run makes another.
TEST(RunLeftovers, AHiddenFileRemovedBeforeItsLockIsNotUsed) {
    ScratchDir dir;
    WriteFile(dir / ".tessaline-Gone01", "");
    int fd = open((dir / ".tessaline-Gone01").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    RemoveHiddenFilesOfEndedRuns(dir.path());
    EXPECT_FALSE(HoldFileForThisRun(fd, true));
    close(fd);

    // A new output file made there meanwhile is held, named and whole.
    NewOutputFile file;
    ASSERT_TRUE(file.Create(dir.path(), false));
    WriteFile(file.write_path(), "new");
    RemoveHiddenFilesOfEndedRuns(dir.path());
    EXPECT_EQ(file.NameExclusively(dir / "new.pdf"), NewOutputFile::Naming::kNamed);
    EXPECT_EQ(tess::test::ReadFile(dir / "new.pdf"), "new");
    EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"new.pdf"});
}

// A run's folder that another run, clearing leftovers, found marked and held by
// no one and removed in the instant before its own run locked it is not used:
// that run makes another.
TEST(RunLeftovers, AFolderRemovedBeforeItsLockIsNotUsed) {
    ScratchDir dir;
    const std::string folder = dir / "tessaline-Gone01";
    ASSERT_EQ(mkdir(folder.c_str(), S_ISVTX | S_IRWXU), 0);
    // The clearing run holds the lock while it removes the folder.
    int held = -1;
    const bool waited = tess::test::WaitedWhileHeld(
        folder, [&] { held = HoldTempFolderForThisRun(folder) ? 1 : 0; },
        [&] { fs::remove_all(folder); });
    ASSERT_TRUE(waited) << "the run never waited for the lock";
    EXPECT_EQ(held, 0);
}
