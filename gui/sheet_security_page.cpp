// The "Security" tab of the settings sheet: passwords, encryption strength and
// permissions.
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include "gui/logic/settings_file.h"
#include "gui/settings_pages.h"
#include "gui/sheet_controls.h"

namespace tess::gui {

namespace {

enum : int {
    kIdOpenHeading = 1067,
    kIdUserLabel = 1068,
    kIdPermissionsHeading = 1181,
    kIdOwnerLabel = 1182,
    kIdLevelGroup = 1183,
    kIdPermissionGroup = 1185,
};

}  // namespace

CPage7::CPage7(const ConvertSettings& settings, QWidget* parent) : CSettingsPage(settings, parent) {
    Place(new QGroupBox, 0, 7, 4, 316, 206);
    security_ = new QCheckBox("Password Security");
    PlaceTitleCheckBox(security_, kIdSecurity, 13, 0);
    PlaceText("Require a password to open the document", kIdOpenHeading, 16, 20);
    PlaceText("Document Open Password", kIdUserLabel, 26, 37);
    auto* user = Place(LimitedEdit(), kIdUser, 130, 34, 180, 14);
    PlaceText("Use a password to restrict permissions", kIdPermissionsHeading, 16, 60);
    PlaceText("Permissions Password", kIdOwnerLabel, 26, 77);
    auto* owner = Place(LimitedEdit(), kIdOwner, 130, 74, 180, 14);

    Place(new QGroupBox("Encryption Level"), kIdLevelGroup, 16, 98, 298, 32);
    level_ = new QButtonGroup(this);
    level_->addButton(Place(new QRadioButton("40-bit RC4"), kIdRc4_40, 26, 114, 90, 10), 0);
    level_->addButton(Place(new QRadioButton("128-bit RC4"), kIdRc4_128, 130, 114, 90, 10), 1);

    Place(new QGroupBox("Permission"), kIdPermissionGroup, 16, 136, 298, 66);
    auto* print = Place(new QCheckBox("Print Allowed"), kIdPrint, 26, 152, 280, 10);
    auto* copy =
        Place(new QCheckBox("Enable Content Copying or Extraction"), kIdCopy, 26, 168, 280, 10);
    auto* modify =
        Place(new QCheckBox("Enable Changing the Document"), kIdModify, 26, 184, 280, 10);

    security_->setChecked(s_.security == 1);
    copy->setChecked(s_.copy == 1);
    modify->setChecked(s_.modify == 1);
    print->setChecked(s_.print == 1);
    if (QAbstractButton* b = level_->button(s_.level)) b->setChecked(true);
    user->setText(FromUtf8(s_.user));
    owner->setText(FromUtf8(s_.owner));
    OnSecurity();
    connect(security_, &QCheckBox::clicked, this, &CPage7::OnSecurity);
}

void CPage7::OnSecurity() {
    for (int id :
         {int(kIdOpenHeading), int(kIdUserLabel), int(kIdPermissionsHeading), int(kIdOwnerLabel),
          int(kIdLevelGroup), int(kIdPermissionGroup), int(kIdRc4_40), int(kIdRc4_128),
          int(kIdUser), int(kIdOwner), int(kIdPrint), int(kIdCopy), int(kIdModify)})
        Control(id)->setEnabled(security_->isChecked());
}

void CPage7::SaveSettings() {
    auto checked = [this](int id) {
        return qobject_cast<QCheckBox*>(Control(id))->isChecked() ? 1 : 0;
    };
    SettingsWriteInt("security", security_->isChecked() ? 1 : 0);
    SettingsWriteInt("print", checked(kIdPrint));
    SettingsWriteInt("modify", checked(kIdModify));
    SettingsWriteInt("level", level_->checkedId());
    SettingsWriteInt("copy", checked(kIdCopy));
    // Passwords are kept as plain text, as every other setting.
    SettingsWriteText("user", ToUtf8(qobject_cast<QLineEdit*>(Control(kIdUser))->text()));
    SettingsWriteText("owner", ToUtf8(qobject_cast<QLineEdit*>(Control(kIdOwner))->text()));
}

}  // namespace tess::gui
