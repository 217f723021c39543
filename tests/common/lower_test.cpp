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
    for (const Row& row : rows) {
        EXPECT_EQ(tess::common::Lower(row.text), row.lower) << row.text;
        EXPECT_EQ(tess::common::Upper(row.lower), tess::common::Upper(row.text)) << row.text;
    }
    EXPECT_EQ(tess::common::Upper("scan.tif \xC3\xa9"), "SCAN.TIF \xC3\xa9");
    std::setlocale(LC_CTYPE, kept.c_str());
}

// Under a Turkish locale strcasecmp takes "I" for no "i"; these compare the ASCII
// letters whatever the locale.
TEST(Lower, ComparisonsWithoutCaseFoldAsLowerDoes) {
    const char* const old = std::setlocale(LC_CTYPE, nullptr);
    const std::string kept = old ? old : "C";
    if (!std::setlocale(LC_CTYPE, "tr_TR")) std::setlocale(LC_CTYPE, "tr_TR.utf8");
    struct Row {
        const char* text;
        const char* other;
        bool equal, starts, ends;
    };
    const Row rows[] = {
        {"_FAILED", "_failed", true, true, true},
        {"PackBits", "PACKBITS", true, true, true},
        {"SCAN.PDF", ".pdf", false, false, true},
        {"Per 2", "per ", false, true, false},
        {"/in/a.pdf.tif", ".pdf", false, false, false},
        {"pdf", ".pdf", false, false, false},
        {".pdf", ".pdf", true, true, true},
        {"scan.Gif", ".GIF", false, false, true},
        {"a.pd", ".pdf", false, false, false},
        {"\xC9T\xC9", "t\xE9", false, false, false},
        {"\xC9T\xC9", "\xE9t\xE9", false, false, false},  // only ASCII letters fold
        {"anything", "", false, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " / " + row.other);
        EXPECT_EQ(tess::common::EqualsNoCase(row.text, row.other), row.equal);
        EXPECT_EQ(tess::common::StartsWithNoCase(row.text, row.other), row.starts);
        EXPECT_EQ(tess::common::EndsWithNoCase(row.text, row.other), row.ends);
    }
    std::setlocale(LC_CTYPE, kept.c_str());
}
