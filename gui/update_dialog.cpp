#include "gui/update_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "gui/logic/dialog_units.h"
#include "gui/page.h"
#include "gui/pictures.h"
#include "gui/url_label.h"

namespace tess::gui {

namespace {

QString Latin1(std::string_view s) {
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

template <class W>
W* PlaceIn(QWidget* parent, W* w, int id, int x, int y, int width, int height) {
    PlaceControl(parent, w, id, x, y, width, height);
    return w;
}

}  // namespace

CUpdateDialog::CUpdateDialog(const UpdateAnswer& answer, LinkOpener& opener, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle("Check for new version");
    setFont(DialogFont());
    PaintWhite(this);
    PxRect size = DluRect(0, 0, 262, 89);
    setFixedSize(size.w, size.h);

    auto* own_text = PlaceIn(this, new QLabel("Your version is: "), 0, 10, 15, 60, 8);
    auto* latest_text = PlaceIn(this, new QLabel("Current version is:"), 0, 10, 30, 60, 8);
    auto* own = PlaceIn(this, new QLabel, kIdOwnVersion, 75, 15, 170, 8);
    auto* latest = PlaceIn(this, new QLabel, kIdLatestVersion, 75, 30, 170, 8);
    auto* result = PlaceIn(this, new QLabel, kIdResult, 10, 50, 240, 8);
    download_ = PlaceIn(this, new CUrlLabel(opener), kIdDownload, 10, 60, 240, 8);
    download_->hide();
    auto* ok = PlaceIn(this, new QPushButton("OK"), kIdOk, 205, 70, 50, 14);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // Labels as wide as their texts, values clear of the longest one and on the
    // same line as their labels.
    int value_x = DluX(75);
    for (QLabel* t : {own_text, latest_text}) t->resize(t->sizeHint());
    for (QLabel* t : {own_text, latest_text}) value_x = qMax(value_x, t->x() + t->width() + 6);
    own->setGeometry(value_x, own_text->y(), width() - value_x - 10, own_text->height());
    latest->setGeometry(value_x, latest_text->y(), width() - value_x - 10, latest_text->height());
    result->resize(width() - result->x() - 10, own_text->height());
    download_->move(download_->x(), result->y() + result->height() + 2);

    own->setText(QString::fromStdString(VersionLabel(kOwnVersion)));
    if (answer.ok) {
        latest->setText(QString::fromStdString(VersionLabel(answer.latest)));
        if (answer.newer()) {
            result->setText("Download latest version:");
            QString link = QString::fromStdString(UpdateServerBase()) + Latin1(kDownloadPath);
            download_->setText(link);
            download_->AssignLink(link);
            download_->show();
        } else {
            result->setText("You are running the latest version.");
        }
    } else {
        latest->setText("v 0.0");
        result->setText("Cannot connect to remote server.");
    }
}

QString CUpdateDialog::Text(int id) const {
    auto* label = findChild<QLabel*>(QStringLiteral("id%1").arg(id));
    return label != nullptr ? label->text() : QString();
}

}  // namespace tess::gui
