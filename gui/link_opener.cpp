#include "gui/link_opener.h"

#include <QProcess>
#include <QStringList>

namespace tess::gui {

bool DesktopLinkOpener::Open(const QString& target) {
    for (const char* program : {"xdg-open", "sensible-browser"}) {
        QProcess process;
        process.setProgram(QString::fromLatin1(program));
        process.setArguments({target});
        process.setStandardInputFile(QProcess::nullDevice());
        if (process.startDetached()) return true;
    }
    return false;
}

}  // namespace tess::gui
