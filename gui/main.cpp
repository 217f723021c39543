// tessaline: the dialog program. One copy per session; the conversion plug-in
// is loaded for the life of the main window.
#include <QApplication>
#include <QScreen>
#include <QStyleFactory>

#include "api/conv.h"
#include "common/edition.h"
#include "gui/link_opener.h"
#include "gui/logic/conversion_lock.h"
#include "gui/logic/settings_file.h"
#include "gui/main_dialog.h"
#include "gui/pictures.h"
#include "gui/session_end.h"
#include "platform/single_instance.h"
#include "platform/temp_dir.h"

int main(int argc, char** argv) {
    using namespace tess;
    // An interrupted conversion leaves no damaged file and no temporary folder.
    gui::InstallTerminationCleanup();
    // What earlier runs killed outright left in the temporary folder goes.
    platform::RemoveTempFoldersOfEndedRuns();
    std::string name = platform::ProgramBaseName();
    platform::SingleInstanceLock lock;
    // A second copy ends at once and quietly; without a usable lock file the
    // program still runs.
    if (lock.Acquire(platform::SingleInstanceLockPath(name)) ==
        platform::SingleInstanceLock::Result::kHeldElsewhere)
        return 0;

    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setApplicationName(QString::fromStdString(name));
    QApplication::setFont(gui::DialogFont());

    // A missing plug-in only fails the conversions that need it.
    gui::WithConversionApi([] { return ConvLoadPlugin(); });
    {
        gui::SetSettingsPath(gui::ChooseSettingsPath());
        gui::DesktopLinkOpener opener;
        gui::CMainDialog window(opener, std::string(common::EditionKey()));
        gui::EndConversionsWithSession(app, &window, [&window] { return window.converting(); });
        if (QScreen* screen = window.screen())
            window.move(screen->availableGeometry().center() - window.rect().center());
        window.show();
        app.exec();
    }
    gui::WithConversionApi([] { ConvFreePlugin(); });
    return 0;
}
