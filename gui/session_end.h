#pragma once
// The dialog program ends an interrupted conversion like tessaline-cli does: a
// termination signal (SIGINT, SIGTERM, SIGHUP) runs the clean-up of
// platform/termination_cleanup.h, and so does the desktop session ending through
// Qt's session manager while a conversion runs. An append is cut back to its old
// length, an unfinished new PDF never gets a name, the temporary folder goes.
#include <functional>

class QGuiApplication;
class QObject;

namespace tess::gui {

// Installs the signal clean-up; call once, first thing in main().
void InstallTerminationCleanup();

// When the session manager asks the program to save its data because the
// session ends while `converting` answers true, the program ends at once through
// the clean-up: the session would otherwise kill it in the middle of a file.
// The watch ends with `owner`.
void EndConversionsWithSession(QGuiApplication& app, QObject* owner,
                               std::function<bool()> converting);

}  // namespace tess::gui
