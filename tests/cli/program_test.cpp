// The built tessaline-cli run from outside: exit codes, its lines, the log bytes,
// where the daily log goes and when the desktop is asked to open something.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "platform/local_time.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

using tess::test::CommandResult;
using tess::test::ReadFile;
using tess::test::RunCommand;
using tess::test::ScratchDir;
using tess::test::WriteFile;
namespace fs = std::filesystem;

namespace {

const std::string kProgram = std::string(TESSALINE_BIN_DIR) + "/tessaline-cli";

// Runs the program with no display, so nothing is ever handed to a desktop.
CommandResult RunCli(const std::vector<std::string>& args, const std::string& program = kProgram) {
    std::vector<std::string> argv = {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", program};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunCommand(argv);
}

std::string DailyLogName() {
    auto now = tess::platform::Now();
    char name[32];
    std::snprintf(name, sizeof name, "%d_%02d_%02d.log", now.year, now.month, now.day);
    return name;
}

// A copy of the program in its own folder, so its daily log lands there.
std::string CopyProgram(const ScratchDir& dir) {
    fs::create_directories(dir / "bin");
    fs::copy_file(kProgram, dir / "bin/tessaline-cli");
    return dir / "bin/tessaline-cli";
}

// An xdg-open that records what it was asked to open.
std::string FakeXdgOpen(const ScratchDir& dir) {
    fs::create_directories(dir / "fakebin");
    WriteFile(dir / "fakebin/xdg-open", "#!/bin/sh\necho \"$1\" >> '" + (dir / "opened") + "'\n");
    fs::permissions(dir / "fakebin/xdg-open", fs::perms::owner_all);
    return dir / "fakebin";
}

}  // namespace

TEST(TessalineCli, EmptyCommandLinePrintsUsageAndSucceeds) {
    CommandResult r = RunCli({});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Usage: tessaline-cli"), std::string::npos);
    EXPECT_NE(r.out.find("help.html"), std::string::npos);  // found beside the program
    EXPECT_EQ(r.err, "");
}

// The help pages state the quality a run takes without -Q (their text is made when
// the program is built).
TEST(TessalineCli, TheHelpPagesStateTheDefaultQuality) {
    for (const std::string& help :
         {std::string(TESSALINE_BIN_DIR) + "/help.html", std::string(TESSALINE_ALDER_HELP)})
        EXPECT_NE(ReadFile(help).find("JPEG quality 0 to 100 (default 75)."), std::string::npos)
            << help;
}

// The usage text and the help page list the extensions of the edition built: the
// general edition's sixty-five, in lines that fit 80 columns.
TEST(TessalineCli, UsageAndHelpListTheEditionsExtensions) {
    const struct {
        std::string program, help;
        std::vector<const char*> taken, not_taken;
    } editions[] = {
        {kProgram,
         std::string(TESSALINE_BIN_DIR) + "/help.html",
         {".tif", ".tiff", ".bmp"},
         {".psd"}},
        {std::string(TESSALINE_BIN_DIR) + "/tessaline-cli-alder",
         TESSALINE_ALDER_HELP,
         {".bmp", ".tif", ".psd", ".sgi", ".dcx", ".xwd"},
         {}},
    };
    for (const auto& e : editions) {
        SCOPED_TRACE(e.program);
        CommandResult r = RunCli({}, e.program);
        EXPECT_EQ(r.status, 0);
        const std::string help = ReadFile(e.help);
        std::string words = r.out + " ";
        std::replace(words.begin(), words.end(), '\n', ' ');
        for (const char* ext : e.taken) {
            EXPECT_NE(words.find(std::string(" ") + ext + " "), std::string::npos) << ext;
            EXPECT_NE(help.find(std::string("<code>") + ext + "</code>"), std::string::npos) << ext;
        }
        for (const char* ext : e.not_taken) {
            EXPECT_EQ(words.find(std::string(" ") + ext + " "), std::string::npos) << ext;
            EXPECT_EQ(help.find(std::string("<code>") + ext + "</code>"), std::string::npos) << ext;
        }
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    }
}

TEST(TessalineCli, ExitCodesAndMessages) {
    ScratchDir dir;
    WriteFile(dir / "bad.tif", "not an image");
    WriteFile(dir / "file", "x");
    WriteFile(dir / "photo.jpg", "an extension this edition does not take");
    fs::copy_file(std::string(TESSALINE_SOURCE_DIR) + "/samples/scan.tif", dir / "good.tif");
    ASSERT_EQ(mkfifo((dir / "pipe.tif").c_str(), 0600), 0);
    const std::string log = dir / "log/run.log";
    const std::string no_input =
        "Tessaline Command Line: No input file found (accepted: .tif .tiff .bmp)\n";
    // Each named input that is left out has its line first.
    const std::string missing = (dir / "none.tif") + ": No such file or directory\n";
    const std::string bad = (dir / "bad.tif") + ": not an image file this program reads\n";
    struct Row {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string out, err;
        bool logged;
    };
    const Row rows[] = {
        {"help only", {"-?", "-L", log}, 0, "", "", false},
        {"missing input", {"-i", dir / "none.tif", "-L", log}, 2, "", missing + no_input, false},
        {"unsupported extension",
         {"-i", dir / "photo.jpg", "-L", log},
         2,
         "",
         (dir / "photo.jpg") + ": not a file this edition takes (accepted: .tif .tiff .bmp)\n" +
             no_input,
         false},
        {"fifo input",
         {"-i", dir / "pipe.tif", "-L", log},
         2,
         "",
         (dir / "pipe.tif") + ": not a regular file or folder\n" + no_input,
         false},
        {"help and a missing input",
         {"-?", "-i", dir / "none.tif"},
         2,
         "",
         missing + no_input,
         false},
        {"page size refused",
         {"-s", "5x8", "-i", dir / "bad.tif", "-L", log},
         2,
         "",
         "Tessaline Command Line: Page Size '-s 5x8' invalid, please check it!\n",
         false},
        {"margins leave no room",
         {"-i", dir / "bad.tif", "-s", "100x100", "-m", "50x0x0x50", "-L", log},
         2,
         "",
         "Tessaline Command Line: Margins '-m 50x0x0x50' leave no room on the page '-s 100x100', "
         "please check them!\n",
         false},
        // The folder in the way and why, then the message.
        {"output path refused",
         {"-i", dir / "bad.tif", "-o", dir / "file/out.pdf", "-L", log},
         2,
         "",
         (dir / "file") + ": exists and is not a folder\n" +
             "Tessaline Command Line: Output path invalid, please check it!\n",
         false},
        // A named input left out while another was converted: the PDF is written,
        // and the run says it is not complete.
        {"missing input beside a good one",
         {"-i", dir / "none.tif", "-i", dir / "good.tif", "-o", dir / "out/a.pdf", "-L", log},
         1,
         "",
         missing + "Tessaline Command Line: One or more file false\n",
         true},
        {"unsupported extension beside a good one, told even with -M",
         {"-M", "-i", dir / "photo.jpg", "-i", dir / "good.tif", "-o", dir / "out/b.pdf", "-L",
          log},
         1,
         "",
         (dir / "photo.jpg") + ": not a file this edition takes (accepted: .tif .tiff .bmp)\n" +
             "Tessaline Command Line: One or more file false\n",
         true},
        {"every input failed, told even with -M",
         {"-M", "-i", dir / "bad.tif", "-o", dir / "out", "-L", log},
         2,
         "",
         bad + "Tessaline Command Line: False\n",
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(dir / "log");
        CommandResult r = RunCli(row.args);
        EXPECT_EQ(r.status, row.status);
        if (std::string(row.name).find("help") == std::string::npos) {
            EXPECT_EQ(r.out, row.out);
        }
        EXPECT_EQ(r.err, row.err);
        EXPECT_EQ(fs::exists(log), row.logged);
    }
    // The -? row printed the usage text and went on to find no input.
    CommandResult help = RunCli({"-?"});
    EXPECT_NE(help.out.find("Usage: tessaline-cli"), std::string::npos);
}

TEST(TessalineCli, LogRecordsAreAppendedWithCrLf) {
    ScratchDir dir;
    fs::create_directories(dir / "in");
    WriteFile(dir / "in/b.tif", "not an image");
    WriteFile(dir / "in/a.bmp", "not an image");
    WriteFile(dir / "in/c.jpg", "not an image");
    const std::string in = dir / "in";
    for (int run = 0; run < 2; ++run) {
        CommandResult r = RunCli({"-i", in, "-o", dir / "all.pdf", "-L", dir / "logs/x.log"});
        EXPECT_EQ(r.status, 2);
    }
    std::string once =
        "[alder]\r\nCount=2\r\nOutput=" + (dir / "all.pdf") + "\r\n[0000]\r\nInput=" + in +
        "/a.bmp\r\nStatus=False\r\n[0001]\r\nInput=" + in + "/b.tif\r\nStatus=False\r\n";
    EXPECT_EQ(ReadFile(dir / "logs/x.log"), once + once);
    EXPECT_FALSE(fs::exists(dir / "all.pdf"));  // nothing placed, nothing left behind
}

TEST(TessalineCli, DailyLogBesideTheProgramUnlessOff) {
    ScratchDir dir;
    WriteFile(dir / "bad.tif", "x");
    std::string program = CopyProgram(dir);
    CommandResult off = RunCli({"-i", dir / "bad.tif", "-L", "off"}, program);
    EXPECT_EQ(off.status, 2);
    EXPECT_EQ(fs::directory_iterator(dir / "bin")->path().filename(), "tessaline-cli");
    // -L without a value is the daily log.
    std::string before = DailyLogName();
    CommandResult r = RunCli({"-L", dir / "other.log", "-i", dir / "bad.tif", "-L"}, program);
    EXPECT_EQ(r.status, 2);
    std::string name = fs::exists(dir / ("bin/" + before)) ? before : DailyLogName();  // midnight
    std::string text = ReadFile(dir / ("bin/" + name));
    EXPECT_EQ(text, "[alder]\r\nCount=1\r\n[0000]\r\nInput=" + (dir / "bad.tif") +
                        "\r\nOutput=" + (dir / "bad.pdf") + "\r\nStatus=False\r\n");
    EXPECT_FALSE(fs::exists(dir / "other.log"));
}

TEST(TessalineCli, HelpOpensOnlyWithADisplay) {
    ScratchDir dir;
    std::string fake = FakeXdgOpen(dir);
    std::string path = fake + ":" + std::getenv("PATH");
    CommandResult shown = RunCommand({"env", "DISPLAY=:77", "PATH=" + path, kProgram});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(tess::test::WaitForLines(dir / "opened", 1),
              std::string(TESSALINE_BIN_DIR) + "/help.html\n");
    // -? goes on: no input here, so it ends after the help with success.
    CommandResult again = RunCommand(
        {"env", "-u", "DISPLAY", "WAYLAND_DISPLAY=wayland-0", "PATH=" + path, kProgram, "-?"});
    EXPECT_EQ(again.status, 0);
    tess::test::WaitForLines(dir / "opened", 2);
    CommandResult hidden =
        RunCommand({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "PATH=" + path, kProgram});
    EXPECT_EQ(hidden.status, 0);
    EXPECT_EQ(ReadFile(dir / "opened"), std::string(TESSALINE_BIN_DIR) + "/help.html\n" +
                                            std::string(TESSALINE_BIN_DIR) + "/help.html\n");
}

TEST(TessalineCli, OpenOutputNeverOpensAFileThatWasNotWritten) {
    ScratchDir dir;
    std::string fake = FakeXdgOpen(dir);
    WriteFile(dir / "bad.tif", "x");
    WriteFile(dir / "bad.pdf", "an older file of the same name");
    CommandResult r = RunCommand({"env", "DISPLAY=:77", "PATH=" + fake + ":" + std::getenv("PATH"),
                                  kProgram, "-v", "-i", dir / "bad.tif", "-L", "off"});
    EXPECT_EQ(r.status, 2);
    EXPECT_FALSE(fs::exists(dir / "opened"));
}

TEST(TessalineCli, ALogThatCannotBeWrittenIsReportedWithoutHanging) {
    ScratchDir dir;
    fs::copy_file(std::string(TESSALINE_SOURCE_DIR) + "/samples/photo.bmp", dir / "good.bmp");
    WriteFile(dir / "bad.tif", "x");
    ASSERT_EQ(mkfifo((dir / "fifo.log").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.log");
    // Each with why it could not be written.
    const std::pair<std::string, std::string> logs[] = {{dir / "fifo.log", "not a regular file"},
                                                        {dir / "folder.log", "is a folder"},
                                                        {"/dev/full", "not a regular file"}};
    for (const auto& [log, why] : logs) {
        SCOPED_TRACE(log);
        const std::string told =
            "Tessaline Command Line: Could not write the log file " + log + ": " + why + "\n";
        // A run that converted everything is no success without its log.
        CommandResult good =
            RunCli({"-#", "1", "-i", dir / "good.bmp", "-o", dir / "out", "-L", log});
        EXPECT_EQ(good.status, 1);
        EXPECT_EQ(good.out, "Tessaline Command Line: Completed\n");
        EXPECT_EQ(good.err, told);
        EXPECT_TRUE(fs::exists(dir / "out/good.pdf"));
        // Nothing written stays 2.
        CommandResult bad = RunCli({"-i", dir / "bad.tif", "-o", dir / "out", "-L", log});
        EXPECT_EQ(bad.status, 2);
        EXPECT_EQ(bad.err, (dir / "bad.tif") + ": not an image file this program reads\n" +
                               "Tessaline Command Line: False\n" + told);
    }
    EXPECT_TRUE(fs::is_empty(dir / "folder.log"));
}

TEST(TessalineCli, ALogThatRunsOutOfRoomIsCutBackAndReported) {
    // A log that fills up part way (here the file-size limit, as a full disk would)
    // keeps its earlier runs whole and gets no torn record at its end.
    ScratchDir dir;
    WriteFile(dir / "bad.tif", "x");
    const std::string earlier(4000, 'x');
    WriteFile(dir / "run.log", earlier);
    CommandResult r =
        RunCommand({"prlimit", "--fsize=4010", "env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                    kProgram, "-i", dir / "bad.tif", "-o", dir / "out", "-L", dir / "run.log"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, (dir / "bad.tif") +
                         ": not an image file this program reads\nTessaline Command Line: False\n"
                         "Tessaline Command Line: Could not write the log file " +
                         (dir / "run.log") + ": " + std::strerror(EFBIG) + "\n");
    EXPECT_EQ(ReadFile(dir / "run.log"), earlier);

    // A log that did not exist is not left behind empty.
    r = RunCommand({"prlimit", "--fsize=0", "env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                    kProgram, "-i", dir / "bad.tif", "-o", dir / "out", "-L", dir / "new.log"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.ends_with("Tessaline Command Line: Could not write the log file " +
                                (dir / "new.log") + ": " + std::strerror(EFBIG) + "\n"))
        << r.err;
    EXPECT_FALSE(fs::exists(dir / "new.log"));
}

TEST(TessalineCli, LongPathsAreKeptWhole) {
    ScratchDir dir;
    std::string deep = dir.path();
    for (int i = 0; i < 4; ++i) deep += "/" + std::string(200, static_cast<char>('a' + i));
    fs::create_directories(deep);
    WriteFile(deep + "/bad.tif", "x");
    fs::copy_file(std::string(TESSALINE_SOURCE_DIR) + "/samples/photo.bmp", deep + "/good.bmp");
    CommandResult r = RunCli({"-i", deep, "-L", dir / "run.log"});
    EXPECT_EQ(r.status, 1);
    std::string log = ReadFile(dir / "run.log");
    EXPECT_NE(log.find("\r\nInput=" + deep + "/bad.tif\r\n"), std::string::npos);
    EXPECT_NE(log.find("\r\nOutput=" + deep + "/bad.pdf\r\n"), std::string::npos);
    EXPECT_NE(log.find("\r\nOutput=" + deep + "/good.pdf\r\nStatus=Completed\r\n"),
              std::string::npos);
    // The PDF went to the whole long path, nowhere else.
    std::string kept = tess::test::TestPdfPath("cli-long-path");
    fs::copy_file(deep + "/good.pdf", kept, fs::copy_options::overwrite_existing);
    EXPECT_TRUE(tess::test::PdfIsClean(kept));
}

// An output or input option whose value was not read refuses the run: nothing is
// converted, no PDF beside the input is replaced, no log is written. Other
// options without their value are named and the run goes on.
TEST(TessalineCli, AnOptionValueThatIsNotReadIsNamedAndAnOutputOrInputOneRefusesTheRun) {
    ScratchDir dir;
    fs::copy_file(std::string(TESSALINE_SOURCE_DIR) + "/samples/photo.bmp", dir / "a.bmp");
    fs::copy_file(std::string(TESSALINE_SOURCE_DIR) + "/samples/photo.bmp", dir / "-lead.bmp");
    WriteFile(dir / "a.pdf", "an unrelated file of the user");
    const std::string log = dir / "run.log";
    const std::string a = dir / "a.bmp";
    const std::string kDash = ": option left out: a value cannot begin with '-'\n";
    struct Row {
        bool in_folder;  // run from the folder holding the files
        std::vector<std::string> args;
        int status;
        std::string err;
        bool converted;  // a.bmp became a.pdf (overwriting it with -# 1)
    };
    const Row rows[] = {
        {false,
         {"-i", a, "-o", "-x.pdf", "-#", "1", "-L", log},
         2,
         "-o -x.pdf" + kDash +
             "Tessaline Command Line: Option '-o' left without a value, please check it!\n",
         false},
        {false,
         {"-i", a, "-o" + (dir / "x.pdf"), "-#", "1", "-L", log},
         2,
         "-o" + (dir / "x.pdf") + ": option left out: its value must be a word of its own (-o " +
             (dir / "x.pdf") +
             ")\nTessaline Command Line: Option '-o' left without a value, "
             "please check it!\n",
         false},
        // An empty -o, as an unset variable gives, and an -o that ends the line.
        {false,
         {"-i", a, "-#", "1", "-L", log, "-o", ""},
         2,
         "-o \"\": option left out: its value is empty\n"
         "Tessaline Command Line: Option '-o' left without a value, please check it!\n",
         false},
        {false,
         {"-i", a, "-#", "1", "-L", log, "-o"},
         2,
         "-o: option left out: no value follows it\n"
         "Tessaline Command Line: Option '-o' left without a value, please check it!\n",
         false},
        // The file is there, in the working folder: a value still never begins with '-'.
        {true,
         {"-i", "-lead.bmp", "-#", "1", "-L", log},
         2,
         "-i -lead.bmp" + kDash +
             "Tessaline Command Line: Option '-i' left without a value, please check it!\n",
         false},
        {false,
         {"-Q75", "-M", "-i", a, "-#", "1", "-L", log},
         0,
         "-Q75: option left out: its value must be a word of its own (-Q 75)\n",
         true},
    };
    const std::string before = ReadFile(dir / "a.pdf");
    for (const auto& row : rows) {
        std::string shown;
        for (const auto& word : row.args) shown += word + " ";
        SCOPED_TRACE(shown);
        std::vector<std::string> argv = {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"};
        if (row.in_folder) argv.insert(argv.end(), {"-C", dir.path()});
        argv.push_back(kProgram);
        argv.insert(argv.end(), row.args.begin(), row.args.end());
        CommandResult r = RunCommand(argv);
        EXPECT_EQ(r.status, row.status);
        EXPECT_EQ(r.err, row.err);
        EXPECT_EQ(fs::exists(log), row.converted);
        EXPECT_EQ(ReadFile(dir / "a.pdf") != before, row.converted);
        std::vector<std::string> names = tess::test::FolderNames(dir.path());
        names.erase(std::remove(names.begin(), names.end(), "run.log"), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"-lead.bmp", "a.bmp", "a.pdf"}));
    }
    const std::string kept = tess::test::TestPdfPath("cli-glued-quality");
    fs::copy_file(dir / "a.pdf", kept, fs::copy_options::overwrite_existing);
    EXPECT_TRUE(tess::test::PdfIsClean(kept));
}

// An existing PDF keeps its own security when pages are appended to it: a command
// line that asks for a password or permissions then gets a line saying they were
// not applied (the pages still go in, and the exit code stays), and a new PDF takes
// them as ever.
TEST(TessalineCli, PasswordSecurityAnAppendCannotTakeIsTold) {
    ScratchDir dir;
    const std::string good = dir / "good.bmp";
    fs::copy_file(std::string(TESSALINE_SOURCE_DIR) + "/samples/photo.bmp", good);
    const std::string one = dir / "all.pdf", each = dir / "out/good.pdf";
    const std::string told =
        ": password security not applied: a file appended to keeps its own "
        "security\n";
    struct Row {
        const char* name;
        std::vector<std::string> args;  // after "-i good.bmp -M -L off"
        std::string output;             // the PDF written
        bool appended;                  // onto a PDF made first, without security
        bool told;                      // the line names the output
        int password_check;             // qpdf --requires-password: 0 needs one, 2 none
    };
    const Row rows[] = {
        {"one PDF appended to, with a user password",
         {"-o", one, "-#", "2", "-u", "secret"},
         one,
         true,
         true,
         2},
        {"a PDF per input appended to, with permissions",
         {"-o", dir / "out", "-#", "2", "-p", "4"},
         each,
         true,
         true,
         2},
        {"appended to without security", {"-o", one, "-#", "2"}, one, true, false, 2},
        {"replaced, with a user password",
         {"-o", one, "-#", "1", "-u", "secret"},
         one,
         false,
         false,
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove(one);
        fs::remove_all(dir / "out");
        ASSERT_EQ(RunCli({"-i", good, "-M", "-L", "off", "-o", one}).status, 0);
        ASSERT_EQ(RunCli({"-i", good, "-M", "-L", "off", "-o", dir / "out"}).status, 0);
        std::vector<std::string> args = {"-i", good, "-M", "-L", "off"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        CommandResult r = RunCli(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, row.told ? row.output + told : "");
        EXPECT_EQ(tess::test::PdfPageCount(row.output, row.password_check == 0 ? "secret" : ""),
                  row.appended ? 2 : 1);
        EXPECT_EQ(RunCommand({"qpdf", "--requires-password", row.output}).status,
                  row.password_check);
        if (row.password_check == 2) {
            const std::string kept = tess::test::TestPdfPath("cli-append-keeps-security");
            fs::copy_file(row.output, kept, fs::copy_options::overwrite_existing);
            EXPECT_TRUE(tess::test::PdfIsClean(kept));
        }
    }
}
