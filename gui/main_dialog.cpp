#include "gui/main_dialog.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainterPath>
#include <QWindow>

#include "gui/about_page.h"
#include "gui/file_list_page.h"
#include "gui/message_box.h"
#include "gui/options_page.h"
#include "gui/page.h"
#include "gui/pictures.h"
#include "gui/watch_page.h"

namespace tess::gui {

namespace {

constexpr int kBrandingKey = -kPicBranding;  // the branding picture has no id of its own

const char kConvertingWarning[] = "Converting, don't allow this operation.";

PxRect AtTab(int k) {
    PxRect t = MainLayout::Tab(k);
    return {t.x, t.y, MainLayout::kTabPictureSize.w, MainLayout::kTabPictureSize.h};
}

// Tab k's normal and hover pictures (control ids) in this build.
std::pair<int, int> TabPictureIds(int k, const EditionBanner* banner) {
    switch (k) {
        case 1:
            return banner ? std::pair{banner->normal_id, banner->hover_id} : std::pair{0, 0};
        case 2:
            return {kIdTab2Normal, kIdTab2Hover};
        case 3:
            return {kIdTab3Normal, kIdTab3Hover};
        default:
            return {kIdTab4Normal, kIdTab4Hover};
    }
}

}  // namespace

CMainDialog::CMainDialog(LinkOpener& opener, std::string edition_key, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), edition_key_(std::move(edition_key)) {
    setWindowTitle("Tessaline Converter");
    setWindowIcon(ProgramIcon());
    setFont(DialogFont());
    setFixedSize(MainLayout::kWindow.w, MainLayout::kWindow.h);
    setMouseTracking(true);
    setAttribute(Qt::WA_AcceptDrops);

    // Made from the bottom up: the caption band lies over the bars and edges.
    AddPicture(kIdBottomEdge, kPicBottomEdge, MainLayout::kBottomEdge, true);
    AddPicture(kIdRightEdge, kPicRightEdge, MainLayout::kRightEdge, true);
    AddPicture(kBrandingKey, kPicBranding, MainLayout::kBranding, true);
    AddPicture(kIdUpperLeftBar, kPicUpperLeftBar, MainLayout::kUpperLeftBar, true);
    AddPicture(kIdCaptionBand, kPicCaptionBand, MainLayout::kCaptionBand, true);

    auto* title = new QLabel("Tessaline Converter", this);
    title->setObjectName("id1003");
    title->setFont(TitleFont());
    QPalette pal = title->palette();
    pal.setColor(QPalette::WindowText, kTitleGreen);
    title->setPalette(pal);
    title->setGeometry(MainLayout::kTitle.x, MainLayout::kTitle.y, MainLayout::kTitle.w,
                       MainLayout::kTitle.h);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);

    AddPicture(kIdMinimise, kPicMinimise, MainLayout::kMinimise, true);
    AddPicture(kIdMinimiseHover, kPicMinimiseHover, MainLayout::kMinimise, false);
    AddPicture(kIdClose, kPicClose, MainLayout::kClose, true);
    AddPicture(kIdCloseHover, kPicCloseHover, MainLayout::kClose, false);
    for (int k = 1; k <= 4; ++k)
        AddPicture(kIdMarker1 + k - 1, kPicMarker, MainLayout::Marker(k), k == 1);

    for (const EditionBanner& b : kEditionBanners) {
        AddPicture(b.normal_id, b.normal_picture, AtTab(1), false);
        AddPicture(b.hover_id, b.hover_picture, AtTab(1), false);
    }
    AddPicture(kIdTab2Normal, kPicTab2, AtTab(2), false);
    AddPicture(kIdTab2Hover, kPicTab2Hover, AtTab(2), false);
    AddPicture(kIdTab3Normal, kPicTab3, AtTab(3), false);
    AddPicture(kIdTab3Hover, kPicTab3Hover, AtTab(3), false);
    AddPicture(kIdTab4Normal, kPicTab4, AtTab(4), false);
    AddPicture(kIdTab4Hover, kPicTab4Hover, AtTab(4), false);

    PxRect area = MainLayout::PagePlaceholder();
    placeholder_ = new QWidget(this);
    placeholder_->setObjectName("id1009");
    placeholder_->setGeometry(area.x, area.y, area.w, area.h);
    PaintWhite(placeholder_);
    // The window hears no moves over its pages: entering them ends every hover.
    placeholder_->installEventFilter(this);

    about_page_ = new CAboutPage(opener, placeholder_);
    options_page_ = new COptionsPage(placeholder_);
    file_list_page_ = new CFileListPage(opener, placeholder_);
    connect(file_list_page_, &CFileListPage::ConvertingChanged, this, &CMainDialog::OnConverting);
    connect(file_list_page_, &CFileListPage::QuitRequested, this, &CMainDialog::QuitProgram,
            Qt::QueuedConnection);
    watch_page_ = new CWatchPage(placeholder_);
    connect(watch_page_, &CWatchPage::ConvertingChanged, this, &CMainDialog::OnConverting);
    file_list_page_->SetEditionKey(edition_key_);
    for (CPage* p : {static_cast<CPage*>(about_page_), static_cast<CPage*>(options_page_),
                     static_cast<CPage*>(file_list_page_), static_cast<CPage*>(watch_page_)}) {
        p->setGeometry(0, 0, area.w, area.h);
    }
    ShowEditionBanner();
}

CMainDialog::~CMainDialog() {
    ShutDownPages();
}

QLabel* CMainDialog::AddPicture(int id, int resource, const PxRect& place, bool visible) {
    auto* label = new QLabel(this);
    if (id > 0) label->setObjectName(QStringLiteral("id%1").arg(id));
    label->setGeometry(place.x, place.y, place.w, place.h);
    label->setPixmap(Picture(resource, QSize(place.w, place.h)));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setVisible(visible);
    pictures_[id] = label;
    return label;
}

QWidget* CMainDialog::Control(int id) const {
    auto it = pictures_.find(id);
    if (it != pictures_.end()) return it->second;
    return findChild<QWidget*>(QStringLiteral("id%1").arg(id), Qt::FindDirectChildrenOnly);
}

CPage* CMainDialog::page(int tab) const {
    switch (tab) {
        case 1:
            return file_list_page_;
        case 2:
            return watch_page_;
        case 3:
            return options_page_;
        case 4:
            return about_page_;
        default:
            return nullptr;
    }
}

void CMainDialog::ShowEditionBanner() {
    if (const EditionBanner* b = FindEditionBanner(edition_key_)) pictures_[b->normal_id]->show();
    for (int id : {kIdTab3Normal, kIdTab4Normal, kIdTab2Normal}) pictures_[id]->show();
    file_list_page_->ShowPage();
}

void CMainDialog::HideAllPages() {
    for (int k = 0; k < 4; ++k) pictures_[kIdMarker1 + k]->hide();
    for (CPage* p : {static_cast<CPage*>(about_page_), static_cast<CPage*>(options_page_),
                     static_cast<CPage*>(file_list_page_), static_cast<CPage*>(watch_page_)}) {
        p->HidePage();
    }
}

void CMainDialog::ShowHover(const MainWindowState::Hover& hover) {
    pictures_[kIdMinimiseHover]->setVisible(hover.minimise);
    pictures_[kIdCloseHover]->setVisible(hover.close);
    const EditionBanner* banner = FindEditionBanner(edition_key_);
    if (hover.tab[0] && banner != nullptr) {
        pictures_[banner->hover_id]->show();
    } else {
        for (const EditionBanner& b : kEditionBanners) pictures_[b.hover_id]->hide();
    }
    for (int k = 2; k <= 4; ++k)
        pictures_[TabPictureIds(k, banner).second]->setVisible(hover.tab[k - 1]);
}

int CMainDialog::OnConverting(int wparam) {
    return state_.OnConverting(wparam);
}

void CMainDialog::Warn() {
    if (warn_) {
        warn_(kConvertingWarning);
    } else {
        ShowMessageBox(this, QMessageBox::Warning, kConvertingWarning);
    }
}

void CMainDialog::QuitProgram() {
    quitting_ = true;
    close();
}

void CMainDialog::ShutDownPages() {
    if (closing_) return;
    closing_ = true;
    std::array<CPage*, 4> pages = {about_page_, options_page_, file_list_page_, watch_page_};
    for (CPage* p : pages) p->StopWorkers();
    // The visible page saves last, so a hidden page's older copy of a shared key
    // never overwrites what the user just set.
    CPage* visible = page(state_.current_tab());
    for (CPage* p : pages) {
        if (p != visible) p->SaveForClose();
    }
    visible->SaveForClose();
}

void CMainDialog::mouseMoveEvent(QMouseEvent* event) {
    QPoint pos = event->position().toPoint();
    ShowHover(MainWindowState::HoverAt(pos.x(), pos.y()));
    QWidget::mouseMoveEvent(event);
}

bool CMainDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == placeholder_ && event->type() == QEvent::Enter) ShowHover({});
    return QWidget::eventFilter(watched, event);
}

void CMainDialog::leaveEvent(QEvent* event) {
    ShowHover({});
    QWidget::leaveEvent(event);
}

void CMainDialog::mousePressEvent(QMouseEvent* event) {
    QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && MainWindowState::InDragArea(pos.x(), pos.y()) &&
        windowHandle() != nullptr) {
        windowHandle()->startSystemMove();
    }
    QWidget::mousePressEvent(event);
}

void CMainDialog::mouseReleaseEvent(QMouseEvent* event) {
    QPoint pos = event->position().toPoint();
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    switch (state_.OnLButtonUp(pos.x(), pos.y())) {
        case MainWindowState::Release::kMinimise:
            pictures_[kIdMinimiseHover]->hide();
            showMinimized();
            break;
        case MainWindowState::Release::kClose:
            close();
            break;
        case MainWindowState::Release::kRefused:
            Warn();
            break;
        case MainWindowState::Release::kTabChanged: {
            int k = state_.current_tab();
            HideAllPages();
            pictures_[kIdMarker1 + k - 1]->show();
            page(k)->ShowPage();
            break;
        }
        case MainWindowState::Release::kNothing:
            break;
    }
    QWidget::mouseReleaseEvent(event);
}

void CMainDialog::keyPressEvent(QKeyEvent* event) {
    if (IsDialogEndKey(event->key())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CMainDialog::closeEvent(QCloseEvent* event) {
    // The window manager's close (Alt+F4, the taskbar) is refused while a job
    // runs, like the drawn close button: the job still uses the pages.
    if (!quitting_ && !state_.MayClose()) {
        Warn();
        event->ignore();
        return;
    }
    ShutDownPages();
    event->accept();
}

void CMainDialog::resizeEvent(QResizeEvent* event) {
    QPainterPath shape;
    qreal r = MainLayout::kCornerDiameter / 2.0;
    shape.addRoundedRect(QRectF(rect()), r, r);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
    QWidget::resizeEvent(event);
}

}  // namespace tess::gui
