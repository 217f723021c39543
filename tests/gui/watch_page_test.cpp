// The watched-folder page driven as a user would: its keys, Start and Stop, the
// monitor on its worker, the autostart entry and the settings sheet's effect on
// the next PDF. Everything lives in a scratch home and config folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cstdlib>

#include "fake_commands.h"
#include "gui/file_list_page.h"
#include "gui/link_opener.h"
#include "gui/logic/settings_file.h"
#include "gui/main_dialog.h"
#include "gui/pictures.h"
#include "gui/watch_page.h"
#include "gui_test_util.h"
#include "platform/autostart.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "support/pdf_check.h"

using namespace tess::gui;
using tess::platform::PathExists;
using tess::test::ReadFile;
using tess::test::WaitFor;

namespace {

const std::string kScan = std::string(TESSALINE_SOURCE_DIR) + "/samples/scan.tif";

void CopyScan(const std::string& to) {
    tess::platform::CreateParentFolders(to);
    tess::test::WriteFile(to, ReadFile(kScan));
}

std::string PdfTitle(const std::string& pdf) {
    std::string info = tess::test::RunCommand({"pdfinfo", pdf}).out;
    size_t at = info.find("Title:");
    if (at == std::string::npos) return {};
    size_t start = info.find_first_not_of(' ', at + 6);
    return info.substr(start, info.find('\n', at) - start);
}

struct WatchPageFixture : ::testing::Test {
    tess::test::ScratchDir dir;
    std::string in = dir / "in/";
    std::string out = dir / "out/";
    std::vector<QString> errors;
    std::vector<std::pair<int, std::string>> actions;
    std::string log_at_action;

    void SetUp() override {
        SetSettingsPath(dir / "Settings.ini");
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        tess::platform::CreateParentFolders(in);
        tess::platform::CreateParentFolders(out);
        SettingsWritePath("input", in);
        SettingsWriteInt("outMode", 1);
        SettingsWritePath("outPath0", out + "all.pdf");
        SettingsWritePath("outPath1", out);
        SettingsWritePath("outPath2", out);
        SettingsWriteInt("log", 1);
        SettingsWritePath("logpath", dir / "logs");
    }
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }

    // A page whose dialogs and actions are answered by the test.
    std::unique_ptr<CWatchPage> MakePage() {
        auto page = std::make_unique<CWatchPage>(nullptr);
        page->resize(600, 450);
        page->prompts().error = [this](QWidget*, const QString& m) { errors.push_back(m); };
        page->prompts().after_conversion = [this](int action, const std::string& target) {
            actions.push_back({action, target});
            log_at_action = LogText();
        };
        page->prompts().open = [](const std::string&) {};
        return page;
    }
    std::string LogText() {
        std::string folder = dir / "logs/";
        for (const auto& e : tess::platform::ListFolder(folder)) return ReadFile(folder + e.name);
        return {};
    }
};

}  // namespace

TEST_F(WatchPageFixture, StartWithoutAFolderSaysSoAndStartsNothing) {
    SettingsWritePath("input", "");
    auto page = MakePage();
    QSignalSpy converting(page.get(), &CWatchPage::ConvertingChanged);
    page->ShowPage();
    page->OnStartStop();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "You must select a folder for monitoring.");
    EXPECT_FALSE(page->running());
    ASSERT_EQ(converting.count(), 1);
    EXPECT_EQ(converting[0][0].toInt(), 0);
}

TEST_F(WatchPageFixture, SinglePassWritesItsLogBeforeTheAction) {
    SettingsWriteInt("outMode", 0);
    SettingsWriteInt("after", 6);
    CopyScan(in + "a.tif");
    CopyScan(in + "sub/b.tif");  // not scanned without subfolders
    auto page = MakePage();
    QSignalSpy converting(page.get(), &CWatchPage::ConvertingChanged);
    page->ShowPage();
    page->OnStartStop();
    EXPECT_TRUE(page->running());
    ASSERT_TRUE(WaitFor([&] { return !page->running(); }));
    ASSERT_EQ(converting.count(), 2);
    EXPECT_EQ(converting[1][0].toInt(), 0);
    EXPECT_TRUE(tess::test::PdfIsClean(out + "all.pdf"));
    EXPECT_EQ(tess::test::PdfPageCount(out + "all.pdf"), 3);  // every page of the scan
    EXPECT_TRUE(PathExists(in + "a.tif"));                    // a single pass moves nothing
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0], std::make_pair(6, out + "all.pdf"));
    // The log was in its file when the action ran.
    EXPECT_NE(log_at_action.find("[Input]: " + in + "a.tif\r\n[State]: Succeed\r\n"),
              std::string::npos)
        << log_at_action;
    EXPECT_EQ(log_at_action.find("sub/b.tif"), std::string::npos);
    EXPECT_TRUE(page->log_text().empty());
}

TEST_F(WatchPageFixture, IntervalRunConvertsWhatArrivesAndStopsWhenAsked) {
    SettingsWriteInt("runsec", 1);
    SettingsWriteText("second", "1");
    SettingsWriteInt("after", 6);
    SettingsWriteText("title", "First title");
    CopyScan(in + "a.tif");
    auto page = MakePage();
    page->ShowPage();
    page->OnStartStop();
    ASSERT_TRUE(WaitFor([&] { return PathExists(in + "_converted/a.tif"); }));
    EXPECT_TRUE(tess::test::PdfIsClean(out + "a.pdf"));
    EXPECT_EQ(PdfTitle(out + "a.pdf"), "First title");

    // The settings sheet's OK reaches the next pass while the monitor runs.
    page->prompts().settings_sheet = [](QWidget*, const ConvertSettings&) {
        SettingsWriteText("title", "Second title");
        return 1;
    };
    page->OnSettings();
    CopyScan(in + "b.tif");
    ASSERT_TRUE(WaitFor([&] { return PathExists(in + "_converted/b.tif"); }));
    EXPECT_TRUE(tess::test::PdfIsClean(out + "b.pdf"));
    EXPECT_EQ(PdfTitle(out + "b.pdf"), "Second title");
    EXPECT_TRUE(page->running());

    // Stop ends the monitor during its pause; the guard only catches a hang.
    page->OnStartStop();
    ASSERT_TRUE(WaitFor([&] { return !page->running(); }, 10000));
    EXPECT_TRUE(actions.empty());  // interval mode takes no action
    EXPECT_EQ(page->status_text(), "");
    std::string log = LogText();
    EXPECT_NE(log.find("[Output]: " + out + "a.pdf"), std::string::npos) << log;
    EXPECT_NE(log.find("[Output]: " + out + "b.pdf"), std::string::npos) << log;
}

// While the monitor runs, the page shows the mode and output it writes to: the
// mode radios wait until it has stopped, as the other choices do.
TEST_F(WatchPageFixture, TheModeShownIsTheOneTheMonitorUses) {
    SettingsWriteInt("runsec", 1);
    SettingsWriteText("second", "1");
    auto page = MakePage();
    page->ShowPage();
    auto* merge = qobject_cast<QRadioButton*>(page->Control(CWatchPage::kIdMergeAll));
    auto* box = qobject_cast<QLineEdit*>(page->Control(CWatchPage::kIdOutputBox));
    ASSERT_NE(merge, nullptr);
    page->OnStartStop();
    ASSERT_TRUE(page->running());
    for (int id : {CWatchPage::kIdMergeAll, CWatchPage::kIdPerImage, CWatchPage::kIdPerFolder})
        EXPECT_FALSE(page->Control(id)->isEnabled()) << id;
    QTest::mouseClick(merge, Qt::LeftButton);
    EXPECT_FALSE(merge->isChecked());
    EXPECT_EQ(box->text().toStdString(), out);
    CopyScan(in + "b.tif");
    ASSERT_TRUE(WaitFor([&] { return PathExists(in + "_converted/b.tif"); }));
    EXPECT_TRUE(tess::test::PdfIsClean(out + "b.pdf"));
    EXPECT_FALSE(PathExists(out + "all.pdf"));

    page->OnStartStop();
    ASSERT_TRUE(WaitFor([&] { return !page->running(); }, 10000));
    for (int id : {CWatchPage::kIdMergeAll, CWatchPage::kIdPerImage, CWatchPage::kIdPerFolder})
        EXPECT_TRUE(page->Control(id)->isEnabled()) << id;
    QTest::mouseClick(merge, Qt::LeftButton);
    EXPECT_EQ(box->text().toStdString(), out + "all.pdf");
    page->HidePage();
    EXPECT_EQ(SettingsReadInt("outMode", -1), 0);
}

// A single pass that leaves a source unconverted says which file is at fault and
// why, once, when it ends; a pass that converts every source says nothing.
TEST_F(WatchPageFixture, ASinglePassTellsWhichFileFailedAndWhy) {
    tess::test::WriteFile(dir / "blocker", "a file where a folder should be");
    struct Case {
        const char* name;
        int mode;
        std::string output;   // the mode's outPath
        const char* source;   // put into a fresh input folder
        std::string message;  // how the message begins ("IN/": that input folder)
    } cases[] = {
        {"output folder blocked", 1, dir / "blocker/sub/", "a.tif",
         "The PDF file could not be written:\n" + dir / "blocker/sub/a.pdf: "},
        {"merged output blocked", 0, dir / "blocker/all.pdf", "a.tif",
         "The PDF file could not be written:\n" + dir / "blocker/all.pdf: "},
        {"damaged image", 1, out, "bad.tif", "The image could not be read:\nIN/bad.tif: "},
        {"every source converted", 1, out, "b.tif", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        const std::string input = dir / ("in" + std::to_string(++n) + "/");
        tess::platform::CreateParentFolders(input);
        if (std::string(c.source) == "bad.tif")
            tess::test::WriteFile(input + c.source, "II*\0 damaged");
        else
            CopyScan(input + c.source);
        SettingsWritePath("input", input);
        SettingsWriteInt("outMode", c.mode);
        SettingsWritePath(c.mode == 0 ? "outPath0" : "outPath1", c.output);
        auto page = MakePage();
        page->ShowPage();
        page->OnStartStop();
        ASSERT_TRUE(WaitFor([&] { return !page->running(); }));
        EXPECT_TRUE(PathExists(input + c.source));  // a single pass moves nothing
        if (n == 1) tess::test::SaveScreenshot(page.get(), "watch-output-failed.png");
        if (c.message.empty()) {
            EXPECT_TRUE(tess::test::PdfIsClean(out + "b.pdf"));
            EXPECT_TRUE(errors.empty()) << errors[0].toStdString();
            continue;
        }
        QString message = QString::fromStdString(c.message);
        message.replace("IN/", QString::fromStdString(input));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].startsWith(message)) << errors[0].toStdString();
        EXPECT_GT(errors[0].size(), message.size());  // and why
    }
}

// A source converted with its image watermark left out, or appended into a PDF
// that keeps its own security although passwords were set, still succeeds, and
// the page says so on its status line; a single pass says it once more in a
// message box when it ends, interval mode does not.
TEST_F(WatchPageFixture, APassTellsAWatermarkLeftOutAndSecurityNotApplied) {
    tess::test::WriteFile(dir / "words.tif", "these are words, not an image");
    const std::string appended_to =
        out + "a.pdf: password security not applied: a file appended to keeps its own security";
    struct Case {
        const char* name;
        std::string watermark;  // the image watermark; empty: none
        int exists;             // 3: append to out/a.pdf, written by the first case
        int security;
        bool interval;
        std::string notice;  // how the notice begins; empty: none
    } cases[] = {
        {"watermark missing", dir / "none.tif", 2, 0, false,
         dir / "none.tif: image watermark left out: No such file or directory"},
        {"watermark not an image", dir / "words.tif", 2, 0, false,
         dir / "words.tif: image watermark left out: "},
        {"appended with passwords", "", 3, 1, false, appended_to},
        {"appended with passwords, interval", "", 3, 1, true, appended_to},
        {"appended, readable watermark", kScan, 3, 0, false, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        const std::string input = dir / ("notice" + std::to_string(++n) + "/");
        CopyScan(input + "a.tif");
        SettingsWritePath("input", input);
        SettingsWriteInt("image", c.watermark.empty() ? 0 : 1);
        SettingsWritePath("imgWatermark", c.watermark);
        SettingsWriteInt("imgWidth", 40);
        SettingsWriteInt("imgHeight", 40);
        SettingsWriteInt("exists", c.exists);
        SettingsWriteInt("security", c.security);
        SettingsWriteText("owner", "own");
        SettingsWriteInt("runsec", c.interval ? 1 : 0);
        SettingsWriteText("second", "30");
        auto page = MakePage();
        page->ShowPage();
        page->OnStartStop();
        const QString status = QString::fromStdString("Current: " + c.notice);
        if (c.interval) {
            ASSERT_TRUE(WaitFor([&] { return PathExists(input + "_converted/a.tif"); }));
            ASSERT_TRUE(WaitFor([&] { return page->status_text().startsWith(status); }))
                << page->status_text().toStdString();
            page->OnStartStop();  // ends the monitor in its pause
        }
        ASSERT_TRUE(WaitFor([&] { return !page->running(); }, 10000));
        EXPECT_TRUE(tess::test::PdfIsClean(out + "a.pdf"));
        // The source counts as converted: its record, and where it went.
        std::string log = LogText();
        size_t record = log.find("[Input]: " + input + "a.tif\r\n");
        ASSERT_NE(record, std::string::npos) << log;
        size_t state = log.find("[State]: ", record);
        ASSERT_NE(state, std::string::npos) << log;
        EXPECT_EQ(log.compare(state, 18, "[State]: Succeed\r\n"), 0) << log.substr(record);
        EXPECT_TRUE(PathExists(input + (c.interval ? "_converted/a.tif" : "a.tif")));
        if (c.interval || c.notice.empty()) {
            EXPECT_TRUE(errors.empty()) << errors[0].toStdString();
            if (!c.interval) {
                // Nothing to tell: the source converted is no longer current.
                EXPECT_EQ(page->status_text().toStdString(), "");
            }
            continue;
        }
        if (n == 3) tess::test::SaveScreenshot(page.get(), "watch-notice.png");
        EXPECT_TRUE(page->status_text().startsWith(status)) << page->status_text().toStdString();
        // A line longer than the page is wide is whole under the pointer, and the line
        // itself gives up the path's leading folders first, never the file's name; a
        // cause longer than what is left loses its end (the security notice, with the
        // output's whole path, is such a line, whose cause then fits whole).
        EXPECT_EQ(page->Control(CWatchPage::kIdStatus)->toolTip(), page->status_text());
        auto* label = qobject_cast<QLabel*>(page->Control(CWatchPage::kIdStatus));
        ASSERT_NE(label, nullptr);
        const QString shown = label->text();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->width())
            << shown.toStdString();
        if (n == 3 || shown != page->status_text()) {
            const QString file =
                QString::fromStdString(c.watermark.empty() ? out + "a.pdf" : c.watermark);
            const QString name = file.mid(file.lastIndexOf('/') + 1);
            const QString head = QString("Current: ") + QChar(0x2026);
            ASSERT_TRUE(shown.startsWith(head + "/")) << shown.toStdString();
            QString rest = shown.mid(head.size());
            if (rest.endsWith(QChar(0x2026))) rest.chop(1);
            EXPECT_TRUE(rest.contains("/" + name + ": ")) << shown.toStdString();
            EXPECT_TRUE(page->status_text().contains(rest)) << shown.toStdString();
            if (n == 3) {
                EXPECT_TRUE(shown.endsWith(page->status_text().right(60))) << shown.toStdString();
            }
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].startsWith(QString::fromStdString(c.notice)))
            << errors[0].toStdString();
        EXPECT_FALSE(errors[0].contains('\n')) << errors[0].toStdString();  // told once
    }
    for (const auto& e : tess::platform::ListFolder(out))
        EXPECT_TRUE(tess::test::PdfIsClean(out + e.name));
}

// Interval mode shows no message box and its log says only "Failed": the status
// line keeps the causes of the last pass that had failures, after what the monitor
// does now and until a later pass fails, the file's name and cause in sight and
// every failure of that pass under the pointer.
TEST_F(WatchPageFixture, AnIntervalPassKeepsItsFailuresInSightUntilAnotherFails) {
    SettingsWriteInt("runsec", 1);
    SettingsWriteText("second", "1");
    const std::string scan = ReadFile(kScan);
    // Deep folders: the line gives them up before the file's name and its cause.
    const std::string deep = dir / "in/scans of the archive/2024/received from the front desk/";
    SettingsWritePath("input", deep);
    tess::platform::CreateParentFolders(deep);
    tess::test::WriteFile(deep + "a-cut.tif", scan.substr(0, 60000));
    CopyScan(deep + "b-ok.tif");
    const std::string cause =
        "page 3: the file ends early: strip 1 of 1 runs past its end (libtiff: ";
    auto page = MakePage();
    auto* label = qobject_cast<QLabel*>(page->Control(CWatchPage::kIdStatus));
    ASSERT_NE(label, nullptr);
    page->ShowPage();
    page->OnStartStop();
    ASSERT_TRUE(WaitFor([&] { return PathExists(deep + "_failed/a-cut.tif"); }));
    ASSERT_TRUE(WaitFor([&] { return PathExists(deep + "_converted/b-ok.tif"); }));
    // The next pass finds nothing more; the failure is still told.
    ASSERT_TRUE(
        WaitFor([&] { return page->status_text().startsWith("Current: Please add more"); }));
    const QString tip = page->status_text();
    EXPECT_TRUE(
        tip.startsWith("Current: Please add more supported files to the folder!\n"
                       "1 failed:\n" +
                       QString::fromStdString(deep + "a-cut.tif: " + cause)))
        << tip.toStdString();
    EXPECT_EQ(label->toolTip(), tip);
    // Two lines, each whole in the label: what the monitor does now, then the
    // failure with the file's name and the start of its cause.
    const QStringList lines = label->text().split('\n');
    ASSERT_EQ(lines.size(), 2) << label->text().toStdString();
    EXPECT_LE(2 * label->fontMetrics().lineSpacing(), label->height());
    for (const QString& line : lines)
        EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->width())
            << line.toStdString();
    EXPECT_EQ(lines[0], "Current: Please add more supported files to the folder!");
    EXPECT_TRUE(lines[1].startsWith(QString("1 failed: ") + QChar(0x2026) +
                                    "/a-cut.tif: " + QString::fromStdString(cause).left(30)))
        << lines[1].toStdString();
    tess::test::SaveScreenshot(page.get(), "watch-interval-failed.png");
    EXPECT_TRUE(errors.empty());

    // A pass that converts everything leaves it in sight...
    CopyScan(deep + "c-ok.tif");
    ASSERT_TRUE(WaitFor([&] { return PathExists(deep + "_converted/c-ok.tif"); }));
    ASSERT_TRUE(WaitFor([&] { return page->status_text().startsWith("Current: Please add"); }));
    EXPECT_TRUE(page->status_text().contains("a-cut.tif: " + QString::fromStdString(cause)))
        << page->status_text().toStdString();
    // ...and the next pass that fails tells its own failures instead, every one.
    tess::test::WriteFile(deep + "d-cut.tif", scan.substr(0, 29456));
    tess::test::WriteFile(deep + "e-empty.tif", "");
    ASSERT_TRUE(WaitFor([&] { return PathExists(deep + "_failed/e-empty.tif"); }));
    ASSERT_TRUE(WaitFor([&] { return page->status_text().startsWith("Current: Please add"); }));
    const QString later = page->status_text();
    EXPECT_FALSE(later.contains("a-cut.tif")) << later.toStdString();
    EXPECT_TRUE(later.contains("\n2 failed:\n")) << later.toStdString();
    EXPECT_TRUE(later.contains(QString::fromStdString(
        deep + "d-cut.tif: page 2: its page directory lies past the end of the file")))
        << later.toStdString();
    EXPECT_TRUE(later.contains(QString::fromStdString(deep + "e-empty.tif: ")))
        << later.toStdString();
    QImage shot = tess::test::GrabWithTooltip(*page, label, QPoint(20, -120), later);
    EXPECT_TRUE(shot.save(
        QString::fromStdString(tess::test::ScreenshotPath("watch-failures-tooltip.png"))));

    // Stopped, the monitor no longer does anything now; the failures stay.
    page->OnStartStop();
    ASSERT_TRUE(WaitFor([&] { return !page->running(); }, 10000));
    EXPECT_TRUE(page->status_text().startsWith("2 failed:\n")) << page->status_text().toStdString();
    EXPECT_TRUE(label->text().startsWith("2 failed: ")) << label->text().toStdString();
    // The log records stay as they are.
    const std::string log = LogText();
    const size_t input = log.find("[Input]: " + deep + "a-cut.tif\r\n");
    ASSERT_NE(input, std::string::npos) << log;
    EXPECT_EQ(log.compare(log.find("[State]: ", input), 17, "[State]: Failed\r\n"), 0) << log;
}

// The status line names a file as current only while it is converted: not once
// a single pass has ended, nor in interval mode's pause while the file lies in
// "_converted"; the failure kept stays in sight.
TEST_F(WatchPageFixture, TheStatusNamesAFileOnlyWhileItIsConverted) {
    SettingsWriteInt("exists", 0);  // ask: the question comes while a.tif is converted
    for (const bool interval : {false, true}) {
        SCOPED_TRACE(interval ? "interval" : "single pass");
        const std::string input = dir / (interval ? "every/" : "once/");
        CopyScan(input + "a.tif");
        tess::test::WriteFile(input + "b-bad.tif", "II*\0 damaged");
        tess::test::WriteFile(out + "a.pdf", "old");
        SettingsWritePath("input", input);
        SettingsWriteInt("runsec", interval ? 1 : 0);
        SettingsWriteText("second", "600");
        auto page = MakePage();
        auto* label = qobject_cast<QLabel*>(page->Control(CWatchPage::kIdStatus));
        ASSERT_NE(label, nullptr);
        QString while_converting;
        page->prompts().choose_existing = [&](QWidget*, const QString&) {
            while_converting = page->status_text();
            return QString();  // Cancel: the numbered name
        };
        page->ShowPage();
        page->OnStartStop();
        if (interval) {
            // The pass has moved its sources; the monitor pauses for ten minutes.
            ASSERT_TRUE(WaitFor([&] { return PathExists(input + "_converted/a.tif"); }));
            ASSERT_TRUE(WaitFor([&] { return PathExists(input + "_failed/b-bad.tif"); }));
            ASSERT_TRUE(WaitFor([&] { return !page->status_text().startsWith("Current:"); }))
                << page->status_text().toStdString();
            EXPECT_TRUE(page->running());
            tess::test::SaveScreenshot(page.get(), "watch-interval-pause.png");
        } else {
            ASSERT_TRUE(WaitFor([&] { return !page->running(); }));
            tess::test::SaveScreenshot(page.get(), "watch-single-pass-ended.png");
        }
        EXPECT_EQ(while_converting.toStdString(), "Current: " + input + "a.tif");
        // What stays is the failure, and why.
        EXPECT_TRUE(page->status_text().startsWith(
            QString::fromStdString("1 failed:\n" + input + "b-bad.tif: ")))
            << page->status_text().toStdString();
        EXPECT_FALSE(label->text().contains("Current:")) << label->text().toStdString();
        if (interval) {
            page->OnStartStop();
            ASSERT_TRUE(WaitFor([&] { return !page->running(); }, 10000));
        }
    }
    for (const auto& e : tess::platform::ListFolder(out)) {
        if (e.name != "a.pdf") {
            EXPECT_TRUE(tess::test::PdfIsClean(out + e.name)) << e.name;
        }
    }
}

TEST_F(WatchPageFixture, AutorunStartsAtTheFirstShowOnly) {
    SettingsWriteInt("autorun", 1);
    SettingsWriteInt("runsec", 1);
    SettingsWriteText("second", "30");
    auto page = MakePage();
    EXPECT_FALSE(page->running());  // not at program start
    page->ShowPage();
    EXPECT_TRUE(page->running());
    ASSERT_TRUE(WaitFor([&] { return page->status_text().contains("Please add more"); }));
    EXPECT_EQ(page->status_text(), "Current: Please add more supported files to the folder!");
    page->StopWorkers();
    EXPECT_FALSE(page->running());
    page->HidePage();
    page->ShowPage();
    EXPECT_FALSE(page->running());
}

TEST_F(WatchPageFixture, StartWithWindowsWritesAndRemovesTheEntry) {
    auto page = MakePage();
    page->ShowPage();
    auto* box = page->findChild<QCheckBox*>("id1149");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Start at login");  // what it does on this system
    std::string entry = dir / "config/autostart/tessaline.desktop";
    box->click();
    EXPECT_EQ(ReadFile(entry), tess::platform::AutostartEntryText(tess::platform::ProgramFile()));
    EXPECT_NE(ReadFile(entry).find("Exec="), std::string::npos);
    box->click();
    EXPECT_FALSE(PathExists(entry));
}

TEST_F(WatchPageFixture, KeysAreStoredWhenThePageCloses) {
    auto page = MakePage();
    page->ShowPage();
    page->findChild<QCheckBox*>("id1111")->click();
    page->findChild<QLineEdit*>("id1161")->setText("42");
    page->findChild<QCheckBox*>("id1145")->click();
    page->SaveForClose();
    EXPECT_EQ(SettingsReadInt("runsec", 0), 1);
    EXPECT_EQ(SettingsReadText("second", ""), "42");
    EXPECT_EQ(SettingsReadInt("subdir", 0), 1);
    EXPECT_EQ(SettingsReadText("input", ""), in);
    EXPECT_EQ(SettingsReadInt("outMode", 0), 1);
}

TEST_F(WatchPageFixture, ClosingThePageStopsAndJoinsTheMonitor) {
    SettingsWriteInt("runsec", 1);
    SettingsWriteText("second", "600");
    CopyScan(in + "a.tif");
    for (int wait_ms : {0, 300}) {
        auto page = MakePage();
        page->ShowPage();
        page->OnStartStop();
        ASSERT_TRUE(page->running());
        QTest::qWait(wait_ms);
        page.reset();  // the worker is stopped and joined, never left running
    }
}

TEST_F(WatchPageFixture, ScreenshotsIdleAndWatching) {
    SettingsWriteInt("runsec", 1);
    SettingsWriteText("second", "30");
    tess::gui::DesktopLinkOpener opener;
    CMainDialog window(opener, "birch");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    PxRect t = MainLayout::Tab(2);
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(t.x + t.w / 2, t.y + t.h / 2));
    ASSERT_EQ(window.current_tab(), 2);
    QTest::mouseMove(&window, QPoint(t.x + t.w / 2, t.y + t.h / 2));
    tess::test::SaveScreenshot(&window, "watch-idle.png");

    auto* page = static_cast<CWatchPage*>(window.page(2));
    page->OnStartStop();
    ASSERT_TRUE(page->running());
    EXPECT_TRUE(window.converting());
    ASSERT_TRUE(WaitFor([&] { return page->status_text().contains("Please add more"); }));
    tess::test::SaveScreenshot(&window, "watch-running.png");
    page->OnStartStop();
    ASSERT_TRUE(WaitFor([&] { return !page->running(); }, 10000));
    EXPECT_FALSE(window.converting());
}

// The two "..." buttons hand the folder to the desktop and never wait: here its
// viewer runs in the foreground for ten seconds unless released.
TEST_F(WatchPageFixture, OpenButtonsNeverWaitForTheDesktop) {
    tess::test::FakeCommands fakes("", "", "xdg-open");
    auto page = std::make_unique<CWatchPage>(nullptr);  // the desktop's own opener
    page->ShowPage();
    QTest::mouseClick(qobject_cast<QPushButton*>(page->Control(CWatchPage::kIdOpenInput)),
                      Qt::LeftButton);
    QTest::mouseClick(qobject_cast<QPushButton*>(page->Control(CWatchPage::kIdOpenOutput)),
                      Qt::LeftButton);
    const std::string both = "xdg-open " + in + "\nxdg-open " + out + "\n";
    ASSERT_TRUE(WaitFor([&] { return fakes.Record().size() >= both.size(); }));
    std::string record = fakes.Record();
    EXPECT_NE(record.find("xdg-open " + in + "\n"), std::string::npos) << record;
    EXPECT_NE(record.find("xdg-open " + out + "\n"), std::string::npos) << record;
    EXPECT_EQ(record.find("done"), std::string::npos) << "a click waited for the viewer";
    fakes.Release();
}

// "Ask always" asks the same question on both pages: a save dialog over the
// existing PDF that takes only a file that exists and asks nothing more.
TEST_F(WatchPageFixture, AskAlwaysIsTheFileListsQuestion) {
    tess::test::WriteFile(out + "all.pdf", "old");
    auto watch = std::make_unique<CWatchPage>(nullptr);
    DesktopLinkOpener opener;
    CFileListPage list(opener, nullptr);
    std::vector<std::function<QString(QWidget*, const QString&)>> questions = {
        watch->prompts().choose_existing, list.prompts().ask_existing_output};
    for (auto& ask : questions) {
        QFileDialog* seen = nullptr;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(w);
                if (dialog == nullptr || !dialog->isVisible()) continue;
                seen = dialog;
                EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
                EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
                EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
                EXPECT_EQ(dialog->windowTitle(), "Tessaline Converter");
                dialog->reject();
            }
        });
        poll.start(20);
        EXPECT_EQ(ask(watch.get(), QString::fromStdString(out + "all.pdf")), QString());
        poll.stop();
        EXPECT_NE(seen, nullptr);
    }
}
