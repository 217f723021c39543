// Code 113: comment notes on the current page, plain and encrypted, read by pikepdf.
#include <nlohmann/json.hpp>

#include <string>

#include <gtest/gtest.h>

#include "api/conv.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

namespace {

using namespace tess::test;
using nlohmann::json;

json AnnotationFacts(const std::string& path, const std::string& password) {
    const std::string script =
        std::string(TESSALINE_SOURCE_DIR) + "/tests/engine/annotation_facts.py";
    CommandResult r = RunCommand({"/usr/bin/python3", script, path, password});
    EXPECT_EQ(r.status, 0) << r.err;
    return json::parse(r.out, nullptr, false);
}

TEST(AddNote, NotesPlacedFromTheTopLeftAndKeptOnThePage) {
    for (bool encrypted : {false, true}) {
        SCOPED_TRACE(encrypted);
        const std::string password = encrypted ? "reader" : "";
        const std::string path = TestPdfPath(encrypted ? "note-encrypted" : "note-plain");
        const int h = ConvCreateDocument(path.c_str());
        ASSERT_NE(h, 0);
        if (encrypted) {
            ASSERT_EQ(ConvSetParam(h, CONV_ENCRYPTION, 128, 1, "owner", "reader"), 1);
        }
        ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 2, 2, nullptr, nullptr), 1);  // 594 x 792
        // The code answers 0 though the note is made.
        EXPECT_EQ(ConvSetParam(h, CONV_ADD_NOTE, 100, 200, "Grüße (title)", "Line one\nline two"),
                  0);
        EXPECT_EQ(ConvSetParam(h, CONV_ADD_NOTE, 0, -4, nullptr, nullptr), 0);
        EXPECT_EQ(ConvSetParam(h, CONV_ADD_NOTE, 100000, 5000, "far", "out"), 0);
        ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 0, 0, nullptr, nullptr), 1);
        ASSERT_EQ(ConvCloseDocument(h), 1);
        ASSERT_TRUE(PdfIsClean(path, password));

        const json pages = AnnotationFacts(path, password);
        ASSERT_EQ(pages.size(), 1u);
        const json& a = pages[0];
        ASSERT_EQ(a.size(), 3u);
        for (const auto& note : a) {
            EXPECT_EQ(note["subtype"], "/Text");
            EXPECT_EQ(note["name"], "/Comment");
        }
        EXPECT_EQ(a[0]["rect"], json({100, 542, 150, 592}));
        EXPECT_EQ(a[0]["title"], "Grüße (title)");
        EXPECT_EQ(a[0]["contents"], "Line one\nline two");
        EXPECT_EQ(a[1]["rect"], json({10, 732, 60, 782}));
        EXPECT_TRUE(a[1]["title"].is_null());
        EXPECT_EQ(a[1]["contents"], "");
        EXPECT_EQ(a[2]["rect"], json({584, -40, 634, 10}));
        const std::string bytes = ReadFile(path);
        EXPECT_EQ(bytes.find("/Open true") == std::string::npos, true);
        EXPECT_EQ(bytes.find("(far)") == std::string::npos, encrypted);
    }
}

// Notes on pages appended to an encrypted file take the numbers after the old
// objects, and their texts the keys of those numbers.
TEST(AddNote, OnPagesAppendedToAnEncryptedFile) {
    const std::string path = TestPdfPath("note-append-encrypted");
    int h = ConvCreateDocument(path.c_str());
    ASSERT_NE(h, 0);
    ASSERT_EQ(ConvSetParam(h, CONV_ENCRYPTION, 40, 0, "owner", nullptr), 1);
    ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 300, 300, nullptr, nullptr), 1);
    EXPECT_EQ(ConvSetParam(h, CONV_ADD_NOTE, 20, 20, "old", "first run"), 0);
    ASSERT_EQ(ConvCloseDocument(h), 1);

    h = ConvOpenDocumentForAppend(path.c_str());
    ASSERT_NE(h, 0);
    ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 200, 100, nullptr, nullptr), 1);
    EXPECT_EQ(ConvSetParam(h, CONV_ADD_NOTE, 20, 20, "new", "second run"), 0);
    ASSERT_EQ(ConvCloseDocument(h), 1);
    ASSERT_TRUE(PdfIsClean(path));

    const json pages = AnnotationFacts(path, "");
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(pages[0].size(), 1u);
    ASSERT_EQ(pages[1].size(), 1u);
    EXPECT_EQ(pages[0][0]["contents"], "first run");
    EXPECT_EQ(pages[1][0]["title"], "new");
    EXPECT_EQ(pages[1][0]["contents"], "second run");
    EXPECT_EQ(pages[1][0]["rect"], json({20, 30, 70, 80}));
}

}  // namespace
