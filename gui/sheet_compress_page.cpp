// The "Compress" tab of the settings sheet.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QSlider>

#include "api/conv.h"
#include "gui/logic/settings_file.h"
#include "gui/settings_pages.h"
#include "gui/sheet_controls.h"

namespace tess::gui {

CPage1::CPage1(const ConvertSettings& settings, QWidget* parent) : CSettingsPage(settings, parent) {
    const QStringList grey_colour = {"None", "Lzw", "Zip", "Packbits", "Jpeg"};
    Place(new QGroupBox("Image Recompress"), 0, 7, 4, 316, 150);
    PlaceText("Color Image", 0, 20, 25);
    color_ = Place(DropList(grey_colour), kIdColor, 100, 22, 110, 14);
    PlaceText("Grayscale Image", 0, 20, 45);
    gray_ = Place(DropList(grey_colour), kIdGray, 100, 42, 110, 14);
    PlaceText("Black/White Image", 0, 20, 65);
    bw_ = Place(DropList({"None", "Lzw", "Zip", "CCITT G3", "CCITT G4"}), kIdBlackWhite, 100, 62,
                110, 14);
    skew_ = Place(new QCheckBox("Skew correct"), kIdSkew, 218, 64, 90, 10);

    PlaceText("JPEG Quality", 0, 20, 92);
    quality_label_ = PlaceText(QStringLiteral("%1%").arg(CONV_DEFAULT_JPEG_QUALITY),
                               kIdQualityLabel, 100, 92, 40, 8);
    quality_ = Place(new QSlider(Qt::Horizontal), kIdQuality, 20, 106, 290, 20);
    quality_->setTickPosition(QSlider::TicksAbove);
    quality_->setTickInterval(10);
    quality_->setRange(0, 100);
    PlaceText("Small Size", 0, 20, 130);
    QLabel* high = PlaceText("High Quality", 0, 250, 130, 60, 8);
    high->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    SelectIndex(color_, s_.colorTif);
    SelectIndex(gray_, s_.grayTif);
    SelectIndex(bw_, s_.bwTif);
    skew_->setChecked(s_.bSkew == 1);
    quality_->setValue(s_.quality);
    quality_label_->setText(QStringLiteral("%1%").arg(s_.quality));

    // The percentage follows the slider once the user lets go of it or a key
    // press has moved it, not while it is dragged.
    connect(quality_, &QSlider::sliderReleased, this, &CPage1::ShowQuality);
    connect(quality_, &QSlider::valueChanged, this, [this] {
        if (!quality_->isSliderDown()) ShowQuality();
    });
}

void CPage1::ShowQuality() {
    quality_label_->setText(QStringLiteral("%1%").arg(quality_->value()));
}

void CPage1::SaveSettings() {
    SettingsWriteInt("colorTif", color_->currentIndex());
    SettingsWriteInt("grayTif", gray_->currentIndex());
    SettingsWriteInt("bwTif", bw_->currentIndex());
    SettingsWriteInt("bSkew", skew_->isChecked() ? 1 : 0);
    SettingsWriteInt("quality", quality_->value());
}

}  // namespace tess::gui
