#pragma once
// The main window's logic, apart from any drawing: where its controls sit, which
// tab is shown, the converting flag, and what a mouse move or click means.
#include <array>
#include <string_view>

#include "gui/logic/dialog_units.h"

namespace tess::gui {

// Control ids of the main window's template.
enum MainControlId {
    kIdCaptionBand = 1000,
    kIdRightEdge = 1001,
    kIdBottomEdge = 1002,
    kIdWindowTitle = 1003,
    kIdDragArea = 1004,
    kIdMinimiseHover = 1005,
    kIdMinimise = 1006,
    kIdCloseHover = 1007,
    kIdClose = 1008,
    kIdPagePlaceholder = 1009,
    kIdTab1 = 1010,     // tab rectangles 1010 to 1013
    kIdMarker1 = 1015,  // tab markers 1015 to 1018
    kIdUpperLeftBar = 1020,
    kIdTab4Normal = 1021,
    kIdTab4Hover = 1022,
    kIdTab3Normal = 1052,
    kIdTab3Hover = 1053,
    kIdTab2Normal = 1103,
    kIdTab2Hover = 1104,
};

// Picture resources of the main window.
enum MainPicture {
    kPicBottomEdge = 135,
    kPicBranding = 136,
    kPicUpperLeftBar = 137,
    kPicRightEdge = 138,
    kPicCaptionBand = 139,
    kPicMinimise = 130,
    kPicMinimiseHover = 131,
    kPicClose = 132,
    kPicCloseHover = 133,
    kPicMarker = 134,
    kPicTab2 = 186,
    kPicTab2Hover = 185,
    kPicTab3 = 164,
    kPicTab3Hover = 163,
    kPicTab4 = 147,
    kPicTab4Hover = 148,
};

// The private notice by which jobs tell the window that they run (1) or ended (0).
inline constexpr int WM_CONVERTING = 0x0400 + 1002;

// The tab-1 picture pair of each edition: control ids and picture resources.
struct EditionBanner {
    std::string_view key;
    int normal_id, hover_id;
    int normal_picture, hover_picture;
    std::string_view format_words;  // what the picture reads, such as "TIFF to PDF"
};
inline constexpr std::array<EditionBanner, 6> kEditionBanners = {{
    {"alder", 1131, 1132, 234, 235, "Image to PDF"},
    {"birch", 1093, 1143, 238, 239, "TIFF to PDF"},
    {"cedar", 1146, 1147, 236, 237, "JPEG to PDF"},
    {"hazel", 1144, 1145, 232, 233, "Image to PDF"},
    {"larch", 1148, 1149, 240, 229, "Image to PDF"},
    {"maple", 1150, 1151, 230, 231, "Image to PDF"},
}};

// The banner whose key equals `key` without regard to case, or null.
const EditionBanner* FindEditionBanner(std::string_view key);

// The template's geometry in pixels.
struct MainLayout {
    static constexpr PxRect kWindow = DluRect(0, 0, 515, 326);
    static constexpr PxRect kCaptionBand = DluRect(0, 0, 515, 36);
    static constexpr PxRect kUpperLeftBar = DluRect(0, 35, 113, 177);
    static constexpr PxRect kBranding = DluRect(0, 191, 113, 135);
    static constexpr PxRect kRightEdge = DluRect(509, 30, 6, 287);
    static constexpr PxRect kBottomEdge = DluRect(113, 317, 402, 9);
    static constexpr PxRect kTitle = DluRect(20, 5, 234, 13);
    static constexpr PxRect kDragArea = DluRect(0, 0, 465, 20);
    static constexpr PxRect kMinimise = DluRect(465, 0, 20, 14);
    static constexpr PxRect kClose = DluRect(485, 0, 20, 14);
    static constexpr PxRect kTabPictureSize = DluRect(0, 0, 90, 22);
    static constexpr int kCornerDiameter = 15;

    static constexpr PxRect Tab(int k) { return DluRect(10, 30 * k, 90, 20); }          // 1..4
    static constexpr PxRect Marker(int k) { return DluRect(103, 8 + 30 * k, 10, 11); }  // 1..4
    // Right of the upper bar, below the caption band, left of the right edge,
    // above the bottom edge.
    static constexpr PxRect PagePlaceholder() {
        return {kUpperLeftBar.right(), kCaptionBand.bottom(), kRightEdge.x - kUpperLeftBar.right(),
                kBottomEdge.y - kCaptionBand.bottom()};
    }
};

class MainWindowState {
  public:
    int current_tab() const { return current_tab_; }
    bool converting() const { return converting_; }
    // The converting notice; answers 1 like the window does.
    int OnConverting(int wparam);

    // The tab whose rectangle holds the point, or 0.
    static int TabAt(int x, int y);

    struct Hover {
        bool minimise = false, close = false;
        std::array<bool, 4> tab{};
    };
    static Hover HoverAt(int x, int y);

    static bool InDragArea(int x, int y) { return MainLayout::kDragArea.Contains(x, y); }

    enum class Release {
        kNothing,
        kMinimise,
        kClose,
        kRefused,     // close or a tab while converting: warn, change nothing
        kTabChanged,  // current_tab() is the new tab
    };
    // A left-button release at (x, y), tested in the order minimise, close, tabs.
    Release OnLButtonUp(int x, int y);

    // The window manager's close request: refused while converting, like the
    // drawn close button.
    bool MayClose() const { return !converting_; }

  private:
    int current_tab_ = 1;
    bool converting_ = false;
};

}  // namespace tess::gui
