// Lines that name a file, shortened to their room: the folders give way first,
// then the end of the cause, the file's name last and from its start. Judged on
// the words themselves and on what the file list really draws in its cells.
#include "gui/path_elide.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "file_list_fixture.h"
#include "gui/logic/settings_file.h"
#include "gui_test_util.h"
#include "platform/paths.h"

using namespace tess::gui;
using tess::test::PageFixture;

namespace {

const QString kDots(QChar(0x2026));

TEST(ElideAroundPath, FoldersGiveWayFirstThenTheCauseThenTheNamesStart) {
    QFont font("DejaVu Sans");
    font.setPointSize(9);
    const QFontMetrics m(font);
    const QString path = "/home/clerk/scans/2024/received/ned document with long name 2024.tif";
    const QString cause = ": page 4: the file ends early: strip 1 of 1 runs past its end";
    const QString line = "Current: " + path + cause;
    struct Case {
        const char* name;
        QString line;
        QString path;
        int width;      // pixels
        QString shown;  // what the line becomes
    };
    const QString name = "ned document with long name 2024.tif";
    const QString one_folder = "Current: " + kDots + "/received/" + name + cause;
    const QString no_folder = "Current: " + kDots + "/" + name + cause;
    const QString cut_cause =
        m.elidedText(no_folder, Qt::ElideRight, m.horizontalAdvance(no_folder) - 40);
    // Qt's own cut of the name from its start, and of a line from its end.
    const int name_room = m.horizontalAdvance(kDots + "ment with long name 2024.tif");
    const QString name_end = "Current: " + m.elidedText(name, Qt::ElideLeft, name_room);
    const QString prose = "Current: Please add more supported files to the folder!";
    const int prose_room = m.horizontalAdvance("Current: Please add more" + kDots);
    const Case cases[] = {
        {"it fits", line, path, m.horizontalAdvance(line), line},
        {"the leading folders go", line, path, m.horizontalAdvance(one_folder), one_folder},
        {"every folder goes", line, path, m.horizontalAdvance(no_folder) + 2, no_folder},
        {"then the cause's end", line, path, m.horizontalAdvance(no_folder) - 40, cut_cause},
        {"then the name's start", line, path, m.horizontalAdvance("Current: ") + name_room,
         name_end},
        {"a bare path", path, path, m.horizontalAdvance(kDots + "/received/" + name),
         kDots + "/received/" + name},
        {"no path in it", prose, path, prose_room, m.elidedText(prose, Qt::ElideRight, prose_room)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString shown = ElideAroundPath(m, c.width, c.line, c.path);
        EXPECT_EQ(shown.toStdString(), c.shown.toStdString());
        EXPECT_LE(m.horizontalAdvance(shown), c.width);
    }
    // The cause loses its end, never the name; a name too long keeps its end.
    ASSERT_TRUE(cut_cause.startsWith("Current: " + kDots + "/" + name + ": page 4: "));
    ASSERT_TRUE(cut_cause.endsWith(kDots));
    ASSERT_TRUE(name_end.startsWith("Current: " + kDots));
    ASSERT_TRUE(name_end.endsWith("long name 2024.tif"));
}

// A paint device that keeps the texts drawn on it, in order.
class TextRecorder : public QPaintDevice {
  public:
    explicit TextRecorder(const QWidget* like) : like_(like), engine_(this) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    QStringList texts;

  protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth:
            case PdmHeight:
                return 4000;
            case PdmDepth:
                return 32;
            case PdmNumColors:
                return 0x7fffffff;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return static_cast<int>(devicePixelRatioFScale());
            case PdmDpiX:
            case PdmPhysicalDpiX:
                return like_->logicalDpiX();
            case PdmDpiY:
            case PdmPhysicalDpiY:
                return like_->logicalDpiY();
            default:
                return QPaintDevice::metric(metric);
        }
    }

  private:
    class Engine : public QPaintEngine {
      public:
        explicit Engine(TextRecorder* device) : device_(device) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override {
            device_->texts << item.text();
        }
        Type type() const override { return QPaintEngine::User; }

      private:
        TextRecorder* device_;
    };
    const QWidget* like_;
    mutable Engine engine_;
};

}  // namespace

// The Image Files and PDF Files columns are narrower than their paths: each cell
// shows the end of the path with the file's whole name, or, when even the name is
// too long, the name's end.
TEST_F(PageFixture, PathColumnsKeepTheFilesNameInSight) {
    for (const char* name : {"a.tif", "long scanned document with a long name 2024.tif"}) {
        const std::string file = dir / (std::string("in/deeper/folders/") + name);
        tess::platform::CreateParentFolders(file);
        tess::test::WriteFile(file, "II*");
    }
    SettingsWriteInt("outMode", 1);
    SettingsWritePath("outPath1", dir / "out/of/the/office/");
    page->ShowPage();
    page->AddFiles({dir / "in/deeper/folders/a.tif",
                    dir / "in/deeper/folders/long scanned document with a long name 2024.tif"});
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        TextRecorder drawn(List()->viewport());
        List()->viewport()->render(&drawn);
        // The row's five cells, after the rows above it.
        ASSERT_GE(drawn.texts.size(), 5 * (row + 1)) << drawn.texts.join("|").toStdString();
        for (int column : {0, 3}) {
            const QString whole = Cell(row, column);
            const QString name = whole.mid(whole.lastIndexOf('/') + 1);
            QString shown = drawn.texts[5 * row + column];
            ASSERT_TRUE(shown.startsWith(kDots)) << shown.toStdString();
            EXPECT_LE(List()->fontMetrics().horizontalAdvance(shown), List()->columnWidth(column));
            shown.remove(0, 1);
            // Only the path's start was given up.
            EXPECT_TRUE(whole.endsWith(shown)) << shown.toStdString();
            if (List()->fontMetrics().horizontalAdvance(kDots + "/" + name) <
                List()->columnWidth(column) - 12) {
                EXPECT_TRUE(shown.endsWith("/" + name)) << shown.toStdString();
            }
        }
    }
    tess::test::SaveScreenshot(page.get(), "file-list-long-paths.png");
}
