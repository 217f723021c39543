#include "gui/settings_sheet.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "gui/logic/dialog_units.h"
#include "gui/message_box.h"
#include "gui/settings_pages.h"

namespace tess::gui {

namespace {

// Every page has the same template size, in dialog units.
constexpr int kPageWidth = 330;
constexpr int kPageHeight = 224;

CSettingsPage* MakePage(int number, const ConvertSettings& s) {
    switch (number) {
        case kSheetCompress:
            return new CPage1(s, nullptr);
        case kSheetPage:
            return new CPage2(s, nullptr);
        case kSheetBookmark:
            return new CPage3(s, nullptr);
        case kSheetWatermark:
            return new CPage4(s, nullptr);
        case kSheetViewer:
            return new CPage5(s, nullptr);
        case kSheetInfo:
            return new CPage6(s, nullptr);
        case kSheetSecurity:
            return new CPage7(s, nullptr);
    }
    return nullptr;
}

const char* PageTitle(int number) {
    switch (number) {
        case kSheetCompress:
            return "Compress";
        case kSheetPage:
            return "Page";
        case kSheetBookmark:
            return "Bookmark";
        case kSheetWatermark:
            return "Watermark";
        case kSheetViewer:
            return "Viewer";
        case kSheetInfo:
            return "Info";
        case kSheetSecurity:
            return "Security";
    }
    return "";
}

}  // namespace

CSettingsPage::CSettingsPage(const ConvertSettings& settings, QWidget* parent)
    : CPage(parent), s_(settings) {
    setFixedSize(DluX(kPageWidth), DluY(kPageHeight));
}

void CSettingsPage::showEvent(QShowEvent* event) {
    visited_ = true;
    CPage::showEvent(event);
}

void CSettingsPage::keyPressEvent(QKeyEvent* event) {
    // Unlike the main window's pages, Enter and Esc go on to the sheet.
    QWidget::keyPressEvent(event);
}

void CSettingsPage::PlaceTitleCheckBox(QWidget* box, int id, int x, int y) {
    Place(box, id, x, y, 10, 10);
    PaintWhite(box);
    box->resize(box->sizeHint().width() + 4, box->sizeHint().height());
    box->raise();
}

CMyPropSheet::CMyPropSheet(const ConvertSettings& settings, const std::vector<int>& pages,
                           QWidget* parent)
    : QDialog(parent) {
    setWindowTitle("Settings");
    tabs_ = new QTabWidget;
    for (int number : pages) {
        CSettingsPage* page = MakePage(number, settings);
        if (page == nullptr) continue;
        // A text taller than its template box grows about its middle, so it
        // stays level with the control it labels.
        for (QLabel* label : page->findChildren<QLabel*>()) {
            int need = label->sizeHint().height();
            if (label->pixmap().isNull() && label->height() < need)
                label->setGeometry(label->x(), label->y() - (need - label->height()) / 2,
                                   label->width(), need);
        }
        pages_.emplace_back(number, page);
        tabs_->addTab(page, PageTitle(number));
    }
    tabs_->setCurrentIndex(0);

    // No Apply and no Help: OK and Cancel at the right end of the row.
    ok_ = new QPushButton("OK");
    ok_->setObjectName("id1");
    ok_->setDefault(true);
    cancel_ = new QPushButton("Cancel");
    cancel_->setObjectName("id2");
    for (QPushButton* b : {ok_, cancel_}) b->setMinimumWidth(DluX(50));
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok_);
    row->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(ok_, &QPushButton::clicked, this, &CMyPropSheet::accept);
    connect(cancel_, &QPushButton::clicked, this, &CMyPropSheet::reject);
    warn_ = [this](const QString& text) { ShowMessageBox(this, QMessageBox::Warning, text); };
}

CSettingsPage* CMyPropSheet::page(int number) const {
    for (const auto& [n, page] : pages_)
        if (n == number) return page;
    return nullptr;
}

void CMyPropSheet::accept() {
    // Nothing is written until every page the user saw can be stored whole.
    for (const auto& [n, page] : pages_) {
        if (!page->visited()) continue;
        QString problem = page->Problem();
        if (problem.isEmpty()) continue;
        tabs_->setCurrentWidget(page);
        if (warn_) warn_(problem);
        return;
    }
    for (const auto& [n, page] : pages_)
        if (page->visited()) page->SaveSettings();
    QDialog::accept();
}

int RunSettingsSheet(const ConvertSettings& settings, const std::vector<int>& pages,
                     QWidget* parent) {
    CMyPropSheet sheet(settings, pages, parent);
    return sheet.exec() == QDialog::Accepted ? 1 : 0;
}

}  // namespace tess::gui
