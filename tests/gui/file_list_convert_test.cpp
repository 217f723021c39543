// Convert on the file-list page: the job runs on a worker thread through the
// real Conversion API, the rows show what it reports, Stop ends it after the
// current row, the questions come from the page's thread, and the
// after-conversion action runs only once the log is written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include <QApplication>
#include <QMessageBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "api/fixtures.h"
#include "fake_commands.h"
#include "file_list_fixture.h"
#include "gui/main_dialog.h"
#include "gui/message_box.h"
#include "gui/watch_page.h"
#include "gui_test_util.h"
#include "support/pdf_check.h"

using namespace tess::gui;
using tess::test::PageFixture;
using tess::test::ReadFile;
using tess::test::WaitFor;
using tess::test::WriteFile;

namespace {

std::string Sample(const std::string& name) {
    return std::string(TESSALINE_SOURCE_DIR) + "/samples/" + name;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Records the actions and whether the day's log was already written when one ran.
struct RecordingActions : SystemActions {
    std::string log_folder;
    std::vector<std::string> calls;
    bool log_was_written = false;
    void Note(const std::string& call) {
        calls.push_back(call);
        log_was_written = Exists(log_folder + "/2026_03_07.log");
    }
    void PowerOff() override { Note("poweroff"); }
    void Suspend() override { Note("suspend"); }
    void Reboot() override { Note("reboot"); }
    void LogOff() override { Note("logoff"); }
    void Open(const std::string& path) override { Note("open " + path); }
};

struct ConvertFixture : PageFixture {
    RecordingActions actions;
    std::vector<int> converting;  // what the page told the window
    int asked_existing = 0;
    std::function<QString(const QString&)> existing_answer = [](const QString&) {
        return QString();
    };
    int resume_questions = 0;
    bool resume_answer = true;

    void SetUp() override {
        PageFixture::SetUp();
        ::mkdir((dir / "in").c_str(), 0700);
        ::mkdir((dir / "out").c_str(), 0700);
        ::mkdir((dir / "logs").c_str(), 0700);
        WriteFile(dir / "in/one.tif", ReadFile(Sample("scan.tif")));
        WriteFile(dir / "in/two.tif", ReadFile(Sample("scan.tif")));
        WriteFile(dir / "in/photo.bmp", ReadFile(Sample("photo.bmp")));
        WriteFile(dir / "in/bad.tif", "II*\0 this is not a picture");
        actions.log_folder = dir / "logs";
        page->SetSystemActions(actions);
        page->SetJobClock([] {
            tess::platform::LocalTime t;
            t.year = 2026, t.month = 3, t.day = 7, t.hour = 9, t.minute = 5, t.second = 7;
            return t;
        });
        QObject::connect(page.get(), &CFileListPage::ConvertingChanged,
                         [this](int on) { converting.push_back(on); });
        page->prompts().ask_existing_output = [this](QWidget*, const QString& existing) {
            ++asked_existing;
            return existing_answer(existing);
        };
        page->prompts().ask_yes_no = [this](QWidget*, const QString& question) {
            EXPECT_EQ(question.toStdString(),
                      "Some files has been processed,\r\nYes = Continue convert, No = New convert");
            ++resume_questions;
            return resume_answer;
        };
    }

    // Settings as the options page would have stored them, read by the page at
    // its next show and by Convert.
    void UseSettings(const std::string& keys) {
        WriteFile(dir / "Settings.ini", "[Settings]\r\noutPath0=" + dir / "out/all.pdf" +
                                            "\r\noutPath1=" + dir / "out/" +
                                            "\r\noutPath2=" + dir / "out/" +
                                            "\r\nlogpath=" + dir / "logs" + "\r\n" + keys);
        page->ShowPage();
    }
    void Add(std::initializer_list<const char*> names) {
        std::vector<std::string> paths;
        for (const char* n : names) paths.push_back(dir / (std::string("in/") + n));
        page->AddFiles(paths);
    }
    bool ConvertAndWait() {
        page->OnConvert();
        return WaitFor([this] { return !page->running(); }, 120000);
    }
    std::string Statuses() {
        std::string s;
        for (const FileListRow& r : page->files().rows()) s += (s.empty() ? "" : " ") + r.status;
        return s;
    }
};

}  // namespace

TEST_F(ConvertFixture, ConvertsOnAWorkerShowsEachRowAndActsAfterTheLog) {
    UseSettings("outMode=1\r\nexists=2\r\nlog=1\r\nafter=6\r\n");
    Add({"one.tif", "bad.tif", "photo.bmp"});
    page->OnConvert();
    // At once, on the page's thread: the button stops, the rest waits.
    EXPECT_TRUE(page->running());
    EXPECT_EQ(Button(1040)->text(), "Stop");
    EXPECT_TRUE(Button(1040)->isEnabled());
    for (int id : {1036, 1037, 1038, 1039, 1141, 1158, 1045, 1046, 1055, 1056, 1142})
        EXPECT_FALSE(page->Control(id)->isEnabled()) << id;
    EXPECT_EQ(converting, std::vector<int>{1});
    // Until the page hears that the job ended, drops and list keys do nothing.
    page->OnDropFiles({QString::fromStdString(dir / "in/two.tif")});
    page->SelectRow(1);
    QTest::keyClick(List(), Qt::Key_Delete);
    EXPECT_EQ(page->files().size(), 3u);
    ASSERT_TRUE(WaitFor([this] { return !page->running(); }, 120000));

    EXPECT_EQ(Statuses(), "Succeed Failed Succeed");
    for (int r = 0; r < 3; ++r) EXPECT_EQ(Cell(r, 4).toStdString(), page->files().row(r).status);
    EXPECT_EQ(converting, (std::vector<int>{1, 0}));
    EXPECT_EQ(Button(1040)->text(), "Convert");
    for (int id : {1036, 1037, 1141, 1158, 1045, 1055}) EXPECT_TRUE(page->Control(id)->isEnabled());
    EXPECT_EQ(page->SelectedRows(), std::vector<int>{0});
    EXPECT_TRUE(tess::test::PdfIsClean(dir / "out/one.pdf"));
    EXPECT_EQ(tess::test::PdfPageCount(dir / "out/one.pdf"), 3);
    EXPECT_TRUE(tess::test::PdfIsClean(dir / "out/photo.pdf"));
    EXPECT_FALSE(Exists(dir / "out/bad.pdf")) << "a row without frames leaves no PDF";
    EXPECT_EQ(actions.calls, std::vector<std::string>{"open " + dir / "out/"});
    EXPECT_TRUE(actions.log_was_written) << "the action ran before the log was written";
    // The job's message names the file and says why, as the row's tooltip does.
    const std::string why = page->files().row(1).reason;
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(errors, QStringList{QString::fromStdString("The image could not be read:\n" +
                                                         dir / "in/bad.tif" + ": " + why)});
    std::string log = ReadFile(dir / "logs/2026_03_07.log");
    EXPECT_NE(log.find("[State]: Failed"), std::string::npos) << log;
}

// Stop, pressed while the second row's output is being asked about, ends the job
// before that row's first page: the row says it was stopped and leaves no file,
// no action follows, and the next Convert asks whether to go on.
TEST_F(ConvertFixture, StopEndsTheRowAndTheResumeQuestionDecides) {
    UseSettings("outMode=1\r\nexists=0\r\nafter=6\r\n");
    WriteFile(dir / "out/two.pdf", "old");
    Add({"one.tif", "two.tif", "photo.bmp"});
    existing_answer = [this](const QString& existing) {
        EXPECT_EQ(existing.toStdString(), dir / "out/two.pdf");
        page->OnConvert();  // Stop
        return QString();   // Cancel: the numbered name
    };
    ASSERT_TRUE(ConvertAndWait());
    EXPECT_EQ(asked_existing, 1);
    EXPECT_EQ(Statuses(), "Succeed Stopped -");
    EXPECT_EQ(page->files().row(1).reason, "Stopped before its first page");
    EXPECT_EQ(List()->topLevelItem(1)->toolTip(4).toStdString(), page->files().row(1).reason);
    EXPECT_TRUE(tess::test::PdfIsClean(dir / "out/one.pdf"));
    EXPECT_EQ(ReadFile(dir / "out/two.pdf"), "old");
    EXPECT_FALSE(Exists(dir / "out/two001.pdf"));
    EXPECT_FALSE(Exists(dir / "out/photo.pdf"));
    EXPECT_TRUE(actions.calls.empty()) << "a stopped job runs no action";
    EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();

    // Yes: only the rows not done yet are converted, the stopped one among them.
    existing_answer = [](const QString&) { return QString(); };
    ASSERT_TRUE(ConvertAndWait());
    EXPECT_EQ(resume_questions, 1);
    EXPECT_EQ(asked_existing, 2);
    EXPECT_EQ(Statuses(), "Succeed Succeed Succeed");
    EXPECT_TRUE(tess::test::PdfIsClean(dir / "out/two001.pdf"));
    EXPECT_TRUE(tess::test::PdfIsClean(dir / "out/photo.pdf"));
    EXPECT_FALSE(Exists(dir / "out/one001.pdf"));
    // The row passed over still names the PDF it went into.
    EXPECT_EQ(Cell(0, 3).toStdString(), dir / "out/one.pdf");
    EXPECT_EQ(Cell(1, 3).toStdString(), dir / "out/two001.pdf");

    // Every row done: no question, and the rule's ask now replaces the files.
    existing_answer = [](const QString& existing) { return existing; };
    ASSERT_TRUE(ConvertAndWait());
    EXPECT_EQ(resume_questions, 1);
    EXPECT_EQ(asked_existing, 5);
    EXPECT_EQ(Statuses(), "Succeed Succeed Succeed");
    EXPECT_TRUE(tess::test::PdfIsClean(dir / "out/two.pdf"));
    EXPECT_EQ(tess::test::PdfPageCount(dir / "out/two.pdf"), 3);
    EXPECT_EQ(Cell(1, 3).toStdString(), dir / "out/two.pdf");  // the file chosen to replace
}

TEST_F(ConvertFixture, NoToTheResumeQuestionConvertsEveryRowAgain) {
    UseSettings("outMode=1\r\nexists=0\r\n");
    WriteFile(dir / "out/two.pdf", "old");
    Add({"one.tif", "two.tif"});
    existing_answer = [this](const QString&) {
        if (asked_existing == 1) page->OnConvert();  // Stop, the first time
        return QString();
    };
    ASSERT_TRUE(ConvertAndWait());
    ASSERT_EQ(Statuses(), "Succeed Stopped");
    resume_answer = false;
    ASSERT_TRUE(ConvertAndWait());
    EXPECT_EQ(resume_questions, 1);
    EXPECT_EQ(asked_existing, 3);
    EXPECT_EQ(Statuses(), "Succeed Succeed");
    EXPECT_TRUE(tess::test::PdfIsClean(dir / "out/one001.pdf")) << "row 0 was converted again";
    EXPECT_TRUE(tess::test::PdfIsClean(dir / "out/two001.pdf"));
}

// Stop, clicked while a long TIFF is converted, says at once that it is under
// way and ends the file before its next page: its row says so, no PDF holds
// any of it, and the rows after it stay as they were.
TEST_F(ConvertFixture, StopEndsALongFileBeforeItsNextPage) {
    std::vector<tess::test::TiffPage> pages(20);
    for (size_t i = 0; i < pages.size(); ++i) {
        pages[i].width = pages[i].height = 256;
        pages[i].compression = 4;
        pages[i].seed = static_cast<int>(i);
    }
    ASSERT_TRUE(tess::test::WriteTiff(dir / "in/long scanned document 2024.tif", pages));
    struct Case {
        const char* name;
        int mode;
        std::string target;  // the PDF the long file goes into
        int pages_kept;      // of it: the first row's
    };
    const Case cases[] = {
        {"one PDF per image", 1, dir / "out/long scanned document 2024.pdf", 0},
        {"one PDF", 0, dir / "out/all.pdf", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(c.target.c_str());
        ::unlink((dir / "out/one.pdf").c_str());
        UseSettings("outMode=" + std::to_string(c.mode) + "\r\nexists=1\r\nafter=6\r\n");
        page->OnClearAll();
        Add({"one.tif", "long scanned document 2024.tif", "photo.bmp"});
        // The job's clock is read as each page ends, and in one PDF per image for
        // each row's "[Time]" record: the long file's second page ends at read 7
        // (6 in one PDF, with one "[Time]"), where the job waits until Stop was
        // clicked.
        std::atomic<int> reads{0};
        std::atomic<bool> clicked{false};
        const int wait_at = c.mode == 1 ? 7 : 6;
        page->SetJobClock([&] {
            if (++reads == wait_at)
                while (!clicked) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return tess::platform::LocalTime{};
        });
        page->OnConvert();
        ASSERT_TRUE(WaitFor([&] { return reads >= wait_at; }, 120000));
        QTest::mouseClick(Button(1040), Qt::LeftButton);
        // At once: the button tells that the job is stopping and takes no more clicks.
        EXPECT_EQ(Button(1040)->text().toStdString(), "Stopping\u2026");
        EXPECT_FALSE(Button(1040)->isEnabled());
        EXPECT_TRUE(page->running());
        if (c.mode == 1) tess::test::SaveScreenshot(page.get(), "file-list-stopping.png");
        clicked = true;
        ASSERT_TRUE(WaitFor([&] { return !page->running(); }, 120000));
        EXPECT_EQ(Statuses(), "Succeed Stopped -");
        const std::string why = "Stopped before page 3 of 20; none of its pages was kept";
        EXPECT_EQ(page->files().row(1).reason, why);
        EXPECT_EQ(Cell(1, 4), "Stopped");
        // The stopped row is in no PDF; the row not begun still names the one
        // planned for it.
        EXPECT_EQ(Cell(1, 3).toStdString(), "");
        EXPECT_EQ(Cell(2, 3).toStdString(), dir / (c.mode == 1 ? "out/photo.pdf" : "out/all.pdf"));
        EXPECT_EQ(List()->topLevelItem(1)->toolTip(4).toStdString(), why);
        EXPECT_EQ(Button(1040)->text(), "Convert");
        EXPECT_TRUE(Button(1040)->isEnabled());
        EXPECT_TRUE(actions.calls.empty());
        EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
        EXPECT_FALSE(Exists(dir / "out/photo.pdf"));
        if (c.pages_kept == 0) {
            EXPECT_FALSE(Exists(c.target));
            EXPECT_TRUE(tess::test::PdfIsClean(dir / "out/one.pdf"));
        } else {
            EXPECT_TRUE(tess::test::PdfIsClean(c.target));
            EXPECT_EQ(tess::test::PdfPageCount(c.target), c.pages_kept);
        }
        if (c.mode == 1) {
            // The stopped row as a user pointing at it sees it.
            QTreeWidgetItem* stopped = List()->topLevelItem(1);
            const QRect cell = List()->visualRect(List()->indexFromItem(stopped, 4));
            QImage shot = tess::test::GrabWithTooltip(*page, List()->viewport(),
                                                      cell.bottomLeft() + QPoint(-150, 4),
                                                      stopped->toolTip(4));
            EXPECT_TRUE(shot.save(
                QString::fromStdString(tess::test::ScreenshotPath("file-list-stopped.png"))));
        }
    }
}

// Margins that leave no room fail the row, and the user is told why once.
TEST_F(ConvertFixture, MarginsThatLeaveNoRoomAreExplained) {
    UseSettings("outMode=0\r\nexists=2\r\npageSize=2\r\nmTop=900\r\nmBottom=900\r\n");
    Add({"one.tif", "photo.bmp"});
    ASSERT_TRUE(ConvertAndWait());
    EXPECT_EQ(Statuses(), "Failed Failed");
    EXPECT_EQ(errors, QStringList{QString::fromStdString(
                          "The margins leave no room for the image:\n" + dir / "in/one.tif")});
    EXPECT_FALSE(Exists(dir / "out/all.pdf"));
}

// One PDF per folder: the rows are put in folder order before the job starts,
// so each status lands on its own row.
TEST_F(ConvertFixture, PerFolderRowsAreSortedBeforeTheJob) {
    UseSettings("outMode=2\r\nexists=2\r\n");
    for (const char* sub : {"in/a", "in/b"}) ::mkdir((dir / sub).c_str(), 0700);
    WriteFile(dir / "in/b/y.tif", ReadFile(Sample("scan.tif")));
    WriteFile(dir / "in/a/z.tif", "not an image");
    WriteFile(dir / "in/a/x.tif", ReadFile(Sample("scan.tif")));
    Add({"b/y.tif", "a/z.tif", "a/x.tif"});
    ASSERT_TRUE(ConvertAndWait());
    std::vector<std::string> order;
    for (int r = 0; r < 3; ++r) order.push_back(Cell(r, 0).toStdString());
    EXPECT_EQ(order, (std::vector<std::string>{dir / "in/a/x.tif", dir / "in/a/z.tif",
                                               dir / "in/b/y.tif"}));
    EXPECT_EQ(Statuses(), "Succeed Failed Succeed");
    EXPECT_EQ(Cell(2, 3).toStdString(), dir / "out/b.pdf");
    EXPECT_EQ(tess::test::PdfPageCount(dir / "out/a.pdf"), 3);
    EXPECT_EQ(tess::test::PdfPageCount(dir / "out/b.pdf"), 3);
}

// The page closing while its worker waits for an answer: the worker is told,
// ends after its row, and is joined; nothing hangs.
TEST_F(ConvertFixture, ClosingWhileAQuestionIsPendingJoinsTheWorker) {
    UseSettings("outMode=0\r\nexists=0\r\n");
    WriteFile(dir / "out/all.pdf", "old");
    Add({"one.tif", "two.tif"});
    existing_answer = [this](const QString&) {
        page->StopWorkers();
        return QString();
    };
    page->OnConvert();
    ASSERT_TRUE(WaitFor([this] { return asked_existing == 1; }, 120000));
    EXPECT_EQ(ReadFile(dir / "out/all.pdf"), "old");
    page.reset();  // joins nothing more: the worker has ended
}

// In the window: the tabs are locked while the job runs, and "Exit Program"
// closes the window once the job is over.
TEST_F(ConvertFixture, ExitProgramClosesTheWindowAfterTheJob) {
    WriteFile(dir / "Settings.ini", "[Settings]\r\noutMode=0\r\noutPath0=" + dir / "out/all.pdf" +
                                        "\r\nexists=1\r\nafter=5\r\n");
    DesktopLinkOpener desktop;
    CMainDialog window(desktop, "birch");
    auto* list_page = static_cast<CFileListPage*>(window.page(1));
    list_page->AddFiles({dir / "in/one.tif"});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    list_page->OnConvert();
    EXPECT_TRUE(window.converting());
    ASSERT_TRUE(WaitFor([&] { return !window.isVisible(); }, 120000));
    EXPECT_TRUE(tess::test::PdfIsClean(dir / "out/all.pdf"));
}

// Pictures of the page before, during and after a conversion, for people to
// judge. "During" is taken while the job waits for its second row's question,
// with the first row's status shown and Stop on the button.
TEST_F(ConvertFixture, ScreenshotsBeforeDuringAndAfter) {
    WriteFile(dir / "out/two.pdf", "old");
    WriteFile(dir / "Settings.ini",
              "[Settings]\r\noutMode=1\r\noutPath1=" + dir / "out/" + "\r\nexists=0\r\n");
    DesktopLinkOpener desktop;
    CMainDialog window(desktop, "birch");
    auto* list_page = static_cast<CFileListPage*>(window.page(1));
    list_page->SetJobClock([] { return tess::platform::LocalTime{}; });
    QStringList told;
    list_page->prompts().error = [&](QWidget*, const QString& m) { told << m; };
    list_page->AddFiles(
        {dir / "in/one.tif", dir / "in/two.tif", dir / "in/bad.tif", dir / "in/photo.bmp"});
    list_page->SelectRow(1);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    tess::test::SaveScreenshot(&window, "file-list-before.png");
    bool shot = false;
    list_page->prompts().ask_existing_output = [&](QWidget*, const QString&) {
        WaitFor([&] { return list_page->files().row(0).status != "-"; });
        QCoreApplication::processEvents();
        tess::test::SaveScreenshot(&window, "file-list-during.png");
        shot = true;
        return QString();
    };
    list_page->OnConvert();
    ASSERT_TRUE(WaitFor([&] { return !list_page->running(); }, 120000));
    EXPECT_TRUE(shot);
    EXPECT_EQ(list_page->files().row(2).status, "Failed");
    EXPECT_EQ(told, QStringList{QString::fromStdString("The image could not be read:\n" +
                                                       dir / "in/bad.tif" + ": " +
                                                       list_page->files().row(2).reason)});
    tess::test::SaveScreenshot(&window, "file-list-after.png");
}

// "Open Output" through the desktop, whose viewer here runs in the foreground
// for ten seconds unless released: the job ends, and the window takes the next
// Convert, while the viewer is still open.
TEST_F(ConvertFixture, OpeningTheOutputNeverHoldsTheJob) {
    tess::test::FakeCommands fakes("", "", "xdg-open");
    SessionActions session;
    page->SetSystemActions(session);
    UseSettings("outMode=0\r\nexists=1\r\nafter=6\r\n");
    Add({"one.tif"});
    ASSERT_TRUE(ConvertAndWait());
    EXPECT_EQ(Button(1040)->text(), "Convert");
    EXPECT_TRUE(WaitFor([&] { return !fakes.Record().empty(); }));
    EXPECT_EQ(fakes.Record(), "xdg-open " + dir / "out/all.pdf" + "\n");
    ASSERT_TRUE(ConvertAndWait()) << "a second job waits for nothing";
    EXPECT_EQ(fakes.Record().find("done"), std::string::npos) << "the job waited for the viewer";
    fakes.Release();
    EXPECT_TRUE(WaitFor([&] { return fakes.Record().find("xdg-open done") != std::string::npos; }));
}

// A failed row keeps its word and tells why as its tooltip; a numbered name
// that was never written leaves the output box again.
TEST_F(ConvertFixture, AFailedRowTellsWhyAndAnUnwrittenNameIsNotShown) {
    WriteFile(dir / "out/all.pdf", "old");
    UseSettings("outMode=0\r\nexists=2\r\n");
    Add({"bad.tif"});
    ASSERT_TRUE(ConvertAndWait());
    EXPECT_EQ(Statuses(), "Failed");
    const std::string reason = page->files().row(0).reason;
    // libtiff's own words on the file, not a generic "could not be read".
    EXPECT_NE(reason.find("TIFF"), std::string::npos) << reason;
    EXPECT_EQ(Cell(0, 4), "Failed");
    EXPECT_EQ(List()->topLevelItem(0)->toolTip(4).toStdString(), reason);
    EXPECT_EQ(errors, QStringList{QString::fromStdString("The image could not be read:\n" +
                                                         dir / "in/bad.tif" + ": " + reason)});
    // all001.pdf was opened, shown, and removed with nothing in it.
    EXPECT_FALSE(Exists(dir / "out/all001.pdf"));
    EXPECT_EQ(OutputBox()->text().toStdString(), dir / "out/all.pdf");

    // A good row afterwards clears the reason.
    page->OnClearAll();
    Add({"one.tif"});
    ASSERT_TRUE(ConvertAndWait());
    EXPECT_EQ(Statuses(), "Succeed");
    EXPECT_EQ(List()->topLevelItem(0)->toolTip(4), "");
    EXPECT_EQ(OutputBox()->text().toStdString(), dir / "out/all001.pdf");
}

// A converted row names the PDF its pages went into: an output that existed
// gives a numbered name, and the row shows that one, not the older file it would
// otherwise point at. A row none of whose pages went into a PDF names none, and
// another mode plans the names of the rows not converted yet.
TEST_F(ConvertFixture, ARowNamesThePdfItWasWrittenTo) {
    struct Case {
        const char* keys;
        std::map<std::string, std::string> outputs;  // image -> column 3 ("": none)
    } cases[] = {
        {"outMode=0\r\nexists=2\r\n",
         {{"one.tif", "out/all001.pdf"}, {"bad.tif", ""}, {"photo.bmp", "out/all001.pdf"}}},
        {"outMode=1\r\nexists=2\r\n",
         {{"one.tif", "out/one001.pdf"}, {"bad.tif", ""}, {"photo.bmp", "out/photo.pdf"}}},
        {"outMode=2\r\nexists=2\r\n",
         {{"one.tif", "out/in001.pdf"}, {"bad.tif", ""}, {"photo.bmp", "out/in001.pdf"}}},
        {"outMode=1\r\nexists=1\r\n",
         {{"one.tif", "out/one.pdf"}, {"bad.tif", ""}, {"photo.bmp", "out/photo.pdf"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // Outputs that exist already (only their names count), and none numbered.
        for (const char* name : {"all", "one", "in"}) {
            WriteFile(dir / "out/" + name + ".pdf", "old");
            ::unlink((dir / "out/" + name + "001.pdf").c_str());
        }
        ::unlink((dir / "out/photo.pdf").c_str());
        page->OnClearAll();
        UseSettings(c.keys);
        Add({"one.tif", "bad.tif", "photo.bmp"});
        ASSERT_TRUE(ConvertAndWait());
        for (size_t i = 0; i < page->files().size(); ++i) {
            const FileListRow& row = page->files().row(i);
            const std::string image = row.path.substr(row.path.rfind('/') + 1);
            SCOPED_TRACE(image);
            EXPECT_EQ(row.status, image == "bad.tif" ? "Failed" : "Succeed");
            const std::string shown = Cell(static_cast<int>(i), 3).toStdString();
            const std::string& expected = c.outputs.at(image);
            EXPECT_EQ(shown, expected.empty() ? expected : dir / expected);
            if (row.status == "Succeed") {
                EXPECT_TRUE(tess::test::PdfIsClean(shown));
            }
        }
    }
    // The rows converted keep naming their files; the one added since follows.
    Add({"two.tif"});
    qobject_cast<QRadioButton*>(page->Control(1055))->click();
    EXPECT_EQ(Cell(0, 3).toStdString(), dir / "out/one.pdf");
    EXPECT_EQ(Cell(1, 3).toStdString(), "");
    EXPECT_EQ(Cell(2, 3).toStdString(), dir / "out/photo.pdf");
    EXPECT_EQ(Cell(3, 3).toStdString(), dir / "out/all.pdf");
}

namespace {

// A TIFF of four pages cut short inside the third one's link to the next page
// directory: three whole pages, then the file ends.
void WriteCutTiff(const std::string& path) {
    const std::vector<tess::test::TiffPage> pages = tess::test::Group4Pages(4);
    ASSERT_TRUE(tess::test::WriteTiffCutInLink(path, pages, 2));
}

}  // namespace

// One PDF per image under the rule "Create new file" (and "Ask", answered with
// Cancel) beside an older PDF of the planned name: a TIFF whose later pages
// cannot be read fails, and its row names the numbered PDF that holds the pages
// it has, as soon as its status shows, not the older file left as it was.
TEST_F(ConvertFixture, AFailedRowNamesThePdfThatKeptItsPages) {
    WriteCutTiff(dir / "in/cut.tif");
    for (const char* rule : {"2", "0"}) {
        SCOPED_TRACE(std::string("exists=") + rule);
        WriteFile(dir / "out/cut.pdf", "old");
        WriteFile(dir / "out/two.pdf", "old");
        for (const char* name : {"cut001.pdf", "two001.pdf"})
            ::unlink((dir / "out/" + name).c_str());
        page->OnClearAll();
        UseSettings(std::string("outMode=1\r\nexists=") + rule + "\r\n");
        Add({"cut.tif", "two.tif"});
        std::string named_while_running;
        existing_answer = [&](const QString& existing) {
            if (existing.toStdString() == dir / "out/two.pdf") {
                WaitFor([&] { return page->files().row(0).status != "-"; });
                QCoreApplication::processEvents();
                named_while_running = Cell(0, 3).toStdString();
            }
            return QString();  // Cancel: the numbered name
        };
        ASSERT_TRUE(ConvertAndWait());
        EXPECT_EQ(Statuses(), "Failed Succeed");
        EXPECT_EQ(page->files().row(0).reason,
                  "page 3: the file ends inside its link to the next page directory");
        EXPECT_EQ(Cell(0, 3).toStdString(), dir / "out/cut001.pdf");
        EXPECT_EQ(Cell(1, 3).toStdString(), dir / "out/two001.pdf");
        if (std::string(rule) == "0") {
            EXPECT_EQ(named_while_running, dir / "out/cut001.pdf");
        }
        EXPECT_EQ(ReadFile(dir / "out/cut.pdf"), "old");
        ASSERT_TRUE(tess::test::PdfIsClean(dir / "out/cut001.pdf"));
        EXPECT_EQ(tess::test::PdfPageCount(dir / "out/cut001.pdf"), 3);
        ASSERT_TRUE(tess::test::PdfIsClean(dir / "out/two001.pdf"));
    }
}

// A converted row keeps naming the file it was written to after a visit to
// Preferences and after the Hot Folder page has chosen another output folder,
// which the two pages share; a row not converted yet follows the new folder.
TEST_F(ConvertFixture, AConvertedRowKeepsItsPdfWhenTheOutputSettingsChange) {
    WriteFile(dir / "in/good.tif", ReadFile(Sample("scan.tif")));
    WriteFile(dir / "out/good.pdf", "old");
    WriteFile(dir / "Settings.ini",
              "[Settings]\r\noutMode=1\r\noutPath1=" + dir / "out/" + "\r\nexists=2\r\n");
    DesktopLinkOpener desktop;
    CMainDialog window(desktop, "birch");
    auto* list_page = static_cast<CFileListPage*>(window.page(1));
    list_page->prompts().error = [](QWidget*, const QString&) {};
    list_page->AddFiles({dir / "in/good.tif", dir / "in/bad.tif"});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    list_page->OnConvert();
    ASSERT_TRUE(WaitFor([&] { return !list_page->running(); }, 120000));
    list_page->AddFiles({dir / "in/two.tif"});
    auto pdf_column = [&] {
        std::vector<std::string> names;
        for (int r = 0; r < 3; ++r)
            names.push_back(list_page->list()->topLevelItem(r)->text(3).toStdString());
        return names;
    };
    EXPECT_EQ(pdf_column(),
              (std::vector<std::string>{dir / "out/good001.pdf", "", dir / "out/two.pdf"}));
    auto visit = [&](int tab) {
        const PxRect t = MainLayout::Tab(tab);
        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(t.x + t.w / 2, t.y + t.h / 2));
        ASSERT_EQ(window.current_tab(), tab);
    };
    visit(3);  // Preferences
    visit(1);
    EXPECT_EQ(pdf_column(),
              (std::vector<std::string>{dir / "out/good001.pdf", "", dir / "out/two.pdf"}));
    visit(2);  // Hot Folder: another output folder for one PDF per image
    auto* watch = static_cast<CWatchPage*>(window.page(2));
    watch->prompts().choose_folder = [&](QWidget*, const QString&, const QString&) {
        return QString::fromStdString(dir / "elsewhere/");
    };
    watch->OnBrowseOutput();
    visit(1);
    EXPECT_EQ(pdf_column(),
              (std::vector<std::string>{dir / "out/good001.pdf", "", dir / "elsewhere/two.pdf"}));
    tess::test::SaveScreenshot(&window, "file-list-converted-rows-after-visits.png");
    ASSERT_TRUE(tess::test::PdfIsClean(dir / "out/good001.pdf"));
}

// A multi-page TIFF whose last page cannot be reached (a copy broken off inside
// its page directory) fails its row with the place it breaks off as the tooltip,
// while the pages it has still go into the PDF.
TEST_F(ConvertFixture, ARowWhosePagesBreakOffFailsAndSaysWhere) {
    const std::vector<tess::test::TiffPage> pages = tess::test::Group4Pages(3);
    ASSERT_TRUE(tess::test::WriteTiffCutInLastDirectory(dir / "in/cut.tif", pages));
    UseSettings("outMode=0\r\nexists=2\r\nlog=1\r\n");
    Add({"cut.tif", "one.tif"});
    ASSERT_TRUE(ConvertAndWait());
    EXPECT_EQ(Statuses(), "Failed Succeed");
    const std::string reason = "page 3: the file ends inside its page directory";
    EXPECT_EQ(page->files().row(0).reason, reason);
    EXPECT_EQ(Cell(0, 4), "Failed");
    EXPECT_EQ(List()->topLevelItem(0)->toolTip(4).toStdString(), reason);
    EXPECT_EQ(errors,
              QStringList{QString::fromStdString("Not every page of the image could be read:\n" +
                                                 dir / "in/cut.tif" + ": " + reason)});
    ASSERT_TRUE(tess::test::PdfIsClean(dir / "out/all.pdf"));
    EXPECT_EQ(tess::test::PdfPageCount(dir / "out/all.pdf"), 2 + 3);
    const std::string log = ReadFile(dir / "logs/2026_03_07.log");
    EXPECT_NE(log.find("[Input]: " + dir / "in/cut.tif" + "\r\n[State]: Failed\r\n"),
              std::string::npos)
        << log;
}

namespace {

// The window with the tooltip of `item`'s status drawn where it shows.
QImage WithStatusTooltip(QWidget& window, QTreeWidget* list, QTreeWidgetItem* item) {
    const QRect cell = list->visualRect(list->indexFromItem(item, 0));
    return tess::test::GrabWithTooltip(window, list->viewport(), cell.bottomLeft() + QPoint(20, 4),
                                       item->toolTip(4));
}

}  // namespace

// The window as a user meets it: each row that failed shows why when pointed
// at, and an output folder that cannot be written to is named once, in one
// message box with the system's reason, whatever the number of rows.
TEST_F(ConvertFixture, ScreenshotsOfARowsReasonAndAnUnwritableOutputFolder) {
    WriteFile(dir / "Settings.ini",
              "[Settings]\r\noutMode=1\r\noutPath1=" + dir / "out/" + "\r\nexists=1\r\n");
    DesktopLinkOpener desktop;
    CMainDialog window(desktop, "birch");
    auto* list_page = static_cast<CFileListPage*>(window.page(1));
    const auto message_box = list_page->prompts().error;
    QStringList told;
    list_page->prompts().error = [&](QWidget*, const QString& m) { told << m; };
    list_page->AddFiles({dir / "in/one.tif", dir / "in/bad.tif", dir / "in/photo.bmp"});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    list_page->OnConvert();
    ASSERT_TRUE(WaitFor([&] { return !list_page->running(); }, 120000));
    QTreeWidgetItem* bad = list_page->list()->topLevelItem(1);
    ASSERT_EQ(bad->text(4), "Failed");
    EXPECT_FALSE(bad->toolTip(4).isEmpty());
    EXPECT_EQ(told,
              QStringList{"The image could not be read:\n" +
                          QString::fromStdString(dir / "in/bad.tif") + ": " + bad->toolTip(4)});
    QImage shot = WithStatusTooltip(window, list_page->list(), bad);
    EXPECT_TRUE(
        shot.save(QString::fromStdString(tess::test::ScreenshotPath("file-list-row-reason.png"))));
    // The job's message as its box shows it.
    if (!told.isEmpty()) {
        auto box = MakeMessageBox(&window, QMessageBox::Critical, told.front());
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        tess::test::SaveScreenshot(box.get(), "file-list-job-message.png");
    }

    // Every row's output would go into a folder nobody may write (not even root).
    const std::string folder = "/sys/";
    const std::string why = tess::test::CreateFailure(folder + "one.pdf");
    if (why.empty()) GTEST_SKIP() << folder << " can be written here";
    WriteFile(dir / "Settings.ini",
              "[Settings]\r\noutMode=1\r\noutPath1=" + folder + "\r\nexists=1\r\n");
    list_page->ShowPage();
    list_page->prompts().error = message_box;  // the real one this time
    QStringList boxes;
    QTimer catcher;
    QObject::connect(&catcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        boxes << box->text();
        if (boxes.size() == 1) tess::test::SaveScreenshot(box, "file-list-output-failed.png");
        box->accept();
    });
    catcher.start(50);
    list_page->OnConvert();
    ASSERT_TRUE(WaitFor([&] { return !list_page->running() && !boxes.isEmpty(); }, 120000));
    WaitFor([] { return false; }, 300);  // no second box follows
    catcher.stop();
    ASSERT_EQ(boxes.size(), 1) << boxes.join("|").toStdString();
    EXPECT_EQ(boxes[0].toStdString(),
              "The PDF file could not be written:\n" + folder + "one.pdf: cannot create: " + why);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(list_page->files().row(r).status, "Failed");
        EXPECT_EQ(list_page->files().row(r).reason.rfind("cannot create: ", 0), 0u)
            << list_page->files().row(r).reason;
    }
}

// A log folder that cannot be written: the log goes where tessaline-cli's goes,
// the user is told so once, and the records are there byte for byte.
// What the rows cannot show is said once the job ends: an image watermark left out
// of the pages names the file and why, and a PDF appended to while password
// security was asked for says that it keeps its own. The rows still succeed.
TEST_F(ConvertFixture, AWatermarkLeftOutAndSecurityNotAppliedAreTold) {
    WriteFile(dir / "in/words.tif", "these are words, not an image");
    const std::string mark = "exists=1\r\nimage=1\r\nimgWidth=40\r\nimgHeight=40\r\nimgWatermark=";
    struct Case {
        std::string keys;
        std::string message;  // how the one notice begins; empty: no notice
    } cases[] = {
        {mark + dir / "in/none.tif\r\n",
         dir / "in/none.tif: image watermark left out: No such file or directory"},
        {mark + dir / "in/words.tif\r\n", dir / "in/words.tif: image watermark left out: "},
        {mark + Sample("photo.bmp") + "\r\n", ""},
        {"exists=3\r\nsecurity=1\r\nowner=own\r\n",
         dir / "out/one.pdf: password security not applied: a file appended to keeps its own "
               "security"},
        {"exists=3\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        errors.clear();
        page->OnClearAll();
        UseSettings("outMode=1\r\n" + c.keys);
        Add({"one.tif"});
        ASSERT_TRUE(ConvertAndWait());
        EXPECT_EQ(Statuses(), "Succeed");
        EXPECT_TRUE(tess::test::PdfIsClean(dir / "out/one.pdf"));
        if (c.message.empty()) {
            EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
            continue;
        }
        ASSERT_EQ(errors.size(), 1) << errors.join("|").toStdString();
        EXPECT_TRUE(errors[0].startsWith(QString::fromStdString(c.message)))
            << errors[0].toStdString();
    }
}

TEST_F(ConvertFixture, ALogFolderThatCannotBeWrittenFallsBackAndSaysSoOnce) {
    const char* xdg = getenv("XDG_STATE_HOME");
    const std::string old_xdg = xdg ? xdg : "";
    setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    WriteFile(dir / "Settings.ini",
              "[Settings]\r\noutMode=1\r\noutPath1=" + dir / "out/" +
                  "\r\nexists=1\r\nlog=1\r\nlogpath=" + dir / "in/one.tif/logs" + "\r\n");
    page->ShowPage();
    Add({"one.tif"});
    ASSERT_TRUE(ConvertAndWait());
    ASSERT_TRUE(ConvertAndWait());
    EXPECT_EQ(errors, QStringList{QString::fromStdString(
                          "The log folder " + dir / "in/one.tif/logs/" +
                          " cannot be written (Not a directory); logs are written to " +
                          dir / "state/tessaline/" + " instead.")});
    const std::string once = "[Time]: 2026/03/07 9:05:07\r\n[Input]: " + dir / "in/one.tif" +
                             "\r\n[Output]: " + dir / "out/one.pdf" + "\r\n[State]: Succeed\r\n";
    EXPECT_EQ(ReadFile(dir / "state/tessaline/2026_03_07.log"), once + once);
    if (xdg)
        setenv("XDG_STATE_HOME", old_xdg.c_str(), 1);
    else
        unsetenv("XDG_STATE_HOME");
}
