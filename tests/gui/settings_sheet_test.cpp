// The settings sheet, driven as a user drives it: every test opens the sheet on
// a settings file, works its controls and presses OK or Cancel, then reads the
// file byte for byte.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "gui/logic/convert_settings.h"
#include "gui/logic/settings_file.h"
#include "gui/settings_pages.h"
#include "gui/settings_sheet.h"
#include "gui/sheet_controls.h"
#include "gui_test_util.h"

using namespace tess::gui;
using tess::test::ReadFile;
using tess::test::WriteFile;

namespace {

// Every conversion key with a value that is not its default.
const std::vector<std::pair<std::string, std::string>> kStored = {
    {"colorTif", "1"},
    {"grayTif", "2"},
    {"bwTif", "3"},
    {"bSkew", "1"},
    {"quality", "60"},
    {"imgFit", "1"},
    {"pageRotate", "2"},
    {"pageSize", "7"},
    {"page_W", "800"},
    {"page_H", "600"},
    {"xdpi", "150"},
    {"ydpi", "300"},
    {"mTop", "5"},
    {"mLeft", "6"},
    {"mRight", "7"},
    {"mBottom", "8"},
    {"layout", "4"},
    {"order", "1"},
    {"repeat", "1"},
    {"border", "1"},
    {"header", "1"},
    {"hWatermark", "Head %Title%"},
    {"hpos", "1"},
    {"hcolor", "255"},
    {"footer", "1"},
    {"fWatermark", "Foot"},
    {"fpos", "2"},
    {"fcolor", "65280"},
    {"text", "1"},
    {"tWatermark", "DRAFT"},
    {"tpos", "3"},
    {"tsize", "20"},
    {"tcolor", "16711680"},
    {"image", "1"},
    {"imgWatermark", "/tmp/logo.png"},
    {"imgpos", "5"},
    {"imgWidth", "300"},
    {"imgHeight", "200"},
    {"security", "1"},
    {"copy", "1"},
    {"print", "1"},
    {"modify", "0"},
    {"level", "1"},
    {"user", "open me"},
    {"owner", "perm"},
    {"document", "2"},
    {"zoom", "1"},
    {"resize", "1"},
    {"center", "1"},
    {"fullscreen", "0"},
    {"hideMenu", "1"},
    {"hideTool", "0"},
    {"hideControl", "1"},
    {"bookmark", "1"},
    {"bookmarksel", "2"},
    {"unitforfile", "1"},
    {"title", "A title"},
    {"subject", "Subj"},
    {"author", "Me"},
    {"keywords", "k1 k2"},
    {"creator", "Scanner"},
    {"producer", "Prod"},
};

// The keys each page writes, as it spells them.
const std::map<int, std::vector<std::string>> kPageKeys = {
    {1, {"colorTif", "grayTif", "bwTif", "bSkew", "quality"}},
    {2,
     {"imgFit", "pageRotate", "xdpi", "ydpi", "layout", "border", "repeat", "order", "pageSize",
      "page_W", "page_H", "mTop", "mLeft", "mRight", "mBottom"}},
    {3, {"bookmark", "bookmarksel", "unitforfile"}},
    {4,
     {"header", "hpos", "hcolor", "hWatermark", "footer", "fpos", "fcolor", "fWatermark", "text",
      "tpos", "tcolor", "tWatermark", "tsize", "image", "imgpos", "imgWatermark", "imgWidth",
      "imgHeight"}},
    {5,
     {"center", "document", "fullscreen", "hidecontrol", "hidemenu", "hidetool", "resize", "zoom"}},
    {6, {"title", "author", "subject", "keywords", "creator", "producer"}},
    {7, {"security", "print", "modify", "level", "copy", "user", "owner"}},
};

bool IsText(const std::string& key) {
    for (const char* t : {"hWatermark", "fWatermark", "tWatermark", "imgWatermark", "user", "owner",
                          "title", "subject", "author", "keywords", "creator", "producer"})
        if (key == t) return true;
    return false;
}

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The settings file with every integer written with a leading zero, which a
// page that writes its keys turns into plain "%d": so the file shows exactly
// which pages wrote. `written` keys appear as the pages write them, with the
// values of `changed` where given.
std::string Render(const std::set<int>& written_pages,
                   const std::map<std::string, std::string>& changed = {}) {
    std::map<std::string, std::string> spelled;  // lower-case key -> page's spelling
    for (int p : written_pages)
        for (const std::string& k : kPageKeys.at(p)) spelled[Lower(k)] = k;
    std::string out = "[Settings]\r\n";
    for (const auto& [key, value] : kStored) {
        auto it = spelled.find(Lower(key));
        if (it == spelled.end()) {
            out += key + "=" + (IsText(key) ? value : "0" + value) + "\r\n";
            continue;
        }
        auto c = changed.find(it->second);
        out += it->second + "=" + (c != changed.end() ? c->second : value) + "\r\n";
    }
    return out;
}

// A click on a check box or radio button lands on its indicator, as a user's
// does (the rest of a wide button is not part of it).
void Click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

template <class W>
W* Get(CSettingsPage* page, int id) {
    auto* w = qobject_cast<W*>(page->Control(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

struct SheetFixture : ::testing::Test {
    tess::test::ScratchDir dir;
    std::string ini = dir / "Settings.ini";
    std::vector<QString> warnings;
    std::unique_ptr<CMyPropSheet> sheet;

    void SetUp() override { SetSettingsPath(ini); }

    void Open(const std::string& file, const std::vector<int>& pages = kWatchSheetPages) {
        WriteFile(ini, file);
        sheet = std::make_unique<CMyPropSheet>(LoadConvertSettings(), pages);
        sheet->SetWarning([this](const QString& text) { warnings.push_back(text); });
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    }
    CSettingsPage* Visit(int number) {
        CSettingsPage* page = sheet->page(number);
        sheet->tabs()->setCurrentWidget(page);
        return page;
    }
    void Ok() { QTest::mouseClick(sheet->ok_button(), Qt::LeftButton); }
};

}  // namespace

TEST_F(SheetFixture, EachCallerGivesItsOrderOfPages) {
    Open(Render({}), kFileListSheetPages);
    QStringList titles;
    for (int i = 0; i < sheet->tabs()->count(); ++i) titles << sheet->tabs()->tabText(i);
    EXPECT_EQ(titles.join('|'), "Page|Bookmark|Watermark|Viewer|Info|Security|Compress");
    EXPECT_EQ(sheet->tabs()->currentWidget(), sheet->page(kSheetPage));
    EXPECT_EQ(sheet->windowTitle(), "Settings");

    Open(Render({}), kWatchSheetPages);
    EXPECT_EQ(sheet->tabs()->tabText(0), "Compress");
    EXPECT_EQ(sheet->tabs()->currentWidget(), sheet->page(kSheetCompress));
}

// Visiting one page and changing one control: OK writes that page's keys and
// the first page's (shown when the sheet opened), and nothing else.
TEST_F(SheetFixture, OkWritesOnlyThePagesThatWereShown) {
    struct Case {
        int page;
        std::function<void(CSettingsPage*)> change;
        std::map<std::string, std::string> changed;
    } cases[] = {
        {kSheetCompress,
         [](CSettingsPage* p) { Get<QComboBox>(p, CPage1::kIdBlackWhite)->setCurrentIndex(4); },
         {{"bwTif", "4"}}},
        {kSheetPage,
         [](CSettingsPage* p) { Get<QComboBox>(p, CPage2::kIdXDpi)->setEditText("30"); },
         {{"xdpi", "72"}}},
        {kSheetBookmark,
         [](CSettingsPage* p) { Click(Get<QCheckBox>(p, CPage3::kIdUnitForFile)); },
         {{"unitforfile", "0"}}},
        {kSheetWatermark,
         [](CSettingsPage* p) { Click(Get<QCheckBox>(p, CPage4::kIdHeader)); },
         {{"header", "0"}}},
        {kSheetViewer,
         [](CSettingsPage* p) { Click(Get<QCheckBox>(p, CPage5::kIdFullScreen)); },
         {{"fullscreen", "1"}}},
        {kSheetInfo,
         [](CSettingsPage* p) { Get<QLineEdit>(p, CPage6::kIdTitle)->setText("New title"); },
         {{"title", "New title"}}},
        {kSheetSecurity,
         [](CSettingsPage* p) { Click(Get<QRadioButton>(p, CPage7::kIdRc4_40)); },
         {{"level", "0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        Open(Render({}));
        c.change(Visit(c.page));
        Ok();
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_EQ(sheet->result(), QDialog::Accepted);
        EXPECT_EQ(ReadFile(ini), Render({kSheetCompress, c.page}, c.changed));
        EXPECT_TRUE(warnings.empty());
    }
}

// The resolution boxes store what was typed, under the page's rules (below 72
// is 72, above 1200 is 1200, empty is "Remain unchanged"), never an item that
// merely begins with it.
TEST_F(SheetFixture, TypedResolutionsAreStoredAsTyped) {
    struct Case {
        const char* typed;
        const char* stored;
    } cases[] = {{"30", "72"},   {"12", "72"},     {"15", "72"},     {"60", "72"}, {"250", "250"},
                 {"120", "120"}, {"1200", "1200"}, {"9999", "1200"}, {"", "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string file = Render({});
        size_t size = file.find("pageSize=07\r\n");
        ASSERT_NE(size, std::string::npos);
        Open(file.replace(size, 13, "pageSize=0\r\n"));  // image-size pages use them
        auto* xdpi = Get<QComboBox>(Visit(kSheetPage), CPage2::kIdXDpi);
        ASSERT_TRUE(xdpi->isEnabled());
        xdpi->setFocus();
        QTest::keyClick(xdpi->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(xdpi->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(xdpi->lineEdit(), c.typed);
        EXPECT_EQ(xdpi->currentText().toStdString(), c.typed);
        Ok();
        EXPECT_EQ(LoadConvertSettings().xdpi, std::atoi(c.stored));
        EXPECT_NE(ReadFile(ini).find(std::string("xdpi=") + c.stored + "\r\n"), std::string::npos);
    }
}

TEST_F(SheetFixture, UnchangedPagesWriteBackWhatTheyRead) {
    Open(Render({1, 2, 3, 4, 5, 6, 7}));
    for (int page = 1; page <= 7; ++page) Visit(page);
    Ok();
    EXPECT_EQ(ReadFile(ini), Render({1, 2, 3, 4, 5, 6, 7}));
    // The lower-case keys of the viewer page are the keys the record reads.
    ConvertSettings s = LoadConvertSettings();
    EXPECT_EQ(s.hideMenu, 1);
    EXPECT_EQ(s.hideControl, 1);
    EXPECT_EQ(s.hideTool, 0);
}

TEST_F(SheetFixture, CancelAndEscWriteNothing) {
    for (bool esc : {false, true}) {
        Open(Render({}));
        Get<QComboBox>(Visit(kSheetCompress), CPage1::kIdColor)->setCurrentIndex(0);
        Get<QLineEdit>(Visit(kSheetInfo), CPage6::kIdAuthor)->setText("Someone");
        Click(Get<QCheckBox>(Visit(kSheetSecurity), CPage7::kIdSecurity));
        if (esc)
            QTest::keyClick(sheet->page(kSheetSecurity), Qt::Key_Escape);
        else
            QTest::mouseClick(sheet->cancel_button(), Qt::LeftButton);
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_EQ(sheet->result(), QDialog::Rejected);
        EXPECT_EQ(ReadFile(ini), Render({}));
    }
}

TEST_F(SheetFixture, EnterPressesOk) {
    Open(Render({}));
    QTest::keyClick(Get<QComboBox>(sheet->page(kSheetCompress), CPage1::kIdColor), Qt::Key_Return);
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_EQ(ReadFile(ini), Render({kSheetCompress}));
}

TEST_F(SheetFixture, OneCallOpensTheSheetAndTellsOk) {
    WriteFile(ini, Render({}));
    for (bool ok : {true, false}) {
        QTimer::singleShot(0, [ok] {
            auto* open = qobject_cast<CMyPropSheet*>(QApplication::activeModalWidget());
            ASSERT_NE(open, nullptr);
            QTest::mouseClick(ok ? open->ok_button() : open->cancel_button(), Qt::LeftButton);
        });
        EXPECT_EQ(RunSettingsSheet(LoadConvertSettings(), kFileListSheetPages, nullptr),
                  ok ? 1 : 0);
    }
    // The file-list sheet opens on "Page": that page alone wrote.
    EXPECT_EQ(ReadFile(ini), Render({kSheetPage}));
}

TEST_F(SheetFixture, CompressShowsTheStoredChoicesAndTheQuality) {
    Open(Render({}));
    CSettingsPage* p = sheet->page(kSheetCompress);
    EXPECT_EQ(Get<QComboBox>(p, CPage1::kIdColor)->currentText(), "Lzw");
    EXPECT_EQ(Get<QComboBox>(p, CPage1::kIdGray)->currentText(), "Zip");
    EXPECT_EQ(Get<QComboBox>(p, CPage1::kIdBlackWhite)->currentText(), "CCITT G3");
    EXPECT_TRUE(Get<QCheckBox>(p, CPage1::kIdSkew)->isChecked());
    auto* slider = Get<QSlider>(p, CPage1::kIdQuality);
    auto* label = Get<QLabel>(p, CPage1::kIdQualityLabel);
    EXPECT_EQ(slider->value(), 60);
    EXPECT_EQ(label->text(), "60%");
    // While dragged the label waits for the release.
    slider->setSliderDown(true);
    slider->setValue(30);
    EXPECT_EQ(label->text(), "60%");
    slider->setSliderDown(false);
    EXPECT_EQ(label->text(), "30%");
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(label->text(), "31%");
    Ok();
    EXPECT_EQ(ReadFile(ini), Render({kSheetCompress}, {{"quality", "31"}}));
}

TEST_F(SheetFixture, ValuesOutsideTheirRangesAreHeldOrShownUnselected) {
    Open(
        "[Settings]\r\ncolorTif=9\r\nquality=150\r\nmTop=5000\r\nmLeft=-3\r\ntsize=0\r\n"
        "xdpi=250\r\nydpi=120\r\nlayout=3\r\npageRotate=7\r\nbookmarksel=6\r\n");
    CSettingsPage* compress = sheet->page(kSheetCompress);
    EXPECT_EQ(Get<QComboBox>(compress, CPage1::kIdColor)->currentIndex(), -1);
    EXPECT_EQ(Get<QSlider>(compress, CPage1::kIdQuality)->value(), 100);
    CSettingsPage* page = Visit(kSheetPage);
    auto* top = Get<QSpinBox>(page, CPage2::kIdTop);
    EXPECT_EQ(top->text(), "999");
    QTest::keyClick(top, Qt::Key_Up);
    EXPECT_EQ(top->text(), "999");
    EXPECT_EQ(Get<QSpinBox>(page, CPage2::kIdLeft)->text(), "0");
    // A resolution not in the list is added at its end and shown.
    auto* xdpi = Get<QComboBox>(page, CPage2::kIdXDpi);
    EXPECT_EQ(xdpi->count(), 10);
    EXPECT_EQ(xdpi->itemText(9), "250");
    EXPECT_EQ(xdpi->currentIndex(), 9);
    EXPECT_EQ(Get<QComboBox>(page, CPage2::kIdYDpi)->currentText(), "120");
    EXPECT_EQ(Get<QComboBox>(page, CPage2::kIdLayout)->currentIndex(), -1);
    EXPECT_EQ(Get<QComboBox>(page, CPage2::kIdRotate)->currentIndex(), -1);
    for (int id = CPage2::kIdAngle0; id < CPage2::kIdAngle0 + 4; ++id)
        EXPECT_FALSE(tess::test::Shown(page->Control(id)));
    CSettingsPage* watermark = Visit(kSheetWatermark);
    auto* size = Get<QSpinBox>(watermark, CPage4::kIdTextSize);
    EXPECT_EQ(size->text(), "1");
    // The size box takes no typing, only its arrows.
    size->setEnabled(true);
    QTest::keyClicks(size, "77");
    EXPECT_EQ(size->text(), "1");
    QTest::keyClick(size, Qt::Key_Up);
    EXPECT_EQ(size->text(), "2");
    Ok();
    std::string file = ReadFile(ini);
    EXPECT_NE(file.find("colorTif=-1\r\n"), std::string::npos);
    EXPECT_NE(file.find("quality=100\r\n"), std::string::npos);
    EXPECT_NE(file.find("mTop=999\r\n"), std::string::npos);
    EXPECT_NE(file.find("mLeft=0\r\n"), std::string::npos);
    EXPECT_NE(file.find("xdpi=250\r\n"), std::string::npos);
    EXPECT_NE(file.find("pageRotate=-1\r\n"), std::string::npos);
    EXPECT_NE(file.find("tsize=2\r\n"), std::string::npos);
    // With no layout chosen the stored one is kept, not emptied.
    EXPECT_NE(file.find("layout=3\r\n"), std::string::npos);
    EXPECT_NE(file.find("bookmarksel=6\r\n"), std::string::npos);  // never shown
}

TEST_F(SheetFixture, ResolutionsAreStoredHeldToTheirRange) {
    struct {
        QString typed;
        const char* stored;
    } cases[] = {{"Remain unchanged", "0"}, {"72(Reader)", "72"}, {"", "0"}, {"30", "72"},
                 {"5000", "1200"},          {"600", "600"}};
    for (const auto& c : cases) {
        Open(Render({}));
        Get<QComboBox>(Visit(kSheetPage), CPage2::kIdYDpi)->setEditText(c.typed);
        Ok();
        EXPECT_EQ(ReadFile(ini), Render({1, 2}, {{"ydpi", c.stored}})) << c.typed.toStdString();
    }
}

TEST_F(SheetFixture, PageSizeLayoutAndFitRules) {
    Open(Render({}));
    CSettingsPage* p = Visit(kSheetPage);
    auto on = [p](int id) { return p->Control(id)->isEnabled(); };
    auto* size = Get<QComboBox>(p, CPage2::kIdPageSize);
    auto* layout = Get<QComboBox>(p, CPage2::kIdLayout);
    const int paper_only[] = {CPage2::kIdFit,    CPage2::kIdStretch,    CPage2::kIdRotate,
                              CPage2::kIdLayout, CPage2::kIdHorizontal, CPage2::kIdVertical,
                              CPage2::kIdRepeat, CPage2::kIdBorder};
    // Custom, four per page: everything but the resolutions.
    EXPECT_TRUE(on(CPage2::kIdWidth) && on(CPage2::kIdHeight));
    EXPECT_FALSE(on(CPage2::kIdXDpi) || on(CPage2::kIdYDpi));
    for (int id : paper_only) EXPECT_TRUE(on(id)) << id;

    size->setCurrentIndex(0);  // ImageSize
    for (int id : paper_only) EXPECT_FALSE(on(id)) << id;
    EXPECT_TRUE(on(CPage2::kIdXDpi) && on(CPage2::kIdYDpi));
    EXPECT_FALSE(on(CPage2::kIdWidth) || on(CPage2::kIdHeight));

    size->setCurrentIndex(5);  // Letter
    for (int id : paper_only) EXPECT_TRUE(on(id)) << id;
    EXPECT_FALSE(on(CPage2::kIdWidth) || on(CPage2::kIdXDpi));

    layout->setCurrentIndex(0);  // one image per page: no order, repeat or border
    for (int id :
         {CPage2::kIdHorizontal, CPage2::kIdVertical, CPage2::kIdRepeat, CPage2::kIdBorder})
        EXPECT_FALSE(on(id)) << id;
    EXPECT_TRUE(on(CPage2::kIdFit));
    size->setCurrentIndex(2);
    EXPECT_FALSE(on(CPage2::kIdRepeat));
    layout->setCurrentIndex(5);
    EXPECT_TRUE(on(CPage2::kIdRepeat));

    // One picture of the angle and one of fit or stretch at a time.
    EXPECT_TRUE(tess::test::Shown(p->Control(CPage2::kIdAngle0 + 2)));
    Get<QComboBox>(p, CPage2::kIdRotate)->setCurrentIndex(1);
    EXPECT_TRUE(tess::test::Shown(p->Control(CPage2::kIdAngle0 + 1)));
    EXPECT_FALSE(tess::test::Shown(p->Control(CPage2::kIdAngle0 + 2)));
    EXPECT_TRUE(tess::test::Shown(p->Control(CPage2::kIdStretchPicture)));
    EXPECT_FALSE(tess::test::Shown(p->Control(CPage2::kIdFitPicture)));
    Click(Get<QRadioButton>(p, CPage2::kIdFit));
    EXPECT_TRUE(tess::test::Shown(p->Control(CPage2::kIdFitPicture)));
    EXPECT_FALSE(tess::test::Shown(p->Control(CPage2::kIdStretchPicture)));

    Ok();
    // A paper size leaves the stored custom size as it was.
    EXPECT_EQ(ReadFile(ini), Render({1, 2}, {{"pageSize", "2"},
                                             {"layout", "16"},
                                             {"pageRotate", "1"},
                                             {"imgFit", "0"},
                                             {"page_W", "0800"},
                                             {"page_H", "0600"}}));
}

TEST_F(SheetFixture, CustomSizesAreCheckedOnOk) {
    Open(Render({}));
    CSettingsPage* p = Visit(kSheetPage);
    auto* width = Get<QLineEdit>(p, CPage2::kIdWidth);
    auto* height = Get<QLineEdit>(p, CPage2::kIdHeight);
    EXPECT_EQ(width->text(), "800");
    // The boxes take digits only, five at most.
    width->clear();
    QTest::keyClicks(width, "-9x999999");
    EXPECT_EQ(width->text(), "99999");
    Visit(kSheetInfo);
    Ok();
    // Refused: the sheet stays open on the page to put right, nothing written.
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->tabs()->currentWidget(), p);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].contains("10") && warnings[0].contains("14399"));
    EXPECT_EQ(ReadFile(ini), Render({}));
    EXPECT_TRUE(sheet->findChildren<QLabel*>().size() > 0);
    bool label_found = false;
    for (QLabel* l : p->findChildren<QLabel*>()) label_found |= l->text() == "(10 - 14399) pixel";
    EXPECT_TRUE(label_found);

    width->setText("14399");
    height->clear();  // an empty box is stored empty
    Ok();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(ReadFile(ini), Render({1, 2, 6}, {{"page_W", "14399"}, {"page_H", ""}}));
}

TEST_F(SheetFixture, BookmarkRules) {
    Open("[Settings]\r\nbookmark=0\r\nbookmarksel=2\r\nunitforfile=1\r\n");
    CSettingsPage* p = Visit(kSheetBookmark);
    auto on = [p](int id) { return p->Control(id)->isEnabled(); };
    const int rule[] = {CPage3::kIdPageNumber, CPage3::kIdShortNameNoType, CPage3::kIdShortName,
                        CPage3::kIdFullName,   CPage3::kIdExample0,        CPage3::kIdExample1,
                        CPage3::kIdExample2,   CPage3::kIdExample3};
    for (int id : rule) EXPECT_FALSE(on(id)) << id;
    EXPECT_TRUE(on(CPage3::kIdUnitForFile));
    Click(Get<QCheckBox>(p, CPage3::kIdBookmark));
    for (int id : rule) EXPECT_TRUE(on(id)) << id;
    Click(Get<QRadioButton>(p, CPage3::kIdPageNumber));
    EXPECT_FALSE(on(CPage3::kIdUnitForFile));
    Click(Get<QRadioButton>(p, CPage3::kIdFullName));
    EXPECT_TRUE(on(CPage3::kIdUnitForFile));
    Ok();
    std::string file = ReadFile(ini);
    EXPECT_NE(file.find("bookmark=1\r\nbookmarksel=3\r\nunitforfile=1\r\n"), std::string::npos);
}

TEST_F(SheetFixture, WatermarkColoursAreChosenOnlyForPartsThatAreOn) {
    Open(Render({}) + "");
    auto* p = static_cast<CPage4*>(Visit(kSheetWatermark));
    int asked = 0;
    std::optional<int> answer = 0x563412;
    p->SetColorPicker([&](QWidget*) {
        ++asked;
        return answer;
    });
    // The footer switched off: its swatch takes no click and shows no colour.
    Click(Get<QCheckBox>(p, CPage4::kIdFooter));
    auto* footer = p->Control(CPage4::kIdFooterColor);
    EXPECT_FALSE(footer->isEnabled());
    QTest::mouseClick(footer, Qt::LeftButton);
    EXPECT_EQ(asked, 0);
    QTest::mouseClick(p->Control(CPage4::kIdHeaderColor), Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    answer.reset();  // the dialog cancelled: the colour stays
    QTest::mouseClick(p->Control(CPage4::kIdTextColor), Qt::LeftButton);
    EXPECT_EQ(asked, 2);
    Ok();
    EXPECT_EQ(ReadFile(ini),
              Render({1, 4}, {{"hcolor", std::to_string(0x563412)}, {"footer", "0"}}));
}

TEST_F(SheetFixture, MacrosAreAppendedToTheirTextWithinTheLimit) {
    Open(Render({}));
    CSettingsPage* p = Visit(kSheetWatermark);
    auto* footer_macros = Get<QComboBox>(p, CPage4::kIdFooterMacro);
    auto* header_macros = Get<QComboBox>(p, CPage4::kIdHeaderMacro);
    auto* header = Get<QLineEdit>(p, CPage4::kIdHeaderText);
    EXPECT_EQ(footer_macros->count(), 7);
    EXPECT_EQ(footer_macros->itemText(3), "%Keywordes%");
    footer_macros->setCurrentIndex(6);
    emit footer_macros->activated(6);
    EXPECT_EQ(Get<QLineEdit>(p, CPage4::kIdFooterText)->text(), "Foot%LocalTime%");
    EXPECT_EQ(footer_macros->currentText(), "%LocalTime%");

    // Typing stops at 255 bytes, counted in UTF-8.
    header->clear();
    QTest::keyClicks(header, QString(300, 'x'));
    EXPECT_EQ(header->text().size(), 255);
    header->clear();
    for (int i = 0; i < 200; ++i) header->insert(QString(QChar(0xE9)));  // as typed
    EXPECT_EQ(header->text().toUtf8().size(), 254);
    // A macro that would run past the limit is not put in, not even in part.
    header->setText(QString(250, 'x'));
    emit header_macros->activated(0);
    EXPECT_EQ(header->text(), QString(250, 'x'));
    header->setText(QString(248, 'x'));
    emit header_macros->activated(0);
    EXPECT_EQ(header->text(), QString(248, 'x') + "%Title%");
    Ok();
    EXPECT_EQ(ReadFile(ini), Render({1, 4}, {{"fWatermark", "Foot%LocalTime%"},
                                             {"hWatermark", std::string(248, 'x') + "%Title%"}}));
}

TEST_F(SheetFixture, TheImageButtonFillsTheSizeOfARealImageOnly) {
    Open(Render({}));
    auto* p = static_cast<CPage4*>(Visit(kSheetWatermark));
    auto* path = Get<QLineEdit>(p, CPage4::kIdImagePath);
    auto* width = Get<QLineEdit>(p, CPage4::kIdImageWidth);
    auto* height = Get<QLineEdit>(p, CPage4::kIdImageHeight);
    EXPECT_EQ(width->text(), "300");
    QString chosen;
    p->SetImagePicker([&](QWidget*) { return chosen; });
    std::vector<QString> said;
    p->SetWarning([&](const QString& text) { said.push_back(text); });
    auto* button = Get<QPushButton>(p, CPage4::kIdImageButton);

    chosen = "";  // cancelled
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(path->text(), "/tmp/logo.png");

    std::string broken = dir / "broken.tif";
    WriteFile(broken, "II*\0garbage");
    chosen = QString::fromStdString(broken);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(width->text(), "300");
    EXPECT_EQ(height->text(), "200");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(said[0].contains("broken.tif"));

    chosen = QString(TESSALINE_SOURCE_DIR) + "/samples/scan.tif";
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(path->text(), chosen);
    EXPECT_EQ(width->text(), "1240");
    EXPECT_EQ(height->text(), "1754");
    EXPECT_EQ(said.size(), 1u);

    // The image switched off greys its controls, the button among them.
    Click(Get<QCheckBox>(p, CPage4::kIdImage));
    for (int id : {CPage4::kIdImagePath, CPage4::kIdImageButton, CPage4::kIdImagePos,
                   CPage4::kIdImageWidth, CPage4::kIdImageHeight})
        EXPECT_FALSE(p->Control(id)->isEnabled()) << id;
    Ok();
    EXPECT_EQ(ReadFile(ini), Render({1, 4}, {{"image", "0"},
                                             {"imgWatermark", chosen.toStdString()},
                                             {"imgWidth", "1240"},
                                             {"imgHeight", "1754"}}));
}

TEST_F(SheetFixture, SecurityControlsFollowTheirCheckBox) {
    Open(Render({}));
    CSettingsPage* p = Visit(kSheetSecurity);
    const int ruled[] = {CPage7::kIdUser,  CPage7::kIdOwner, CPage7::kIdRc4_40, CPage7::kIdRc4_128,
                         CPage7::kIdPrint, CPage7::kIdCopy,  CPage7::kIdModify};
    for (int id : ruled) EXPECT_TRUE(p->Control(id)->isEnabled()) << id;
    EXPECT_EQ(Get<QLineEdit>(p, CPage7::kIdUser)->text(), "open me");
    EXPECT_EQ(Get<QLineEdit>(p, CPage7::kIdUser)->echoMode(), QLineEdit::Normal);
    Click(Get<QCheckBox>(p, CPage7::kIdSecurity));
    for (int id : ruled) EXPECT_FALSE(p->Control(id)->isEnabled()) << id;
    Ok();
    EXPECT_EQ(ReadFile(ini), Render({1, 7}, {{"security", "0"}}));
}

TEST_F(SheetFixture, AFileWithoutKeysShowsTheDefaults) {
    Open("");
    Visit(kSheetPage);
    Visit(kSheetWatermark);
    CSettingsPage* compress = sheet->page(kSheetCompress);
    EXPECT_EQ(Get<QComboBox>(compress, CPage1::kIdColor)->currentText(), "Jpeg");
    EXPECT_EQ(Get<QComboBox>(compress, CPage1::kIdBlackWhite)->currentText(), "CCITT G4");
    EXPECT_EQ(Get<QLabel>(compress, CPage1::kIdQualityLabel)->text(), "75%");
    CSettingsPage* page = sheet->page(kSheetPage);
    EXPECT_EQ(Get<QComboBox>(page, CPage2::kIdXDpi)->currentText(), "72(Reader)");
    EXPECT_EQ(Get<QComboBox>(page, CPage2::kIdPageSize)->currentText(), "ImageSize");
    EXPECT_EQ(Get<QComboBox>(page, CPage2::kIdLayout)->currentText(), "1");
    CSettingsPage* watermark = sheet->page(kSheetWatermark);
    EXPECT_EQ(Get<QComboBox>(watermark, CPage4::kIdTextPos)->currentText(), "Center");
    EXPECT_EQ(Get<QSpinBox>(watermark, CPage4::kIdTextSize)->text(), "12");
    EXPECT_EQ(Get<QLineEdit>(watermark, CPage4::kIdImageWidth)->text(), "100");
    for (int id : {CPage4::kIdHeaderText, CPage4::kIdTextText, CPage4::kIdImageButton})
        EXPECT_FALSE(watermark->Control(id)->isEnabled()) << id;
    Ok();
    ConvertSettings s = LoadConvertSettings();
    EXPECT_EQ(s.colorTif, 4);
    EXPECT_EQ(s.xdpi, 72);
    EXPECT_EQ(s.layout, 1);
    EXPECT_EQ(s.tpos, 4);
    EXPECT_EQ(s.tsize, 12);
    EXPECT_EQ(s.imgWidth, 100);
}

TEST_F(SheetFixture, WatermarkControlsFollowTheirPartsCheckBox) {
    Open(Render({}));
    CSettingsPage* p = Visit(kSheetWatermark);
    struct {
        int check;
        std::vector<int> ruled;
    } parts[] = {
        {CPage4::kIdHeader, {1201, 1067, 1068, 1181, 1202, 1154, 1205}},
        {CPage4::kIdFooter, {1203, 1182, 1183, 1185, 1204, 1199, 1206}},
        {CPage4::kIdText, {1207, 1209, 1210, 1211, 1142, 1197, 1004}},
        {CPage4::kIdImage, {1208, 1212, 1213, 1214, 1215, 1143, 1158, 1159, 1157}},
    };
    for (const auto& part : parts) {
        for (bool on : {false, true}) {
            Click(Get<QCheckBox>(p, part.check));
            for (int id : part.ruled) {
                ASSERT_NE(p->Control(id), nullptr) << id;
                EXPECT_EQ(p->Control(id)->isEnabled(), on) << part.check << " " << id;
            }
        }
    }
    // Each part's switch leaves the other parts alone.
    Click(Get<QCheckBox>(p, CPage4::kIdHeader));
    EXPECT_TRUE(p->Control(CPage4::kIdFooterText)->isEnabled());
    EXPECT_TRUE(p->Control(CPage4::kIdTextText)->isEnabled());
}
