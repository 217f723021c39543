// The "Info" tab of the settings sheet: document information and producer.
#include <QGroupBox>
#include <QLineEdit>

#include "gui/logic/settings_file.h"
#include "gui/settings_pages.h"
#include "gui/sheet_controls.h"

namespace tess::gui {

namespace {

struct Field {
    const char* label;
    int id;
    std::string ConvertSettings::*field;
    const char* key;
};

// In the order the page stores them.
constexpr Field kFields[] = {
    {"Title", CPage6::kIdTitle, &ConvertSettings::title, "title"},
    {"Author", CPage6::kIdAuthor, &ConvertSettings::author, "author"},
    {"Subject", CPage6::kIdSubject, &ConvertSettings::subject, "subject"},
    {"Keywords", CPage6::kIdKeywords, &ConvertSettings::keywords, "keywords"},
    {"Application", CPage6::kIdCreator, &ConvertSettings::creator, "creator"},
    {"Producer", CPage6::kIdProducer, &ConvertSettings::producer, "producer"},
};

}  // namespace

CPage6::CPage6(const ConvertSettings& settings, QWidget* parent) : CSettingsPage(settings, parent) {
    Place(new QGroupBox("PDF Information"), 0, 7, 4, 316, 138);
    int y = 20;
    for (const Field& f : kFields) {
        PlaceText(f.label, 0, 16, y + 3);
        auto* edit = Place(LimitedEdit(), f.id, 70, y, 244, 14);
        edit->setText(FromUtf8(s_.*f.field));
        y += 20;
    }
}

void CPage6::SaveSettings() {
    for (const Field& f : kFields)
        SettingsWriteText(f.key, ToUtf8(qobject_cast<QLineEdit*>(Control(f.id))->text()));
}

}  // namespace tess::gui
