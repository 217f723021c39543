// Letter case folded for comparisons: ASCII letters only, whatever the locale.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "common/lower.h"

TEST(Lower, FoldsAsciiLettersAndKeepsEveryOtherByte) {
    // Under a locale of Latin-1 characters, where one is installed, std::tolower
    // would fold the byte 0xC9 (É) too.
    const char* const old = std::setlocale(LC_CTYPE, nullptr);
    const std::string kept = old ? old : "C";
    if (!std::setlocale(LC_CTYPE, "en_US.ISO-8859-1")) std::setlocale(LC_CTYPE, "en_US");
    struct Row {
        std::string text, lower;
    };
    const Row rows[] = {{"SCAN.TIF", "scan.tif"},
                        {"AllSupport", "allsupport"},
                        {"@[`{", "@[`{"},
                        {"\xC3\x89T\xC3\x89.PDF", "\xC3\x89t\xC3\x89.pdf"},  // ÉTÉ.PDF in UTF-8
                        {"\xC9T\xC9", "\xC9t\xC9"},
                        {"", ""}};
    for (const Row& row : rows) EXPECT_EQ(tess::common::Lower(row.text), row.lower) << row.text;
    std::setlocale(LC_CTYPE, kept.c_str());
}

TEST(Lower, EndsWithNoCaseComparesTheEndingAsLowerFoldsIt) {
    struct Row {
        const char* text;
        const char* ending;
        bool ends;
    };
    const Row rows[] = {{"SCAN.PDF", ".pdf", true},       {"scan.Gif", ".GIF", true},
                        {"/in/a.pdf.tif", ".pdf", false}, {"pdf", ".pdf", false},
                        {".pdf", ".pdf", true},           {"a.pd", ".pdf", false},
                        {"\xC9T\xC9", "t\xE9", false},    {"anything", "", true}};
    for (const Row& row : rows)
        EXPECT_EQ(tess::common::EndsWithNoCase(row.text, row.ending), row.ends)
            << row.text << " / " << row.ending;
}
