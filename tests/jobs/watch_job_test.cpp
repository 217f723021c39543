// The watched folder's job without a window: scanning, waiting for files still
// being written, the output modes and what becomes of the sources.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "api/conv.h"
#include "api/fixtures.h"
#include "api/plugin_binding.h"
#include "jobs/watch_documents.h"
#include "jobs/watch_monitor.h"
#include "jobs/watch_pass.h"
#include "jobs/watch_scan.h"
#include "jobs/watch_sources.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "support/file_locks.h"
#include "support/file_modes.h"
#include "support/file_size_limit.h"
#include "support/hand_pdf.h"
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
        read.push_back(ReadFile(path));
        if (while_reading) while_reading(path);
        if (read.back() == "bad") return 0;
        docs[document].second += path + "\n";
        return 1;
    }
    bool Close(int document, const JobKept& kept) override {
        if (fail_close) return false;
        tess::platform::CreateParentFolders(docs[document].first);
        WriteFile(docs[document].first, docs[document].second);
        if (kept) kept(docs[document].first);
        return true;
    }
    void Discard(int document) override { discarded.push_back(docs[document].first); }
    bool refuse_open = false;
    bool fail_close = false;
    // Runs after an image was read and before the document closes: a writer
    // coming back to the file meanwhile.
    std::function<void(const std::string&)> while_reading;
    std::vector<std::string> read;  // what each AddImage found in the file
    std::vector<std::string> discarded;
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
    // Its files moved away, the pass names none as the one being converted.
    EXPECT_EQ(status, "");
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

TEST_F(WatchFixture, ASubfolderThatCannotBeListedIsToldOnceAPass) {
    s.subdir = true;
    Put(in + "a.tif", "good");
    Put(in + "sub/c.tif", "good");
    Put(in + "locked/b.tif", "good");
    tess::test::LockedFolder locked(in + "locked");
    tess::test::ModesEnforced as_any_user;
    ASSERT_FALSE(tess::test::CanList(in + "locked")) << "the folder must be unreadable";
    std::vector<std::string> failures;
    hooks.failed = [&](const tess::common::Failure& why, const std::string& message) {
        failures.push_back(message + (why.output() ? " (output)" : ""));
    };
    const std::string told = in + "locked: " + std::strerror(EACCES);
    struct Case {
        const char* name;
        bool interval;
        std::string folder;
        std::vector<std::string> added;
    } cases[] = {
        // The pass scans the folder again and again while files settle.
        {"a single pass", false, in, {in + "a.tif", in + "sub/c.tif"}},
        {"an interval pass", true, in, {in + "a.tif", in + "sub/c.tif"}},
        {"an interval pass that finds nothing else", true, in, {}},
        {"the watched folder itself", false, in + "locked/", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.interval_mode = c.interval;
        s.folder = c.folder;
        failures.clear();
        docs.added.clear();
        status.clear();
        Pass();
        EXPECT_EQ(docs.added, c.added);
        EXPECT_EQ(failures, std::vector<std::string>{told});
        // Nothing else found is not all there is: the status line keeps the
        // failure rather than asking for more files.
        EXPECT_NE(status, kWatchNothingFound);
    }
    EXPECT_TRUE(PathExists(in + "_converted/a.tif"));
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

// A PDF that cannot be written (a full disk at its close) converted nothing: the
// log says so for every source in it, in each output mode, as the move into
// "_failed" does; none is logged as a success.
TEST_F(WatchFixture, SourcesOfAPdfNotWrittenAreLoggedAsFailed) {
    struct Case {
        int out_mode;
        const char* records;  // the log after [Time], {in} and {out} for the folders
    } cases[] = {
        {0,
         "[Output]: {out}all.pdf\n[Input]: {in}a.tif\n[State]: Failed\n"
         "[Input]: {in}b.tif\n[State]: Failed\n"},
        {1, "[Input]: {in}a.tif\n[Output]: {out}a.pdf\n[State]: Failed\n"},
        {2,
         "[Output]: {out}in.pdf\n[Input]: {in}a.tif\n[State]: Failed\n"
         "[Input]: {in}b.tif\n[State]: Failed\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.out_mode));
        std::filesystem::remove_all(in);
        tess::platform::CreateParentFolders(in);
        tracker = WatchFileTracker();
        docs = FakeDocuments();
        docs.fail_close = true;
        log.clear();
        s.interval_mode = true;
        s.out_mode = c.out_mode;
        WriteFile(in + "a.tif", "good");
        WriteFile(in + "b.tif", "good too");
        Pass();
        std::string want = c.records;
        for (const auto& [key, value] :
             {std::pair<std::string, std::string>{"{in}", in}, {"{out}", out}})
            for (size_t at; (at = want.find(key)) != std::string::npos;)
                want.replace(at, key.size(), value);
        EXPECT_NE(log.find(want), std::string::npos) << log;
        EXPECT_EQ(log.find("Succeed"), std::string::npos) << log;
        EXPECT_EQ(ReadFile(in + "_failed/a.tif"), "good");
        EXPECT_EQ(ReadFile(in + "_failed/b.tif"), "good too");
    }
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

TEST_F(WatchFixture, FileStillBeingWrittenIsToldInTheStatus) {
    // The copy goes on at every look; the status must name the file the pass
    // waits for, never ask for more files while one is arriving.
    std::vector<std::string> seen;
    for (bool interval : {false, true}) {
        SCOPED_TRACE(interval ? "interval" : "single pass");
        s.interval_mode = interval;
        tracker = WatchFileTracker();
        docs.added.clear();
        WriteFile(in + "c.tif", "first part");
        int pauses = 0;
        hooks.pause = [&] {
            seen.push_back(status);
            // A single pass waits on; it stops once the copy ends.
            if (++pauses < 4) tess::platform::AppendToFile(in + "c.tif", "+");
            return false;
        };
        Pass();
        const std::string waiting = WatchWaitingStatus(in + "c.tif");
        if (interval) {
            EXPECT_TRUE(docs.added.empty());
            EXPECT_EQ(status, waiting);
        } else {
            ASSERT_EQ(docs.added.size(), 1u);
            EXPECT_NE(std::find(seen.begin(), seen.end(), waiting), seen.end());
        }
        EXPECT_EQ(std::find(seen.begin(), seen.end(), kWatchNothingFound), seen.end());
        tess::platform::RemoveFile(in + "c.tif");
        seen.clear();
    }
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
    } cases[] = {{3, 3}, {0, 1}, {-4, 1}};  // never back to back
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
    // The record names the file the pages went into, not the older one.
    EXPECT_NE(log.find("[Output]: " + out + "all(NEW001).pdf\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("[Output]: " + out + "all.pdf\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[Input]: " + in + "b.tif\n[State]: Failed"), std::string::npos) << log;
}

// One PDF per image beside an older one of the same name: each record names the
// numbered file its source went into.
TEST_F(WatchFixture, EachImageIsLoggedUnderItsNumberedPdf) {
    std::mutex api;
    WatchJobDocuments real(ConvertSettings{}, 2, {}, &api);
    s.out_mode = 1;
    WriteFile(out + "a.pdf", "an older output");
    WriteFile(in + "a.tif", ReadFile(kScan));
    RunWatchPass(s, real, tracker, stop, hooks);
    EXPECT_EQ(ReadFile(out + "a.pdf"), "an older output");
    EXPECT_TRUE(tess::test::PdfIsClean(out + "a(NEW001).pdf"));
    EXPECT_NE(log.find("[Input]: " + in + "a.tif\n[Output]: " + out +
                       "a(NEW001).pdf\n[State]: Succeed\n"),
              std::string::npos)
        << log;
}

// A multi-page TIFF whose later pages cannot be reached (the file cut short inside
// a page directory, or inside the last page's link to the next) was not converted
// whole: the pages it has go into the PDF, but it is logged as failed and never
// deleted or moved away as converted, while a sound source beside it is.
TEST_F(WatchFixture, ATiffCutShortIsNeverTakenAsConverted) {
    struct Case {
        const char* name;
        bool interval_mode, del_success;
        bool in_link = false;  // cut inside the last page's link, not its directory
    };
    const Case cases[] = {
        {"interval mode", true, false},
        {"interval mode, deleting converted sources", true, true},
        {"one pass, deleting converted sources", false, true},
        {"one pass, deleting converted sources, cut inside the last link", false, true, true},
    };
    const std::vector<tess::test::TiffPage> pages = tess::test::Group4Pages(3);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = dir / ("in" + std::to_string(n) + "/");
        const std::string pdf = out + "all" + std::to_string(n++) + ".pdf";
        ASSERT_TRUE(tess::platform::CreateParentFolders(folder + "cut.tif"));
        ASSERT_TRUE(c.in_link ? tess::test::WriteTiffCutInLink(folder + "cut.tif", pages, 2)
                              : tess::test::WriteTiffCutInLastDirectory(folder + "cut.tif", pages));
        const std::string cut = ReadFile(folder + "cut.tif");
        WriteFile(folder + "a.tif", ReadFile(kScan));
        s.folder = folder;
        s.out_path[0] = pdf;
        s.interval_mode = c.interval_mode;
        s.del_success = c.del_success;
        log.clear();
        std::mutex api;
        WatchJobDocuments real(ConvertSettings{}, 2, {}, &api);
        RunWatchPass(s, real, tracker, stop, hooks);

        ASSERT_TRUE(tess::test::PdfIsClean(pdf));
        // The scan's, and those of the file cut short.
        EXPECT_EQ(tess::test::PdfPageCount(pdf), 3 + (c.in_link ? 3 : 2));
        EXPECT_NE(log.find("[Input]: " + folder + "cut.tif\n[State]: Failed\n"), std::string::npos)
            << log;
        EXPECT_NE(log.find("[Input]: " + folder + "a.tif\n[State]: Succeed\n"), std::string::npos)
            << log;
        EXPECT_FALSE(PathExists(folder + "_converted/cut.tif"));
        const std::string kept = c.interval_mode ? folder + "_failed/cut.tif" : folder + "cut.tif";
        EXPECT_EQ(ReadFile(kept), cut);
        EXPECT_FALSE(PathExists(folder + "a.tif"));
    }
}

// An output whose file stops taking bytes (the file-size limit, as a full disk)
// once the first image's page went out: that image fails with its PDF, told as
// the output's failure; the image after it fails for the output, told for that
// image with the output named.
TEST_F(WatchFixture, AnOutputThatStopsTakingBytesIsNamedForTheImagesAfterIt) {
    tess::test::TiffPage big;
    big.kind = tess::test::PageKind::kRgb;
    big.width = big.height = 300;
    big.compression = 8;  // Zip, as the job asks: it goes straight into the output
    ASSERT_TRUE(tess::test::WriteTiff(in + "big.tif", {big}));
    ASSERT_TRUE(tess::test::WriteTiff(in + "small.tif", {tess::test::TiffPage{}}));
    std::vector<std::string> failures;
    hooks.failed = [&](const tess::common::Failure& why, const std::string& message) {
        failures.push_back(tess::common::FailureLine(why) + (why.output() ? " (output)" : "") +
                           " | " + message);
    };
    std::mutex api;
    ConvertSettings settings;
    settings.colorTif = 2;
    WatchJobDocuments real(settings, 2, {}, &api);
    {
        const tess::test::FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.ok());
        RunWatchPass(s, real, tracker, stop, hooks);
    }

    const std::string pdf = out + "all.pdf", told = pdf + ": cannot write: " + std::strerror(EFBIG);
    EXPECT_EQ(failures, (std::vector<std::string>{
                            told + " (output) | " + told,
                            in + "small.tif: " + told + " | The image could not be added:\n" + in +
                                "small.tif: " + told,
                        }));
    EXPECT_FALSE(PathExists(pdf));
    EXPECT_NE(log.find("[Input]: " + in + "big.tif\n[State]: Failed\n"), std::string::npos) << log;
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

// A source that a writer changes while it is converted (it reopened the file by
// name and went on, or wrote it over where it lies and put its times back, as
// cp -p does) has its PDF discarded and is not touched; it is converted again once
// complete, whole, and only then moved or deleted.
TEST_F(WatchFixture, SourceChangedWhileConvertedIsConvertedAgainWhole) {
    struct Case {
        int out_mode;
        bool interval_mode;
        bool del_success;
    } cases[] = {{0, false, true}, {1, false, false}, {0, true, false}, {2, true, true}};
    struct Change {
        const char* name;
        std::function<void(const std::string&)> change;
        const char* then;  // what the file holds once changed
    } changes[] = {
        {"grown",
         [](const std::string& path) { tess::platform::AppendToFile(path, ", pages 2 and 3"); },
         "page 1, pages 2 and 3"},
        // Of the same size and times: only its change time tells.
        {"rewritten in place",
         [](const std::string& path) {
             EXPECT_TRUE(tess::test::RewriteInPlaceKeepingTimes(path, "page 9"));
         },
         "page 9"},
    };
    for (const Change& change : changes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << change.name << ", mode " << c.out_mode << " interval "
                         << c.interval_mode << " delete " << c.del_success);
            std::error_code ec;
            std::filesystem::remove_all(in, ec);
            std::filesystem::remove_all(out, ec);
            tess::platform::CreateParentFolders(in);
            tess::platform::CreateParentFolders(out);
            docs = FakeDocuments();
            tracker = WatchFileTracker();
            log.clear();
            s.out_mode = c.out_mode;
            s.interval_mode = c.interval_mode;
            s.del_success = c.del_success;
            WriteFile(in + "a.tif", "page 1");
            WriteFile(in + "b.tif", "whole");
            docs.while_reading = [&](const std::string& path) {
                if (path == in + "a.tif" && docs.read.size() == 1) change.change(path);
            };
            Pass();
            if (c.interval_mode) {
                // Nothing of the first attempt is kept, and a.tif waits for the next pass.
                EXPECT_TRUE(PathExists(in + "a.tif"));
                EXPECT_FALSE(PathExists(in + "_failed/a.tif"));
                EXPECT_FALSE(PathExists(in + "_converted/a.tif"));
                Pass();
            }
            ASSERT_EQ(docs.discarded.size(), 1u);
            EXPECT_NE(log.find(std::string("[State]: ") + kWatchSourceChanged), std::string::npos)
                << log;
            // The second attempt read the whole file; each source went into one kept PDF.
            std::vector<std::string> reads_of_a;
            for (size_t i = 0; i < docs.added.size(); ++i)
                if (docs.added[i] == in + "a.tif") reads_of_a.push_back(docs.read[i]);
            ASSERT_EQ(reads_of_a.size(), 2u);
            EXPECT_EQ(reads_of_a[1], change.then);
            std::string written;
            for (const auto& e : tess::platform::ListFolder(out)) written += ReadFile(out + e.name);
            EXPECT_EQ(written.find(in + "a.tif"), written.rfind(in + "a.tif")) << written;
            EXPECT_NE(written.find(in + "a.tif"), std::string::npos) << written;
            EXPECT_NE(written.find(in + "b.tif"), std::string::npos) << written;
            if (c.del_success) {
                EXPECT_FALSE(PathExists(in + "a.tif"));
            } else if (c.interval_mode) {
                EXPECT_EQ(ReadFile(in + "_converted/a.tif"), change.then);
            } else {
                EXPECT_EQ(ReadFile(in + "a.tif"), change.then);
            }
        }
    }
}

// A scanner that writes one page, pauses four seconds holding the file open and
// then writes two more: the file is not taken while it is open, the PDF gets all
// three pages, and the source is deleted only after the writer closed it.
TEST_F(WatchFixture, PausedWriterIsConvertedWholeAndDeletedOnlyAfter) {
    const std::string scan = ReadFile(kScan);
    const size_t first_page = 29456;  // page 1's image and directory, then page 2's
    ASSERT_GT(scan.size(), first_page);
    std::mutex api;
    WatchJobDocuments real(ConvertSettings{}, 2, {}, &api);
    s.del_success = true;
    hooks.pause = [this] { return stop.WaitOneSecond(); };
    std::atomic<bool> first_written{false};
    bool source_there_at_close = false;
    bool pdf_there_at_close = true;
    std::thread writer([&] {
        int fd = ::open((in + "scan.tif").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, scan.data(), first_page), ssize_t(first_page));
        first_written = true;
        std::this_thread::sleep_for(std::chrono::seconds(4));
        size_t rest = scan.size() - first_page;
        ASSERT_EQ(::write(fd, scan.data() + first_page, rest), ssize_t(rest));
        source_there_at_close = PathExists(in + "scan.tif");
        pdf_there_at_close = PathExists(out + "all.pdf");
        ::close(fd);
    });
    while (!first_written) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    RunWatchPass(s, real, tracker, stop, hooks);
    writer.join();
    EXPECT_TRUE(source_there_at_close);
    EXPECT_FALSE(pdf_there_at_close);
    EXPECT_TRUE(tess::test::PdfIsClean(out + "all.pdf"));
    EXPECT_EQ(tess::test::PdfPageCount(out + "all.pdf"), 3);
    EXPECT_FALSE(PathExists(in + "scan.tif"));
}

namespace {

// The real documents, with a writer that comes back between the first reading
// and the closing: it reopens its file by name and adds `rest`.
struct WriterReturns : WatchDocuments {
    WriterReturns(WatchJobDocuments& r, std::string path, std::string more)
        : real(r), file(std::move(path)), rest(std::move(more)) {}
    int Open(const std::string& path) override { return real.Open(path); }
    int AddImage(int document, const std::string& path) override {
        int result = real.AddImage(document, path);
        if (!rest.empty()) {
            EXPECT_TRUE(tess::platform::AppendToFile(file, rest));
            rest.clear();
        }
        return result;
    }
    bool Close(int document, const JobKept& kept) override { return real.Close(document, kept); }
    void Discard(int document) override { real.Discard(document); }

    WatchJobDocuments& real;
    std::string file;
    std::string rest;
};

}  // namespace

// A writer that closes after page 1 and reopens the file by name to add the
// rest while it is being converted: one PDF with every page, no second output.
TEST_F(WatchFixture, WriterReopeningByNameIsConvertedOnceWhole) {
    const std::string scan = ReadFile(kScan);
    const size_t first_page = 29456;
    std::mutex api;
    WatchJobDocuments real(ConvertSettings{}, 2, {}, &api);
    WriterReturns docs_with_writer(real, in + "stall.tif", scan.substr(first_page));
    s.del_success = true;
    s.out_mode = 1;
    WriteFile(in + "stall.tif", scan.substr(0, first_page));
    RunWatchPass(s, docs_with_writer, tracker, stop, hooks);
    EXPECT_TRUE(tess::test::PdfIsClean(out + "stall.pdf"));
    EXPECT_EQ(tess::test::PdfPageCount(out + "stall.pdf"), 3);
    std::vector<std::string> outputs;
    for (const auto& e : tess::platform::ListFolder(out)) outputs.push_back(e.name);
    EXPECT_EQ(outputs, std::vector<std::string>{"stall.pdf"});
    EXPECT_FALSE(PathExists(in + "stall.tif"));
    std::vector<std::string> left;
    for (const auto& e : tess::platform::ListFolder(in)) left.push_back(e.name);
    EXPECT_TRUE(left.empty());
}

// With the rule "append", a discarded attempt leaves the existing PDF byte for
// byte as it was; the later pass appends the whole file once.
TEST_F(WatchFixture, DiscardedAppendLeavesTheOldPdfAsItWas) {
    const std::string scan = ReadFile(kScan);
    const size_t first_page = 29456;
    std::mutex api;
    {
        WatchJobDocuments first(ConvertSettings{}, 2, {}, &api);
        WriteFile(in + "old.tif", scan);
        s.del_success = true;
        RunWatchPass(s, first, tracker, stop, hooks);
    }
    ASSERT_EQ(tess::test::PdfPageCount(out + "all.pdf"), 3);
    const std::string old_pdf = ReadFile(out + "all.pdf");
    WatchJobDocuments appending(ConvertSettings{}, 3, {}, &api);
    WriterReturns docs_with_writer(appending, in + "new.tif", scan.substr(first_page));
    s.interval_mode = true;
    WriteFile(in + "new.tif", scan.substr(0, first_page));
    RunWatchPass(s, docs_with_writer, tracker, stop, hooks);
    EXPECT_TRUE(ReadFile(out + "all.pdf") == old_pdf) << "the old PDF was changed";
    EXPECT_TRUE(PathExists(in + "new.tif"));
    RunWatchPass(s, docs_with_writer, tracker, stop, hooks);
    EXPECT_TRUE(tess::test::PdfIsClean(out + "all.pdf"));
    EXPECT_EQ(tess::test::PdfPageCount(out + "all.pdf"), 6);
    EXPECT_FALSE(PathExists(in + "new.tif"));
}

namespace {

// tessaline-cli appending `input` to `pdf` in a process of its own; its id.
pid_t StartCliAppend(const std::string& input, const std::string& pdf) {
    return tess::test::StartProcess({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                                     std::string(TESSALINE_BIN_DIR) + "/tessaline-cli", "-M", "-#",
                                     "2", "-i", input, "-o", pdf, "-L", "off"});
}

}  // namespace

// With the rule "append", another run writing the PDF is waited for; when that
// run replaced the file meanwhile, the pages go into the file under the name,
// and the old file, which no longer has it, is left as it was.
TEST_F(WatchFixture, AnAppendWaitsItsTurnAndGoesIntoTheFileUnderTheName) {
    const std::string pdf = out + "all.pdf";
    WriteFile(pdf, tess::test::OnePagePdf().Build());
    std::filesystem::create_hard_link(pdf, dir / "old-file.pdf");
    const std::string old_sha = tess::test::Sha256(pdf);
    std::mutex api;
    WatchJobDocuments appending(ConvertSettings{}, 3, {}, &api);
    WriteFile(in + "a.tif", ReadFile(kScan));
    s.del_success = true;

    const std::string replacement = tess::test::OnePagePdf().Build() + "% the replacement\n";
    const bool waited = tess::test::WaitedWhileHeld(
        pdf, [&] { RunWatchPass(s, appending, tracker, stop, hooks); },
        [&] {
            WriteFile(dir / "new.pdf", replacement);
            std::filesystem::rename(dir / "new.pdf", pdf);
        });
    ASSERT_TRUE(waited) << "the pass did not wait for the run writing the PDF";

    EXPECT_EQ(tess::test::Sha256(dir / "old-file.pdf"), old_sha);
    EXPECT_EQ(ReadFile(pdf).compare(0, replacement.size(), replacement), 0);
    EXPECT_TRUE(tess::test::KeptPdfIsWhole(ReadFile(pdf), "watch-append-in-turn", 4));
    EXPECT_FALSE(PathExists(in + "a.tif"));
}

// Stop ends a pass that waits for its turn on the PDF it appends to, or that its
// new PDF replaces (the rule "Overwrite", or "Ask" answered with that file),
// while another run writes it, in each output mode: the pass ends at once, the
// PDF is as it was and a new one is discarded, no failure is told, the source
// stays where it was (not in "_failed") for the next start, and the log says why
// nothing went into the PDF.
TEST_F(WatchFixture, StopEndsAWaitForAnotherRunWritingThePdf) {
    struct Case {
        const char* name;
        int mode;
        int exists;  // 3 append, 1 overwrite, 0 ask
        const char* pdf;
    };
    const Case cases[] = {
        {"append, one PDF", 0, 3, "all.pdf"},
        {"append, one PDF per image", 1, 3, "a.pdf"},
        {"append, one PDF per folder", 2, 3, "in.pdf"},
        {"overwrite, one PDF", 0, 1, "all.pdf"},
        {"overwrite, one PDF per image", 1, 1, "a.pdf"},
        {"overwrite, one PDF per folder", 2, 1, "in.pdf"},
        {"the file chosen to replace, one PDF", 0, 0, "all.pdf"},
    };
    std::mutex api;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string case_dir = dir / ("stop" + std::to_string(n++) + "/");
        s.folder = case_dir + "in/";
        s.out_path[0] = case_dir + "out/all.pdf";
        s.out_path[1] = s.out_path[2] = case_dir + "out/";
        s.out_mode = c.mode;
        s.interval_mode = true;
        const std::string pdf = case_dir + "out/" + c.pdf;
        const std::string source = s.folder + "a.tif";
        Put(source, ReadFile(kScan));
        Put(pdf, tess::test::OnePagePdf().Build());
        const std::string before = tess::test::Sha256(pdf);
        std::vector<std::string> failures;
        hooks.failed = [&](const tess::common::Failure& why, const std::string&) {
            failures.push_back(tess::common::FailureLine(why));
        };
        log.clear();
        stop.Reset();
        WatchFileTracker fresh;
        WatchJobDocuments documents(
            ConvertSettings{}, c.exists,
            [](const std::string& existing, std::string& chosen) {
                chosen = existing;
                return true;
            },
            &api);

        std::string while_held;
        const tess::test::StoppedWait wait = tess::test::StoppedWhileHeld(
            pdf, [&] { RunWatchPass(s, documents, fresh, stop, hooks); }, [&] { stop.Request(); },
            [&] { while_held = tess::test::Sha256(pdf); });
        EXPECT_TRUE(wait.waited) << "the pass did not wait for the run writing the PDF";
        EXPECT_TRUE(wait.ended) << "Stop did not end the wait";
        EXPECT_EQ(while_held, before);

        EXPECT_EQ(tess::test::Sha256(pdf), before);
        EXPECT_TRUE(tess::test::PdfIsClean(pdf));
        EXPECT_EQ(tess::test::FolderNames(case_dir + "out"), std::vector<std::string>{c.pdf});
        EXPECT_EQ(tess::test::Sha256(source), tess::test::Sha256(kScan));
        EXPECT_FALSE(PathExists(s.folder + "_failed/a.tif"));
        EXPECT_TRUE(failures.empty()) << failures.front();
        // An append had not begun; a replacement was converted, and discarded.
        const std::string records =
            c.exists == 3
                ? "[Output]: " + pdf +
                      "\n[State]: Stopped before its first page, while another run was "
                      "writing " +
                      pdf + "\n"
                : "[Output]: " + pdf + "\n" + (c.mode == 1 ? "" : "[Input]: " + source + "\n") +
                      "[State]: Failed\n[State]: Stopped before replacing " + pdf +
                      ", while another run was writing it; none of its pages was kept\n";
        EXPECT_NE(log.find(records), std::string::npos) << log;
        if (c.exists == 3) {
            EXPECT_EQ(log.find("Failed"), std::string::npos) << log;
        }
    }
}

namespace {

// The real documents, with another run (tessaline-cli) that starts appending to
// the same PDF once it is open, and waits for its turn; then the source grows
// while its first page is read, so that the attempt is discarded.
struct AnotherRunWaits : WriterReturns {
    AnotherRunWaits(WatchJobDocuments& r, std::string p, std::string source, std::string more)
        : WriterReturns(r, std::move(source), std::move(more)), pdf(std::move(p)) {}
    int AddImage(int document, const std::string& path) override {
        if (cli == 0) {
            cli = StartCliAppend(kScan, pdf);
            int status = 0;
            cli_waited =
                cli > 0 && tess::test::WaitWhileRunning(
                               cli, [&] { return tess::test::LockWaiters(pdf) > 0; }, status);
        }
        return WriterReturns::AddImage(document, path);
    }

    std::string pdf;
    pid_t cli = 0;
    bool cli_waited = false;
};

}  // namespace

// A discarded append is cut back before the PDF is let go: the run that waited
// for it then appends to the old file as it was, and nothing of the discarded
// pages is left in between.
TEST_F(WatchFixture, ADiscardedAppendIsCutBackBeforeTheNextRunHasItsTurn) {
    const std::string scan = ReadFile(kScan);
    const size_t first_page = 29456;
    const std::string pdf = out + "all.pdf";
    std::mutex api;
    {
        WatchJobDocuments first(ConvertSettings{}, 2, {}, &api);
        WriteFile(in + "old.tif", scan);
        s.del_success = true;
        RunWatchPass(s, first, tracker, stop, hooks);
    }
    const std::string old_pdf = ReadFile(pdf);
    WatchJobDocuments appending(ConvertSettings{}, 3, {}, &api);
    AnotherRunWaits docs_with_run(appending, pdf, in + "new.tif", scan.substr(first_page));
    s.interval_mode = true;
    WriteFile(in + "new.tif", scan.substr(0, first_page));
    RunWatchPass(s, docs_with_run, tracker, stop, hooks);
    ASSERT_GT(docs_with_run.cli, 0);
    EXPECT_EQ(tess::test::WaitForExit(docs_with_run.cli), 0);
    ASSERT_TRUE(docs_with_run.cli_waited) << "the other run did not wait for its turn";
    EXPECT_TRUE(PathExists(in + "new.tif"));

    const std::string now = ReadFile(pdf);
    EXPECT_EQ(now.compare(0, old_pdf.size(), old_pdf), 0);
    EXPECT_TRUE(tess::test::KeptPdfIsWhole(now, "watch-discard-then-other-run", 6));
    RunWatchPass(s, docs_with_run, tracker, stop, hooks);
    EXPECT_TRUE(
        tess::test::KeptPdfIsWhole(ReadFile(pdf), "watch-discard-then-other-run-then-pass", 9));
}

// Files the page-count query cannot count (Photoshop, SGI) reach the plug-in in the
// watched folder too and count as converted; a damaged image leaves no blank page
// and goes to "_failed".
TEST_F(WatchFixture, PluginFormatsAndFailedImages) {
    tess::api::SetPluginFolder(TESSALINE_BIN_DIR);
    ASSERT_EQ(ConvLoadPlugin(), 1);
    const int w = 64, h = 48;
    const tess::test::Raster picture = tess::test::TestPicture(w, h);
    ASSERT_TRUE(tess::test::WriteWithGm(dir / "picture.ppm", picture));
    for (const char* name : {"a.psd", "c.sgi"}) {
        tess::test::CommandResult r =
            tess::test::RunCommand({"convert-im6.q16", dir / "picture.ppm", in + name});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    tess::test::TiffPage bad;
    bad.kind = tess::test::PageKind::kRgb;
    bad.compression = 5;
    ASSERT_TRUE(tess::test::WriteTiffWithStripBeyondEnd(in + "b.tif", bad));

    std::mutex api;
    ConvertSettings settings;
    settings.colorTif = 2;  // Zip: lossless
    WatchJobDocuments real(settings, 1, {}, &api);
    s.interval_mode = true;
    s.extensions = ".psd.sgi.tif";
    RunWatchPass(s, real, tracker, stop, hooks);
    ConvFreePlugin();
    tess::api::SetPluginFolder("");

    const std::string pdf = out + "all.pdf";
    ASSERT_TRUE(tess::test::PdfIsClean(pdf));
    ASSERT_EQ(tess::test::PdfPageCount(pdf), 2);
    for (int p = 1; p <= 2; ++p) {
        tess::test::Raster page;
        ASSERT_TRUE(tess::test::RenderPage(pdf, p, w, h, page));
        EXPECT_EQ(tess::test::DifferentPixels(page, picture), 0) << "page " << p;
    }
    EXPECT_TRUE(PathExists(in + "_converted/a.psd"));
    EXPECT_TRUE(PathExists(in + "_converted/c.sgi"));
    EXPECT_TRUE(PathExists(in + "_failed/b.tif"));
}

TEST_F(WatchFixture, AnAppendIsToldItsOldSizeBeforeItBegins) {
    std::mutex api;
    WatchJobDocuments real(ConvertSettings{}, 3, {}, &api);  // "exists": append
    std::vector<std::pair<std::string, int64_t>> told;
    int64_t size_when_told = -1;
    real.SetAppendNotice([&](const std::string& path, int64_t old_size) {
        told.push_back({path, old_size});
        size_when_told = tess::platform::RegularFileSize(path);
    });
    // A first pass writes all.pdf, the second appends to it.
    WriteFile(in + "a.tif", ReadFile(kScan));
    RunWatchPass(s, real, tracker, stop, hooks);
    ASSERT_TRUE(told.empty());
    const int64_t old_size = tess::platform::RegularFileSize(out + "all.pdf");
    WriteFile(in + "b.tif", ReadFile(kScan));
    RunWatchPass(s, real, tracker, stop, hooks);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], std::make_pair(out + "all.pdf", old_size));
    EXPECT_EQ(size_when_told, old_size);  // before the first byte was added
    // A single pass moves no source: a.tif went in again with b.tif.
    EXPECT_EQ(tess::test::PdfPageCount(out + "all.pdf"), 9);
    EXPECT_TRUE(tess::test::PdfIsClean(out + "all.pdf"));
}

// The pass tells when its records are final: each time before any source they
// name is dealt with (moved out of the watched folder), and by the end of the
// pass every source is dealt with and nothing logged is left unfinal. A run
// ended at any moment loses no record of a source that went.
TEST_F(WatchFixture, RecordsAreFinalBeforeTheirSourcesAreDealtWith) {
    for (int mode : {0, 1, 2}) {
        for (bool refuse : {false, true}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + (refuse ? ", no document" : ""));
            tess::platform::CreateParentFolders(in);
            tracker = WatchFileTracker();
            WriteFile(in + "a.tif", "good");
            WriteFile(in + "b.tif", "bad");
            s.interval_mode = true;
            s.out_mode = mode;
            docs.refuse_open = refuse;
            log.clear();
            std::vector<std::string> finals;
            hooks.records_final = [&] {
                const std::string newly = log.substr(finals.empty() ? 0 : finals.back().size());
                finals.push_back(log);
                for (const char* name : {"a.tif", "b.tif"}) {
                    if (newly.find("[Input]: " + in + name + "\n") != std::string::npos) {
                        EXPECT_TRUE(PathExists(in + name)) << name << " gone before:\n" << log;
                    }
                }
            };
            Pass();
            ASSERT_FALSE(finals.empty());
            EXPECT_EQ(finals.back(), log);
            for (const char* name : {"a.tif", "b.tif"}) {
                if (log.find("[Input]: " + in + name + "\n") != std::string::npos) {
                    EXPECT_FALSE(PathExists(in + name)) << name << " still there:\n" << log;
                }
            }
            std::filesystem::remove_all(in);
            std::filesystem::remove_all(out);
            tess::platform::CreateParentFolders(out);
        }
    }
}
