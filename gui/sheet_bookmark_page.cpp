// The "Bookmark" tab of the settings sheet.
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

#include "gui/logic/settings_file.h"
#include "gui/settings_pages.h"

namespace tess::gui {

CPage3::CPage3(const ConvertSettings& settings, QWidget* parent) : CSettingsPage(settings, parent) {
    Place(new QGroupBox, 0, 7, 4, 316, 164);
    bookmark_ = new QCheckBox("Add Bookmark");
    PlaceTitleCheckBox(bookmark_, kIdBookmark, 13, 0);
    struct Choice {
        const char* text;
        int id;
        const char* example;
        int example_id;
    } choices[] = {
        {"Use the page number as bookmarks", kIdPageNumber, "Example: 1, 2, 3 ...", kIdExample0},
        {"Use short filename without filetype as bookmarks", kIdShortNameNoType,
         "Example: image1, image2 ...", kIdExample1},
        {"Use short filename as bookmarks", kIdShortName, "Example: image1.jpg, image2.jpg ...",
         kIdExample2},
        {"Use full filename as bookmarks", kIdFullName,
         "Example: c:\\image1.jpg, c:\\image2.jpg ...", kIdExample3},
    };
    kind_ = new QButtonGroup(this);
    for (int k = 0; k < 4; ++k) {
        int y = 20 + 30 * k;
        kind_->addButton(Place(new QRadioButton(choices[k].text), choices[k].id, 20, y, 290, 10),
                         k);
        PlaceText(choices[k].example, choices[k].example_id, 33, y + 12);
    }
    unit_ = Place(new QCheckBox("Unit for file"), kIdUnitForFile, 20, 144, 120, 10);

    bookmark_->setChecked(s_.bookmark == 1);
    if (QAbstractButton* b = kind_->button(s_.bookmarksel)) b->setChecked(true);
    unit_->setChecked(s_.unitforfile == 1);
    OnBookmark();

    connect(bookmark_, &QCheckBox::clicked, this, &CPage3::OnBookmark);
    // One bookmark per input file needs a file name to put on it.
    connect(kind_, &QButtonGroup::idClicked, this, [this](int id) { unit_->setEnabled(id != 0); });
}

void CPage3::OnBookmark() {
    bool on = bookmark_->isChecked();
    for (int id : {kIdExample0, kIdExample1, kIdExample2, kIdExample3, kIdPageNumber,
                   kIdShortNameNoType, kIdShortName, kIdFullName})
        Control(id)->setEnabled(on);
    unit_->setEnabled(kind_->checkedId() != 0);
}

void CPage3::SaveSettings() {
    SettingsWriteInt("bookmark", bookmark_->isChecked() ? 1 : 0);
    SettingsWriteInt("bookmarksel", kind_->checkedId());
    SettingsWriteInt("unitforfile", unit_->isChecked() ? 1 : 0);
}

}  // namespace tess::gui
