// The file list's rows without widgets: what is added, the column texts, the
// output names of the three modes, and how selections are removed and moved.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <string>

#include "gui/logic/file_list.h"
#include "gui/logic/file_list_scan.h"
#include "gui/logic/file_list_settings.h"
#include "gui/logic/settings_file.h"
#include "support/file_modes.h"
#include "support/run_command.h"

using namespace tess::gui;
using tess::test::ReadFile;
using tess::test::ScratchDir;
using tess::test::WriteFile;

namespace {

const char kBirch[] = ".tif.tiff.bmp";

// A list of rows named "0", "1", ... in a scratch folder.
struct Rows {
    ScratchDir dir;
    FileList list;
    explicit Rows(int n) {
        for (int i = 0; i < n; ++i) {
            WriteFile(dir / std::to_string(i), "x");
            EXPECT_TRUE(list.AddFile(dir / std::to_string(i), {}));
        }
    }
    std::string Order() const {
        std::string s;
        for (const FileListRow& r : list.rows()) s += r.path.substr(r.path.rfind('/') + 1);
        return s;
    }
};

}  // namespace

TEST(FileListRows, SizesTypesAndHeading) {
    struct Case {
        int64_t bytes;
        const char* text;
    } cases[] = {{0, "0 KB"},
                 {1, "1 KB"},
                 {1023, "1 KB"},
                 {1024, "1 KB"},
                 {1536, "1 KB"},
                 {2048, "2 KB"},
                 {5LL << 40, "5368709120 KB"}};
    for (const Case& c : cases) EXPECT_EQ(FileSizeText(c.bytes), c.text) << c.bytes;
    EXPECT_EQ(FileTypeText("/a/scan.Tif"), "TIF");
    EXPECT_EQ(FileTypeText("/a.b/scan"), "");
    EXPECT_EQ(FileTypeText("/a/x.tar.tiff"), "TIFF");
    EXPECT_EQ(CountHeading(3), "Image Files (3)");
}

// A file's type is its extension in capitals whatever the locale: under a
// Turkish one toupper makes "i" a dotted capital I.
TEST(FileListRows, TypeIsTheExtensionInCapitalsUnderATurkishLocale) {
    const char* const old = std::setlocale(LC_CTYPE, nullptr);
    const std::string kept = old ? old : "C";
    if (!std::setlocale(LC_CTYPE, "tr_TR")) GTEST_SKIP() << "no Turkish locale installed";
    EXPECT_EQ(FileTypeText("/a/scan.tif"), "TIF");
    EXPECT_EQ(FileTypeText("/a/x.gif"), "GIF");
    std::setlocale(LC_CTYPE, kept.c_str());
}

TEST(FileListRows, OutputNamesOfEachMode) {
    OutputPaths out{0, "/out/My.pdf", "/one/", "/dir/"};
    struct Case {
        int mode;
        const char* path;
        const char* output;
    } cases[] = {
        {0, "/in/a.tif", "/out/My.pdf"},          {1, "/in/a.tif", "/one/a.pdf"},
        {1, "/in/x.tar.tif", "/one/x.tar.pdf"},   {1, "/in/noext", "/one/noext.pdf"},
        {2, "/in/scans/a.tif", "/dir/scans.pdf"}, {2, "/a.tif", "/dir/root.pdf"},
    };
    for (const Case& c : cases) {
        out.mode = c.mode;
        EXPECT_EQ(MakeOutputName(c.path, out), c.output) << c.mode << " " << c.path;
    }
    EXPECT_EQ(WithPdfExtension("/o/x"), "/o/x.pdf");
    EXPECT_EQ(WithPdfExtension("/o/x.PDF"), "/o/x.PDF");
    EXPECT_EQ(WithTrailingSlash("/o"), "/o/");
    EXPECT_EQ(FolderOf("/o/p/x.pdf"), "/o/p/");
}

// Only regular files (and links to them) that can be read become rows; a FIFO
// is turned away without ever being opened, so the call cannot block.
TEST(FileListRows, OnlyReadableRegularFilesAreAdded) {
    ScratchDir dir;
    WriteFile(dir / "a.tif", std::string(1536, 'x'));
    WriteFile(dir / "empty.tif", "");
    ASSERT_EQ(::mkfifo((dir / "pipe.tif").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((dir / "folder.tif").c_str(), 0700), 0);
    ASSERT_EQ(::symlink((dir / "a.tif").c_str(), (dir / "link.tif").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "gone.tif").c_str(), (dir / "dangling.tif").c_str()), 0);
    FileList list;
    OutputPaths out{1, "", dir / "out/", ""};
    for (const char* name : {"a.tif", "empty.tif", "pipe.tif", "folder.tif", "link.tif",
                             "dangling.tif", "missing.tif"})
        list.AddFile(dir / name, out);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.row(0).size_text, "1 KB");
    EXPECT_EQ(list.row(0).type, "TIF");
    EXPECT_EQ(list.row(0).output, dir / "out/a.pdf");
    EXPECT_EQ(list.row(0).status, "-");
    EXPECT_EQ(list.row(1).size_text, "0 KB");
    EXPECT_EQ(list.row(2).path, dir / "link.tif");
    WriteFile(dir / "locked.tif", "x");
    ASSERT_EQ(::chmod((dir / "locked.tif").c_str(), 0), 0);
    tess::test::ModesEnforced as_any_user;
    EXPECT_FALSE(list.AddFile(dir / "locked.tif", out));
}

TEST(FileListRows, RemoveSelectsTheRowBeforeTheLowestRemoved) {
    struct Case {
        std::vector<int> selected;
        const char* left;
        int next;
    } cases[] = {
        {{1, 3}, "024", 0},        {{0}, "1234", 0}, {{4, 2, 2}, "013", 1},
        {{0, 1, 2, 3, 4}, "", -1}, {{}, "01234", 0}, {{9, -1}, "01234", 0},
    };
    for (const Case& c : cases) {
        Rows rows(5);
        EXPECT_EQ(rows.list.Remove(c.selected), c.next);
        EXPECT_EQ(rows.Order(), c.left);
    }
}

TEST(FileListRows, MovesKeepTheSelectionTogetherAndStopAtTheEnds) {
    struct Case {
        bool up;
        std::vector<int> selected;
        const char* order;
        std::vector<int> now;
    } cases[] = {
        {true, {2, 3}, "02314", {1, 2}},  {true, {1, 3}, "10324", {0, 2}},
        {true, {0, 2}, "01234", {0, 2}},  {false, {1, 2}, "03124", {2, 3}},
        {false, {2, 4}, "01234", {2, 4}}, {false, {0, 2}, "10324", {1, 3}},
        {true, {}, "01234", {}},
    };
    for (const Case& c : cases) {
        Rows rows(5);
        std::vector<int> now = c.up ? rows.list.MoveUp(c.selected) : rows.list.MoveDown(c.selected);
        EXPECT_EQ(rows.Order(), c.order);
        EXPECT_EQ(now, c.now);
    }
}

TEST(FileListRows, JobRowsGoOutAndComeBackAndReorderKeepsEachRowWhole) {
    Rows rows(3);
    rows.list.SetStatus(1, "Failed");
    rows.list.SetStatus(7, "Failed");  // out of range: ignored
    std::vector<tess::jobs::JobRow> job = rows.list.JobRows();
    ASSERT_EQ(job.size(), 3u);
    EXPECT_EQ(job[1].path, rows.dir / "1");
    EXPECT_EQ(job[1].status, "Failed");
    EXPECT_FALSE(job[0].done);
    job[0].done = true;
    job[2].status = "Succeed";
    rows.list.TakeJobRows(job);
    EXPECT_EQ(rows.list.row(0).done, 1);
    EXPECT_EQ(rows.list.row(2).status, "Succeed");

    rows.list.Reorder({2, 0, 1});
    EXPECT_EQ(rows.Order(), "201");
    EXPECT_EQ(rows.list.row(0).status, "Succeed");
    EXPECT_EQ(rows.list.row(1).done, 1);
    for (std::vector<size_t> bad : {std::vector<size_t>{0, 1}, {0, 0, 1}, {0, 1, 5}}) {
        rows.list.Reorder(bad);
        EXPECT_EQ(rows.Order(), "201");
    }
    rows.list.RefreshOutputs({2, "", "", "/d/"});
    std::string folder = rows.dir.path().substr(rows.dir.path().rfind('/') + 1);
    EXPECT_EQ(rows.list.row(2).output, "/d/" + folder + ".pdf");
}

// What a job wrote stays in the PDF column whatever the output settings become:
// the file a row went into, or nothing; a row no job has dealt with (never
// converted, or left for a job to come) follows the settings. The PDF of a
// converted row goes out with it to the next job, which keeps it for a row it
// passes over.
TEST(FileListRows, AConvertedRowKeepsItsPdfWhileTheOthersFollowTheSettings) {
    Rows rows(4);
    std::vector<tess::jobs::JobRow> job = rows.list.JobRows();
    job[0].written = "/out/0001.pdf";  // went in under a numbered name
    job[1].written = "";               // no page of it went anywhere
    job[3].written = "/out/3.pdf";
    rows.list.TakeJobRows(job);
    job = rows.list.JobRows();
    job[3].written.reset();  // a new job resets it before converting it again
    rows.list.TakeJobRows(job);
    rows.list.RefreshOutputs({1, "", "/elsewhere/", ""});
    EXPECT_EQ(rows.list.row(0).output, "/out/0001.pdf");
    EXPECT_EQ(rows.list.row(1).output, "");
    EXPECT_EQ(rows.list.row(2).output, "/elsewhere/2.pdf");
    EXPECT_EQ(rows.list.row(3).output, "/elsewhere/3.pdf");
    job = rows.list.JobRows();
    EXPECT_EQ(job[0].written, "/out/0001.pdf");
    EXPECT_EQ(job[1].written, "");
    EXPECT_FALSE(job[2].written.has_value());
    EXPECT_FALSE(job[3].written.has_value());
}

// Filters match whole extensions: neither ".ti" nor a name without an
// extension passes, whatever the filter.
TEST(FileListScan, FiltersMatchTheWholeExtension) {
    struct Case {
        const char* name;
        const char* filter;
        bool accepted;
    } cases[] = {
        {"a.tif", "allsupport", true}, {"a.TIFF", "AllSupport", true},
        {"a.bmp", "allsupport", true}, {"a.ti", "allsupport", false},
        {"a.t", "allsupport", false},  {"noext", "allsupport", false},
        {"a.", "allsupport", false},   {"a.jpg", "allsupport", false},
        {"a.tiff", ".tif", true},      {"a.TIF", ".tif", true},
        {"a.bmp", ".tif", false},      {"a.bmp", ".bmp", true},
        {"noext", "", false},          {"a.tif", "", false},
        {"a.jpeg", ".jpg", true},      {"a.tif.bak", ".tif", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FolderFilterAccepts(c.name, c.filter, kBirch), c.accepted)
            << c.name << " " << c.filter;
    EXPECT_EQ(FolderFilterForIndex(0), "allsupport");
    EXPECT_EQ(FolderFilterForIndex(1), ".tif");
    EXPECT_EQ(FolderFilterForIndex(2), ".bmp");
    EXPECT_EQ(FolderFilterForIndex(3), "");
}

TEST(FileListScan, FolderFilesComeBeforeSubfoldersAndLinkedFoldersAreNotWalked) {
    ScratchDir dir;
    for (const char* sub : {"/b", "/a", "/a/deep"}) ::mkdir((dir.path() + sub).c_str(), 0700);
    for (const char* f :
         {"z.tif", "m.bmp", "skip.txt", "noext", "a/2.tif", "a/1.TIFF", "a/deep/d.tif", "b/b.bmp"})
        WriteFile(dir / f, "x");
    ::mkfifo((dir / "fifo.tif").c_str(), 0600);
    // A link back up the tree would make the walk endless.
    ::symlink(dir.path().c_str(), (dir / "a/loop").c_str());
    std::string base = dir.path() + "/";
    EXPECT_EQ(ScanFolderForImages(dir.path(), "allsupport", kBirch, false),
              (std::vector<std::string>{base + "m.bmp", base + "z.tif"}));
    EXPECT_EQ(
        ScanFolderForImages(dir.path(), "allsupport", kBirch, true),
        (std::vector<std::string>{base + "m.bmp", base + "z.tif", base + "a/1.TIFF",
                                  base + "a/2.tif", base + "a/deep/d.tif", base + "b/b.bmp"}));
    EXPECT_EQ(ScanFolderForImages(dir.path(), ".tif", kBirch, true),
              (std::vector<std::string>{base + "z.tif", base + "a/1.TIFF", base + "a/2.tif",
                                        base + "a/deep/d.tif"}));
    EXPECT_TRUE(ScanFolderForImages(dir / "missing", "allsupport", kBirch, true).empty());
}

TEST(FileListScan, DropsTakeEditionFilesAndSkipFoldersAndFifos) {
    ScratchDir dir;
    WriteFile(dir / "A.TIFF", "x");
    WriteFile(dir / "b.ti", "x");
    WriteFile(dir / "noext", "x");
    ::mkdir((dir / "f.tif").c_str(), 0700);
    WriteFile(dir / "f.tif/in.tif", "x");
    ::mkfifo((dir / "p.tif").c_str(), 0600);
    EXPECT_EQ(AcceptDroppedFiles({dir / "A.TIFF", dir / "b.ti", dir / "noext", dir / "f.tif",
                                  dir / "p.tif", dir / "gone.tif"},
                                 kBirch),
              (std::vector<std::string>{dir / "A.TIFF"}));
}

TEST(FileListSettings, DefaultsForMissingKeysAndStoredPaths) {
    ScratchDir dir;
    const char* old_home = getenv("HOME");
    std::string saved = old_home ? old_home : "";
    setenv("HOME", dir.path().c_str(), 1);
    struct Restore {
        std::string home;
        ~Restore() { setenv("HOME", home.c_str(), 1); }
    } restore{saved};
    SetSettingsPath(dir / "Settings.ini");
    OutputPaths out = LoadOutputSettings();
    std::string folder = dir.path() + "/Kestrune/Tessaline Converter/";
    EXPECT_EQ(out.mode, 0);
    EXPECT_EQ(out.path0, folder + "MyPDF.pdf");
    EXPECT_EQ(out.path1, folder);
    EXPECT_EQ(out.path2, folder);
    struct stat st {};
    EXPECT_EQ(::stat(folder.c_str(), &st), 0) << "the default folder is created";

    WriteFile(dir / "Settings.ini",
              "[Settings]\r\noutMode=7\r\noutPath0=/o/a.pdf\r\noutPath1=/one\r\n");
    out = LoadOutputSettings();
    EXPECT_EQ(out.mode, 0);
    EXPECT_EQ(out.path1, "/one/");
    out.mode = 2;
    out.path2 = "/two/";
    SaveOutputSettings(out);
    std::string ini = ReadFile(dir / "Settings.ini");
    EXPECT_NE(ini.find("outMode=2"), std::string::npos) << ini;
    EXPECT_NE(ini.find("outPath2=/two/"), std::string::npos) << ini;
    EXPECT_NE(ini.find("outPath1=/one/"), std::string::npos) << ini;
}
