// Appending pages to existing PDFs made by this engine, by img2pdf, by qpdf
// (plain, linearized, RC4-encrypted) and edited by pikepdf, judged by those tools:
// the old file stays a byte prefix, the page count is old + new everywhere, the
// update chains to the old section and keeps the file's identity and encryption,
// old pages render as before and new pages keep their own size and rotation.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "engine/document.h"
#include "engine_test_util.h"
#include "support/hand_pdf.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

namespace {

using nlohmann::json;
using tess::test::AddSamplePages;
using tess::test::CommandResult;
using tess::test::HandPdf;
using tess::test::OnePagePdf;
using tess::test::PdfIsClean;
using tess::test::ReadFile;
using tess::test::RunCommand;
using tess::test::SamplePageSize;
using tess::test::ScratchDir;
using tess::test::TestPdfPath;
using tess::test::WriteFile;
namespace fs = std::filesystem;

const std::string kScript = std::string(TESSALINE_SOURCE_DIR) + "/tests/engine/append_fixtures.py";

json Facts(const std::string& path) {
    CommandResult r = RunCommand({"/usr/bin/python3", kScript, "facts", path});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.status == 0 ? json::parse(r.out) : json::object();
}

int PdfinfoPages(const std::string& path) {
    CommandResult r = RunCommand({"pdfinfo", path});
    std::smatch m;
    std::regex pages("Pages: +([0-9]+)");
    return std::regex_search(r.out, m, pages) ? std::stoi(m[1]) : -1;
}

// Each page rendered by mutool at a small resolution, as raw pixmaps.
std::vector<std::string> Renders(const std::string& path, int pages) {
    ScratchDir dir;
    CommandResult r = RunCommand(
        {"mutool", "draw", "-r", "24", "-o", dir / "p%d.pnm", path, "1-" + std::to_string(pages)});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> out;
    for (int i = 1; i <= pages; ++i)
        out.push_back(ReadFile(dir / ("p" + std::to_string(i) + ".pnm")));
    return out;
}

struct PageBox {
    std::string size, media, crop;
    int rot = -1;
};

PageBox Box(const std::string& path, int page) {
    CommandResult r = RunCommand(
        {"pdfinfo", "-box", "-f", std::to_string(page), "-l", std::to_string(page), path});
    PageBox box;
    std::smatch m;
    const std::string prefix = "Page +" + std::to_string(page) + " ";
    if (std::regex_search(r.out, m, std::regex(prefix + "size: +([^\n]*) pts"))) box.size = m[1];
    if (std::regex_search(r.out, m, std::regex(prefix + "MediaBox: +([^\n]*)"))) box.media = m[1];
    if (std::regex_search(r.out, m, std::regex(prefix + "CropBox: +([^\n]*)"))) box.crop = m[1];
    if (std::regex_search(r.out, m, std::regex(prefix + "rot: +([0-9]+)")))
        box.rot = std::stoi(m[1]);
    return box;
}

std::string SizeText(int i) {
    char text[64];
    auto size = SamplePageSize(i);
    std::snprintf(text, sizeof text, "%g x %g", double(size.width), double(size.height));
    return text;
}

// Appends `added` sample pages through the engine; the document's catalog
// options may be set by `configure`.
template <typename F>
bool Append(const std::string& path, int added, F configure) {
    PdfDocument* document = PdfOpenAppend(path.c_str());
    if (!document) return false;
    configure(document);
    if (!AddSamplePages(document, added)) {
        PdfDeleteDocument(document);
        return false;
    }
    return PdfEndDocument(document) == 1;
}
bool Append(const std::string& path, int added) {
    return Append(path, added, [](PdfDocument*) {});
}

// Everything the update must leave or give, for a file that had `oldPages` pages.
void ExpectAppended(const std::string& path, const std::string& before, const json& old, int added,
                    const std::string& name) {
    const int oldPages = old["pages"];
    std::string after = ReadFile(path);
    ASSERT_GT(after.size(), before.size());
    EXPECT_EQ(after.compare(0, before.size(), before), 0) << "the old file is not a prefix";
    CommandResult cmp =
        RunCommand({"cmp", "-n", std::to_string(before.size()), path, path + ".before"});
    EXPECT_EQ(cmp.status, 0) << cmp.out;
    std::string kept = TestPdfPath("append-" + name);
    fs::copy_file(path, kept, fs::copy_options::overwrite_existing);
    EXPECT_TRUE(PdfIsClean(kept));

    json now = Facts(path);
    EXPECT_EQ(now["pages"], oldPages + added);
    EXPECT_EQ(now["count"], oldPages + added);
    EXPECT_EQ(PdfinfoPages(path), oldPages + added);
    EXPECT_EQ(now["prev"], old["startxref"]);
    // The first /ID string is the file's identity; a file without one gets one.
    if (!old["id0"].get<std::string>().empty()) {
        EXPECT_EQ(now["id0"], old["id0"]);
    }
    EXPECT_EQ(now["encrypted"], old["encrypted"]);
    for (const auto& [key, value] : old["info"].items()) {
        if (key == "/ModDate" || key == "/Producer") continue;
        EXPECT_EQ(now["info"].value(key, std::string("(missing)")), value) << key;
    }
    EXPECT_EQ(Renders(path, oldPages), Renders(path + ".before", oldPages));
    for (int i = 0; i < added; ++i) {
        PageBox box = Box(path, oldPages + 1 + i);
        EXPECT_EQ(box.rot, 0) << "page " << oldPages + 1 + i;
        EXPECT_EQ(box.size, SizeText(i)) << "page " << oldPages + 1 + i;
        EXPECT_EQ(box.crop, box.media) << "page " << oldPages + 1 + i;
    }
}

class AppendFixtures : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<ScratchDir>();
        CommandResult r = RunCommand({"/usr/bin/python3", kScript, "make", folder_->path()});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    static void TearDownTestSuite() { folder_.reset(); }

    // A copy of fixture `name` to append to, with the original beside it.
    static std::string Copy(const ScratchDir& dir, const std::string& name) {
        std::string path = dir / name;
        fs::copy_file(*folder_ / name, path);
        fs::copy_file(*folder_ / name, path + ".before");
        return path;
    }

    static std::unique_ptr<ScratchDir> folder_;
};

std::unique_ptr<ScratchDir> AppendFixtures::folder_;

TEST_F(AppendFixtures, FilesOfOtherProgramsTakeNewPages) {
    for (const char* name : {"img2pdf.pdf", "qpdf14.pdf", "linearized.pdf", "rc4-128.pdf",
                             "rc4-40.pdf", "edited.pdf"}) {
        SCOPED_TRACE(name);
        ScratchDir dir;
        std::string path = Copy(dir, name);
        std::string before = ReadFile(path);
        json old = Facts(path);
        ASSERT_TRUE(Append(path, 3));
        ExpectAppended(path, before, old, 3, fs::path(name).stem());
    }
}

TEST_F(AppendFixtures, EncryptedFilesWithTwoPasswordsAreRefusedUntouched) {
    ScratchDir dir;
    std::string path = Copy(dir, "two-passwords.pdf");
    std::string before = ReadFile(path);
    EXPECT_EQ(PdfOpenAppend(path.c_str()), nullptr);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(PdfIsEncryptedFile(path.c_str()), 1);
}

TEST(Append, OwnFilesTakePagesAgainAndAgain) {
    ScratchDir dir;
    std::string path = dir / "own.pdf";
    PdfDocument* document = PdfCreateDocument(path.c_str());
    ASSERT_NE(document, nullptr);
    PdfSetInfo(document, "Title", "Own (first) file");
    ASSERT_TRUE(AddSamplePages(document, 2));
    ASSERT_EQ(PdfEndDocument(document), 1);
    // 1 page, then 12 (more than one Pages node holds).
    int step = 0;
    for (int added : {1, 12}) {
        fs::copy_file(path, path + ".before", fs::copy_options::overwrite_existing);
        std::string before = ReadFile(path);
        json old = Facts(path);
        ASSERT_TRUE(Append(path, added));
        ExpectAppended(path, before, old, added, "own-" + std::to_string(++step));
    }
    EXPECT_EQ(Facts(path)["info"]["/Title"], "Own (first) file");
}

// Trees and catalogs other writers make: a blank page without /Contents, an
// indirect /Kids array, a catalog and Pages root of generation 1, an Info title
// with nested parentheses, an /OpenAction dictionary to be replaced.
TEST(Append, HandMadeFilesKeepEveryPageAndTheirGenerations) {
    ScratchDir dir;
    HandPdf pdf;
    pdf.objects = {
        "<</Type /Catalog /Pages 2 1 R /OpenAction <</S /GoTo /D [3 0 R /Fit]>> "
        "/PageLayout /SinglePage>>",
        "<</Type /Pages /Kids 6 0 R /Count 2>>",
        "<</Type /Page /Parent 2 1 R /MediaBox [0 0 200 100] /Resources <<>>>>",
        "<</Type /Page /Parent 2 1 R /MediaBox [0 0 100 200] /Resources <<>> /Contents 5 0 R>>",
        "<</Length 25>>\nstream\n0 0 1 rg 10 10 50 50 re f\nendstream",
        "[3 0 R 4 0 R]",
        "<</Title (a (b)) /Author <FEFF00C400F6> /Custom (kept) /Count 3>>",
    };
    pdf.generations = {1, 1};
    pdf.trailer = "/Root 1 1 R /Info 7 0 R";
    std::string path = dir / "hand.pdf";
    WriteFile(path, pdf.Build());
    fs::copy_file(path, path + ".before");
    std::string before = ReadFile(path);
    json old = Facts(path);
    ASSERT_EQ(old["pages"], 2);
    ASSERT_TRUE(Append(path, 2, [](PdfDocument* d) {
        d->catalog.openAction = 2;
        d->catalog.openPage = 3;
        d->catalog.pageMode = 2;
        d->catalog.viewerPreferences = 0x8000;
    }));
    ExpectAppended(path, before, old, 2, "hand");
    json objects = tess::test::QpdfObjects(path);
    const json& catalog = objects["obj:1 1 R"]["value"];
    EXPECT_EQ(catalog["/PageLayout"], "/SinglePage");
    EXPECT_EQ(catalog["/PageMode"], "/UseOutlines");
    EXPECT_EQ(catalog["/ViewerPreferences"]["/FitWindow"], true);
    ASSERT_TRUE(catalog["/OpenAction"].is_array()) << catalog.dump();
    EXPECT_EQ(catalog["/OpenAction"][1], "/FitH");
    // Page 3 is the first new one.
    json facts = Facts(path);
    const json& pages = objects["obj:2 1 R"]["value"];
    EXPECT_EQ(pages["/Count"], 4);
    EXPECT_TRUE(pages["/Kids"].is_array()) << pages.dump();
    EXPECT_EQ(facts["info"]["/Title"], "a (b)");
    EXPECT_EQ(facts["info"]["/Author"], "\u00c4\u00f6");
    EXPECT_EQ(facts["info"]["/Custom"], "kept");
    EXPECT_EQ(facts["info"]["/Count"], "3");
}

// The old information as the update writes it again: values in objects of their
// own are read there, a UTF-16 date keeps its bytes, and a title set over an old
// one is the only /Title of the dictionary. Both incremental ends write it.
TEST(Append, OldInformationIsKeptAndEachKeyWrittenOnce) {
    struct Case {
        const char* name;
        std::vector<std::string> info;  // the Info object and the objects after it
        std::map<std::string, std::string> expected;
    };
    const Case cases[] = {
        {"indirect",
         {"<</Title 6 0 R /Producer 7 0 R /CreationDate 8 0 R /Author (kept)>>", "(Old title)",
          "(Old producer)", "(D:20200102030405Z)"},
         {{"/Title", "New title"},
          {"/Producer", "Old producer"},
          {"/CreationDate", "D:20200102030405Z"},
          {"/Author", "kept"}}},
        {"utf-16 date",
         {"<</Title (Old) /CreationDate "
          "<FEFF0044003A00320030003200300030003100300032003000330030003400300035005A>>>"},
         {{"/Title", "New title"}, {"/CreationDate", "D:20200102030405Z"}}},
    };
    for (const Case& c : cases) {
        for (const bool update : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (update ? " update" : " append"));
            HandPdf pdf = OnePagePdf();
            pdf.objects.resize(4);
            pdf.objects.insert(pdf.objects.end(), c.info.begin(), c.info.end());
            pdf.trailer = "/Root 1 0 R /Info 5 0 R";
            ScratchDir dir;
            const std::string path = dir / "info.pdf";
            WriteFile(path, pdf.Build());
            PdfDocument* document = nullptr;
            int result = 0;
            document = update ? PdfOpenUpdate(path.c_str(), &result) : PdfOpenAppend(path.c_str());
            ASSERT_NE(document, nullptr);
            PdfSetInfo(document, "Title", "New title");
            if (!update) {
                ASSERT_TRUE(AddSamplePages(document, 1));
            }
            ASSERT_EQ(PdfEndDocument(document), 1);
            const std::string kept =
                TestPdfPath(std::string("append-info-") + (update ? "update-" : "") +
                            std::to_string(&c - cases));
            fs::copy_file(path, kept, fs::copy_options::overwrite_existing);
            EXPECT_TRUE(PdfIsClean(kept));
            const json info = Facts(path)["info"];
            for (const auto& [key, value] : c.expected)
                EXPECT_EQ(info.value(key, std::string("(missing)")), value) << key;
            // The newest Info object holds one /Title.
            const std::string bytes = ReadFile(path);
            const std::string last = bytes.substr(bytes.rfind("5 0 obj"));
            const std::string dict = last.substr(0, last.find("endobj"));
            EXPECT_EQ(dict.find("/Title"), dict.rfind("/Title")) << dict;
        }
    }
}

// A failed append leaves the file exactly as it was: a write error, and offsets
// that no longer fit the table's ten digits.
TEST(Append, FailuresCutTheFileBack) {
    ScratchDir dir;
    const std::string bytes = OnePagePdf().Build();
    auto failWrite = [](PdfDocument*, const void*, size_t) -> int64_t { return 0; };
    for (int failure = 0; failure < 3; ++failure) {
        SCOPED_TRACE(failure);
        std::string path = dir / "a.pdf";
        WriteFile(path, bytes);
        PdfDocument* document = PdfOpenAppend(path.c_str());
        ASSERT_NE(document, nullptr);
        ASSERT_TRUE(AddSamplePages(document, 1));  // flushed into the file
        ASSERT_GT(tess::platform::RegularFileSize(path), static_cast<int64_t>(bytes.size()));
        if (failure == 0) {
            document->writeProc = failWrite;
            EXPECT_EQ(PdfEndDocument(document), 0);
        } else if (failure == 1) {
            document->output.flushed += 10000000000LL;
            EXPECT_EQ(PdfEndDocument(document), 0);
        } else {
            PdfDeleteDocument(document);  // never ended
        }
        EXPECT_EQ(ReadFile(path), bytes);
    }
}

// Under a root that rotates and crops its kids, new pages say rotation 0 and
// have a crop box of their own; numbers given but never written become null.
TEST(Append, NewPagesDoNotInheritTheRootsRotationOrCrop) {
    ScratchDir dir;
    HandPdf pdf = OnePagePdf();
    pdf.objects[1] = "<</Type /Pages /Kids [3 0 R] /Count 1 /Rotate 270 /CropBox [0 0 50 50]>>";
    std::string path = dir / "a.pdf";
    WriteFile(path, pdf.Build());
    PdfDocument* document = PdfOpenAppend(path.c_str());
    ASSERT_NE(document, nullptr);
    PdfAllocObjectNumber(document);  // reserved, never written
    ASSERT_TRUE(AddSamplePages(document, 1));
    ASSERT_EQ(PdfEndDocument(document), 1);
    std::string kept = TestPdfPath("append-rotated-root");
    fs::copy_file(path, kept, fs::copy_options::overwrite_existing);
    EXPECT_TRUE(PdfIsClean(kept));
    EXPECT_EQ(Box(path, 1).rot, 270);
    PageBox added = Box(path, 2);
    EXPECT_EQ(added.rot, 0);
    EXPECT_EQ(added.crop, added.media);
    std::string after = ReadFile(path);
    EXPECT_NE(after.find("6 0 obj null endobj"), std::string::npos);
    // Every cross-reference entry of the update is 20 bytes ending CR LF.
    std::string section = after.substr(after.rfind("\r\nxref\r\n"));
    std::regex entry("[0-9]{10} [0-9]{5} [nf]\r\n");
    size_t entries = std::distance(std::sregex_iterator(section.begin(), section.end(), entry),
                                   std::sregex_iterator());
    EXPECT_GE(entries, 5u);
}

}  // namespace
