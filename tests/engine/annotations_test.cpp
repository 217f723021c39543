// Notes and links, read back by pikepdf, qpdf and mutool, plain and encrypted.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/document.h"
#include "engine_test_util.h"
#include "state_support.h"
#include "support/hand_pdf.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

namespace tess::test {
namespace {

using nlohmann::json;

const std::string kFacts = std::string(TESSALINE_SOURCE_DIR) + "/tests/engine/annotation_facts.py";

// pikepdf's view: one list of annotations per page.
json Facts(const std::string& path, const std::string& password = "") {
    CommandResult r = RunCommand({"/usr/bin/python3", kFacts, path, password});
    EXPECT_EQ(r.status, 0) << r.err;
    return json::parse(r.out, nullptr, false);
}

// The annotation dictionaries of page 1 as qpdf reads them.
std::vector<json> QpdfAnnots(const std::string& path, const std::string& password = "") {
    const json doc = QpdfJson(path, password);
    const json& page = ObjectOf(doc, doc["pages"][0]["object"].get<std::string>());
    std::vector<json> out;
    for (const auto& ref : page["/Annots"]) out.push_back(ObjectOf(doc, ref.get<std::string>()));
    return out;
}

TEST(Annotations, EveryKindAsWrittenPlainAndEncrypted) {
    const char* const kUrl = "http://example.com/a?b=(c)\\d";
    for (int keyLength : {0, 5, 16}) {
        SCOPED_TRACE(keyLength);
        const std::string password = keyLength ? "user" : "";
        const std::string path = TestPdfPath("annotations-kinds-" + std::to_string(keyLength));
        PdfDocument* d = PdfCreateDocument(path.c_str());
        ASSERT_NE(d, nullptr);
        if (keyLength) {
            ASSERT_EQ(PdfSetSecurity(d, 1, 0, keyLength, "owner", "user"), 1);
        }
        PdfBeginPage(d, 200, 200);
        PdfAddNote(d, 10, 10, 60, 60, nullptr, nullptr, nullptr, 0);
        PdfAddNote(d, 70, 10, 120, 60, "Body (with) \\ parens", "Title", "help", 1);
        PdfAddLocalLink(d, 10, 70, 60, 90, 2, "fitpage");
        PdfAddLocalLink(d, 10, 100, 60, 120, 3, nullptr);  // a page not begun yet
        PdfAddPdfLink(d, 70, 70, 120, 90, "other (1).pdf", 3, nullptr);
        PdfSetBorderStyle(d, "dashed", 2);
        PdfAddWebLink(d, 70, 100, 120, 120, kUrl);
        PdfResetBorderStyle(d);
        PdfAddLaunchLink(d, 130, 10, 180, 60, "notes\\today.txt");
        EXPECT_EQ(d->diagnostics.reports, 0);
        PdfEndPage(d);
        for (int i = 0; i < 2; ++i) {
            PdfBeginPage(d, 200, 200);
            PdfEndPage(d);
        }
        ASSERT_EQ(PdfEndDocument(d), 1);
        ASSERT_TRUE(PdfIsClean(path, password));

        const json facts = Facts(path, password);
        ASSERT_EQ(facts.size(), 3u);
        EXPECT_TRUE(facts[1].empty());
        const json& a = facts[0];
        ASSERT_EQ(a.size(), 7u);
        EXPECT_EQ(a[0]["subtype"], "/Text");
        EXPECT_EQ(a[0]["rect"], json({10, 10, 60, 60}));
        EXPECT_EQ(a[0]["contents"], "");
        EXPECT_TRUE(a[0]["title"].is_null());
        EXPECT_TRUE(a[0]["name"].is_null());
        EXPECT_EQ(a[1]["contents"], "Body (with) \\ parens");
        EXPECT_EQ(a[1]["title"], "Title");
        EXPECT_EQ(a[1]["name"], "/Help");
        EXPECT_EQ(a[2]["subtype"], "/Link");
        EXPECT_EQ(a[2]["dest"], json({"page:2", "/Fit"}));
        EXPECT_EQ(a[3]["dest"], json({"page:3", "/XYZ", "None", "None", "0"}));
        EXPECT_EQ(a[4]["action"], "/GoToR");
        EXPECT_EQ(a[4]["remote"], json({2, "/Fit"}));  // page 3, counted from 0
        EXPECT_EQ(a[4]["file"], "other (1).pdf");
        EXPECT_EQ(a[5]["action"], "/URI");
        EXPECT_EQ(a[5]["uri"], kUrl);
        EXPECT_EQ(a[5]["bs"],
                  json({{"/Type", "/Border"}, {"/W", "2"}, {"/S", "/D"}, {"/D", {"3", "3"}}}));
        EXPECT_EQ(a[6]["action"], "/Launch");
        EXPECT_EQ(a[6]["file"], "notes\\today.txt");

        // The border entries appear only on the link made while the border was dashed.
        const std::vector<json> raw = QpdfAnnots(path, password);
        ASSERT_EQ(raw.size(), 7u);
        for (size_t i = 0; i < raw.size(); ++i) {
            EXPECT_EQ(raw[i]["/Type"], "/Annot");
            EXPECT_EQ(raw[i].contains("/Border"), i == 5) << i;
            EXPECT_EQ(raw[i].contains("/C"), i == 5) << i;
        }
        EXPECT_EQ(raw[5]["/Border"], json({0, 0, 2, {3, 3}}));
        EXPECT_EQ(raw[5]["/C"], json({0, 0, 0}));
        EXPECT_EQ(raw[1]["/Open"], true);

        // mutool resolves the same string through its own decryption (its paths count
        // from 1), and shows it escaped as a literal.
        std::vector<std::string> show = {"mutool", "show"};
        if (keyLength) show.insert(show.end(), {"-p", password});
        show.insert(show.end(), {path, "trailer/Root/Pages/Kids/1/Annots/6/A/URI"});
        CommandResult r = RunCommand(show);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("(http://example.com/a?b=\\(c\\)\\\\d)"), std::string::npos) << r.out;
        // Strings of an encrypted file never appear in clear.
        const std::string bytes = ReadFile(path);
        EXPECT_EQ(bytes.find("example.com") == std::string::npos, keyLength != 0);
        EXPECT_EQ(bytes.find("other ") == std::string::npos, keyLength != 0);
    }
}

TEST(Annotations, DestinationsByName) {
    struct Case {
        const char* name;
        json local;   // after the page
        json remote;  // after the page number
    };
    const Case cases[] = {
        {"retain", {"/XYZ", "None", "None", "0"}, {"/XYZ", "None", "None", "0"}},
        {"fitpage", {"/Fit"}, {"/Fit"}},
        {"fitwidth", {"/FitH", "0"}, {"/FitH", "2000"}},
        {"fitheight", {"/FitV", "0"}, {"/FitV", "0"}},
        {"fitbbox", {"/FitB"}, {"/FitB"}},
    };
    const std::string path = TestPdfPath("annotations-destinations");
    PdfDocument* d = PdfCreateDocument(path.c_str());
    ASSERT_NE(d, nullptr);
    PdfBeginPage(d, 100, 100);
    for (const Case& c : cases) {
        PdfAddLocalLink(d, 0, 0, 10, 10, 1, c.name);
        PdfAddPdfLink(d, 0, 0, 10, 10, "x.pdf", 1, c.name);
    }
    EXPECT_EQ(d->diagnostics.reports, 0);
    PdfEndPage(d);
    ASSERT_EQ(PdfEndDocument(d), 1);
    ASSERT_TRUE(PdfIsClean(path));
    const json a = Facts(path)[0];
    ASSERT_EQ(a.size(), 10u);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        json local = {"page:1"};
        for (const auto& v : cases[i].local) local.push_back(v);
        json remote = {0};
        for (const auto& v : cases[i].remote) remote.push_back(v);
        EXPECT_EQ(a[2 * i]["dest"], local);
        EXPECT_EQ(a[2 * i + 1]["remote"], remote);
    }
}

TEST(Annotations, BadArgumentsAreReportedAndWritten) {
    const std::string path = TestPdfPath("annotations-bad-arguments");
    PdfDocument* d = PdfCreateDocument(path.c_str());
    ASSERT_NE(d, nullptr);
    // Outside a page: reported, and never written onto the next page.
    PdfAddWebLink(d, 0, 0, 10, 10, "http://outside.example/");
    EXPECT_EQ(d->diagnostics.scopeErrors, 1);
    PdfBeginPage(d, 100, 100);
    struct Step {
        const char* what;
        void (*add)(PdfDocument*);
    };
    const Step steps[] = {
        {"page 0", [](PdfDocument* x) { PdfAddLocalLink(x, 0, 0, 1, 1, 0, "fitpage"); }},
        {"page -5", [](PdfDocument* x) { PdfAddPdfLink(x, 0, 0, 1, 1, "y.pdf", -5, nullptr); }},
        {"huge page", [](PdfDocument* x) { PdfAddLocalLink(x, 0, 0, 1, 1, INT_MAX, nullptr); }},
        {"unknown icon",
         [](PdfDocument* x) { PdfAddNote(x, 0, 0, 1, 1, "c", nullptr, "Help", 0); }},
        {"unknown destination",
         [](PdfDocument* x) { PdfAddPdfLink(x, 0, 0, 1, 1, "z.pdf", 2, "FitPage"); }},
        {"no file", [](PdfDocument* x) { PdfAddLaunchLink(x, 0, 0, 1, 1, nullptr); }},
        {"empty URL", [](PdfDocument* x) { PdfAddWebLink(x, 0, 0, 1, 1, ""); }},
        {"no URL", [](PdfDocument* x) { PdfAddWebLink(x, 0, 0, 1, 1, nullptr); }},
        {"unknown style", [](PdfDocument* x) { PdfSetBorderStyle(x, "dotted", 1); }},
    };
    for (const Step& step : steps) {
        const int before = d->diagnostics.reports;
        step.add(d);
        EXPECT_EQ(d->diagnostics.reports, before + 1) << step.what;
    }
    PdfEndPage(d);
    ASSERT_EQ(PdfEndDocument(d), 1);
    ASSERT_TRUE(PdfIsClean(path));
    const json a = Facts(path)[0];
    ASSERT_EQ(a.size(), 8u);
    EXPECT_EQ(a[0]["dest"], json({"page:1", "/Fit"}));
    EXPECT_EQ(a[1]["remote"], json({0, "/Fit"}));
    EXPECT_EQ(a[2]["dest"][0], "page:1");
    EXPECT_TRUE(a[3]["name"].is_null());  // names are exact: "Help" is no icon name
    EXPECT_EQ(a[4]["remote"], json({1, "/Fit"}));
    EXPECT_EQ(a[5]["file"], "");
    EXPECT_EQ(a[6]["uri"], "");
    EXPECT_EQ(a[7]["uri"], "");
    for (const auto& x : a) EXPECT_FALSE(x.contains("bs"));
}

// A link to a page that is never begun is reported when the document ends and left
// without a destination; one to a page begun later points at it.
TEST(Annotations, LinksToLaterPages) {
    const std::string path = TestPdfPath("annotations-later-pages");
    PdfDocument* d = PdfCreateDocument(path.c_str());
    ASSERT_NE(d, nullptr);
    PdfBeginPage(d, 100, 100);
    PdfAddLocalLink(d, 0, 0, 10, 10, 9, "fitpage");
    PdfAddLocalLink(d, 0, 20, 10, 30, 2, "fitbbox");
    PdfAddWebLink(d, 0, 40, 10, 50, "http://after.example/");
    PdfEndPage(d);
    PdfBeginPage(d, 100, 100);
    PdfEndPage(d);
    const int before = d->diagnostics.reports;
    ASSERT_EQ(PdfFinishDocument(d), 1);
    EXPECT_GT(d->diagnostics.reports, before);
    PdfDeleteDocument(d);
    EXPECT_TRUE(PdfIsClean(path));
    EXPECT_EQ(PdfPageCount(path), 2);
    const json a = Facts(path)[0];
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0]["subtype"], "/Link");
    EXPECT_FALSE(a[0].contains("dest"));
    EXPECT_EQ(a[1]["dest"], json({"page:2", "/FitB"}));
    EXPECT_EQ(a[2]["uri"], "http://after.example/");
}

TEST(Annotations, NoteIconsNeedMoreThanPdf12) {
    PdfDocument* d = NewBufferDocument();
    ASSERT_NE(d, nullptr);
    PdfSetCompatibility(d, 12);
    PdfBeginPage(d, 100, 100);
    const int before = d->diagnostics.reports;
    PdfAddNote(d, 0, 0, 10, 10, "c", "t", "key", 0);
    EXPECT_EQ(d->diagnostics.reports, before + 1);
    const std::string written = Captured(d, [&] { PdfEndPage(d); });
    EXPECT_NE(written.find("/Name/Key "), std::string::npos) << written;
    PdfEndDocument(d);
}

// Links drawn on the pages of an existing file point at its old page objects under
// the generation each has in the file, not always 0.
TEST(Annotations, LinksToOldPagesKeepTheirGeneration) {
    HandPdf pdf = OnePagePdf();
    pdf.objects[1] = "<</Type /Pages /Kids [3 2 R 6 1 R] /Count 2>>";
    pdf.objects[2] =
        "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources <<>> /Contents 4 0 R>>";
    pdf.objects.push_back(
        "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources <<>> /Contents 4 0 R>>");
    pdf.generations = {0, 0, 2, 0, 0, 1};
    const std::string path = TestPdfPath("annotations-old-generations");
    WriteFile(path, pdf.Build());
    int result = 0;
    PdfDocument* d = PdfOpenUpdate(path.c_str(), &result);
    ASSERT_NE(d, nullptr) << result;
    for (int index : {0, 1}) {
        ASSERT_EQ(PdfBeginImportedPage(d, index), 1);
        PdfAddLocalLink(d, 0, 0, 10, 10, 2, "fitpage");
        PdfAddLocalLink(d, 0, 20, 10, 30, 1, nullptr);
        ASSERT_EQ(PdfEndImportedPage(d, index), 1);
    }
    ASSERT_EQ(PdfEndDocument(d), 1);
    ASSERT_TRUE(PdfIsClean(path));
    const json facts = Facts(path);
    ASSERT_EQ(facts.size(), 2u);
    for (const json& page : facts) {
        ASSERT_EQ(page.size(), 2u);
        EXPECT_EQ(page[0]["dest"], json({"page:2", "/Fit"}));
        EXPECT_EQ(page[1]["dest"], json({"page:1", "/XYZ", "None", "None", "0"}));
    }
}

}  // namespace
}  // namespace tess::test
