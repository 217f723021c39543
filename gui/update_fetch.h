#pragma once
// The update check's request: a GET of the version file on the maker's server,
// with a transfer timeout and the body capped, answered through a callback on
// the user-interface thread (the window never waits for the network).
#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <functional>

#include "gui/logic/update_answer.h"

#include <QNetworkReply>

namespace tess::gui {

class UpdateFetcher : public QObject {
    Q_OBJECT
  public:
    explicit UpdateFetcher(QObject* parent = nullptr);
    ~UpdateFetcher() override;

    // Starts the request for `base` + "/update/tessaline.txt"; false while one runs.
    bool Start(const QString& base, int timeout_ms, std::function<void(UpdateAnswer)> done);
    bool running() const { return reply_ != nullptr; }

  private:
    void OnReadyRead();
    void OnFinished();

    QNetworkAccessManager network_;
    QPointer<QNetworkReply> reply_;
    QByteArray body_;
    bool too_long_ = false;
    std::function<void(UpdateAnswer)> done_;
};

}  // namespace tess::gui
