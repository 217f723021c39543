// The daily log's name and folder; the dialog program's log: its folder, the fallback that
// tessaline-cli shares when that folder cannot be written, and what the user is told.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "jobs/log.h"
#include "support/run_command.h"

using tess::jobs::JobDailyLogFolder;
using tess::jobs::JobDailyLogName;
using tess::jobs::JobLogNotice;
using tess::jobs::JobLogOutcome;
using tess::jobs::JobWriteDialogLog;
using tess::test::ReadFile;
using tess::test::ScratchDir;
using tess::test::WriteFile;

namespace {

tess::platform::LocalTime Day() {
    tess::platform::LocalTime t;
    t.year = 2026, t.month = 3, t.day = 7;
    return t;
}

TEST(JobDailyLog, NameAndFolder) {
    tess::platform::LocalTime date;
    date.year = 2014;
    date.month = 9;
    date.day = 5;
    EXPECT_EQ(JobDailyLogName(date), "2014_09_05.log");
    struct Row {
        const char* program;
        bool writable;
        const char* xdg;
        const char* home;
        const char* folder;
    };
    const Row rows[] = {
        {"/opt/t/bin/", true, "/s", "/h", "/opt/t/bin/"},
        {"/usr/bin/", false, "/s/state", "/h", "/s/state/tessaline/"},
        {"/usr/bin/", false, "/s/state/", "/h", "/s/state/tessaline/"},
        {"/usr/bin/", false, nullptr, "/home/u", "/home/u/.local/state/tessaline/"},
        {"/usr/bin/", false, "", "/home/u", "/home/u/.local/state/tessaline/"},
        {"/usr/bin/", false, "relative", "/home/u", "/home/u/.local/state/tessaline/"},
        {"/usr/bin/", false, nullptr, nullptr, ""},
        {"", true, nullptr, "/home/u", "/home/u/.local/state/tessaline/"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(JobDailyLogFolder(r.program, r.writable, r.xdg, r.home), r.folder)
            << r.program << " " << (r.xdg ? r.xdg : "(unset)");
    }
}

TEST(DialogLog, AFolderThatCannotBeWrittenFallsBackOnceAndNowhereIsReported) {
    ScratchDir dir;
    WriteFile(dir / "file", "a file where a folder should be");
    const std::string state = dir / "state";
    const std::string fallback = state + "/tessaline/2026_03_07.log";
    struct Row {
        const char* name;
        std::string log_path, program, xdg;
        std::string file;        // where the records land ("" nowhere)
        std::string unwritable;  // the folder that was refused
        std::string notice;      // the start of what the user is told
    };
    const Row rows[] = {
        {"chosen folder", dir / "logs", "", state, dir / "logs/2026_03_07.log", "", ""},
        {"program folder", "", dir / "bin/", state, dir / "bin/2026_03_07.log", "", ""},
        {"chosen folder cannot be made", dir / "file/logs", "", state, fallback, dir / "file/logs/",
         "The log folder " + (dir / "file/logs/") +
             " cannot be written (Not a directory); "
             "logs are written to " +
             state + "/tessaline/ instead."},
        // Told once a run only.
        {"program folder cannot be written", "", dir / "file/", state, fallback, dir / "file/", ""},
        {"nowhere", dir / "file/logs", "", dir / "file/state", "", dir / "file/logs/",
         "The conversion log could not be written to " + (dir / "file/logs/") +
             ": Not a directory"},
    };
    std::string expected_fallback;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const JobLogOutcome out = JobWriteDialogLog(row.log_path, Day(), "[Input]: x\r\n",
                                                    row.program, row.xdg.c_str(), "/nowhere");
        EXPECT_EQ(out.file, row.file);
        EXPECT_EQ(out.unwritable, row.unwritable);
        EXPECT_EQ(JobLogNotice(out), row.notice);
        if (row.file == fallback) expected_fallback += "[Input]: x\r\n";
    }
    EXPECT_EQ(ReadFile(dir / "logs/2026_03_07.log"), "[Input]: x\r\n");
    // The records reach the fallback byte for byte, appended like any log.
    EXPECT_EQ(ReadFile(fallback), expected_fallback);
}

}  // namespace
