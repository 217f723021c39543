// The "Viewer" tab of the settings sheet: how a PDF viewer opens the document.
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

#include "gui/logic/settings_file.h"
#include "gui/settings_pages.h"

namespace tess::gui {

namespace {

struct Box {
    const char* text;
    int id;
    int32_t ConvertSettings::*field;
    const char* key;
};

// The check boxes in the order the page stores them; the three hide keys are
// written in lower case (keys match without regard to case).
constexpr Box kBoxes[] = {
    {"Center window on screen", CPage5::kIdCenter, &ConvertSettings::center, "center"},
    {"Open in Full screen mode", CPage5::kIdFullScreen, &ConvertSettings::fullscreen, "fullscreen"},
    {"Hide Window Controls", CPage5::kIdHideControl, &ConvertSettings::hideControl, "hidecontrol"},
    {"Hide Menu Bar", CPage5::kIdHideMenu, &ConvertSettings::hideMenu, "hidemenu"},
    {"Hide Tool Bars", CPage5::kIdHideTool, &ConvertSettings::hideTool, "hidetool"},
    {"Resize window to the initial page", CPage5::kIdResize, &ConvertSettings::resize, "resize"},
};

}  // namespace

CPage5::CPage5(const ConvertSettings& settings, QWidget* parent) : CSettingsPage(settings, parent) {
    Place(new QGroupBox("Document Options"), 0, 7, 4, 150, 64);
    document_ = new QButtonGroup(this);
    document_->addButton(Place(new QRadioButton("Page only"), kIdPageOnly, 16, 20, 136, 10), 0);
    document_->addButton(
        Place(new QRadioButton("Show the bookmark panel"), kIdBookmarkPanel, 16, 34, 136, 10), 1);
    document_->addButton(
        Place(new QRadioButton("Show the thumbnail panel"), kIdThumbnailPanel, 16, 48, 136, 10), 2);
    Place(new QGroupBox("Magnification"), 0, 7, 74, 150, 64);
    zoom_ = new QButtonGroup(this);
    zoom_->addButton(Place(new QRadioButton("Fit Width"), kIdFitWidth, 16, 90, 136, 10), 0);
    zoom_->addButton(Place(new QRadioButton("Fit Page"), kIdFitPage, 16, 104, 136, 10), 1);

    Place(new QGroupBox("Window Options"), 0, 163, 4, 160, 64);
    Place(new QGroupBox("User Interface Options"), 0, 163, 74, 160, 64);
    const int ys[] = {34, 48, 118, 90, 104, 20};
    for (size_t i = 0; i < std::size(kBoxes); ++i) {
        auto* box = Place(new QCheckBox(kBoxes[i].text), kBoxes[i].id, 172, ys[i], 146, 10);
        box->setChecked(s_.*kBoxes[i].field == 1);
    }
    if (QAbstractButton* b = document_->button(s_.document)) b->setChecked(true);
    if (QAbstractButton* b = zoom_->button(s_.zoom)) b->setChecked(true);
}

void CPage5::SaveSettings() {
    auto checked = [this](int id) {
        return qobject_cast<QCheckBox*>(Control(id))->isChecked() ? 1 : 0;
    };
    SettingsWriteInt("center", checked(kIdCenter));
    SettingsWriteInt("document", document_->checkedId());
    for (const Box& box : kBoxes) {
        if (box.id == kIdCenter || box.id == kIdResize) continue;
        SettingsWriteInt(box.key, checked(box.id));
    }
    SettingsWriteInt("resize", checked(kIdResize));
    SettingsWriteInt("zoom", zoom_->checkedId());
}

}  // namespace tess::gui
