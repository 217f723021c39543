#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <cstdlib>
#include <vector>

#include "fake_commands.h"
#include "gui/about_page.h"
#include "gui/link_opener.h"
#include "gui/logic/app_helper.h"
#include "gui/logic/settings_file.h"
#include "gui/options_page.h"
#include "gui/update_dialog.h"
#include "gui/url_label.h"
#include "gui_test_util.h"

using namespace tess::gui;
using tess::test::ReadFile;
using tess::test::WaitFor;
using tess::test::WriteFile;

namespace {

template <class W>
W* Get(CPage& page, int id) {
    auto* w = qobject_cast<W*>(page.Control(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

}  // namespace

TEST(OptionsPage, NoKeysShowTheDefaultsAndTheProgramFolder) {
    tess::test::ScratchDir dir;
    SetSettingsPath(dir / "Settings.ini");
    QWidget host;
    COptionsPage page(&host);
    EXPECT_EQ(Get<QComboBox>(page, 1049)->currentText(), "Do Nothing");
    EXPECT_EQ(Get<QComboBox>(page, 1051)->currentText(), "Create new file");
    EXPECT_EQ(Get<QComboBox>(page, 1050)->currentText(), "Normal");
    EXPECT_FALSE(Get<QCheckBox>(page, 1108)->isChecked());
    EXPECT_EQ(Get<QLineEdit>(page, 1109)->text().toStdString(), CAppHelper::ProgramFilePath(""));
    EXPECT_FALSE(Get<QLineEdit>(page, 1109)->isEnabled());
    EXPECT_FALSE(Get<QPushButton>(page, 1110)->isEnabled());
    QStringList after;
    for (int i = 0; i < Get<QComboBox>(page, 1049)->count(); ++i)
        after << Get<QComboBox>(page, 1049)->itemText(i);
    EXPECT_EQ(after.join('|'),
              "Do Nothing|Shut Down|Stand By|Restart|Log Off|Exit Program|Open Output");
}

TEST(OptionsPage, StoresExactlyItsKeysWhenHidden) {
    tess::test::ScratchDir dir;
    std::string ini = dir / "Settings.ini";
    SetSettingsPath(ini);
    WriteFile(ini,
              "; by hand\r\n[Settings]\r\nquality=60\r\nAFTER=1\r\nlog=1\r\n"
              "logpath=/old/logs\r\noutMode=2\r\n");
    QWidget host;
    COptionsPage page(&host);
    page.ShowPage();
    EXPECT_EQ(Get<QComboBox>(page, 1049)->currentIndex(), 1);
    EXPECT_TRUE(Get<QLineEdit>(page, 1109)->isEnabled());
    Get<QComboBox>(page, 1049)->setCurrentIndex(6);
    Get<QComboBox>(page, 1051)->setCurrentIndex(3);
    Get<QComboBox>(page, 1050)->setCurrentIndex(0);
    page.SetFolderPicker([](QWidget*, const QString& start) {
        EXPECT_EQ(start, "/old/logs");
        return QString("/new/log folder");
    });
    QTest::mouseClick(Get<QPushButton>(page, 1110), Qt::LeftButton);
    // Turning the log off greys the folder at once but keeps and saves it.
    QTest::mouseClick(Get<QCheckBox>(page, 1108), Qt::LeftButton);
    EXPECT_FALSE(Get<QLineEdit>(page, 1109)->isEnabled());
    EXPECT_FALSE(Get<QPushButton>(page, 1110)->isEnabled());
    page.HidePage();
    EXPECT_EQ(ReadFile(ini),
              "; by hand\r\n[Settings]\r\nquality=60\r\nafter=6\r\nlog=0\r\n"
              "logpath=/new/log folder\r\noutMode=2\r\nexists=3\r\npriority=0\r\n");
}

TEST(OptionsPage, ACancelledFolderChoiceKeepsTheFolder) {
    tess::test::ScratchDir dir;
    SetSettingsPath(dir / "Settings.ini");
    WriteFile(dir / "Settings.ini", "[Settings]\nlog=1\nlogpath=/kept\n");
    QWidget host;
    COptionsPage page(&host);
    page.SetFolderPicker([](QWidget*, const QString&) { return QString(); });
    QTest::mouseClick(Get<QPushButton>(page, 1110), Qt::LeftButton);
    EXPECT_EQ(Get<QLineEdit>(page, 1109)->text(), "/kept");
}

namespace {

struct AboutFixture : ::testing::Test {
    tess::test::ScratchDir dir;
    DesktopLinkOpener opener;
    QWidget host;
    std::unique_ptr<CAboutPage> page;
    void SetUp() override {
        SetSettingsPath(dir / "Settings.ini");
        host.resize(600, 460);
        page = std::make_unique<CAboutPage>(opener, &host);
        page->resize(host.size());
        host.show();
        page->ShowPage();
    }
};

}  // namespace

TEST_F(AboutFixture, LinksAndHelpOpenThroughTheDesktop) {
    tess::test::FakeCommands fakes;
    EXPECT_EQ(page->Control(1004)->property("text").toString(),
              "Kestrune Tessaline Converter  -  Version: 6.8");
    CUrlLabel* home = page->home_page();
    EXPECT_EQ(home->link(), "http://www.kestrune.example/tessaline.html");
    EXPECT_EQ(home->text(), home->link());
    EXPECT_EQ(home->toolTip(), home->link());
    EXPECT_EQ(page->support_mail()->text(), "support@kestrune.example");
    EXPECT_EQ(home->CurrentColor(), QColor(0, 0, 0xEE));

    QTest::mouseMove(home, QPoint(5, 5));
    EXPECT_TRUE(home->hovering());
    EXPECT_EQ(home->CurrentColor(), QColor(0xFF, 0, 0));
    EXPECT_TRUE(home->font().underline());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(home, &leave);
    EXPECT_FALSE(home->hovering());
    EXPECT_FALSE(home->font().underline());

    QTest::mouseClick(home, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(page->support_mail(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(qobject_cast<QPushButton*>(page->Control(1028)), Qt::LeftButton);
    std::string help = CAppHelper::ProgramFilePath("help.html");
    std::string expected =
        "xdg-open http://www.kestrune.example/tessaline.html\n"
        "xdg-open mailto:support@kestrune.example\n"
        "xdg-open " +
        help + "\n";
    // The opener never waits: the fakes record in their own time, in any order.
    WaitFor([&] { return fakes.Record().size() >= expected.size(); });
    std::string record = fakes.Record();
    for (const std::string& line : std::vector<std::string>{
             "xdg-open http://www.kestrune.example/tessaline.html\n",
             "xdg-open mailto:support@kestrune.example\n", "xdg-open " + help + "\n"})
        EXPECT_NE(record.find(line), std::string::npos) << record;
    EXPECT_TRUE(home->visited());
    EXPECT_EQ(home->CurrentColor(), QColor(0x55, 0x1A, 0x8B));
}

TEST_F(AboutFixture, WithoutXdgOpenTheBrowserOpensAndWithNeitherTheLinkStaysUnvisited) {
    {
        tess::test::FakeCommands fakes("", "xdg-open");
        QTest::mouseClick(page->home_page(), Qt::LeftButton, {}, QPoint(5, 5));
        WaitFor([&] { return !fakes.Record().empty(); });
        EXPECT_EQ(fakes.Record(), "sensible-browser http://www.kestrune.example/tessaline.html\n");
        EXPECT_TRUE(page->home_page()->visited());
    }
    tess::test::FakeCommands none("", "xdg-open sensible-browser");
    QTest::mouseClick(page->support_mail(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(page->support_mail()->visited());
}

namespace {

// A one-file web server: answers the version file's path with a canned reply,
// or with nothing at all when it is told to stall.
class VersionServer {
  public:
    explicit VersionServer(QByteArray reply) : reply_(std::move(reply)) {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    request_ += s->readAll();
                    if (!request_.contains("\r\n\r\n") || reply_.isEmpty()) return;
                    s->write(reply_);
                    s->disconnectFromHost();
                });
            }
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    const QByteArray& request() const { return request_; }

  private:
    QTcpServer server_;
    QByteArray reply_;
    QByteArray request_;
};

QByteArray Reply(const char* status, const QByteArray& type, const QByteArray& body) {
    return QByteArray("HTTP/1.1 ") + status + "\r\nContent-Type: " + type +
           "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\n\r\n" + body;
}

}  // namespace

TEST_F(AboutFixture, UpdateCheckAnswersForEachKindOfReply) {
    struct Case {
        const char* name;
        QByteArray reply;  // empty: the server never answers
        QString latest, result;
        bool link;
    } cases[] = {
        {"newer", Reply("200 OK", "text/plain", "6.9\r\n"), "v 6.9",
         "Download latest version:", true},
        {"same", Reply("200 OK", "text/plain", "6.8"), "v 6.8",
         "You are running the latest version.", false},
        {"404", Reply("404 Not Found", "text/html", "<html><body>Not Found</body></html>"), "v 0.0",
         "Cannot connect to remote server.", false},
        {"portal", Reply("200 OK", "text/html", "<html><body>Please log in</body></html>"), "v 0.0",
         "Cannot connect to remote server.", false},
        {"stalled", QByteArray(), "v 0.0", "Cannot connect to remote server.", false},
        {"huge", Reply("200 OK", "text/plain", QByteArray(100 * 1024, '7')), "v 0.0",
         "Cannot connect to remote server.", false},
    };
    page->SetUpdateTimeout(1500);
    for (const Case& c : cases) {
        VersionServer server(c.reply);
        setenv("TESSALINE_UPDATE_BASE", server.base().toUtf8().constData(), 1);
        QTest::mouseClick(qobject_cast<QPushButton*>(page->Control(1164)), Qt::LeftButton);
        EXPECT_FALSE(page->Control(1164)->isEnabled()) << c.name;  // one check at a time
        WaitFor([&] { return page->update_dialog() != nullptr; });
        CUpdateDialog* dialog = page->update_dialog();
        ASSERT_NE(dialog, nullptr) << c.name;
        EXPECT_TRUE(server.request().startsWith("GET /update/tessaline.txt HTTP/1.1")) << c.name;
        EXPECT_EQ(dialog->windowTitle(), "Check for new version");
        EXPECT_EQ(dialog->Text(1139), "v 6.8") << c.name;
        EXPECT_EQ(dialog->Text(1140), c.latest) << c.name;
        EXPECT_EQ(dialog->Text(1141), c.result) << c.name;
        EXPECT_EQ(tess::test::Shown(dialog->download()), c.link) << c.name;
        if (c.link) {
            EXPECT_EQ(dialog->download()->link(), server.base() + "/bin/tessaline.exe");
        }
        EXPECT_TRUE(page->Control(1164)->isEnabled());
        dialog->accept();
        WaitFor([&] { return page->update_dialog() == nullptr; });
    }
    unsetenv("TESSALINE_UPDATE_BASE");
}

TEST(UrlLabel, AnEmptyLabelShowsItsTargetAndAnEmptyTargetCountsAsOpened) {
    tess::test::FakeCommands fakes;
    DesktopLinkOpener opener;
    QWidget host;
    CUrlLabel shows_target(opener, &host);
    shows_target.AssignLink("http://www.kestrune.example/x.html");
    EXPECT_EQ(shows_target.text(), "http://www.kestrune.example/x.html");
    EXPECT_GE(shows_target.width(),
              shows_target.fontMetrics().horizontalAdvance(shows_target.text()));

    CUrlLabel empty(opener, &host);
    empty.setText("nothing behind it");
    empty.resize(120, 16);
    host.show();
    QTest::mouseClick(&empty, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(empty.visited());
    EXPECT_EQ(empty.CurrentColor(), QColor(0x55, 0x1A, 0x8B));
    QCoreApplication::processEvents();
    EXPECT_EQ(fakes.Record(), "");  // nothing was started
}
