// Pictures of every page and dialog, written to build/screenshots/ for people
// to look at; each is also checked to be the window's size and not blank.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QTest>
#include <QToolTip>

#include "gui/about_page.h"
#include "gui/link_opener.h"
#include "gui/logic/settings_file.h"
#include "gui/main_dialog.h"
#include "gui/message_box.h"
#include "gui/pictures.h"
#include "gui/skin_button.h"
#include "gui/update_dialog.h"
#include "gui_test_util.h"

using namespace tess::gui;
using tess::test::SaveScreenshot;

namespace tess::test {
std::string ScreenshotPath(const std::string& name) {
    std::string folder = std::string(TESSALINE_SOURCE_DIR) + "/build/screenshots";
    QDir().mkpath(QString::fromStdString(folder));
    return folder + "/" + name;
}

void SaveScreenshot(QWidget* w, const std::string& name) {
    QImage image = w->grab().toImage();
    EXPECT_EQ(image.size(), w->size()) << name;
    // Something is drawn: a blank picture has a single colour.
    QRgb first = image.pixel(image.width() / 2, image.height() / 2);
    bool varied = false;
    for (int y = 0; y < image.height() && !varied; y += 7)
        for (int x = 0; x < image.width() && !varied; x += 7) varied = image.pixel(x, y) != first;
    EXPECT_TRUE(varied) << name;
    EXPECT_TRUE(image.save(QString::fromStdString(tess::test::ScreenshotPath(name)))) << name;
}

QImage GrabWithTooltip(QWidget& window, QWidget* anchor, QPoint at, const QString& tip) {
    QToolTip::showText(anchor->mapToGlobal(at), tip, anchor);
    QWidget* label = nullptr;
    WaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel") && w->isVisible()) label = w;
        return label != nullptr;
    });
    QImage shot = window.grab().toImage();
    if (label) {
        QPainter painter(&shot);
        painter.drawPixmap(window.mapFromGlobal(label->mapToGlobal(QPoint(0, 0))), label->grab());
    }
    QToolTip::hideText();
    return shot;
}
}  // namespace tess::test

namespace {

struct ScreenFixture : ::testing::Test {
    tess::test::ScratchDir dir;
    DesktopLinkOpener opener;
    void SetUp() override { SetSettingsPath(dir / "Settings.ini"); }
};

}  // namespace

TEST_F(ScreenFixture, MainWindowOnEachTab) {
    CMainDialog window(opener, "birch");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const char* names[] = {"", "main-1-file-list.png", "main-2-hot-folder.png",
                           "main-3-preferences.png", "main-4-about.png"};
    for (int k : {1, 2, 3, 4}) {
        PxRect t = MainLayout::Tab(k);
        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(t.x + t.w / 2, t.y + t.h / 2));
        ASSERT_EQ(window.current_tab(), k);
        // The pointer rests on the tab just chosen, as after a real click.
        QTest::mouseMove(&window, QPoint(t.x + t.w / 2, t.y + t.h / 2));
        SaveScreenshot(&window, names[k]);
    }
}

TEST_F(ScreenFixture, UpdateDialogAnswers) {
    QWidget host;
    struct Case {
        UpdateAnswer answer;
        const char* name;
    } cases[] = {
        {{true, 6.9f}, "update-newer.png"},
        {{true, 6.8f}, "update-latest.png"},
        {{false, 0.0f}, "update-failed.png"},
    };
    for (const Case& c : cases) {
        CUpdateDialog dialog(c.answer, opener, &host);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        SaveScreenshot(&dialog, c.name);
    }
}

TEST_F(ScreenFixture, ImageButtons) {
    QWidget panel;
    PaintWhite(&panel);
    panel.resize(330, 120);
    CThemeLoader theme;
    struct B {
        const char* caption;
        int icon, x, y, w, h;
        bool above;
    } buttons[] = {
        {"Add", kIconAdd, 10, 10, 51, 23, false},
        {"Remove", kIconRemove, 10, 40, 75, 23, false},
        {"Up", kIconUp, 10, 70, 75, 23, false},
        {"Down", kIconDown, 95, 70, 75, 23, false},
        {"Convert", kIconConvert, 95, 10, 75, 57, true},
        {"Stop", kIconStop, 180, 10, 75, 57, true},
    };
    for (const B& b : buttons) {
        auto* button = new CThemedSkinButton(b.caption, &panel);
        button->setGeometry(b.x, b.y, b.w, b.h);
        button->SetThemeLoader(&theme);
        button->SetIconId(b.icon);
        if (b.above) button->SetImageAlignment(1);
    }
    auto* plain = new CThemedSkinButton("Flat", &panel);
    CThemeLoader none(false);
    plain->SetThemeLoader(&none);
    plain->SetIconId(kIconAdd);
    plain->setGeometry(265, 10, 55, 23);
    auto* disabled = new CThemedSkinButton("Remove", &panel);
    disabled->SetThemeLoader(&theme);
    disabled->SetIconId(kIconRemove);
    disabled->setGeometry(180, 70, 75, 23);
    disabled->setEnabled(false);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    SaveScreenshot(&panel, "image-buttons.png");
}

// A message box leaves its title bar room for the title, however short its message:
// the title in bold at a quarter above the text size, beside the window's icon and
// three buttons of some 32 pixels each, as common desktops draw them.
TEST_F(ScreenFixture, MessageBoxesLeaveTheirTitleRoom) {
    QFont bold = QApplication::font();
    bold.setBold(true);
    bold.setPixelSize(QFontInfo(QApplication::font()).pixelSize() * 5 / 4);
    const int title_bar = QFontMetrics(bold).horizontalAdvance("Tessaline Converter") + 4 * 32;
    const struct {
        const char* shot;
        QMessageBox::Icon icon;
        QString text;
        QMessageBox::StandardButtons buttons;
    } cases[] = {
        {"message-no-files.png", QMessageBox::Critical, "Can't convert, please add files first!",
         QMessageBox::Ok},
        {"message-converting.png", QMessageBox::Warning, "Converting, don't allow this operation.",
         QMessageBox::Ok},
        {"message-question.png", QMessageBox::Warning, "Are you sure to clear all items?",
         QMessageBox::Ok | QMessageBox::Cancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        auto box = MakeMessageBox(nullptr, c.icon, c.text, c.buttons);
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        EXPECT_EQ(box->windowTitle(), "Tessaline Converter");
        EXPECT_GE(box->width(), title_bar);
        SaveScreenshot(box.get(), c.shot);
    }
}
