// The watched folder's job without a window: scanning, waiting for files still
// being written, the output modes and what becomes of the sources.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "jobs/watch_documents.h"
#include "jobs/watch_monitor.h"
#include "jobs/watch_pass.h"
#include "jobs/watch_scan.h"
#include "jobs/watch_sources.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

using namespace tess::jobs;
using tess::platform::PathExists;
using tess::test::ReadFile;
using tess::test::ScratchDir;
using tess::test::WriteFile;

namespace {

// Writes a file, making its folders first.
void Put(const std::string& path, const std::string& bytes) {
    tess::platform::CreateParentFolders(path);
    WriteFile(path, bytes);
}

// Documents written as plain text: one line per image, "bad" images fail, and
// a document can be told to fail when closed.
class FakeDocuments : public WatchDocuments {
  public:
    int Open(const std::string& path) override {
        if (refuse_open) return 0;
        opened.push_back(path);
        docs[++last] = {path, ""};
        return last;
    }
    int AddImage(int document, const std::string& path) override {
        added.push_back(path);
        if (ReadFile(path) == "bad") return 0;
        docs[document].second += path + "\n";
        return 1;
    }
    bool Close(int document) override {
        if (fail_close) return false;
        tess::platform::CreateParentFolders(docs[document].first);
        WriteFile(docs[document].first, docs[document].second);
        return true;
    }
    bool refuse_open = false;
    bool fail_close = false;
    int last = 0;
    std::map<int, std::pair<std::string, std::string>> docs;
    std::vector<std::string> opened;
    std::vector<std::string> added;
};

struct WatchFixture : ::testing::Test {
    ScratchDir dir;
    std::string in = dir / "in/";
    std::string out = dir / "out/";
    FakeDocuments docs;
    WatchFileTracker tracker;
    WatchStopFlag stop;
    std::string log;
    std::string status;
    WatchPassHooks hooks;
    WatchPassSettings s;

    void SetUp() override {
        tess::platform::CreateParentFolders(in);
        tess::platform::CreateParentFolders(out);
        s.folder = in;
        s.extensions = ".tif.tiff.bmp";
        s.out_path[0] = out + "all.pdf";
        s.out_path[1] = out;
        s.out_path[2] = out;
        hooks.log = [this](const std::string& tag, const std::string& value) {
            log += tag + ": " + value + "\n";
        };
        hooks.status = [this](const std::string& text) { status = text; };
        hooks.pause = [] { return false; };  // the scans follow one another at once
    }
    void Pass() { RunWatchPass(s, docs, tracker, stop, hooks); }
};

}  // namespace

TEST(WatchScan, TakesWholeExtensionsAndSkipsResultFolders) {
    ScratchDir dir;
    std::string in = dir / "in/";
    for (const char* f : {"a.TIF", "b.tiff", "c.ti", "d.pdf", "noext", "sub/e.bmp",
                          "sub/deeper/f.tif", "_converted/g.tif", "_FAILED/h.tif", "z.tif"}) {
        Put(in + f, "x");
    }
    std::vector<std::string> flat = {in + "a.TIF", in + "b.tiff", in + "z.tif"};
    EXPECT_EQ(ScanWatchedFolder(in, false, ".tif.tiff.bmp", false), flat);
    std::vector<std::string> tree = {in + "a.TIF", in + "b.tiff", in + "z.tif", in + "sub/e.bmp",
                                     in + "sub/deeper/f.tif"};
    EXPECT_EQ(ScanWatchedFolder(in, true, ".tif.tiff.bmp", false), tree);
    // Links to folders are not followed: a link back up would never end.
    ASSERT_EQ(symlink(in.c_str(), (in + "sub/loop").c_str()), 0);
    EXPECT_EQ(ScanWatchedFolder(in, true, ".tif.tiff.bmp", false), tree);
    ScanWatchedFolder(in, true, ".tif.tiff.bmp", true);
    EXPECT_TRUE(tess::platform::IsDirectory(in + "sub/deeper/_converted"));
    EXPECT_TRUE(tess::platform::IsDirectory(in + "sub/_failed"));
}

TEST(WatchSources, KeepSubReplacesOnlyTheLeadingFolder) {
    struct Case {
        const char* file;
        bool keep;
        const char* folder;
    } cases[] = {
        {"/in/x/a.tif", true, "/out/x/"},
        {"/in/a.tif", true, "/out/"},
        {"/in/x/a.tif", false, "/out/"},
        // The watched folder's text again further down stays as it is.
        {"/in/data/in/a.tif", true, "/out/data/in/"},
        {"/in/in/a.tif", true, "/out/in/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WatchPerImageFolder(c.file, "/in/", "/out", c.keep), c.folder) << c.file;
}

TEST_F(WatchFixture, EmptyFolderSaysSoAndOpensNothing) {
    Pass();
    EXPECT_EQ(status, kWatchNothingFound);
    EXPECT_TRUE(docs.opened.empty());
}

TEST_F(WatchFixture, IntervalPassMovesSourcesAndNextPassFindsNothing) {
    s.interval_mode = true;
    s.out_mode = 1;
    WriteFile(in + "a.tif", "good");
    WriteFile(in + "b.tif", "bad");
    Pass();
    EXPECT_EQ(ReadFile(out + "a.pdf"), in + "a.tif\n");
    EXPECT_EQ(ReadFile(in + "_converted/a.tif"), "good");
    EXPECT_EQ(ReadFile(in + "_failed/b.tif"), "bad");
    EXPECT_FALSE(PathExists(in + "a.tif"));
    EXPECT_FALSE(PathExists(in + "b.tif"));
    EXPECT_NE(log.find("[Input]: " + in + "b.tif\n[Output]: " + out + "b.pdf\n[State]: Failed"),
              std::string::npos)
        << log;
    docs.added.clear();
    Pass();
    EXPECT_TRUE(docs.added.empty());
    EXPECT_EQ(status, kWatchNothingFound);
}

TEST_F(WatchFixture, MovedSourceNeverReplacesAFileOfTheSameName) {
    s.interval_mode = true;
    Put(in + "_converted/a.tif", "older");
    Put(in + "_converted/a(NEW001).tif", "older still");
    Put(in + "_failed/b.tif", "old failure");
    WriteFile(in + "a.tif", "good");
    WriteFile(in + "b.tif", "bad");
    Pass();
    EXPECT_EQ(ReadFile(in + "_converted/a.tif"), "older");
    EXPECT_EQ(ReadFile(in + "_converted/a(NEW001).tif"), "older still");
    EXPECT_EQ(ReadFile(in + "_converted/a(NEW002).tif"), "good");
    EXPECT_EQ(ReadFile(in + "_failed/b.tif"), "old failure");
    EXPECT_EQ(ReadFile(in + "_failed/b(NEW001).tif"), "bad");
}

TEST_F(WatchFixture, SourceThatCannotBeMovedIsNotConvertedAgain) {
    s.interval_mode = true;
    s.out_mode = 1;
    WriteFile(in + "_converted", "a file where the folder should be");
    WriteFile(in + "a.tif", "good");
    Pass();
    EXPECT_EQ(docs.added.size(), 1u);
    EXPECT_TRUE(PathExists(in + "a.tif"));
    Pass();
    Pass();
    EXPECT_EQ(docs.added.size(), 1u);
    // Once it changes it is a new file, and converted again.
    WriteFile(in + "a.tif", "good, and longer");
    Pass();
    EXPECT_EQ(docs.added.size(), 2u);
}

TEST_F(WatchFixture, SourcesStayWhenThePdfIsNotWritten) {
    s.del_success = true;
    WriteFile(in + "a.tif", "good");
    docs.fail_close = true;
    Pass();
    EXPECT_EQ(docs.added.size(), 1u);
    EXPECT_EQ(ReadFile(in + "a.tif"), "good");
    docs.fail_close = false;
    s.interval_mode = true;
    docs.fail_close = true;
    Pass();
    // Not deleted; moved out of the way as a failure instead.
    EXPECT_EQ(ReadFile(in + "_failed/a.tif"), "good");
}

TEST_F(WatchFixture, DeleteOnSuccessOnlyAfterTheDocumentIsClosed) {
    s.del_success = true;
    s.out_mode = 0;
    WriteFile(in + "a.tif", "good");
    WriteFile(in + "b.tif", "bad");
    Pass();
    EXPECT_EQ(ReadFile(out + "all.pdf"), in + "a.tif\n");
    EXPECT_FALSE(PathExists(in + "a.tif"));
    EXPECT_EQ(ReadFile(in + "b.tif"), "bad");  // a failure is never deleted
}

TEST_F(WatchFixture, FileWrittenInTwoHalvesIsTakenOnlyWhenComplete) {
    WriteFile(in + "a.tif", "first half");
    int pauses = 0;
    hooks.pause = [&] {
        // The copy goes on while the pass looks again a second later.
        if (++pauses == 1) tess::platform::AppendToFile(in + "a.tif", ", second half");
        return false;
    };
    Pass();
    EXPECT_EQ(pauses, 2);
    ASSERT_EQ(docs.added.size(), 1u);
    EXPECT_EQ(ReadFile(out + "all.pdf"), in + "a.tif\n");
    EXPECT_EQ(ReadFile(in + "a.tif"), "first half, second half");

    // In interval mode a file still growing waits for the next pass.
    s.interval_mode = true;
    tess::platform::RemoveFile(in + "a.tif");
    docs.added.clear();
    WriteFile(in + "b.tif", "first half");
    hooks.pause = [&] {
        tess::platform::AppendToFile(in + "b.tif", "+");
        return false;
    };
    tracker = WatchFileTracker();
    Pass();
    EXPECT_TRUE(docs.added.empty());
    hooks.pause = [] { return false; };
    Pass();
    ASSERT_EQ(docs.added.size(), 1u);
    EXPECT_EQ(ReadFile(in + "_converted/b.tif"), "first half+");
}

TEST_F(WatchFixture, PerFolderModeMakesOnePdfPerFolder) {
    s.subdir = true;
    s.out_mode = 2;
    for (const char* f : {"x/1.tif", "y/2.tif", "x/3.tif"}) {
        Put(in + f, "good");
    }
    Pass();
    EXPECT_EQ(ReadFile(out + "x.pdf"), in + "x/1.tif\n" + in + "x/3.tif\n");
    EXPECT_EQ(ReadFile(out + "y.pdf"), in + "y/2.tif\n");
}

TEST_F(WatchFixture, KeepSubMirrorsTheTreeInPerImageMode) {
    s.subdir = true;
    s.keepsub = true;
    s.out_mode = 1;
    Put(in + "x/in/a.tif", "good");
    Pass();
    EXPECT_EQ(ReadFile(out + "x/in/a.pdf"), in + "x/in/a.tif\n");
}

TEST(WatchMonitor, SinglePassIsFollowedByTheActionUnlessStopped) {
    WatchStopFlag stop;
    int passes = 0;
    EXPECT_TRUE(RunWatchMonitor({false, 5}, stop, [&] { ++passes; }));
    EXPECT_EQ(passes, 1);
    EXPECT_FALSE(RunWatchMonitor({false, 5}, stop, [&] {
        ++passes;
        stop.Request();
    }));
    EXPECT_EQ(passes, 2);
}

TEST(WatchMonitor, IntervalPassesRepeatUntilStopped) {
    struct Case {
        int interval;
        int pauses_between;
    } cases[] = {{3, 3}, {0, 0}, {-4, 0}};
    for (const Case& c : cases) {
        WatchStopFlag stop;
        int passes = 0;
        int pauses = 0;
        bool due = RunWatchMonitor(
            {true, c.interval}, stop,
            [&] {
                if (++passes == 4) stop.Request();
            },
            [&] {
                ++pauses;
                return stop.requested();
            });
        EXPECT_FALSE(due);
        EXPECT_EQ(passes, 4) << c.interval;
        EXPECT_EQ(pauses, 3 * c.pauses_between) << c.interval;
    }
}

TEST(WatchMonitor, StopDuringALongPauseEndsTheMonitor) {
    WatchStopFlag stop;
    std::atomic<int> passes{0};
    std::atomic<bool> ended{false};
    std::thread worker([&] {
        RunWatchMonitor({true, 600}, stop, [&] { ++passes; });
        ended = true;
    });
    while (passes.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    stop.Request();
    // Only a guard against a hang: the stop wakes the pause at once.
    for (int i = 0; i < 3000 && !ended; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(ended.load());
    worker.join();
    EXPECT_EQ(passes.load(), 1);
}

namespace {
const std::string kScan = std::string(TESSALINE_SOURCE_DIR) + "/samples/scan.tif";
}  // namespace

TEST_F(WatchFixture, RealDocumentsTakeNewNumberedNamesAndJudgeEveryFrame) {
    // Through the conversion core and the Conversion API: the existing out.pdf
    // stays, the pass writes all(NEW001).pdf, and a file that is no image fails
    // and goes to "_failed" while the scan goes to "_converted".
    std::mutex api;
    WatchJobDocuments real(ConvertSettings{}, 2, {}, &api);
    s.interval_mode = true;
    WriteFile(out + "all.pdf", "an older output");
    WriteFile(in + "a.tif", ReadFile(kScan));
    WriteFile(in + "b.tif", "II*\0 truncated");
    RunWatchPass(s, real, tracker, stop, hooks);
    EXPECT_EQ(ReadFile(out + "all.pdf"), "an older output");
    EXPECT_TRUE(tess::test::PdfIsClean(out + "all(NEW001).pdf"));
    EXPECT_EQ(tess::test::PdfPageCount(out + "all(NEW001).pdf"), 3);
    EXPECT_EQ(ReadFile(in + "_converted/a.tif"), ReadFile(kScan));
    EXPECT_TRUE(PathExists(in + "_failed/b.tif"));
    EXPECT_NE(log.find("[Output]: " + out + "all.pdf\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[Input]: " + in + "b.tif\n[State]: Failed"), std::string::npos) << log;
}

TEST_F(WatchFixture, TheQuestionOnAnExistingOutputIsAskedWithoutTheApiLock) {
    std::mutex api;
    bool lock_was_free = false;
    WatchJobDocuments real(
        ConvertSettings{}, 0,
        [&](const std::string& existing, std::string& chosen) {
            lock_was_free = api.try_lock();
            if (lock_was_free) api.unlock();
            chosen = existing;  // replace it
            return true;
        },
        &api);
    WriteFile(out + "all.pdf", "an older output");
    WriteFile(in + "a.tif", ReadFile(kScan));
    RunWatchPass(s, real, tracker, stop, hooks);
    EXPECT_TRUE(lock_was_free);
    EXPECT_TRUE(tess::test::PdfIsClean(out + "all.pdf"));
}
