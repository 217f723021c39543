#include "gui/logic/main_state.h"

namespace tess::gui {

const EditionBanner* FindEditionBanner(std::string_view key) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (const EditionBanner& b : kEditionBanners) {
        if (b.key.size() != key.size()) continue;
        bool same = true;
        for (size_t i = 0; i < key.size() && same; ++i) same = lower(key[i]) == b.key[i];
        if (same) return &b;
    }
    return nullptr;
}

int MainWindowState::OnConverting(int wparam) {
    converting_ = wparam != 0;
    return 1;
}

int MainWindowState::TabAt(int x, int y) {
    for (int k = 1; k <= 4; ++k) {
        if (MainLayout::Tab(k).Contains(x, y)) return k;
    }
    return 0;
}

MainWindowState::Hover MainWindowState::HoverAt(int x, int y) {
    Hover h;
    h.minimise = MainLayout::kMinimise.Contains(x, y);
    h.close = MainLayout::kClose.Contains(x, y);
    int tab = TabAt(x, y);
    if (tab > 0) h.tab[tab - 1] = true;
    return h;
}

MainWindowState::Release MainWindowState::OnLButtonUp(int x, int y) {
    if (MainLayout::kMinimise.Contains(x, y)) return Release::kMinimise;
    if (MainLayout::kClose.Contains(x, y)) return converting_ ? Release::kRefused : Release::kClose;
    int tab = TabAt(x, y);
    if (tab == 0) return Release::kNothing;
    if (converting_) return Release::kRefused;
    if (tab == current_tab_) return Release::kNothing;
    current_tab_ = tab;
    return Release::kTabChanged;
}

}  // namespace tess::gui
