// Pictures of every page of the settings sheet, written to build/screenshots/:
// each page with everything switched on, so that no control hides greyed out.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "gui/logic/convert_settings.h"
#include "gui/logic/settings_file.h"
#include "gui/settings_pages.h"
#include "gui/settings_sheet.h"
#include "gui_test_util.h"

using namespace tess::gui;

TEST(SheetScreenshots, EveryPage) {
    tess::test::ScratchDir dir;
    SetSettingsPath(dir / "Settings.ini");
    tess::test::WriteFile(
        dir / "Settings.ini",
        "[Settings]\nbSkew=1\nquality=80\npageSize=7\npage_W=1240\npage_H=1754\nlayout=4\n"
        "xdpi=0\nydpi=300\nmTop=20\nmLeft=20\nmRight=20\nmBottom=20\nborder=1\npageRotate=1\n"
        "header=1\nhWatermark=%Title% - %LocalDate(YY-MM-DD)%\nhcolor=8388608\nhpos=1\n"
        "footer=1\nfWatermark=Page footer\nfcolor=32768\nfpos=2\ntext=1\ntWatermark=CONFIDENTIAL\n"
        "tcolor=255\ntsize=36\nimage=1\nimgWatermark=/home/user/Pictures/logo.tif\n"
        "bookmark=1\nbookmarksel=1\nunitforfile=1\ndocument=1\nzoom=1\ncenter=1\nhideTool=1\n"
        "title=Annual report\nauthor=Accounts\nsubject=Scanned invoices\nkeywords=invoice scan\n"
        "creator=Flatbed scanner\nsecurity=1\nuser=\nowner=secret\nlevel=1\nprint=1\n");
    CMyPropSheet sheet(LoadConvertSettings(), kWatchSheetPages);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    const char* names[] = {"",
                           "settings-1-compress.png",
                           "settings-2-page.png",
                           "settings-3-bookmark.png",
                           "settings-4-watermark.png",
                           "settings-5-viewer.png",
                           "settings-6-info.png",
                           "settings-7-security.png"};
    for (int number = 1; number <= 7; ++number) {
        sheet.tabs()->setCurrentWidget(sheet.page(number));
        tess::test::SaveScreenshot(&sheet, names[number]);
    }
    // The image-size page greys what only paper sizes use.
    sheet.tabs()->setCurrentWidget(sheet.page(kSheetPage));
    qobject_cast<QComboBox*>(sheet.page(kSheetPage)->Control(CPage2::kIdPageSize))
        ->setCurrentIndex(0);
    tess::test::SaveScreenshot(&sheet, "settings-2-page-image-size.png");
    // The resolution boxes show their whole text, "Remain unchanged" too.
    for (int id : {CPage2::kIdXDpi, CPage2::kIdYDpi}) {
        QLineEdit* edit = qobject_cast<QComboBox*>(sheet.page(kSheetPage)->Control(id))->lineEdit();
        EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()), edit->width() - 4)
            << edit->text().toStdString();
    }
}
