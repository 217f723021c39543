// The "Watermark" tab of the settings sheet: page header and footer with their
// macros, the text watermark and the image watermark.
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>

#include "gui/logic/api_lock.h"
#include "gui/logic/settings_file.h"
#include "gui/logic/sheet_values.h"
#include "gui/message_box.h"
#include "gui/settings_pages.h"
#include "gui/sheet_controls.h"

namespace tess::gui {

namespace {

const QStringList kAlignments = {"Left", "Center", "Right"};
const QStringList kPositions = {"Top-Left",    "Top-Center",    "Top-Right",
                                "Center-Left", "Center",        "Center-Right",
                                "Bottom-Left", "Bottom-Center", "Bottom-Right"};
const QStringList kMacros = {"%Title%",
                             "%Subject%",
                             "%Author%",
                             "%Keywordes%",
                             "%LocalDate(YY-MM-DD)%",
                             "%LocalDate(DD-MM-YY)%",
                             "%LocalTime%"};

enum : int {
    kIdFooterPosLabel = 1182,
    kIdFooterMacroLabel = 1183,
    kIdFooterColorLabel = 1185,
    kIdHeaderColorLabel = 1181,
    kIdTextPosLabel = 1209,
    kIdTextSizeLabel = 1210,
    kIdTextColorLabel = 1211,
    kIdImagePosLabel = 1212,
    kIdWidthLabel = 1213,
    kIdHeightLabel = 1214,
    kIdUnitLabel = 1215,
};

int ToColorRef(const QColor& c) {
    return ColorRef(c.red(), c.green(), c.blue());
}

}  // namespace

CPage4::CPage4(const ConvertSettings& settings, QWidget* parent) : CSettingsPage(settings, parent) {
    Place(new QGroupBox("Text Watermark"), 0, 7, 4, 316, 192);

    // A header or footer: its check box and text on one row, then its
    // alignment and macro list.
    auto band = [this](Part& part, int y, const char* title, int check_id, int edit_id,
                       int color_label_id, int swatch_id, int color, int pos_label_id, int pos_id,
                       int macro_label_id, int macro_id, QLineEdit*& edit, QComboBox*& pos) {
        part.check = Place(new QCheckBox(title), check_id, 14, y, 62, 10);
        edit = Place(LimitedEdit(), edit_id, 78, y - 2, 190, 14);
        QLabel* color_label = PlaceText("Color", color_label_id, 274, y + 1);
        part.swatch = Place(new CColorSwatch(color), swatch_id, 298, y - 2, 18, 14);
        QLabel* pos_label = PlaceText("Postion", pos_label_id, 78, y + 19);
        pos = Place(DropList(kAlignments), pos_id, 110, y + 16, 56, 14);
        QLabel* macro_label = PlaceText("Macro", macro_label_id, 174, y + 19);
        auto* macros = Place(DropList(kMacros), macro_id, 200, y + 16, 116, 14);
        part.controls = {edit, pos_label, macro_label, color_label, pos, macros, part.swatch};
        connect(macros, &QComboBox::activated, this,
                [this, macros, edit](int index) { OnMacro(macros, edit, index); });
    };
    band(header_, 16, "Page header", kIdHeader, kIdHeaderText, kIdHeaderColorLabel, kIdHeaderColor,
         s_.hcolor, kIdHeaderPosLabel, kIdHeaderPos, kIdHeaderMacroLabel, kIdHeaderMacro,
         header_text_, header_pos_);
    band(footer_, 56, "Page footer", kIdFooter, kIdFooterText, kIdFooterColorLabel, kIdFooterColor,
         s_.fcolor, kIdFooterPosLabel, kIdFooterPos, kIdFooterMacroLabel, kIdFooterMacro,
         footer_text_, footer_pos_);

    text_.check = Place(new QCheckBox("Text"), kIdText, 14, 96, 62, 10);
    text_text_ = Place(LimitedEdit(), kIdTextText, 78, 94, 190, 14);
    QLabel* text_color = PlaceText("Color", kIdTextColorLabel, 274, 97);
    text_.swatch = Place(new CColorSwatch(s_.tcolor), kIdTextColor, 298, 94, 18, 14);
    QLabel* text_pos_label = PlaceText("Postion", kIdTextPosLabel, 78, 115);
    text_pos_ = Place(DropList(kPositions), kIdTextPos, 110, 112, 80, 14);
    QLabel* size_label = PlaceText("Size", kIdTextSizeLabel, 200, 115);
    text_size_ = Place(ArrowNumber(1, 100, s_.tsize), kIdTextSize, 222, 112, 40, 14);
    text_.controls = {text_text_, text_pos_label, size_label,  text_color,
                      text_pos_,  text_size_,     text_.swatch};

    image_.check = Place(new QCheckBox("Image"), kIdImage, 14, 136, 62, 10);
    image_path_ = Place(LimitedEdit(), kIdImagePath, 78, 134, 214, 14);
    image_path_->setReadOnly(true);
    auto* choose = Place(new QPushButton("..."), kIdImageButton, 296, 134, 20, 14);
    QLabel* image_pos_label = PlaceText("Postion", kIdImagePosLabel, 78, 155);
    image_pos_ = Place(DropList(kPositions), kIdImagePos, 110, 152, 80, 14);
    QLabel* width_label = PlaceText("Width", kIdWidthLabel, 78, 173);
    image_width_ = Place(DigitsEdit(4), kIdImageWidth, 110, 170, 40, 14);
    QLabel* height_label = PlaceText("Height", kIdHeightLabel, 160, 173);
    image_height_ = Place(DigitsEdit(4), kIdImageHeight, 190, 170, 40, 14);
    QLabel* unit = PlaceText("piexl", kIdUnitLabel, 236, 173);
    for (QLineEdit* e : {image_width_, image_height_}) e->setAlignment(Qt::AlignRight);
    image_.controls = {image_path_, image_pos_label, width_label,   height_label, unit,
                       image_pos_,  image_width_,    image_height_, choose};

    header_.check->setChecked(s_.header == 1);
    SelectIndex(header_pos_, s_.hpos);
    footer_.check->setChecked(s_.footer == 1);
    SelectIndex(footer_pos_, s_.fpos);
    text_.check->setChecked(s_.text == 1);
    SelectIndex(text_pos_, s_.tpos);
    image_.check->setChecked(s_.image == 1);
    SelectIndex(image_pos_, s_.imgpos);
    header_text_->setText(FromUtf8(s_.hWatermark));
    footer_text_->setText(FromUtf8(s_.fWatermark));
    text_text_->setText(FromUtf8(s_.tWatermark));
    image_path_->setText(FromUtf8(s_.imgWatermark));
    // The boxes take four digits: a hand-edited size beyond them is held to them.
    image_width_->setText(QString::number(std::clamp(s_.imgWidth, 0, 9999)));
    image_height_->setText(QString::number(std::clamp(s_.imgHeight, 0, 9999)));
    for (Part* part : {&header_, &footer_, &text_, &image_}) {
        ApplyRule(*part);
        connect(part->check, &QCheckBox::clicked, this, [this, part] { ApplyRule(*part); });
        if (part->swatch != nullptr)
            connect(part->swatch, &CColorSwatch::clicked, this,
                    [this, part] { OnSwatch(part->swatch); });
    }
    connect(choose, &QPushButton::clicked, this, &CPage4::OnChooseImage);

    color_picker_ = [](QWidget* owner) -> std::optional<int> {
        QColor chosen = QColorDialog::getColor(Qt::black, owner, "Color");
        if (!chosen.isValid()) return std::nullopt;
        return ToColorRef(chosen);
    };
    image_picker_ = [](QWidget* owner) {
        return QFileDialog::getOpenFileName(
            owner, "Tessaline Converter", QString(),
            "Supported File(*.jpg *.jpeg *.tif *.tiff *.bmp);;JPEG Files (*.jpg *.jpeg);;"
            "TIFF Files (*.tif *.tiff);;BMP Files (*.bmp)");
    };
    warn_ = [this](const QString& text) { ShowMessageBox(this, QMessageBox::Warning, text); };
}

void CPage4::ApplyRule(const Part& part) {
    // A swatch shows its colour only while its part is on.
    for (QWidget* w : part.controls) w->setEnabled(part.check->isChecked());
}

void CPage4::OnSwatch(CColorSwatch* swatch) {
    if (!color_picker_) return;
    if (std::optional<int> color = color_picker_(this)) swatch->SetColor(*color);
}

void CPage4::OnMacro(QComboBox* list, QLineEdit* edit, int index) {
    std::string text = ToUtf8(edit->text());
    std::string joined = AppendMacro(text, ToUtf8(list->itemText(index)));
    if (joined == text) {
        QApplication::beep();  // no room left for the whole macro
        return;
    }
    edit->setText(FromUtf8(joined));
}

void CPage4::OnChooseImage() {
    QString path = image_picker_ ? image_picker_(this) : QString();
    if (path.isEmpty()) return;
    std::string chosen = ToUtf8(path);
    if (chosen.size() > kSheetTextLimit) {
        // A path kept cut would name another file.
        if (warn_)
            warn_(QStringLiteral("The path of the image is too long to keep:\n%1").arg(path));
        return;
    }
    image_path_->setText(path);
    ImagePixelSize size;
    if (!QueryImagePixelSize(chosen, size)) {
        if (warn_)
            warn_(QStringLiteral("The size of the image cannot be read; the width and height "
                                 "are left as they were:\n%1")
                      .arg(path));
        return;
    }
    image_width_->setText(QString::number(size.width));
    image_height_->setText(QString::number(size.height));
}

void CPage4::SaveSettings() {
    // The texts and colours of a part that is off are kept all the same.
    auto on = [](const Part& part) { return part.check->isChecked() ? 1 : 0; };
    SettingsWriteInt("header", on(header_));
    SettingsWriteInt("hpos", header_pos_->currentIndex());
    SettingsWriteInt("hcolor", header_.swatch->color());
    SettingsWriteText("hWatermark", ToUtf8(header_text_->text()));
    SettingsWriteInt("footer", on(footer_));
    SettingsWriteInt("fpos", footer_pos_->currentIndex());
    SettingsWriteInt("fcolor", footer_.swatch->color());
    SettingsWriteText("fWatermark", ToUtf8(footer_text_->text()));
    SettingsWriteInt("text", on(text_));
    SettingsWriteInt("tpos", text_pos_->currentIndex());
    SettingsWriteInt("tcolor", text_.swatch->color());
    SettingsWriteText("tWatermark", ToUtf8(text_text_->text()));
    SettingsWriteText("tsize", ToUtf8(text_size_->cleanText()));
    SettingsWriteInt("image", on(image_));
    SettingsWriteInt("imgpos", image_pos_->currentIndex());
    SettingsWriteText("imgWatermark", ToUtf8(image_path_->text()));
    SettingsWriteText("imgWidth", ToUtf8(image_width_->text()));
    SettingsWriteText("imgHeight", ToUtf8(image_height_->text()));
}

}  // namespace tess::gui
