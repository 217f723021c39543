#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/document.h"
#include "engine/text_encoding.h"
#include "state_support.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

namespace tess::test {
namespace {

// A flattened view of qpdf's outline tree: "depth:title@page".
void Flatten(const nlohmann::json& items, int depth, std::vector<std::string>& out) {
    for (const auto& it : items) {
        out.push_back(std::to_string(depth) + ":" + it["title"].get<std::string>() + "@" +
                      std::to_string(it["destpageposfrom1"].get<int>()));
        Flatten(it["kids"], depth + 1, out);
    }
}

std::vector<std::string> OutlineOf(const std::string& pdf, const std::string& password = "") {
    std::vector<std::string> out;
    Flatten(QpdfJson(pdf, password)["outlines"], 0, out);
    return out;
}

TEST(Outlines, NestedTreeWithCountsAndTargets) {
    const std::string path = TestPdfPath("outlines-tree");
    PdfDocument* d = PdfCreateDocument(path.c_str());
    ASSERT_NE(d, nullptr);
    PdfBeginPage(d, 200, 200);
    const int part1 = PdfAddBookmark(d, "Part 1", 0, 1);
    const int ch1 = PdfAddBookmark(d, "Chapter 1.1", part1, 0);  // closed
    PdfEndPage(d);
    PdfBeginPage(d, 200, 200);
    PdfAddBookmark(d, "Section 1.1.1", ch1, 1);
    PdfAddBookmark(d, "Section 1.1.2", ch1, 1);
    PdfAddBookmark(d, "Chapter 1.2", part1, 1);
    PdfEndPage(d);
    PdfBeginPage(d, 200, 200);
    const int part2 = PdfAddBookmark(d, "Part 2", 0, 1);
    EXPECT_EQ(part1, 1);
    EXPECT_EQ(part2, 6);
    PdfEndPage(d);
    ASSERT_EQ(PdfEndDocument(d), 1);
    ASSERT_TRUE(PdfIsClean(path));

    EXPECT_EQ(OutlineOf(path), (std::vector<std::string>{
                                   "0:Part 1@1",
                                   "1:Chapter 1.1@1",
                                   "2:Section 1.1.1@2",
                                   "2:Section 1.1.2@2",
                                   "1:Chapter 1.2@2",
                                   "0:Part 2@3",
                               }));
    const auto json = QpdfJson(path);
    const auto& catalog = ObjectOf(json, ObjectOf(json, "trailer")["/Root"].get<std::string>());
    EXPECT_EQ(catalog["/PageMode"], "/UseOutlines");
    const auto& root = ObjectOf(json, catalog["/Outlines"].get<std::string>());
    // The root counts the items directly under it.
    EXPECT_EQ(root["/Count"], 2);
    const auto& tree = json["outlines"];
    const auto& p1 = ObjectOf(json, tree[0]["object"].get<std::string>());
    EXPECT_EQ(p1["/Count"], 2);  // both chapters; the closed one hides its sections
    const auto& c11 = ObjectOf(json, tree[0]["kids"][0]["object"].get<std::string>());
    EXPECT_EQ(c11["/Count"], -2);  // closed: its two sections, negative
    EXPECT_EQ(c11["/Parent"], tree[0]["object"]);
    EXPECT_EQ(c11["/Next"], tree[0]["kids"][1]["object"]);
    const auto& c12 = ObjectOf(json, tree[0]["kids"][1]["object"].get<std::string>());
    EXPECT_EQ(c12["/Prev"], tree[0]["kids"][0]["object"]);
    EXPECT_FALSE(c12.contains("/Count"));
}

TEST(Outlines, EveryDestinationKind) {
    struct Kind {
        int code;
        nlohmann::json tail;  // the destination after the page reference
    };
    const Kind kinds[] = {
        {0, {"/XYZ", nullptr, nullptr, 0}},
        {1, {"/Fit"}},
        {2, {"/FitH", 2000}},
        {3, {"/FitV", 0}},
        {4, {"/FitB"}},
    };
    for (const Kind& k : kinds) {
        const std::string path = TestPdfPath("outlines-dest-" + std::to_string(k.code));
        PdfDocument* d = PdfCreateDocument(path.c_str());
        ASSERT_NE(d, nullptr);
        d->catalog.bookmarkDestination = k.code;
        PdfBeginPage(d, 200, 200);
        PdfEndPage(d);
        PdfBeginPage(d, 200, 200);
        PdfAddBookmark(d, "Target", 0, 1);
        PdfEndPage(d);
        ASSERT_EQ(PdfEndDocument(d), 1);
        ASSERT_TRUE(PdfIsClean(path)) << k.code;
        const auto json = QpdfJson(path);
        const auto& item = json["outlines"][0];
        EXPECT_EQ(item["destpageposfrom1"], 2) << k.code;
        auto dest = item["dest"];
        ASSERT_TRUE(dest.is_array());
        EXPECT_EQ(dest[0], json["pages"][1]["object"]) << k.code;
        dest.erase(0);
        EXPECT_EQ(dest, k.tail) << k.code;
    }
}

TEST(Outlines, TitlesInDocEncodingAndUtf16) {
    const std::string path = TestPdfPath("outlines-titles");
    PdfDocument* d = PdfCreateDocument(path.c_str());
    ASSERT_NE(d, nullptr);
    PdfBeginPage(d, 200, 200);
    const std::string latin = PdfEncodeTextString("Caf\xC3\xA9 (menu) \\ \xE2\x82\xAC");
    const std::string greek = PdfEncodeTextString("\xCE\xB1\xCE\xB2\xCE\xB3 (x)");
    ASSERT_EQ(greek.substr(0, 2), "\xFE\xFF");
    // Begins with the two bytes of the UTF-16 mark when written in PDFDocEncoding.
    const std::string thorn = "\xC3\xBE\xC3\xBF" + std::string(40, 'y');
    const std::string marked = PdfEncodeTextString(thorn);
    PdfAddBookmark(d, latin.c_str(), 0, 1);
    PdfAddBookmark(d, greek.c_str(), 0, 1);
    PdfAddBookmark(d, marked.c_str(), 0, 1);
    PdfEndPage(d);
    ASSERT_EQ(PdfEndDocument(d), 1);
    ASSERT_TRUE(PdfIsClean(path));
    EXPECT_EQ(OutlineOf(path), (std::vector<std::string>{
                                   "0:Caf\xC3\xA9 (menu) \\ \xE2\x82\xAC@1",
                                   "0:\xCE\xB1\xCE\xB2\xCE\xB3 (x)@1",
                                   "0:" + thorn + "@1",
                               }));
}

TEST(Outlines, EncryptedTitlesOfAnyLength) {
    for (int keyLength : {5, 16}) {
        const std::string path = TestPdfPath("outlines-encrypted-" + std::to_string(keyLength));
        PdfDocument* d = PdfCreateDocument(path.c_str());
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(PdfSetSecurity(d, 1, 0x0F3C, keyLength, "owner", "user"), 1);
        PdfBeginPage(d, 200, 200);
        const std::string longTitle(3000, 'x');  // beyond any fixed work area
        const std::string wide = PdfEncodeTextString("\xCE\xA9 wide");
        PdfAddBookmark(d, longTitle.c_str(), 0, 1);
        PdfAddBookmark(d, wide.c_str(), 1, 1);
        PdfEndPage(d);
        ASSERT_EQ(PdfEndDocument(d), 1);
        ASSERT_TRUE(PdfIsClean(path, "user"));
        EXPECT_EQ(OutlineOf(path, "user"),
                  (std::vector<std::string>{"0:" + longTitle + "@1", "1:\xCE\xA9 wide@1"}));
        // Nothing of the titles stands in the file in clear.
        EXPECT_EQ(ReadFile(path).find("xxxxxxxx"), std::string::npos);
    }
}

TEST(Outlines, RefusedBookmarks) {
    const std::string path = TestPdfPath("outlines-refused");
    PdfDocument* d = PdfCreateDocument(path.c_str());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(PdfAddBookmark(d, "No page yet", 0, 1), 0);
    PdfBeginPage(d, 200, 200);
    EXPECT_EQ(PdfAddBookmark(d, "Beyond the table", 1, 1), 0);
    EXPECT_EQ(PdfAddBookmark(d, "Negative", -1, 1), 0);
    EXPECT_EQ(PdfAddBookmark(d, "First", 0, 1), 1);
    EXPECT_EQ(PdfAddBookmark(d, "Far beyond", 1000000, 1), 0);
    EXPECT_EQ(PdfAddBookmark(nullptr, "No document", 0, 1), 0);
    EXPECT_EQ(d->outlines.count(), 1);
    PdfEndPage(d);
    ASSERT_EQ(PdfEndDocument(d), 1);
    ASSERT_TRUE(PdfIsClean(path));
    EXPECT_EQ(OutlineOf(path), (std::vector<std::string>{"0:First@1"}));
}

// 1000 bookmarks over 100 pages in a three-level tree, read back by poppler.
TEST(Outlines, ThousandBookmarksOpenInPoppler) {
    const std::string path = TestPdfPath("outlines-thousand");
    PdfDocument* d = PdfCreateDocument(path.c_str());
    ASSERT_NE(d, nullptr);
    int made = 0;
    std::string expected;
    for (int page = 1; page <= 100; ++page) {
        PdfBeginPage(d, 100, 100);
        const std::string top = "Page " + std::to_string(page);
        const int t = PdfAddBookmark(d, top.c_str(), 0, page % 2);
        ++made;
        for (int s = 1; s <= 3; ++s) {
            const std::string sub = top + "." + std::to_string(s);
            const int m = PdfAddBookmark(d, sub.c_str(), t, 1);
            ++made;
            for (int leaf = 1; leaf <= 2; ++leaf) {
                const std::string name = sub + "." + std::to_string(leaf);
                PdfAddBookmark(d, name.c_str(), m, 0);
                ++made;
            }
        }
        PdfEndPage(d);
    }
    ASSERT_EQ(made, 1000);
    ASSERT_EQ(PdfEndDocument(d), 1);
    ASSERT_TRUE(PdfIsClean(path));

    // pdftohtml's XML lists poppler's outline with each item's page.
    ScratchDir dir;
    CommandResult r = RunCommand({"pdftohtml", "-xml", "-i", "-q", "-stdout", path});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("<item page=\"1\">Page 1</item>"), std::string::npos);
    EXPECT_NE(r.out.find("<item page=\"37\">Page 37.2.1</item>"), std::string::npos);
    EXPECT_NE(r.out.find("<item page=\"100\">Page 100.3.2</item>"), std::string::npos);
    size_t items = 0;
    for (size_t at = r.out.find("<item "); at != std::string::npos;
         at = r.out.find("<item ", at + 1))
        ++items;
    EXPECT_EQ(items, 1000u);

    const auto flat = OutlineOf(path);
    ASSERT_EQ(flat.size(), 1000u);
    EXPECT_EQ(flat[0], "0:Page 1@1");
    EXPECT_EQ(flat[1], "1:Page 1.1@1");
    EXPECT_EQ(flat[2], "2:Page 1.1.1@1");
    EXPECT_EQ(flat[999], "2:Page 100.3.2@100");
}

}  // namespace
}  // namespace tess::test
