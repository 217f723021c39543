#include "gui/session_end.h"

#include <QGuiApplication>
#include <QSessionManager>

#include "platform/termination_cleanup.h"

namespace tess::gui {

namespace {

// The exit code of a conversion ended by the session: a run ended from outside.
constexpr int kEndedBySession = 1;

}  // namespace

void InstallTerminationCleanup() {
    platform::InstallTerminationCleanup();
}

void EndConversionsWithSession(QGuiApplication& app, QObject* owner,
                               std::function<bool()> converting) {
    QObject::connect(
        &app, &QGuiApplication::commitDataRequest, owner,
        [converting = std::move(converting)](QSessionManager&) {
            if (converting && converting()) platform::EndWithTerminationCleanup(kEndedBySession);
        },
        Qt::DirectConnection);
}

}  // namespace tess::gui
