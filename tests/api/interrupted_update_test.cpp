// Appends and stamp updates through the Conversion API ended by a termination
// signal in the middle of their writing, in a program that installed the
// clean-up: whoever opened them, the existing PDF is cut back to its old bytes.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "api/conv.h"
#include "platform/files.h"
#include "platform/termination_cleanup.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

using tess::test::ReadFile;
using tess::test::ScratchDir;

namespace {

// A PDF of `pages` small pages written by the API.
bool MakePdf(const std::string& path, int pages) {
    int h = ConvCreateDocument(path.c_str());
    if (h <= 0) return false;
    for (int i = 0; i < pages; ++i) ConvSetParam(h, CONV_PAGE, 200, 200, nullptr, nullptr);
    return ConvCloseDocument(h) == 1;
}

// Runs `update` on `path` in a child that installed the clean-up and is sent
// SIGTERM by a thread of its own as soon as the file has grown; the child's exit
// code.
int UpdateUntilSignalled(const std::string& path, void (*update)(const std::string&)) {
    const int64_t old_size = tess::platform::RegularFileSize(path);
    pid_t pid = fork();
    if (pid == 0) {
        tess::platform::InstallTerminationCleanup();
        std::thread watcher([&] {
            while (tess::platform::RegularFileSize(path) <= old_size) usleep(100);
            kill(getpid(), SIGTERM);
        });
        watcher.detach();
        update(path);
        for (int i = 0; i < 5000; ++i) usleep(1000);  // the signal ends it before
        _exit(0);
    }
    return tess::test::WaitForExit(pid);
}

void AppendPages(const std::string& path) {
    int h = ConvOpenDocumentForAppend(path.c_str());
    for (int i = 0; i < 100000 && h > 0; ++i)
        ConvSetParam(h, CONV_PAGE, 300, 300, nullptr, nullptr);
    ConvCloseDocument(h);
}

void StampPages(const std::string& path) {
    int h = ConvOpenDocumentForStamp(path.c_str());
    for (int i = 0; i < 20 && h > 0; ++i)
        ConvAddTextStamp(h, "Page \\p of \\c", "Helvetica", 12, 0, -1, -1, 10, 10 + i, 0, 0, 0,
                         nullptr);
    ConvCloseDocument(h);
}

}  // namespace

TEST(InterruptedUpdate, ASignalCutsAnAppendOrAStampUpdateBack) {
    struct Row {
        const char* what;
        void (*update)(const std::string&);
    };
    const Row rows[] = {{"append", AppendPages}, {"stamp", StampPages}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ScratchDir dir;
        const std::string path = dir / "book.pdf";
        ASSERT_TRUE(MakePdf(path, 2000));
        const std::string old = ReadFile(path);
        EXPECT_EQ(UpdateUntilSignalled(path, row.update), 128 + SIGTERM);
        EXPECT_TRUE(ReadFile(path) == old) << "the file was not cut back to its old bytes";
    }
}
