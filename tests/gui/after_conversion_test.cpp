#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "fake_commands.h"
#include "gui/logic/after_conversion.h"

using namespace tess::gui;

namespace {

// The opener is never waited for: its record comes in its own time.
std::string RecordOnceIn(const tess::test::FakeCommands& fakes, size_t size) {
    for (int i = 0; i < 2000 && fakes.Record().size() < size; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fakes.Record();
}

}  // namespace

TEST(AfterConversion, EachActionRunsItsCommandOnlyOnceTheLogsAreWritten) {
    tess::test::FakeCommands fakes;
    setenv("XDG_SESSION_ID", "c7", 1);
    SessionActions session;
    int quits = 0;
    struct Case {
        int action;
        std::string path;
        std::string expected;  // the fake's record, empty for nothing run
        int quits;
    } cases[] = {
        {0, "/out/a.pdf", "", 0},
        {1, "", "systemctl poweroff\n", 0},
        {2, "", "systemctl suspend\n", 0},
        {3, "", "systemctl reboot\n", 0},
        {4, "", "loginctl terminate-session c7\n", 0},
        {5, "/out/a.pdf", "", 1},
        {6, "/out/My PDF; rm -rf x.pdf", "xdg-open /out/My PDF; rm -rf x.pdf\n", 0},
        {6, "", "", 0},
        {7, "/out/a.pdf", "", 0},
        {-1, "/out/a.pdf", "", 0},
    };
    for (const Case& c : cases) {
        fakes.Clear();
        quits = 0;
        AfterConversionRunner runner(session, [&] { ++quits; });
        runner.Arm(c.action, c.path);
        EXPECT_EQ(fakes.Record(), "") << "action " << c.action << " ran before the logs";
        runner.LogsWritten();
        EXPECT_EQ(RecordOnceIn(fakes, c.expected.size()), c.expected) << "action " << c.action;
        EXPECT_EQ(quits, c.quits) << "action " << c.action;
        runner.LogsWritten();  // once only
        EXPECT_EQ(fakes.Record(), c.expected) << "action " << c.action;
    }
}

TEST(AfterConversion, LogOffWithoutASessionRunsNothing) {
    tess::test::FakeCommands fakes;
    unsetenv("XDG_SESSION_ID");
    SessionActions session;
    AfterConversionRunner runner(session, nullptr);
    runner.Arm(4, "");
    runner.LogsWritten();
    EXPECT_EQ(fakes.Record(), "");
}

// A desktop that runs the viewer in the foreground (here one that takes ten
// seconds unless released) never holds the finished job: the action returns
// while the viewer still runs.
TEST(AfterConversion, OpenOutputNeverWaitsForTheViewer) {
    tess::test::FakeCommands fakes("", "", "xdg-open");
    SessionActions session;
    AfterConversionRunner runner(session, nullptr);
    runner.Arm(6, "/out/a.pdf");
    runner.LogsWritten();
    EXPECT_EQ(RecordOnceIn(fakes, 1), "xdg-open /out/a.pdf\n");
    EXPECT_EQ(fakes.Record().find("done"), std::string::npos) << "the action waited for the viewer";
    fakes.Release();
    const std::string ended = "xdg-open /out/a.pdf\nxdg-open done\n";
    EXPECT_EQ(RecordOnceIn(fakes, ended.size()), ended);
}
