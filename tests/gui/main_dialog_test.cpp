#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cstdlib>

#include "fake_commands.h"
#include "gui/link_opener.h"
#include "gui/logic/after_conversion.h"
#include "gui/logic/settings_file.h"
#include "gui/main_dialog.h"
#include "gui/page.h"
#include "gui_test_util.h"
#include "platform/single_instance.h"

using namespace tess::gui;
using tess::test::Shown;

namespace {

QPoint TabCentre(int k) {
    PxRect t = MainLayout::Tab(k);
    return QPoint(t.x + t.w / 2, t.y + t.h / 2);
}

QPoint CloseCentre() {
    return QPoint(MainLayout::kClose.x + 10, 8);
}

struct MainDialogFixture : ::testing::Test {
    tess::test::ScratchDir dir;
    tess::test::FakeCommands fakes;
    DesktopLinkOpener opener;
    std::vector<QString> warnings;
    std::unique_ptr<CMainDialog> window;

    void SetUp() override {
        SetSettingsPath(dir / "Settings.ini");
        window = std::make_unique<CMainDialog>(opener, "birch");
        window->SetWarning([this](const QString& text) { warnings.push_back(text); });
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override { window.reset(); }

    void Click(QPoint at) { QTest::mouseClick(window.get(), Qt::LeftButton, {}, at); }
    void Move(QPoint at) { QTest::mouseMove(window.get(), at); }
    bool PictureShown(int id) { return Shown(window->Control(id)); }
};

}  // namespace

TEST_F(MainDialogFixture, StartsOnTheFileListWithTabOnesMarker) {
    EXPECT_EQ(window->size(), QSize(773, 530));
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window->windowTitle(), "Tessaline Converter");
    EXPECT_EQ(window->current_tab(), 1);
    EXPECT_TRUE(Shown(window->page(1)));
    for (int k = 2; k <= 4; ++k) EXPECT_FALSE(Shown(window->page(k))) << k;
    EXPECT_TRUE(PictureShown(1015));
    for (int id : {1016, 1017, 1018}) EXPECT_FALSE(PictureShown(id)) << id;
    // The birch pictures name its format; the other editions' pictures stay hidden.
    for (int id : {1093, 1103, 1052, 1021}) EXPECT_TRUE(PictureShown(id)) << id;
    for (int id : {1131, 1146, 1144, 1148, 1150, 1143, 1104, 1053, 1022, 1005, 1007})
        EXPECT_FALSE(PictureShown(id)) << id;
    // The page area lies between the bars and edges, a page's template fits it.
    QWidget* area = window->Control(1009);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->geometry(), QRect(170, 59, 594, 456));
    EXPECT_EQ(window->page(1)->size(), area->size());
    // Rounded corners: the outermost corner pixel is not part of the window.
    EXPECT_FALSE(window->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(window->mask().contains(QPoint(386, 265)));
}

TEST_F(MainDialogFixture, TabsLightUpUnderThePointerAndChangePagesWhenClicked) {
    Move(TabCentre(3));
    EXPECT_TRUE(PictureShown(1053));
    Move(TabCentre(1));
    EXPECT_TRUE(PictureShown(1143));
    EXPECT_FALSE(PictureShown(1053));
    Move(QPoint(400, 300));
    for (int id : {1132, 1143, 1147, 1145, 1149, 1151, 1104, 1053, 1022})
        EXPECT_FALSE(PictureShown(id)) << id;
    Move(CloseCentre());
    EXPECT_TRUE(PictureShown(1007));
    Move(QPoint(MainLayout::kMinimise.x + 5, 5));
    EXPECT_TRUE(PictureShown(1005));
    EXPECT_FALSE(PictureShown(1007));

    for (int k : {3, 4, 2, 1}) {
        Click(TabCentre(k));
        EXPECT_EQ(window->current_tab(), k);
        for (int j = 1; j <= 4; ++j) {
            EXPECT_EQ(Shown(window->page(j)), j == k) << "tab " << k << " page " << j;
            EXPECT_EQ(PictureShown(1014 + j), j == k) << "tab " << k << " marker " << j;
        }
    }
    Click(TabCentre(1));  // the tab already shown: nothing
    EXPECT_EQ(window->current_tab(), 1);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(MainDialogFixture, ConvertingRefusesTabsAndEveryClose) {
    EXPECT_EQ(window->OnConverting(1), 1);
    Click(TabCentre(3));
    Click(TabCentre(1));  // also the tab already shown
    EXPECT_EQ(window->current_tab(), 1);
    EXPECT_TRUE(Shown(window->page(1)));
    Click(CloseCentre());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->close());  // as the window manager asks
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(warnings.size(), 4u);
    for (const QString& w : warnings) EXPECT_EQ(w, "Converting, don't allow this operation.");

    window->OnConverting(0);
    Click(TabCentre(3));
    EXPECT_EQ(window->current_tab(), 3);
    Click(CloseCentre());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(warnings.size(), 4u);
}

TEST_F(MainDialogFixture, EnterAndEscCloseNothing) {
    for (int k = 1; k <= 4; ++k) {
        Click(TabCentre(k));
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QTest::keyClick(window.get(), key);
            QTest::keyClick(window->page(k), key);
        }
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(Shown(window->page(k)));
    }
}

TEST_F(MainDialogFixture, ExitProgramClosesTheWindowNormallyFromAFinishedJob) {
    Click(TabCentre(3));
    window->OnConverting(1);  // the job has not said it ended yet
    SessionActions session;
    AfterConversionRunner runner(session, [w = window.get()] {
        QMetaObject::invokeMethod(w, &CMainDialog::QuitProgram, Qt::QueuedConnection);
    });
    runner.Arm(5, "");
    EXPECT_TRUE(window->isVisible());
    runner.LogsWritten();
    EXPECT_TRUE(window->isVisible());  // queued to the window's own thread
    tess::test::WaitFor([&] { return !window->isVisible(); });
    EXPECT_FALSE(window->isVisible());
    // The pages saved their keys on the way out.
    EXPECT_NE(tess::test::ReadFile(dir / "Settings.ini").find("exists=2"), std::string::npos);
    EXPECT_EQ(fakes.Record(), "");
}

TEST(MainDialogEdition, AnUnknownEditionLeavesTabOneWithoutAPicture) {
    tess::test::ScratchDir dir;
    SetSettingsPath(dir / "Settings.ini");
    DesktopLinkOpener opener;
    CMainDialog window(opener, "oak");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseMove(&window, TabCentre(1));
    for (const EditionBanner& b : kEditionBanners) {
        EXPECT_FALSE(Shown(window.Control(b.normal_id))) << b.key;
        EXPECT_FALSE(Shown(window.Control(b.hover_id))) << b.key;
    }
    for (int id : {1103, 1052, 1021}) EXPECT_TRUE(Shown(window.Control(id))) << id;
    EXPECT_EQ(window.current_tab(), 1);
    EXPECT_TRUE(Shown(window.page(1)));
}

TEST(SecondInstance, EndsAtOnceWithZero) {
    tess::test::ScratchDir dir;
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    std::string keep = saved ? saved : "";
    setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    tess::platform::SingleInstanceLock first;
    ASSERT_EQ(first.Acquire(tess::platform::SingleInstanceLockPath("tessaline")),
              tess::platform::SingleInstanceLock::Result::kAcquired);
    // Bounded by timeout(1): a copy that did not notice the first would run on.
    auto result =
        tess::test::RunCommand({"timeout", "60", std::string(TESSALINE_BIN_DIR) + "/tessaline"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    if (saved) {
        setenv("XDG_RUNTIME_DIR", keep.c_str(), 1);
    } else {
        unsetenv("XDG_RUNTIME_DIR");
    }
}
