#include <gtest/gtest.h>

#include "gui/logic/main_state.h"

using namespace tess::gui;
using Release = MainWindowState::Release;

namespace {
int CentreX(const PxRect& r) {
    return r.x + r.w / 2;
}
int CentreY(const PxRect& r) {
    return r.y + r.h / 2;
}
}  // namespace

TEST(MainLayout, TemplateConvertsToTheWindowSizeInPixels) {
    EXPECT_EQ(MainLayout::kWindow, (PxRect{0, 0, 773, 530}));
    // Neighbours stay flush: the page area meets the bars and edges exactly.
    PxRect page = MainLayout::PagePlaceholder();
    EXPECT_EQ(page.x, MainLayout::kUpperLeftBar.right());
    EXPECT_EQ(page.right(), MainLayout::kRightEdge.x);
    EXPECT_EQ(page.bottom(), MainLayout::kBottomEdge.y);
    EXPECT_GE(page.h, DluY(276));  // a page's template fits
    EXPECT_GE(page.w, DluX(396));
    EXPECT_EQ(MainLayout::kClose.x, MainLayout::kMinimise.right());
}

TEST(MainState, StartsOnTabOneAndChangesTabsByClick) {
    MainWindowState s;
    EXPECT_EQ(s.current_tab(), 1);
    PxRect t3 = MainLayout::Tab(3);
    EXPECT_EQ(s.OnLButtonUp(CentreX(t3), CentreY(t3)), Release::kTabChanged);
    EXPECT_EQ(s.current_tab(), 3);
    EXPECT_EQ(s.OnLButtonUp(CentreX(t3), CentreY(t3)), Release::kNothing);
    PxRect t1 = MainLayout::Tab(1);
    EXPECT_EQ(s.OnLButtonUp(t1.x, t1.y), Release::kTabChanged);
    EXPECT_EQ(s.current_tab(), 1);
    EXPECT_EQ(s.OnLButtonUp(t1.right(), t1.bottom()), Release::kNothing);  // just outside
    EXPECT_EQ(s.OnLButtonUp(CentreX(MainLayout::kMinimise), 3), Release::kMinimise);
    EXPECT_EQ(s.OnLButtonUp(CentreX(MainLayout::kClose), 3), Release::kClose);
}

TEST(MainState, ConvertingRefusesTabsAndClosing) {
    MainWindowState s;
    EXPECT_EQ(s.OnConverting(1), 1);
    EXPECT_FALSE(s.MayClose());
    for (int k = 1; k <= 4; ++k) {
        PxRect t = MainLayout::Tab(k);
        EXPECT_EQ(s.OnLButtonUp(CentreX(t), CentreY(t)), Release::kRefused) << k;
    }
    EXPECT_EQ(s.current_tab(), 1);
    EXPECT_EQ(s.OnLButtonUp(CentreX(MainLayout::kClose), 3), Release::kRefused);
    EXPECT_EQ(s.OnLButtonUp(CentreX(MainLayout::kMinimise), 3), Release::kMinimise);
    s.OnConverting(0);
    EXPECT_TRUE(s.MayClose());
    PxRect t2 = MainLayout::Tab(2);
    EXPECT_EQ(s.OnLButtonUp(CentreX(t2), CentreY(t2)), Release::kTabChanged);
}

TEST(MainState, HoverFollowsThePointer) {
    PxRect t2 = MainLayout::Tab(2);
    auto h = MainWindowState::HoverAt(CentreX(t2), CentreY(t2));
    EXPECT_TRUE(h.tab[1]);
    EXPECT_FALSE(h.tab[0] || h.tab[2] || h.tab[3] || h.minimise || h.close);
    h = MainWindowState::HoverAt(CentreX(MainLayout::kClose), 2);
    EXPECT_TRUE(h.close);
    EXPECT_FALSE(h.minimise);
    EXPECT_TRUE(MainWindowState::InDragArea(100, 10));
    EXPECT_FALSE(MainWindowState::InDragArea(CentreX(MainLayout::kClose), 2));
}

TEST(MainState, EditionBannersAreFoundWithoutCase) {
    const EditionBanner* b = FindEditionBanner("BIRCH");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->normal_id, 1093);
    EXPECT_EQ(b->hover_id, 1143);
    EXPECT_EQ(b->format_words, "TIFF to PDF");
    EXPECT_EQ(FindEditionBanner("oak"), nullptr);
    EXPECT_EQ(FindEditionBanner(""), nullptr);
}
