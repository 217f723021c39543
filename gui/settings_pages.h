#pragma once
// The seven pages of the settings sheet. Controls are named by their template
// ids ("id1165"), so tests and the sheet find them with Control(id).
#include <functional>
#include <optional>

#include "gui/settings_sheet.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;

namespace tess::gui {

class CColorSwatch;

// "Compress": the compression of each colour class, skew correction and the
// JPEG quality.
class CPage1 : public CSettingsPage {
    Q_OBJECT
  public:
    enum ControlId {
        kIdQualityLabel = 1123,
        kIdQuality = 1164,
        kIdColor = 1165,
        kIdGray = 1166,
        kIdBlackWhite = 1167,
        kIdSkew = 1168,
    };
    CPage1(const ConvertSettings& settings, QWidget* parent);
    void SaveSettings() override;

  private:
    void ShowQuality();
    QComboBox* color_;
    QComboBox* gray_;
    QComboBox* bw_;
    QCheckBox* skew_;
    QSlider* quality_;
    QLabel* quality_label_;
};

// "Page": page size, resolutions of image-size pages, margins, images per page,
// rotation and fit.
class CPage2 : public CSettingsPage {
    Q_OBJECT
  public:
    enum ControlId {
        kIdRotate = 1076,
        kIdXDpi = 1078,
        kIdYDpi = 1079,
        kIdPageSize = 1138,
        kIdWidth = 1139,
        kIdHeight = 1140,
        kIdLayout = 1141,
        kIdHorizontal = 1142,
        kIdVertical = 1143,
        kIdStretch = 1146,
        kIdFit = 1147,
        kIdTop = 1149,
        kIdLeft = 1150,
        kIdBottom = 1151,
        kIdRight = 1152,
        kIdRepeat = 1156,
        kIdBorder = 1162,
        kIdAngle0 = 1220,  // to 1223: the pictures of 0, 90, 180 and 270 degrees
        kIdStretchPicture = 1224,
        kIdFitPicture = 1225,
    };
    static constexpr int kCustomSize = 7;

    CPage2(const ConvertSettings& settings, QWidget* parent);
    QString Problem() const override;
    void SaveSettings() override;

    void OnPageSize();
    void OnLayout();
    void OnAngle();
    void OnFitOrStretch();

  private:
    QComboBox* page_size_;
    QLineEdit* width_;
    QLineEdit* height_;
    QComboBox* xdpi_;
    QComboBox* ydpi_;
    QSpinBox* margins_[4];  // top, left, right, bottom
    QComboBox* layout_;
    QButtonGroup* order_;
    QCheckBox* repeat_;
    QCheckBox* border_;
    QComboBox* rotate_;
    QLabel* angles_[4];
    QButtonGroup* fit_;
    QLabel* fit_picture_;
    QLabel* stretch_picture_;
};

// "Bookmark": whether and how pages get bookmarks.
class CPage3 : public CSettingsPage {
    Q_OBJECT
  public:
    enum ControlId {
        kIdExample0 = 1067,
        kIdExample1 = 1068,
        kIdExample2 = 1181,
        kIdExample3 = 1182,
        kIdFullName = 1144,
        kIdPageNumber = 1145,
        kIdShortName = 1196,
        kIdShortNameNoType = 1195,
        kIdUnitForFile = 1197,
        kIdBookmark = 1198,
    };
    CPage3(const ConvertSettings& settings, QWidget* parent);
    void SaveSettings() override;
    void OnBookmark();

  private:
    QCheckBox* bookmark_;
    QButtonGroup* kind_;
    QCheckBox* unit_;
};

// "Watermark": page header and footer with macros, text and image watermarks.
class CPage4 : public CSettingsPage {
    Q_OBJECT
  public:
    enum ControlId {
        kIdTextColor = 1004,
        kIdHeaderPosLabel = 1067,
        kIdHeaderMacroLabel = 1068,
        kIdTextPos = 1142,
        kIdImagePos = 1143,
        kIdHeader = 1150,
        kIdFooter = 1152,
        kIdHeaderMacro = 1154,
        kIdImageButton = 1157,
        kIdImageWidth = 1158,
        kIdImageHeight = 1159,
        kIdTextSize = 1197,
        kIdFooterMacro = 1199,
        kIdImage = 1200,
        kIdHeaderText = 1201,
        kIdHeaderPos = 1202,
        kIdFooterText = 1203,
        kIdFooterPos = 1204,
        kIdHeaderColor = 1205,
        kIdFooterColor = 1206,
        kIdText = 1184,
        kIdTextText = 1207,
        kIdImagePath = 1208,
    };
    using ColorPicker = std::function<std::optional<int>(QWidget*)>;
    using ImagePicker = std::function<QString(QWidget*)>;

    CPage4(const ConvertSettings& settings, QWidget* parent);
    void SaveSettings() override;

    // Replace the colour dialog (answers 0x00BBGGRR, or nothing when cancelled),
    // the image file dialog (an empty path when cancelled) and the warning box.
    void SetColorPicker(ColorPicker picker) { color_picker_ = std::move(picker); }
    void SetImagePicker(ImagePicker picker) { image_picker_ = std::move(picker); }
    void SetWarning(std::function<void(const QString&)> warn) { warn_ = std::move(warn); }

    void OnChooseImage();

  private:
    struct Part {
        QCheckBox* check = nullptr;
        std::vector<QWidget*> controls;
        CColorSwatch* swatch = nullptr;
    };
    void ApplyRule(const Part& part);
    void OnSwatch(CColorSwatch* swatch);
    void OnMacro(QComboBox* list, QLineEdit* edit, int index);

    Part header_, footer_, text_, image_;
    QLineEdit* header_text_;
    QLineEdit* footer_text_;
    QLineEdit* text_text_;
    QLineEdit* image_path_;
    QComboBox* header_pos_;
    QComboBox* footer_pos_;
    QComboBox* text_pos_;
    QComboBox* image_pos_;
    QSpinBox* text_size_;
    QLineEdit* image_width_;
    QLineEdit* image_height_;
    ColorPicker color_picker_;
    ImagePicker image_picker_;
    std::function<void(const QString&)> warn_;
};

// "Viewer": how a PDF viewer opens the document.
class CPage5 : public CSettingsPage {
    Q_OBJECT
  public:
    enum ControlId {
        kIdCenter = 1163,
        kIdPageOnly = 1185,
        kIdBookmarkPanel = 1186,
        kIdThumbnailPanel = 1187,
        kIdFitWidth = 1188,
        kIdFitPage = 1189,
        kIdHideMenu = 1190,
        kIdHideTool = 1191,
        kIdHideControl = 1192,
        kIdFullScreen = 1193,
        kIdResize = 1194,
    };
    CPage5(const ConvertSettings& settings, QWidget* parent);
    void SaveSettings() override;

  private:
    QButtonGroup* document_;
    QButtonGroup* zoom_;
};

// "Info": the document information and the producer.
class CPage6 : public CSettingsPage {
    Q_OBJECT
  public:
    enum ControlId {
        kIdSubject = 1141,
        kIdKeywords = 1142,
        kIdCreator = 1143,
        kIdProducer = 1159,
        kIdTitle = 1169,
        kIdAuthor = 1170,
    };
    CPage6(const ConvertSettings& settings, QWidget* parent);
    void SaveSettings() override;
};

// "Security": passwords, encryption strength and permissions.
class CPage7 : public CSettingsPage {
    Q_OBJECT
  public:
    enum ControlId {
        kIdSecurity = 1054,
        kIdUser = 1057,
        kIdOwner = 1058,
        kIdRc4_40 = 1059,
        kIdRc4_128 = 1060,
        kIdPrint = 1061,
        kIdCopy = 1062,
        kIdModify = 1063,
    };
    CPage7(const ConvertSettings& settings, QWidget* parent);
    void SaveSettings() override;
    void OnSecurity();

  private:
    QCheckBox* security_;
    QButtonGroup* level_;
};

}  // namespace tess::gui
