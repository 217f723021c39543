#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include "gui/logic/button_geometry.h"
#include "gui/pictures.h"
#include "gui/skin_button.h"
#include "gui_test_util.h"

using namespace tess::gui;

TEST(ButtonGeometry, IconAboveTheCaptionSitsBelowTheTopAndCentredAcross) {
    PxRect item{0, 0, 75, 57};
    PxRect caption = item;
    PxRect icon = PlaceImage(ImageAlign::kAbove, true, item, caption, false, false, {}, 32, 32, 75);
    EXPECT_EQ(icon, (PxRect{21, 3, 32, 32}));
    EXPECT_EQ(caption, (PxRect{0, 32, 75, 25}));
    caption = item;
    PxRect pressed =
        PlaceImage(ImageAlign::kAbove, true, item, caption, true, false, {}, 32, 32, 75);
    EXPECT_EQ(pressed, (PxRect{22, 4, 32, 32}));
    caption = item;
    PxRect checked =
        PlaceImage(ImageAlign::kAbove, true, item, caption, true, true, {}, 32, 32, 75);
    EXPECT_EQ(checked, icon);  // a check box shows its state by its face, not by moving
}

TEST(ButtonGeometry, PlacementsForEachAlignment) {
    PxRect item{0, 0, 75, 23};
    struct Case {
        ImageAlign align;
        bool caption;
        PxRect icon, caption_rect;
    } cases[] = {
        {ImageAlign::kLeft, true, {3, 3, 16, 16}, {19, 0, 56, 23}},
        {ImageAlign::kLeft, false, {29, 3, 16, 16}, {0, 0, 75, 23}},
        {ImageAlign::kRight, true, {56, 3, 16, 16}, {3, 0, 53, 23}},
        {ImageAlign::kRight, false, {29, 0, 16, 16}, {0, 0, 75, 23}},
        {ImageAlign::kCorner, true, {0, 0, 16, 16}, {0, 0, 75, 23}},
    };
    for (const Case& c : cases) {
        PxRect caption = item;
        PxRect icon = PlaceImage(c.align, c.caption, item, caption, false, false, {}, 16, 16, 75);
        EXPECT_EQ(icon, c.icon) << int(c.align) << c.caption;
        EXPECT_EQ(caption, c.caption_rect) << int(c.align) << c.caption;
    }
}

TEST(ButtonGeometry, ThemedStateChoice) {
    EXPECT_EQ(ThemedButtonState(true, true, true, true, false, false), 4);
    EXPECT_EQ(ThemedButtonState(false, true, true, true, false, false), 3);
    EXPECT_EQ(ThemedButtonState(false, false, true, true, false, false), 2);
    EXPECT_EQ(ThemedButtonState(false, false, false, true, false, false), 5);
    EXPECT_EQ(ThemedButtonState(false, false, false, true, true, false), 1);
    EXPECT_EQ(ThemedButtonState(false, false, false, true, true, true), 5);
    EXPECT_EQ(ThemedButtonState(false, false, false, false, false, false), 1);
}

namespace {

struct ButtonFixture : ::testing::Test {
    QWidget page;
    CThemeLoader themed{true};
    CThemeLoader plain{false};
    CThemedSkinButton* convert = new CThemedSkinButton("Convert", &page);
    CThemedSkinButton* add = new CThemedSkinButton("Add", &page);
    CThemedSkinButton* remove = new CThemedSkinButton("Remove", &page);
    void SetUp() override {
        page.resize(200, 200);
        convert->setGeometry(10, 10, 75, 57);
        add->setGeometry(10, 80, 51, 23);
        remove->setGeometry(10, 110, 75, 23);
        convert->SetIconId(kIconConvert);
        EXPECT_EQ(convert->SetImageAlignment(1), 0);
        add->SetIconId(kIconAdd);
        remove->SetIconId(kIconRemove);
        page.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&page));
    }
    void Paint(QWidget* w) { w->grab(); }
    void Hover(CSkinButton* b) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(b, &enter);
    }
};

}  // namespace

TEST_F(ButtonFixture, RefusesUnknownAlignmentsAndPressStyles) {
    EXPECT_EQ(convert->SetImageAlignment(4), 4);
    EXPECT_EQ(convert->alignment(), 1);
    EXPECT_EQ(convert->SetPressOffset(2), 6);
    EXPECT_EQ(convert->SetPressOffset(1), 0);
    EXPECT_EQ(convert->AssignIcons(QPixmap()), 1);
}

TEST_F(ButtonFixture, ThemedFaceFollowsTheStateAndFallsBackWithoutAStyle) {
    convert->SetThemeLoader(&themed);
    Paint(convert);
    EXPECT_EQ(convert->last_theme_state(), 1);
    Hover(convert);
    EXPECT_TRUE(convert->hovered());
    Paint(convert);
    EXPECT_EQ(convert->last_theme_state(), 2);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(convert, &leave);
    EXPECT_FALSE(convert->hovered());
    convert->setDown(true);
    Paint(convert);
    EXPECT_EQ(convert->last_theme_state(), 3);
    convert->setDown(false);

    add->SetThemeLoader(&plain);
    Hover(add);
    Paint(add);
    EXPECT_EQ(add->last_theme_state(), 0);  // the flat face with its raised edge
}

TEST_F(ButtonFixture, PressedContentsMoveOnePixelRightAndDown) {
    convert->SetThemeLoader(&themed);
    Paint(convert);
    QRect icon = convert->last_icon_rect(), caption = convert->last_caption_rect();
    EXPECT_EQ(icon.topLeft(), QPoint((75 - 32) / 2, 3));
    EXPECT_GE(caption.top(), icon.bottom());  // the caption sits below the icon
    convert->setDown(true);
    Paint(convert);
    EXPECT_EQ(convert->last_icon_rect(), icon.translated(1, 1));
    EXPECT_EQ(convert->last_caption_rect(), caption.translated(1, 1));
}

TEST_F(ButtonFixture, DisablingMovesTheFocusOn) {
    add->setFocus();
    ASSERT_TRUE(add->hasFocus());
    add->setEnabled(false);
    EXPECT_FALSE(add->hasFocus());
    EXPECT_TRUE(remove->hasFocus() || convert->hasFocus());
}

TEST_F(ButtonFixture, ADoubleClickIsTwoClicks) {
    QSignalSpy clicks(add, &QAbstractButton::clicked);
    // What the window system sends for a quick second click.
    QPointF at(10, 10), global = add->mapToGlobal(at);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        bool up = type == QEvent::MouseButtonRelease;
        QMouseEvent event(type, at, global, Qt::LeftButton, up ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(add, &event);
    }
    EXPECT_EQ(clicks.count(), 2);
}
