#include "gui/update_fetch.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace tess::gui {

UpdateFetcher::UpdateFetcher(QObject* parent) : QObject(parent) {}

UpdateFetcher::~UpdateFetcher() {
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        delete reply_;
    }
}

bool UpdateFetcher::Start(const QString& base, int timeout_ms,
                          std::function<void(UpdateAnswer)> done) {
    if (reply_) return false;
    QNetworkRequest request(
        QUrl(base + QString::fromLatin1(kUpdatePath.data(), kUpdatePath.size())));
    request.setTransferTimeout(timeout_ms);
    // A redirect is an answer of its own (a captive portal's, as a rule), not the file.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setHeader(QNetworkRequest::UserAgentHeader, "tessaline");
    request.setRawHeader("Accept", "*/*");
    body_.clear();
    too_long_ = false;
    done_ = std::move(done);
    reply_ = network_.get(request);
    connect(reply_, &QNetworkReply::readyRead, this, &UpdateFetcher::OnReadyRead);
    connect(reply_, &QNetworkReply::finished, this, &UpdateFetcher::OnFinished);
    return true;
}

void UpdateFetcher::OnReadyRead() {
    if (!reply_ || too_long_) return;
    body_ += reply_->read(qint64(kUpdateBodyLimit) + 1 - body_.size());
    if (body_.size() > qsizetype(kUpdateBodyLimit)) {
        too_long_ = true;
        reply_->abort();
    }
}

void UpdateFetcher::OnFinished() {
    QNetworkReply* reply = reply_;
    if (reply == nullptr) return;
    OnReadyRead();
    bool ok = reply->error() == QNetworkReply::NoError && !too_long_;
    int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    UpdateAnswer answer =
        JudgeUpdateReply(ok, status, std::string_view(body_.constData(), size_t(body_.size())));
    reply_ = nullptr;
    reply->deleteLater();
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done(answer);
}

}  // namespace tess::gui
