#include "gui/about_page.h"

#include <QGroupBox>
#include <QPushButton>

#include "gui/link_opener.h"
#include "gui/logic/app_helper.h"
#include "gui/update_dialog.h"
#include "gui/url_label.h"
#include "platform/paths.h"

namespace tess::gui {

namespace {

QString Latin1(std::string_view s) {
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

}  // namespace

CAboutPage::CAboutPage(LinkOpener& opener, QWidget* parent) : CPage(parent), opener_(opener) {
    QLabel* program = PlaceText(
        QStringLiteral("Kestrune %1  -  %2").arg("Tessaline Converter", Latin1(kVersionText)),
        kIdProgramLine, 10, 15, 260, 8);
    QFont bold = program->font();
    bold.setBold(true);
    program->setFont(bold);
    program->resize(program->sizeHint());
    PlaceText("Copyright (C) Kestrune. All rights reserved.", 0, 10, 30);
    check_ = Place(new QPushButton("Check for Updates..."), kIdCheckForUpdates, 295, 10, 90, 14);

    Place(new QGroupBox("Feedback and Support"), kIdSupportGroup, 10, 80, 375, 90);
    PlaceText("We provide free technical support.", 0, 20, 95);
    PlaceText("Home Page:", 0, 20, 110);
    home_page_ = Place(new CUrlLabel(opener_), kIdHomePage, 20, 120, 355, 8);
    PlaceText("If you have any questions, please email to:", 0, 20, 140);
    support_mail_ = Place(new CUrlLabel(opener_), kIdSupportMail, 20, 150, 355, 8);
    auto* help = Place(new QPushButton("Help"), kIdHelp, 20, 250, 40, 14);

    for (QLabel* label : findChildren<QLabel*>()) {
        if (label->height() < label->sizeHint().height())
            label->resize(label->width(), label->sizeHint().height());
    }

    QString home = QString::fromStdString(UpdateServerBase()) + Latin1(kHomePagePath);
    home_page_->setText(home);
    home_page_->AssignLink(home);
    support_mail_->setText(Latin1(kSupportMail));
    support_mail_->AssignLink("mailto:" + Latin1(kSupportMail));

    connect(help, &QPushButton::clicked, this, &CAboutPage::OnHelp);
    connect(check_, &QPushButton::clicked, this, &CAboutPage::OnCheckForUpdates);
}

void CAboutPage::OnHelp() {
    // The page beside the program or the installed one; whatever the desktop does
    // with a missing file is its own answer.
    std::string page = platform::FindProgramDataFile("help.html");
    if (page.empty()) page = CAppHelper::ProgramFilePath("help.html");
    opener_.Open(QString::fromStdString(page));
}

void CAboutPage::OnCheckForUpdates() {
    check_->setEnabled(false);
    fetcher_.Start(QString::fromStdString(UpdateServerBase()), update_timeout_ms_,
                   [this](UpdateAnswer answer) {
                       check_->setEnabled(true);
                       auto* dialog = new CUpdateDialog(answer, opener_, window());
                       dialog->setAttribute(Qt::WA_DeleteOnClose);
                       update_dialog_ = dialog;
                       dialog->open();
                   });
}

}  // namespace tess::gui
