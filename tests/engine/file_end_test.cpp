#include <gtest/gtest.h>

#include <regex>

#include "engine_test_util.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

namespace {

using nlohmann::json;
using tess::test::Deref;
using tess::test::PdfIsClean;
using tess::test::ReadFile;
using tess::test::RunCommand;
using tess::test::TestPdfPath;

std::string Tail(const std::string& file, const std::string& from) {
    return file.substr(file.rfind(from));
}

TEST(FileEnd, CrossReferenceEntriesAreTwentyBytesEndingInCrLf) {
    std::string path = TestPdfPath("engine_xref");
    PdfDocument* document = PdfCreateDocument(path.c_str());
    ASSERT_TRUE(tess::test::AddSamplePages(document, 4));
    ASSERT_EQ(PdfEndDocument(document), 1);
    ASSERT_TRUE(PdfIsClean(path));
    std::string file = ReadFile(path);
    size_t xref = file.rfind("\rxref\r\n") + 1;
    ASSERT_NE(xref, 0u);
    EXPECT_EQ(file[xref - 1], '\r');
    size_t entries = file.find("\r\n", xref + 6) + 2;
    size_t trailer = file.find("trailer", entries);
    ASSERT_EQ((trailer - entries) % 20, 0u);
    std::regex entry("[0-9]{10} [0-9]{5} [fn]\r\n");
    for (size_t at = entries; at < trailer; at += 20) {
        std::string e = file.substr(at, 20);
        EXPECT_TRUE(std::regex_match(e, entry)) << e;
        if (at > entries) {
            // Each offset points at its object.
            long offset = std::stol(e.substr(0, 10));
            std::string head = std::to_string((at - entries) / 20) + " 0 obj ";
            EXPECT_EQ(file.substr(static_cast<size_t>(offset), head.size()), head);
        }
    }
    std::string startxref = Tail(file, "startxref");
    EXPECT_EQ(startxref, "startxref\r\n" + std::to_string(xref) + "\r\n%%EOF\r\n");
}

// Two files written alike in one run still get their own identifier; the two strings
// of a new file's /ID are equal. An encrypted file's identifier is made when security
// is switched on (its keys depend on it), and must differ just the same.
TEST(FileEnd, IdentifiersDifferBetweenIdenticalFiles) {
    for (bool encrypted : {false, true}) {
        SCOPED_TRACE(encrypted ? "encrypted" : "plain");
        std::string ids[2];
        for (int i = 0; i < 2; ++i) {
            std::string path = TestPdfPath(
                std::string(encrypted ? "engine_encrypted_id_" : "engine_id_") + std::to_string(i));
            PdfDocument* document = PdfNewDocument();
            if (encrypted) {
                ASSERT_EQ(PdfSetSecurity(document, 1, 0, 16, "owner", ""), 1);
            }
            ASSERT_EQ(PdfOpenOutputFile(document, path.c_str()), 1);
            ASSERT_TRUE(tess::test::AddSamplePages(document, 1));
            ASSERT_EQ(PdfEndDocument(document), 1);
            ASSERT_TRUE(PdfIsClean(path));
            json objects = tess::test::QpdfObjects(path);
            const json& id = objects.at("trailer").at("value").at("/ID");
            ASSERT_EQ(id.size(), 2u);
            EXPECT_EQ(id[0], id[1]);
            ids[i] = id[0].get<std::string>();
        }
        EXPECT_NE(ids[0], ids[1]);
    }
}

// mutool refuses to draw any file without pages, so this file is judged by qpdf and
// by mutool's parser, and kept out of build/test-pdfs.
TEST(FileEnd, DocumentWithoutPagesIsValid) {
    tess::test::ScratchDir dir;
    std::string path = dir / "no_pages.pdf";
    PdfDocument* document = PdfCreateDocument(path.c_str());
    document->catalog.openPage = 3;
    document->catalog.openAction = 1;
    ASSERT_EQ(PdfEndDocument(document), 1);
    auto check = RunCommand({"qpdf", "--check", path});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_EQ(check.out.find("WARNING"), std::string::npos) << check.out;
    EXPECT_EQ(tess::test::PdfPageCount(path), 0);
    auto parsed = RunCommand({"mutool", "show", path, "trailer/Root/Pages"});
    EXPECT_EQ(parsed.status, 0);
    EXPECT_EQ(parsed.err.find("error"), std::string::npos) << parsed.err;
    json objects = tess::test::QpdfObjects(path);
    const json& catalog = Deref(objects, objects.at("trailer").at("value").at("/Root"));
    EXPECT_FALSE(catalog.contains("/OpenAction"));
    const json& pages = Deref(objects, catalog.at("/Pages"));
    EXPECT_EQ(pages.at("/Count"), 0);
    EXPECT_TRUE(pages.at("/Kids").empty());
}

TEST(FileEnd, CatalogOptions) {
    const struct {
        int pageMode, openAction, openPage, viewer;
        std::vector<std::string> present, absent;
    } kCases[] = {
        {0, 0, 1, 0, {}, {"/OpenAction", "/PageMode", "/ViewerPreferences"}},
        {0, 0, 5, 0, {"/OpenAction[10 0 R /Fit] "}, {"/PageMode"}},  // page 3 of 3
        {1, 1, 1, 0, {"/PageMode /UseNone ", "/OpenAction[1 0 R /Fit] "}, {}},
        {2,
         2,
         2,
         0x1000,
         {"/PageMode /UseOutlines ", "/OpenAction[6 0 R /FitH] ",
          "/ViewerPreferences <</HideToolbar true >> "},
         {}},
        {3,
         3,
         1,
         0x20000 | 0x8000,
         {"/PageMode /UseThumbs ", "/OpenAction[1 0 R /FitV 0] ",
          "<</FitWindow true /DisplayDocTitle true >> "},
         {}},
        {4,
         4,
         1,
         0x40,
         {"/PageMode /FullScreen ", "/FitB] ", "/ViewerPreferences <</DisplayDocTitle true >> "},
         {}},
        {9, 9, 2, 0, {"/OpenAction[6 0 R /Fit] "}, {"/PageMode"}},
    };
    int i = 0;
    for (const auto& c : kCases) {
        std::string path = TestPdfPath("engine_catalog_" + std::to_string(i++));
        PdfDocument* document = PdfCreateDocument(path.c_str());
        ASSERT_TRUE(tess::test::AddSamplePages(document, 3));
        document->catalog.pageMode = c.pageMode;
        document->catalog.openAction = c.openAction;
        document->catalog.openPage = c.openPage;
        document->catalog.viewerPreferences = c.viewer;
        ASSERT_EQ(PdfEndDocument(document), 1);
        ASSERT_TRUE(PdfIsClean(path));
        std::string file = ReadFile(path);
        std::string catalog = file.substr(file.find("/Type /Catalog"));
        catalog = catalog.substr(0, catalog.find("endobj"));
        for (const auto& p : c.present)
            EXPECT_NE(catalog.find(p), std::string::npos) << p << " in " << catalog;
        for (const auto& a : c.absent)
            EXPECT_EQ(catalog.find(a), std::string::npos) << a << " in " << catalog;
    }
}

// A number given but never written becomes a null object, so the table has no holes.
TEST(FileEnd, UnwrittenObjectsBecomeNull) {
    std::string path = TestPdfPath("engine_unwritten_object");
    PdfDocument* document = PdfCreateDocument(path.c_str());
    ASSERT_TRUE(tess::test::AddSamplePages(document, 1));
    int32_t given = PdfAllocObjectNumber(document);
    ASSERT_EQ(PdfEndDocument(document), 1);
    ASSERT_TRUE(PdfIsClean(path));
    std::string file = ReadFile(path);
    EXPECT_NE(file.find(std::to_string(given) + " 0 obj null endobj "), std::string::npos);
}

}  // namespace
