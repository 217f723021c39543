// The "Page" tab of the settings sheet: page size, resolutions of image-size
// pages, margins, images per page, rotation and fit.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include "gui/logic/dialog_units.h"
#include "gui/logic/settings_file.h"
#include "gui/logic/sheet_values.h"
#include "gui/settings_pages.h"
#include "gui/sheet_controls.h"
#include "gui/sheet_pictures.h"

namespace tess::gui {

namespace {

std::vector<std::string> Items(const QComboBox* list) {
    std::vector<std::string> items;
    for (int i = 0; i < list->count(); ++i) items.push_back(ToUtf8(list->itemText(i)));
    return items;
}

// Shows a stored resolution: the item it begins, else a new item of its own.
void ShowDpi(QComboBox* list, int dpi) {
    std::string text = DpiText(dpi);
    int index = FindItemByPrefix(Items(list), text);
    if (index < 0) {
        list->addItem(FromUtf8(text));
        index = list->count() - 1;
    }
    list->setCurrentIndex(index);
}

QComboBox* DpiList() {
    QStringList items;
    for (const std::string& item : DpiItems()) items << FromUtf8(item);
    auto* list = DropList(items);
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    // What is typed is what is stored: no item completes it ("30" is not 300).
    list->setCompleter(nullptr);
    list->lineEdit()->setMaxLength(int(kSheetTextLimit));
    // A chosen item reads from its start ("Remain unchanged"), not its end.
    QObject::connect(list, &QComboBox::currentIndexChanged, list,
                     [list] { list->lineEdit()->setCursorPosition(0); });
    return list;
}

void Check(QButtonGroup* group, int id) {
    if (QAbstractButton* b = group->button(id)) b->setChecked(true);
}

void EnableAll(std::initializer_list<QWidget*> widgets, bool on) {
    for (QWidget* w : widgets) w->setEnabled(on);
}

}  // namespace

CPage2::CPage2(const ConvertSettings& settings, QWidget* parent) : CSettingsPage(settings, parent) {
    const QString range =
        QStringLiteral("(%1 - %2) pixel").arg(kMinCustomPageSide).arg(kMaxCustomPageSide);
    Place(new QGroupBox("Page Size"), 0, 7, 4, 186, 66);
    PlaceText("Size", 0, 14, 19);
    page_size_ = Place(DropList({"ImageSize", "A3", "A4", "A5", "B5", "Letter", "Legal", "Custom"}),
                       kIdPageSize, 44, 16, 100, 14);
    PlaceText("Width", 0, 14, 35);
    width_ = Place(DigitsEdit(5), kIdWidth, 44, 32, 40, 14);
    PlaceText(range, 0, 90, 35);
    PlaceText("Height", 0, 14, 51);
    height_ = Place(DigitsEdit(5), kIdHeight, 44, 48, 40, 14);
    PlaceText(range, 0, 90, 51);

    Place(new QGroupBox("DPI"), 0, 199, 4, 124, 66);
    PlaceText("X-DPI", 0, 206, 19);
    xdpi_ = Place(DpiList(), kIdXDpi, 229, 16, 89, 14);
    PlaceText("Y-DPI", 0, 206, 35);
    ydpi_ = Place(DpiList(), kIdYDpi, 229, 32, 89, 14);

    Place(new QGroupBox("Margin (pixel)"), 0, 7, 74, 186, 50);
    struct M {
        const char* label;
        int id, x, y;
    } margins[] = {{"Top", kIdTop, 14, 86},
                   {"Left", kIdLeft, 100, 86},
                   {"Right", kIdRight, 100, 104},
                   {"Bottom", kIdBottom, 14, 104}};
    for (int i = 0; i < 4; ++i) {
        PlaceText(margins[i].label, 0, margins[i].x, margins[i].y + 3);
        margins_[i] =
            Place(ArrowNumber(0, 999, 0), margins[i].id, margins[i].x + 30, margins[i].y, 44, 14);
    }

    Place(new QGroupBox("Page layout"), 0, 7, 128, 186, 88);
    PlaceText("Num/Per Page", 0, 14, 143);
    layout_ = Place(DropList({"1", "2", "4", "6", "9", "16"}), kIdLayout, 74, 140, 44, 14);
    PlaceText("Order", 0, 14, 161);
    order_ = new QButtonGroup(this);
    order_->addButton(Place(new QRadioButton("Horizontal"), kIdHorizontal, 74, 160, 80, 10), 0);
    order_->addButton(Place(new QRadioButton("Vertical"), kIdVertical, 74, 174, 80, 10), 1);
    repeat_ = Place(new QCheckBox("Repeat"), kIdRepeat, 14, 196, 56, 10);
    border_ = Place(new QCheckBox("Border"), kIdBorder, 74, 196, 56, 10);

    Place(new QGroupBox("Page Orientation"), 0, 199, 74, 124, 50);
    PlaceText("Angle", 0, 206, 92);
    rotate_ = Place(DropList({"0", "90", "180", "270"}), kIdRotate, 232, 89, 44, 14);
    for (int k = 0; k < 4; ++k) {
        angles_[k] = Place(new QLabel, kIdAngle0 + k, 290, 85, 21, 20);
        angles_[k]->setPixmap(OrientationPicture(k));
        angles_[k]->setAlignment(Qt::AlignCenter);
        angles_[k]->hide();
    }

    Place(new QGroupBox("Image Position"), 0, 199, 128, 124, 88);
    fit_ = new QButtonGroup(this);
    fit_->addButton(Place(new QRadioButton("Fit"), kIdFit, 206, 141, 50, 10), 0);
    fit_->addButton(Place(new QRadioButton("Stretch"), kIdStretch, 260, 141, 56, 10), 1);
    fit_picture_ = Place(new QLabel, kIdFitPicture, 206, 156, 110, 54);
    stretch_picture_ = Place(new QLabel, kIdStretchPicture, 206, 156, 110, 54);
    for (QLabel* picture : {fit_picture_, stretch_picture_}) {
        picture->setAlignment(Qt::AlignCenter);
        picture->setPixmap(ImagePositionPicture(picture == stretch_picture_,
                                                QSize(picture->height(), picture->height())));
    }
    stretch_picture_->hide();

    // The stored values, as they stand; what does not fit a list selects nothing.
    Check(fit_, s_.imgFit);
    ShowDpi(xdpi_, s_.xdpi);
    ShowDpi(ydpi_, s_.ydpi);
    for (QComboBox* list : {xdpi_, ydpi_}) list->lineEdit()->setCursorPosition(0);
    layout_->setCurrentIndex(FindItemByPrefix(Items(layout_), std::to_string(s_.layout)));
    SelectIndex(rotate_, s_.pageRotate);
    SelectIndex(page_size_, s_.pageSize);
    Check(order_, s_.order);
    repeat_->setChecked(s_.repeat == 1);
    border_->setChecked(s_.border == 1);
    width_->setText(QString::number(s_.page_W));
    height_->setText(QString::number(s_.page_H));
    int stored[4] = {s_.mTop, s_.mLeft, s_.mRight, s_.mBottom};
    for (int i = 0; i < 4; ++i) margins_[i]->setValue(stored[i]);
    OnFitOrStretch();
    OnPageSize();
    OnAngle();

    connect(page_size_, &QComboBox::currentIndexChanged, this, &CPage2::OnPageSize);
    connect(layout_, &QComboBox::currentIndexChanged, this, &CPage2::OnLayout);
    connect(rotate_, &QComboBox::currentIndexChanged, this, &CPage2::OnAngle);
    connect(fit_, &QButtonGroup::idClicked, this, &CPage2::OnFitOrStretch);
}

void CPage2::OnFitOrStretch() {
    bool stretch = fit_->checkedId() == 1;
    stretch_picture_->setVisible(stretch);
    fit_picture_->setVisible(!stretch);
}

void CPage2::OnAngle() {
    for (int k = 0; k < 4; ++k) angles_[k]->setVisible(rotate_->currentIndex() == k);
}

void CPage2::OnPageSize() {
    QWidget* fit = fit_->button(0);
    QWidget* stretch = fit_->button(1);
    QWidget* horizontal = order_->button(0);
    QWidget* vertical = order_->button(1);
    int size = page_size_->currentIndex();
    // Resolutions apply to image-size pages, the custom size to "Custom", and
    // fit, rotation and the layout group to paper sizes.
    EnableAll({width_, height_}, size == kCustomSize);
    EnableAll({fit, stretch, rotate_, layout_, horizontal, vertical, repeat_, border_}, size != 0);
    EnableAll({xdpi_, ydpi_}, size == 0);
    if (layout_->currentIndex() == 0) EnableAll({horizontal, vertical, repeat_, border_}, false);
}

void CPage2::OnLayout() {
    // Only a page of several images has an order, repeats or borders.
    EnableAll({order_->button(0), order_->button(1), repeat_, border_},
              layout_->currentIndex() != 0);
}

QString CPage2::Problem() const {
    if (page_size_->currentIndex() != kCustomSize) return {};
    for (auto [edit, name] : {std::pair{width_, "width"}, std::pair{height_, "height"}}) {
        if (!CustomPageSideValid(ToUtf8(edit->text())))
            return QStringLiteral("The custom page %1 must be from %2 to %3 pixels.")
                .arg(name)
                .arg(kMinCustomPageSide)
                .arg(kMaxCustomPageSide);
    }
    return {};
}

void CPage2::SaveSettings() {
    SettingsWriteInt("imgFit", fit_->checkedId());
    SettingsWriteInt("pageRotate", rotate_->currentIndex());
    SettingsWriteInt("xdpi", DpiFromText(ToUtf8(xdpi_->currentText())));
    SettingsWriteInt("ydpi", DpiFromText(ToUtf8(ydpi_->currentText())));
    // Without a selection the stored layout stays as it is.
    if (layout_->currentIndex() >= 0) SettingsWriteText("layout", ToUtf8(layout_->currentText()));
    SettingsWriteInt("border", border_->isChecked() ? 1 : 0);
    SettingsWriteInt("repeat", repeat_->isChecked() ? 1 : 0);
    SettingsWriteInt("order", order_->checkedId());
    SettingsWriteInt("pageSize", page_size_->currentIndex());
    // Paper sizes and image sizes leave the stored custom size alone.
    if (page_size_->currentIndex() == kCustomSize) {
        SettingsWriteText("page_W", ToUtf8(width_->text()));
        SettingsWriteText("page_H", ToUtf8(height_->text()));
    }
    const char* keys[4] = {"mTop", "mLeft", "mRight", "mBottom"};
    for (int i = 0; i < 4; ++i) SettingsWriteText(keys[i], ToUtf8(margins_[i]->cleanText()));
}

}  // namespace tess::gui
