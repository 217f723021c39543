// The argument walk and every option's range, as a table of argument vectors.
#include <gtest/gtest.h>

#include <functional>

#include "cli/options.h"
#include "cli/text.h"

using tess::cli::CliOptions;
using tess::cli::CliParseOptions;
using tess::cli::CliParseResult;

namespace {

struct Case {
    const char* name;
    std::vector<std::string> args;
    std::function<void(const CliOptions&, const CliParseResult&)> check;
};

void GoesOn(const CliParseResult& r) {
    EXPECT_TRUE(r.go_on);
    EXPECT_EQ(r.error, "");
}

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"glued value is dropped",
         {"-Q75", "-i", "a.tif"},
         [](const CliOptions& o, const CliParseResult& r) {
             GoesOn(r);
             EXPECT_EQ(o.jpeg_quality, 75);
             EXPECT_EQ(o.input_values, std::vector<std::string>{"a.tif"});
         }},
        {"separate value is taken",
         {"-Q", "80"},
         [](auto& o, auto&) { EXPECT_EQ(o.jpeg_quality, 80); }},
        {"quality out of range gives 75",
         {"-Q", "80", "-Q", "101"},
         [](auto& o, auto&) { EXPECT_EQ(o.jpeg_quality, 75); }},
        {"title with blanks in one element",
         {"-t", "Annual report  2026"},
         [](auto& o, auto&) { EXPECT_EQ(o.title, "Annual report  2026"); }},
        {"a value never starts with a dash",
         {"-t", "-x", "300"},
         [](auto& o, auto&) {
             EXPECT_EQ(o.title, "");
             EXPECT_EQ(o.dpi_x, 300);
         }},
        {"an input that looks like an option is the next option",
         {"-i", "-Q", "60"},
         [](auto& o, auto&) {
             EXPECT_TRUE(o.input_values.empty());
             EXPECT_EQ(o.jpeg_quality, 60);
         }},
        {"an empty element is no value",
         {"-o", "", "-i", "a.tif"},
         [](auto& o, auto&) {
             EXPECT_EQ(o.output_path, "");
             EXPECT_EQ(o.input_values.size(), 1u);
         }},
        {"page size is lower-cased",
         {"-s", "595X842"},
         [](auto& o, auto& r) {
             GoesOn(r);
             EXPECT_EQ(o.page_width, 595);
             EXPECT_EQ(o.page_height, 842);
         }},
        {"largest page size",
         {"-s", "14399x10"},
         [](auto& o, auto& r) {
             GoesOn(r);
             EXPECT_EQ(o.page_width, 14399);
         }},
        {"margins: one piece sets the top only",
         {"-m", "10"},
         [](auto& o, auto&) {
             EXPECT_EQ(o.margin_top, 10);
             EXPECT_EQ(o.margin_left, 0);
             EXPECT_EQ(o.margin_bottom, 0);
         }},
        {"margins: four pieces",
         {"-m", "10X20x30x40"},
         [](auto& o, auto&) {
             EXPECT_EQ(o.margin_top, 10);
             EXPECT_EQ(o.margin_left, 20);
             EXPECT_EQ(o.margin_right, 30);
             EXPECT_EQ(o.margin_bottom, 40);
         }},
        {"margins: a later shorter -m keeps the rest",
         {"-m", "1x2x3x4", "-m", "10x20"},
         [](auto& o, auto&) {
             EXPECT_EQ(o.margin_top, 10);
             EXPECT_EQ(o.margin_left, 20);
             EXPECT_EQ(o.margin_right, 3);
             EXPECT_EQ(o.margin_bottom, 4);
         }},
        {"margins that leave room on a fixed page",
         {"-s", "595x842", "-m", "36x36x36x36"},
         [](auto& o, auto& r) { GoesOn(r); }},
        {"clamps and defaults",
         {"-x", "2400", "-y", "300", "-z", "500", "-[", "20000", "-]", "50", "-b", "9",
          "-l", "64",   "-p", "8",   "-q", "9",   "-P", "5",     "-#", "7",  "-g", "45"},
         [](auto& o, auto&) {
             EXPECT_EQ(o.dpi_x, 1200);
             EXPECT_EQ(o.dpi_y, 300);
             EXPECT_EQ(o.text_watermark_size, 200);
             EXPECT_EQ(o.image_watermark_width, 100);
             EXPECT_EQ(o.image_watermark_height, 50);
             EXPECT_EQ(o.bookmark_kind, 1);
             EXPECT_EQ(o.key_length, 128);
             EXPECT_EQ(o.permissions, 0);
             EXPECT_EQ(o.text_watermark_position, 0);
             EXPECT_EQ(o.image_watermark_position, 5);
             EXPECT_EQ(o.existing_rule, 0);
             EXPECT_EQ(o.rotation, 0);
         }},
        {"values in range",
         {"-b", "4", "-l", "40", "-p", "7", "-#", "3", "-g", "270", "-q", "8", "-z", "0"},
         [](auto& o, auto&) {
             EXPECT_EQ(o.bookmark_kind, 4);
             EXPECT_EQ(o.key_length, 40);
             EXPECT_EQ(o.permissions, 7);
             EXPECT_EQ(o.existing_rule, 3);
             EXPECT_EQ(o.rotation, 270);
             EXPECT_EQ(o.text_watermark_position, 8);
             EXPECT_EQ(o.text_watermark_size, 0);  // automatic
         }},
        // 2^32 + 1, 2^32 + 90, 2^32 + 7 and 2^32 + 2 wrap to accepted values in 32 bits.
        {"huge numbers saturate instead of wrapping",
         {"-#", "4294967297", "-g", "4294967386", "-x", "99999999999999999999999", "-p",
          "4294967303", "-b", "4294967298"},
         [](auto& o, auto&) {
             EXPECT_EQ(o.existing_rule, 0);
             EXPECT_EQ(o.rotation, 0);
             EXPECT_EQ(o.dpi_x, 1200);
             EXPECT_EQ(o.permissions, 0);
             EXPECT_EQ(o.bookmark_kind, 1);
         }},
        {"negative numbers cannot be given",
         {"-z", "-3", "-Q", "-1"},
         [](auto& o, auto&) {
             EXPECT_EQ(o.text_watermark_size, 0);
             EXPECT_EQ(o.jpeg_quality, 75);
         }},
        {"compression names",
         {"-C", "ZIP", "-G", "packbits", "-B", "jpeg"},
         [](auto& o, auto&) {
             EXPECT_EQ(o.colour_compression, "zip");
             EXPECT_EQ(o.grey_compression, "packbits");
             EXPECT_EQ(o.bw_compression, "");
         }},
        {"an unknown compression name sends no choice",
         {"-C", "none", "-B", "g3"},
         [](auto& o, auto&) {
             EXPECT_EQ(o.colour_compression, "");
             EXPECT_EQ(o.grey_compression, "jpg");
             EXPECT_EQ(o.bw_compression, "g3");
         }},
        {"-L off in any case",
         {"-L", "OFF"},
         [](auto& o, auto&) {
             EXPECT_FALSE(o.write_log);
             EXPECT_EQ(o.log_path, "");
         }},
        {"-L without a value goes back to the daily log",
         {"-L", "/tmp/x.log", "-L", "-M"},
         [](auto& o, auto&) {
             EXPECT_TRUE(o.write_log);
             EXPECT_EQ(o.log_path, "");
             EXPECT_FALSE(o.show_message);
         }},
        {"-L with a path",
         {"-L", "logs/run.log"},
         [](auto& o, auto&) { EXPECT_EQ(o.log_path, "logs/run.log"); }},
        {"an unknown letter is skipped with its word",
         {"-A", "value", "-i", "file.tif"},
         [](auto& o, auto& r) {
             GoesOn(r);
             EXPECT_EQ(o.input_values, std::vector<std::string>{"file.tif"});
         }},
        {"stray words, a lone dash, long and glued flags are skipped",
         {"word", "-", "--help", "-Mx", "-i", "a.tif", "b.tif"},
         [](auto& o, auto& r) {
             GoesOn(r);
             EXPECT_FALSE(r.help_requested);
             EXPECT_TRUE(o.show_message);
             EXPECT_EQ(o.input_values, std::vector<std::string>{"a.tif"});
         }},
        {"help goes on to convert",
         {"-?", "-i", "file.tif"},
         [](auto& o, auto& r) {
             GoesOn(r);
             EXPECT_TRUE(r.help_requested);
             EXPECT_EQ(o.input_values.size(), 1u);
         }},
        {"flags and repeated values",
         {"-i", "a",  "-%",    "-@", "-d",    "-f", "-e",       "-v",   "-i", "b",    "-o",
          "x",  "-o", "y.pdf", "-w", "DRAFT", "-W", "logo.bmp", "-a",   "Me", "-j",   "S",
          "-k", "K",  "-c",    "C",  "-E",    "P",  "-u",       "user", "-n", "owner"},
         [](auto& o, auto&) {
             EXPECT_EQ(o.input_values, (std::vector<std::string>{"a", "b"}));
             EXPECT_TRUE(o.include_subfolders && o.mirror_tree && o.deskew && o.stretch &&
                         o.bookmark_first_page_only && o.open_output);
             EXPECT_EQ(o.output_path, "y.pdf");
             EXPECT_EQ(o.text_watermark, "DRAFT");
             EXPECT_EQ(o.image_watermark, "logo.bmp");
             EXPECT_EQ(o.author + o.subject + o.keywords + o.creator + o.producer, "MeSKCP");
             EXPECT_EQ(o.user_password, "user");
             EXPECT_EQ(o.owner_password, "owner");
         }},
        // (-o and -i without a value refuse the command line instead: see below.)
        {"a missing value leaves the field",
         {"-s", "-Q", "50", "-t"},
         [](auto& o, auto& r) {
             GoesOn(r);
             EXPECT_EQ(o.page_width, 0);
             EXPECT_EQ(o.jpeg_quality, 50);
             EXPECT_EQ(o.title, "");
         }},
    };
    return cases;
}

}  // namespace

TEST(CliParseOptions, TableOfArgumentVectors) {
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        CliOptions options;
        CliParseResult result = CliParseOptions(c.args, options);
        c.check(options, result);
    }
}

TEST(CliParseOptions, EmptyCommandLineAsksForHelpOnly) {
    CliOptions options;
    CliParseResult r = CliParseOptions({}, options);
    EXPECT_FALSE(r.go_on);
    EXPECT_TRUE(r.help_requested);
    EXPECT_EQ(r.error, "");
}

TEST(CliParseOptions, RefusedPageSizes) {
    struct Refused {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Refused> table = {
        {{"-s", "595"}, "Page Size '-s 595' invalid, please check it!"},
        {{"-s", "0x842"}, "Page Size '-s 0x842' invalid, please check it!"},
        {{"-s", "9x842"}, "Page Size '-s 9x842' invalid, please check it!"},
        {{"-s", "595x14400"}, "Page Size '-s 595x14400' invalid, please check it!"},
        {{"-s", "5X8"}, "Page Size '-s 5X8' invalid, please check it!"},
        // Margins that leave no area on the page, before or after -s: the message
        // names the margins, as every -m left them.
        {{"-m", "500x0x0x342", "-s", "595x842"},
         "Margins '-m 500x0x0x342' leave no room on the page '-s 595x842', please check them!"},
        {{"-s", "595x842", "-m", "0x300x295x0"},
         "Margins '-m 0x300x295x0' leave no room on the page '-s 595x842', please check them!"},
        {{"-m", "0x300", "-s", "595x842", "-m", "0x300x295"},
         "Margins '-m 0x300x295x0' leave no room on the page '-s 595x842', please check them!"},
        {{"-s", "100x100", "-m", "2147483647x0x0x2147483647"},
         "Margins '-m 2147483647x0x0x2147483647' leave no room on the page '-s 100x100', please "
         "check them!"},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(t.args[1]);
        CliOptions options;
        CliParseResult r = CliParseOptions(t.args, options);
        EXPECT_FALSE(r.go_on);
        EXPECT_EQ(r.error, t.message);
    }
}

TEST(CliParseOptions, InvalidPageSizeStopsAtOnce) {
    CliOptions options;
    CliParseResult r = CliParseOptions({"-s", "1x1", "-?", "-i", "a.tif"}, options);
    EXPECT_FALSE(r.go_on);
    EXPECT_FALSE(r.help_requested);
    EXPECT_TRUE(options.input_values.empty());
}

// A value that is not read is named, and only -o or -i without its value stops
// the run: the other options keep their defaults and the run goes on.
TEST(CliParseOptions, ValuesThatAreNotReadAreNamed) {
    struct Row {
        std::vector<std::string> args;
        std::vector<std::string> dropped;
        std::string error;  // empty: the run goes on
    };
    const std::string kDash = ": option left out: a value cannot begin with '-'";
    const std::vector<Row> table = {
        {{"-i", "a.bmp", "-o", "-x.pdf", "-#", "1"},
         {"-o -x.pdf" + kDash},
         "Option '-o' left without a value, please check it!"},
        {{"-i", "-lead.bmp"},
         {"-i -lead.bmp" + kDash},
         "Option '-i' left without a value, please check it!"},
        {{"-i", "a.tif", "-oout.pdf"},
         {"-oout.pdf: option left out: its value must be a word of its own (-o out.pdf)"},
         "Option '-o' left without a value, please check it!"},
        {{"-i/scans", "-o", "all.pdf"},
         {"-i/scans: option left out: its value must be a word of its own (-i /scans)"},
         "Option '-i' left without a value, please check it!"},
        // The first of two is the one the message names; both are listed.
        {{"-o", "-", "-i", "-a.tif"},
         {"-o -" + kDash, "-i -a.tif" + kDash},
         "Option '-o' left without a value, please check it!"},
        // An empty or missing value (an unset variable, a last word) is no value.
        {{"-i", "a.tif", "-o", "", "-#", "1"},
         {"-o \"\": option left out: its value is empty"},
         "Option '-o' left without a value, please check it!"},
        {{"-i", "", "-i", "a.tif"},
         {"-i \"\": option left out: its value is empty"},
         "Option '-i' left without a value, please check it!"},
        {{"-i", "a.tif", "-o"},
         {"-o: option left out: no value follows it"},
         "Option '-o' left without a value, please check it!"},
        {{"-Q75", "-i", "a.tif"},
         {"-Q75: option left out: its value must be a word of its own (-Q 75)"},
         ""},
        {{"-t", "-x", "300", "-z", "-3"}, {"-t -x" + kDash, "-z -3" + kDash}, ""},
        {{"-L", "-run.log", "-i", "a.tif"}, {"-L -run.log" + kDash}, ""},
        // -L directly before another option is the daily log, not a mistake; flags
        // glued to something, stray words and unknown letters stay unnamed.
        {{"-L", "-M", "-Mx", "--help", "word", "-A", "-i", "a.tif"}, {}, ""},
    };
    for (const auto& row : table) {
        std::string shown;
        for (const auto& a : row.args) shown += a + " ";
        SCOPED_TRACE(shown);
        CliOptions options;
        CliParseResult r = CliParseOptions(row.args, options);
        EXPECT_EQ(r.dropped, row.dropped);
        EXPECT_EQ(r.go_on, row.error.empty());
        EXPECT_EQ(r.error, row.error);
    }
}
