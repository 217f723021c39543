#include "gui/folder_picker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

namespace tess::gui {

namespace {

constexpr int kSide = 17;  // left edge of the tree, the title and the check box
constexpr int kInputHeight = 21;
constexpr int kCheckWidth = 160;
constexpr int kListWidth = 74;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;

}  // namespace

QStringList FolderPickerFormats(int filter_set) {
    switch (filter_set) {
        case 1:
            return {"All Support", "TIF", "BMP"};
        case 2:
            return {"All Support", "JPG", "JP2", "JPC", "BMP"};
        default:
            return {"All Support", "BMP",   "GIF",  "JPG",  "PNG", "ICO",   "TIF",  "TGA",
                    "PCX",         "WBMP",  "WMF",  "EMF",  "JP2", "JPC",   "PGX",  "PNM",
                    "RAS",         "JBG",   "MNG",  "SKA",  "RAW", "PSD",   "ART",  "AVS",
                    "CALS",        "CUR",   "CUT",  "DCM",  "DCX", "DIB",   "DPX",  "FAX",
                    "FITS",        "JNG",   "MAT",  "MONO", "OTB", "P7",    "PALM", "PDB",
                    "PAM",         "PBM",   "PGM",  "PPM",  "PCD", "PICON", "PICT", "PIX",
                    "PTIF",        "PWP",   "RLA",  "RLE",  "SCT", "SFW",   "SGI",  "SUN",
                    "TIM",         "VICAR", "VIFF", "WPG",  "XBM", "XCF",   "XPM",  "XWD"};
    }
}

CFolderBrowser::CFolderBrowser(QWidget* owner, int form, const QString& title,
                               const std::string& initial, bool include_subfolders,
                               int filter_index)
    : QDialog(owner),
      form_(form),
      initial_(initial),
      include_subfolders_(include_subfolders),
      filter_index_(filter_index) {
    setWindowTitle("Browse For Folder");
    title_ = new QLabel(title, this);
    title_->setWordWrap(true);

    // Only folders of the file system can be chosen, and none can be made here.
    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setReadOnly(true);
    model_->setRootPath("/");
    tree_ = new QTreeView(this);
    tree_->setModel(model_);
    for (int c = 1; c < model_->columnCount(); ++c) tree_->hideColumn(c);
    tree_->setHeaderHidden(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);

    subfolders_ = new QCheckBox(" Include Subfolder", this);
    formats_ = new QComboBox(this);
    subfolders_->setVisible(form_ == 1);
    formats_->setVisible(form_ == 1);
    SetFilterSet(filter_set_);

    ok_ = new QPushButton("OK", this);
    cancel_ = new QPushButton("Cancel", this);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &CFolderBrowser::accept);
    connect(cancel_, &QPushButton::clicked, this, &CFolderBrowser::reject);
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { ok_->setEnabled(!CurrentFolder().empty()); });
    ok_->setEnabled(false);

    setMinimumSize(kSide + kCheckWidth + 8 + kListWidth + kRightGap, 300);
    resize(360, 420);
    if (!initial_.empty()) SelectFolder(initial_);

    // The tree reads folders in the background and sorts them a moment after
    // they arrive: rows that arrive, or a sort that puts them, above the start
    // folder would push it out of sight. The view follows it until the user picks
    // another folder.
    following_start_ = tree_->currentIndex().isValid();
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, start = QPersistentModelIndex(tree_->currentIndex())](const QModelIndex& now) {
                if (now != start) following_start_ = false;
            });
    auto follow = [this] {
        if (following_start_)
            QMetaObject::invokeMethod(this, &CFolderBrowser::FollowStartFolder,
                                      Qt::QueuedConnection);
    };
    connect(model_, &QAbstractItemModel::rowsInserted, this, follow);
    connect(model_, &QAbstractItemModel::layoutChanged, this, follow);
}

void CFolderBrowser::SetFilterSet(int set) {
    if (isVisible()) return;
    filter_set_ = set;
    formats_->clear();
    formats_->addItems(FolderPickerFormats(set));
    formats_->setCurrentIndex(
        filter_index_ >= 0 && filter_index_ < formats_->count() ? filter_index_ : 0);
    subfolders_->setChecked(include_subfolders_);
}

void CFolderBrowser::SelectFolder(const std::string& folder) {
    QModelIndex index = model_->index(QString::fromStdString(folder));
    if (!index.isValid()) return;
    tree_->setCurrentIndex(index);
    tree_->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

std::string CFolderBrowser::CurrentFolder() const {
    QModelIndex index = tree_->currentIndex();
    return index.isValid() ? model_->filePath(index).toStdString() : std::string();
}

bool CFolderBrowser::Run() {
    return exec() == QDialog::Accepted;
}

void CFolderBrowser::accept() {
    std::string chosen = CurrentFolder();
    if (chosen.empty()) return;  // nothing chosen yet: the dialog stays open
    path_ = chosen;
    QDialog::accept();
}

void CFolderBrowser::done(int result) {
    // The two inputs are read however the dialog ends; the caller uses them only
    // after OK.
    include_subfolders_ = subfolders_->isChecked();
    filter_index_ = formats_->currentIndex();
    QDialog::done(result);
}

void CFolderBrowser::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The list's width is known only now that the style and font apply.
    PlaceControls();
    FollowStartFolder();
}

void CFolderBrowser::FollowStartFolder() {
    if (!following_start_ || !tree_->currentIndex().isValid()) return;
    tree_->scrollTo(tree_->currentIndex(), QAbstractItemView::PositionAtCenter);
}

void CFolderBrowser::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    PlaceControls();
}

void CFolderBrowser::PlaceControls() {
    const int w = width();
    const int h = height();
    const int right = w - kRightGap;
    title_->setGeometry(kSide, 10, right - kSide, title_->heightForWidth(right - kSide));
    const int inputs_top = h - kBottomGap - kInputHeight;
    int list_width = qMax(kListWidth, formats_->sizeHint().width());
    subfolders_->setGeometry(kSide, inputs_top, kCheckWidth, kInputHeight);
    formats_->setGeometry(right - list_width, inputs_top, list_width, kInputHeight);
    const int tree_top = title_->geometry().bottom() + 8;
    const int tree_bottom = form_ == 1 ? inputs_top - 8 : h - kBottomGap;
    tree_->setGeometry(kSide, tree_top, right - kSide, qMax(tree_bottom - tree_top, 40));
    const int buttons_top = h - kBottomGap + (kBottomGap - kButtonHeight) / 2;
    cancel_->setGeometry(right - kButtonWidth, buttons_top, kButtonWidth, kButtonHeight);
    ok_->setGeometry(right - 2 * kButtonWidth - 6, buttons_top, kButtonWidth, kButtonHeight);
}

}  // namespace tess::gui
