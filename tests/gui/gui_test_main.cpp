// The widget tests run without a display: the offscreen platform, the program's
// own style and font, as the program itself sets them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyleFactory>
#include <cstdlib>

#include "gui/pictures.h"
#include "support/run_command.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Pages create their default output folder under the home folder: a scratch
    // home keeps the tests out of the real one.
    tess::test::ScratchDir home;
    setenv("HOME", home.path().c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setFont(tess::gui::DialogFont());
    return RUN_ALL_TESTS();
}
