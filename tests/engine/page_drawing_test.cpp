// Drawing on the pages of existing files (update mode), judged by qpdf, mutool and
// poppler: the old file stays a byte prefix, every page drawn on keeps its old
// content under the new drawing, its /Contents, /Annots and resources are edited as
// a viewer needs them, and the update's cross-reference section points at the new
// copies of the rewritten objects.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/document.h"
#include "engine/pdf_images.h"
#include "engine_test_util.h"
#include "fonts/font_layer.h"
#include "support/hand_pdf.h"
#include "support/page_render.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

namespace {

using nlohmann::json;
using tess::test::AddSamplePages;
using tess::test::CommandResult;
using tess::test::Deref;
using tess::test::HandPdf;
using tess::test::OnePagePdf;
using tess::test::PdfIsClean;
using tess::test::QpdfObjects;
using tess::test::QpdfStreamData;
using tess::test::ReadFile;
using tess::test::RenderedPage;
using tess::test::RenderPageAt72;
using tess::test::RunCommand;
using tess::test::ScratchDir;
using tess::test::TestPdfPath;
using tess::test::WriteFile;
namespace fs = std::filesystem;

const std::string kScript = std::string(TESSALINE_SOURCE_DIR) + "/tests/engine/append_fixtures.py";

// A thick green bar near the page box's lower-left corner and a text over it.
void Draw(PdfDocument* document, const char* text) {
    float box[4];
    int rotate = 0;
    ASSERT_EQ(PdfGetImportedPageBox(document, box, &rotate), 1);
    PdfSetColor(document, "stroke", "rgb", 0, 1, 0, 0);
    PdfSetLineWidth(document, 8);
    PdfMoveTo(document, box[0] + 2, box[1] + 6);
    PdfLineTo(document, box[0] + 22, box[1] + 6);
    PdfStroke(document);
    const int font = PdfFindFont(document, "Helvetica", "host", 0);
    ASSERT_GE(font, 0);
    PdfSetFont(document, font, 5);
    PdfSetTextPos(document, box[0] + 2, box[1] + 12);
    PdfShow(document, text);
}

// Draws `text` on the first `pages` pages of the file (every page when -1), with a
// link to `link` in the corner when given; 1 when the update was written.
int DrawOnPages(const std::string& path, const char* text, int pages = -1,
                const char* link = nullptr) {
    int result = 0;
    PdfDocument* document = PdfOpenUpdate(path.c_str(), &result);
    if (!document) return result == 1 ? 0 : result;
    if (pages < 0) pages = PdfExistingPageCount(document);
    for (int i = 0; i < pages; ++i) {
        EXPECT_EQ(PdfBeginImportedPage(document, i), 1);
        Draw(document, text);
        if (link) PdfAddWebLink(document, 0, 0, 10, 10, link);
        EXPECT_EQ(PdfEndImportedPage(document, i), 1);
    }
    return PdfEndDocument(document);
}

int DrawOnEveryPage(const std::string& path, const char* text) {
    return DrawOnPages(path, text);
}

int CountOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

std::string PageText(const std::string& path) {
    CommandResult r = RunCommand({"pdftotext", "-layout", path, "-"});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

// Everything outside the drawing's corner (40 x 25 points at the lower left) looks
// as before; inside, the drawing shows.
void ExpectOldContentKept(const std::string& before, const std::string& after, int page) {
    const RenderedPage a = RenderPageAt72(before, page), b = RenderPageAt72(after, page);
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    ASSERT_EQ(a.rgb.size(), b.rgb.size());
    int changedInside = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const bool inside = x < 40 && y >= a.height - 25;
            if (inside)
                changedInside += !a.SameAt(b, x, y);
            else
                ASSERT_TRUE(a.SameAt(b, x, y)) << "page " << page << " at " << x << "," << y;
        }
    EXPECT_GT(changedInside, 50) << "page " << page;
}

void ExpectPrefixAndClean(const std::string& path, const std::string& before,
                          const std::string& name) {
    const std::string after = ReadFile(path);
    ASSERT_GT(after.size(), before.size());
    EXPECT_EQ(after.compare(0, before.size(), before), 0) << "the old file is not a prefix";
    const std::string kept = TestPdfPath("update-" + name);
    fs::copy_file(path, kept, fs::copy_options::overwrite_existing);
    EXPECT_TRUE(PdfIsClean(kept));
}

TEST(PageDrawing, OwnFilesKeepTheirContentUnderTheDrawingTwice) {
    ScratchDir dir;
    const std::string path = dir / "own.pdf";
    PdfDocument* document = PdfCreateDocument(path.c_str());
    ASSERT_TRUE(AddSamplePages(document, 3));
    ASSERT_EQ(PdfEndDocument(document), 1);
    const std::string original = dir / "original.pdf";
    fs::copy_file(path, original);

    for (const char* text : {"FIRST", "SECOND"}) {
        const std::string before = ReadFile(path);
        ASSERT_EQ(DrawOnEveryPage(path, text), 1);
        ExpectPrefixAndClean(path, before, std::string("own-") + text);
    }
    // The second run kept the first run's drawing.
    const std::string text = PageText(path);
    for (const char* word : {"FIRST", "SECOND"})
        EXPECT_NE(text.find(word), std::string::npos) << word;
    for (int page = 1; page <= 3; ++page) ExpectOldContentKept(original, path, page);
}

TEST(PageDrawing, FilesOfOtherProgramsAreDrawnOn) {
    ScratchDir fixtures;
    CommandResult made = RunCommand({"/usr/bin/python3", kScript, "make", fixtures.path()});
    ASSERT_EQ(made.status, 0) << made.err;
    for (const char* name : {"img2pdf.pdf", "qpdf14.pdf", "linearized.pdf", "rc4-128.pdf",
                             "rc4-40.pdf", "edited.pdf"}) {
        SCOPED_TRACE(name);
        ScratchDir dir;
        const std::string path = dir / name;
        fs::copy_file(fixtures / name, path);
        const std::string before = ReadFile(path);
        ASSERT_EQ(DrawOnEveryPage(path, "MARK"), 1);
        ExpectPrefixAndClean(path, before, fs::path(name).stem());
        EXPECT_NE(PageText(path).find("MARK"), std::string::npos);
        // The update names the encryption of an encrypted file, and no other.
        const std::string after = ReadFile(path);
        const std::string trailer = after.substr(after.rfind("trailer"));
        EXPECT_EQ(trailer.find("/Encrypt") != std::string::npos,
                  std::string(name).rfind("rc4", 0) == 0);
    }
}

// A hand-made file whose page forms the engine must edit.
struct Edited {
    json objects;
    std::string path;
};

Edited DrawOnHandFile(const HandPdf& pdf, const std::string& name, int pages, bool link = false) {
    Edited e;
    e.path = TestPdfPath("update-" + name);
    WriteFile(e.path, pdf.Build());
    EXPECT_EQ(DrawOnPages(e.path, "HAND", pages, link ? "https://example.org/(a)" : nullptr), 1);
    EXPECT_TRUE(PdfIsClean(e.path));
    e.objects = QpdfObjects(e.path);
    return e;
}

// The /Contents array of page object `page` as references.
std::vector<std::string> Contents(const json& objects, int page) {
    std::vector<std::string> out;
    for (const auto& r : Deref(objects, std::to_string(page) + " 0 R")["/Contents"])
        out.push_back(r.get<std::string>());
    return out;
}

TEST(PageDrawing, ContentsBecomeQOldContentQAndTheDrawing) {
    HandPdf single = OnePagePdf();
    Edited e = DrawOnHandFile(single, "single-contents", 1);
    std::vector<std::string> c = Contents(e.objects, 3);
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[1], "4 0 R");
    const int q = std::stoi(c[0]), Q = std::stoi(c[2]), drawing = std::stoi(c[3]);
    EXPECT_EQ(QpdfStreamData(e.path, q), "q ");
    EXPECT_EQ(QpdfStreamData(e.path, Q), "Q ");
    EXPECT_NE(QpdfStreamData(e.path, drawing).find("(HAND)Tj"), std::string::npos);

    // An array object is put in place; a page without /Contents gains them.
    HandPdf array = OnePagePdf();
    array.objects[2] =
        "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources <<>> /Contents 6 0 R>>";
    array.objects.push_back("[4 0 R 4 0 R]");
    c = Contents(DrawOnHandFile(array, "array-contents", 1).objects, 3);
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[1], "4 0 R");
    EXPECT_EQ(c[2], "4 0 R");
}

TEST(PageDrawing, ResourcesAreMergedWhereverTheyLive) {
    // Two pages share one resource object whose /Font is itself an object holding /F0;
    // the new font takes the name above it, once, in the shared dictionary.
    HandPdf pdf = OnePagePdf();
    pdf.objects[1] = "<</Type /Pages /Kids [3 0 R 7 0 R] /Count 2>>";
    pdf.objects[2] =
        "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources 6 0 R /Contents 4 0 R>>";
    pdf.objects.push_back("<</Font 8 0 R /ProcSet [/PDF] /Comment (a >> in a string)>>");
    pdf.objects.push_back(
        "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources 6 0 R /Contents 4 0 R>>");
    pdf.objects.push_back("<</F0 <</Type /Font /Subtype /Type1 /BaseFont /Courier>> >>");
    Edited e = DrawOnHandFile(pdf, "shared-resources", 2, true);
    const json& fonts = Deref(e.objects, "8 0 R");
    EXPECT_TRUE(fonts.contains("/F0"));
    EXPECT_TRUE(fonts.contains("/F1")) << fonts.dump();
    EXPECT_EQ(fonts.size(), 2u);
    const json& resources = Deref(e.objects, "6 0 R");
    EXPECT_EQ(resources["/Comment"], "u:a >> in a string");
    EXPECT_EQ(resources["/ProcSet"], json::parse(R"(["/PDF", "/Text"])"));
    // Each page gained its link.
    for (const char* page : {"3 0 R", "7 0 R"})
        EXPECT_EQ(Deref(e.objects, page)["/Annots"].size(), 1u);
    // One cross-reference entry per rewritten object in the update.
    const std::string bytes = ReadFile(e.path);
    const std::string update = bytes.substr(bytes.rfind("\nxref\r\n"));
    for (const char* entry : {"\n3 1\r\n", "\n6 1\r\n", "\n7 1\r\n", "\n8 1\r\n"})
        EXPECT_EQ(CountOf(update, entry), 1) << entry;
}

TEST(PageDrawing, ColourSpacesAndImagesJoinIndirectDictionaries) {
    // The page's /ColorSpace and /XObject dictionaries are objects of their own that
    // already use /CS0 and /I0: the new ones are named above them.
    ScratchDir dir;
    const std::string png = dir / "dot.png";
    ASSERT_EQ(RunCommand({"gm", "convert", "-size", "4x4", "xc:#00ff00", png}).status, 0);
    HandPdf pdf = OnePagePdf();
    pdf.objects[2] =
        "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R "
        "/Resources <</ColorSpace 6 0 R /XObject 7 0 R>> >>";
    pdf.objects.push_back("<</CS0 /DeviceGray>>");
    pdf.objects.push_back("<</I0 8 0 R>>");
    pdf.objects.push_back(
        "<</Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
        "/BitsPerComponent 8 /Length 1>>\nstream\n\x80\nendstream");
    const std::string path = TestPdfPath("update-colour-spaces");
    WriteFile(path, pdf.Build());
    int result = 0;
    PdfDocument* document = PdfOpenUpdate(path.c_str(), &result);
    ASSERT_NE(document, nullptr);
    const int image = PdfOpenImageFile(document, kPdfImagePng, png.c_str());
    ASSERT_GE(image, 0);
    ASSERT_EQ(PdfBeginImportedPage(document, 0), 1);
    const int spot = PdfAddColorSpace(document, kPdfSpaceSeparation, "Spot");
    ASSERT_GE(spot, 0);
    PdfSetColor(document, "fill", "spot", static_cast<float>(spot), 0.5f, 0, 0);
    PdfPlaceImage(document, image, 10, 10, 5);
    ASSERT_EQ(PdfEndImportedPage(document, 0), 1);
    PdfCloseImage(document, image);
    ASSERT_EQ(PdfEndDocument(document), 1);
    EXPECT_TRUE(PdfIsClean(path));
    const json objects = QpdfObjects(path);
    EXPECT_TRUE(Deref(objects, "6 0 R").contains("/CS0"));
    EXPECT_TRUE(Deref(objects, "6 0 R").contains("/CS1")) << Deref(objects, "6 0 R").dump();
    EXPECT_TRUE(Deref(objects, "7 0 R").contains("/I0"));
    EXPECT_TRUE(Deref(objects, "7 0 R").contains("/I1")) << Deref(objects, "7 0 R").dump();
}

// `pdf` written to `path` encrypted with RC4 (128 bits, empty user password).
::testing::AssertionResult WriteEncrypted(const HandPdf& pdf, const std::string& path) {
    ScratchDir dir;
    WriteFile(dir / "plain.pdf", pdf.Build());
    CommandResult made =
        RunCommand({"qpdf", "--allow-weak-crypto", "--object-streams=disable", "--encrypt", "",
                    "owner", "128", "--use-aes=n", "--", dir / "plain.pdf", path});
    if (made.status != 0) return ::testing::AssertionFailure() << made.err;
    return ::testing::AssertionSuccess();
}

// The first page object of a file as qpdf gives its objects.
const json& FirstPage(const json& objects) {
    const json& root = Deref(objects, objects["trailer"]["value"]["/Root"]);
    return Deref(objects, Deref(objects, root["/Pages"])["/Kids"][0]);
}

TEST(PageDrawing, InheritedResourcesKeepTheirStringsInAnEncryptedFile) {
    // The page takes its resources from its Pages node, directly or through a
    // reference. Written into the page, a direct value's strings must be encrypted
    // with the page's key, not the node's; a reference stays a reference.
    for (const bool direct : {true, false}) {
        SCOPED_TRACE(direct ? "direct" : "reference");
        const std::string resources = "<</ProcSet [/PDF] /Comment (Secret \\(x\\) <>)>>";
        HandPdf pdf = OnePagePdf();
        pdf.objects[1] = "<</Type /Pages /Kids [3 0 R] /Count 1 /Resources " +
                         std::string(direct ? resources : "6 0 R") + ">>";
        pdf.objects[2] = "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R>>";
        if (!direct) pdf.objects.push_back(resources);
        const std::string path =
            TestPdfPath(direct ? "update-rc4-inherited-direct" : "update-rc4-inherited-reference");
        ASSERT_TRUE(WriteEncrypted(pdf, path));
        ASSERT_EQ(DrawOnPages(path, "KEY"), 1);
        EXPECT_TRUE(PdfIsClean(path));
        const json objects = QpdfObjects(path);
        const json& page = FirstPage(objects);
        const json& merged = page["/Resources"].is_string() ? Deref(objects, page["/Resources"])
                                                            : page["/Resources"];
        EXPECT_EQ(page["/Resources"].is_string(), !direct) << page.dump();
        EXPECT_EQ(merged["/Comment"], "u:Secret (x) <>") << merged.dump();
        EXPECT_TRUE(merged.contains("/Font")) << merged.dump();
        EXPECT_NE(PageText(path).find("KEY"), std::string::npos);
    }
}

TEST(PageDrawing, AnInlinedAnnotationArrayKeepsItsStringsInAnEncryptedFile) {
    // The page's /Annots is an array object holding a link dictionary directly. Put
    // into the page beside the new link, the old link's strings must be encrypted
    // with the page's key, not the array object's.
    HandPdf pdf = OnePagePdf();
    pdf.objects[2] =
        "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources <<>> /Contents 4 0 R "
        "/Annots 6 0 R>>";
    pdf.objects.push_back(
        "[<</Type /Annot /Subtype /Link /Rect [50 50 90 90] /Border [0 0 0] "
        "/A <</S /URI /URI (https://old.example/\\(1\\))>> >>]");
    const std::string path = TestPdfPath("update-rc4-inlined-annots");
    ASSERT_TRUE(WriteEncrypted(pdf, path));
    ASSERT_EQ(DrawOnPages(path, "LINK", -1, "https://new.example/"), 1);
    EXPECT_TRUE(PdfIsClean(path));
    const json objects = QpdfObjects(path);
    const json& page = FirstPage(objects);
    const json& annots = page["/Annots"];
    ASSERT_TRUE(annots.is_array()) << page.dump();
    ASSERT_EQ(annots.size(), 2u);
    ASSERT_TRUE(annots[0].is_object()) << annots.dump();
    EXPECT_EQ(annots[0]["/A"]["/URI"], "u:https://old.example/(1)");
    EXPECT_EQ(Deref(objects, annots[1])["/A"]["/URI"], "u:https://new.example/");
}

TEST(PageDrawing, BoxesAndRotationGivenAsObjectsAreRead) {
    // /Rotate and the boxes may be objects of their own, on the page or on the node
    // it inherits from.
    struct Case {
        const char* node;
        const char* page;
    } cases[] = {
        {"", " /Rotate 6 0 R /MediaBox 7 0 R"},
        {" /Rotate 6 0 R /MediaBox 7 0 R", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        HandPdf pdf = OnePagePdf();
        pdf.objects[1] = std::string("<</Type /Pages /Kids [3 0 R] /Count 1") + c.node + ">>";
        pdf.objects[2] =
            std::string("<</Type /Page /Parent 2 0 R /Resources <<>> /Contents 4 0 R") + c.page +
            ">>";
        pdf.objects.push_back("270");
        pdf.objects.push_back("[0 0 300 200]");
        ScratchDir dir;
        const std::string path = dir / "indirect.pdf";
        WriteFile(path, pdf.Build());
        int result = 0;
        PdfDocument* document = PdfOpenUpdate(path.c_str(), &result);
        ASSERT_NE(document, nullptr) << result;
        ASSERT_EQ(PdfBeginImportedPage(document, 0), 1);
        float box[4];
        int rotate = -1;
        ASSERT_EQ(PdfGetImportedPageBox(document, box, &rotate), 1);
        EXPECT_EQ(std::vector<float>(box, box + 4), (std::vector<float>{0, 0, 300, 200}));
        EXPECT_EQ(rotate, 270);
        Draw(document, "TURNED");
        ASSERT_EQ(PdfEndImportedPage(document, 0), 1);
        ASSERT_EQ(PdfEndDocument(document), 1);
        EXPECT_TRUE(PdfIsClean(path));
    }
}

TEST(PageDrawing, TwoDrawingsOnOnePageInOneUpdateKeepEachOther) {
    // The page inherits its box, crop and rotation, refers to its contents through
    // an array object and to its resources through an object of their own; it is
    // drawn on twice before the update ends.
    HandPdf pdf = OnePagePdf();
    pdf.objects[1] =
        "<</Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 300 200] "
        "/CropBox [10 20 210 120] /Rotate -270>>";
    pdf.objects[2] = "<</Type /Page /Parent 2 0 R /Resources 6 0 R /Contents 7 0 R>>";
    pdf.objects.push_back("<</ProcSet [/PDF]>>");
    pdf.objects.push_back("[4 0 R]");
    const std::string path = TestPdfPath("update-two-drawings");
    WriteFile(path, pdf.Build());
    int result = 0;
    PdfDocument* document = PdfOpenUpdate(path.c_str(), &result);
    ASSERT_NE(document, nullptr) << result;
    for (const char* text : {"ONE", "TWO"}) {
        ASSERT_EQ(PdfBeginImportedPage(document, 0), 1);
        float box[4];
        int rotate = -1;
        ASSERT_EQ(PdfGetImportedPageBox(document, box, &rotate), 1);
        EXPECT_EQ(std::vector<float>(box, box + 4), (std::vector<float>{10, 20, 200, 100}));
        EXPECT_EQ(rotate, 90);
        const int font = PdfFindFont(document, text[0] == 'O' ? "Helvetica" : "Courier", "host", 0);
        ASSERT_GE(font, 0);
        PdfSetFont(document, font, 8);
        PdfSetTextPos(document, text[0] == 'O' ? 100 : 150, 30);
        PdfShow(document, text);
        PdfAddWebLink(document, 100, 30, 120, 40, "https://example.org/");
        ASSERT_EQ(PdfEndImportedPage(document, 0), 1);
    }
    ASSERT_EQ(PdfEndDocument(document), 1);
    EXPECT_TRUE(PdfIsClean(path));
    const std::string text = PageText(path);
    EXPECT_NE(text.find("ONE"), std::string::npos) << text;
    EXPECT_NE(text.find("TWO"), std::string::npos) << text;
    const json objects = QpdfObjects(path);
    const json& page = Deref(objects, "3 0 R");
    EXPECT_EQ(page["/Annots"].size(), 2u);
    // The second drawing's "q" comes first and its drawing last; the first
    // drawing's streams stand around the old content inside.
    std::vector<std::string> c = Contents(objects, 3);
    ASSERT_EQ(c.size(), 7u);
    EXPECT_EQ(c[2], "4 0 R");
    EXPECT_EQ(QpdfStreamData(path, std::stoi(c[0])), "q ");
    EXPECT_EQ(QpdfStreamData(path, std::stoi(c[1])), "q ");
    EXPECT_NE(QpdfStreamData(path, std::stoi(c[4])).find("(ONE)"), std::string::npos);
    EXPECT_NE(QpdfStreamData(path, std::stoi(c[6])).find("(TWO)"), std::string::npos);
    EXPECT_EQ(Deref(objects, "6 0 R")["/Font"].size(), 2u);
    // Each rewritten object is listed once in the update.
    const std::string bytes = ReadFile(path);
    const std::string update = bytes.substr(bytes.rfind("\nxref\r\n"));
    for (const char* entry : {"\n3 1\r\n", "\n6 1\r\n"})
        EXPECT_EQ(CountOf(update, entry), 1) << entry;
}

TEST(PageDrawing, ReplacedObjectsKeepTheirGeneration) {
    HandPdf pdf = OnePagePdf();
    pdf.generations = {0, 0, 3};
    pdf.objects[1] = "<</Type /Pages /Kids [3 3 R] /Count 1>>";
    Edited e = DrawOnHandFile(pdf, "generation", 1);
    const std::string bytes = ReadFile(e.path);
    const std::string update = bytes.substr(bytes.rfind("\nxref\r\n"));
    EXPECT_NE(update.find("3 1\r\n"), std::string::npos);
    EXPECT_NE(update.find(" 00003 n"), std::string::npos);
    EXPECT_TRUE(e.objects.contains("obj:3 3 R"));
}

TEST(PageDrawing, IrregularOldFilesGetASoundUpdateOrNone) {
    // Each file is irregular in a way an update must not make worse: the update is
    // whole and clean, with the drawing, or it is refused and the file stays as it was.
    struct Case {
        const char* name;
        std::function<void(HandPdf&)> edit;
        std::function<void(std::string&)> bytes;  // edits of the built file, or none
        bool drawn;
    };
    const std::string id =
        " /ID [<00112233445566778899AABBCCDDEEFF> "
        "<00112233445566778899AABBCCDDEEFF>]";
    // The page with `resources` as its /Resources value, and object 6 when given.
    const auto page = [](const std::string& resources, const std::string& object6) {
        return [=](HandPdf& p) {
            p.objects[2] = "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources " +
                           resources + " /Contents 4 0 R>>";
            if (!object6.empty()) p.objects.push_back(object6);
        };
    };
    const Case cases[] = {
        // The page refers to its resources (or its fonts) under a generation the
        // object has not: the object is written again under its own, and named so.
        {"reference-generation", page("6 1 R", "<</ProcSet [/PDF]>>"), nullptr, true},
        {"font-reference-generation", page("<</Font 6 2 R>>", "<<>>"), nullptr, true},
        // The page object (the last one) has no "endobj": its new copy has one.
        {"page-without-endobj",
         [&](HandPdf& p) {
             page("<<>>", "")(p);
             p.objects.push_back(p.objects[2]);
             p.objects[2] = "null";
             p.objects[1] = "<</Type /Pages /Kids [6 0 R] /Count 1>>";
         },
         [](std::string& b) { b.replace(b.rfind("endobj"), 6, "      "); }, true},
        // The trailer names the page's content stream, or the page itself, as its
        // Info: the new information dictionary must not take their place.
        {"info-is-the-content", [&](HandPdf& p) { p.trailer = "/Root 1 0 R /Info 4 0 R" + id; },
         nullptr, true},
        {"info-is-the-page", [&](HandPdf& p) { p.trailer = "/Root 1 0 R /Info 3 0 R" + id; },
         nullptr, true},
        // Old names differ from the new ones by letter case only: PDF names are
        // case-sensitive, so both stand.
        {"lower-case-resource-name",
         page("<</Font <</f0 6 0 R>> >>", "<</Type /Font /Subtype /Type1 /BaseFont /Courier>>"),
         nullptr, true},
        // The fonts of the page are in an object that cannot be read: the new font
        // could not join them, and a drawing without its font is no success.
        {"unreadable-font-dictionary", page("<</Font 6 0 R>>", "<</F9 7 0 R"), nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandPdf pdf = OnePagePdf();
        c.edit(pdf);
        std::string bytes = pdf.Build();
        if (c.bytes) c.bytes(bytes);
        const std::string path = TestPdfPath(std::string("update-irregular-") + c.name);
        WriteFile(path, bytes);
        int result = 0;
        PdfDocument* document = PdfOpenUpdate(path.c_str(), &result);
        ASSERT_NE(document, nullptr) << result;
        ASSERT_EQ(PdfBeginImportedPage(document, 0), 1);
        Draw(document, "HAND");
        EXPECT_EQ(PdfEndImportedPage(document, 0), c.drawn ? 1 : 0);
        EXPECT_EQ(PdfEndDocument(document), c.drawn ? 1 : 0);
        const std::string after = ReadFile(path);
        if (!c.drawn) {
            EXPECT_TRUE(after == bytes) << "the refused update changed the file";
            continue;
        }
        EXPECT_EQ(after.compare(0, bytes.size(), bytes), 0) << "the old file is not a prefix";
        EXPECT_TRUE(PdfIsClean(path));
        EXPECT_NE(PageText(path).find("HAND"), std::string::npos);
        // The old content (a blue square) still shows beside the drawing.
        const RenderedPage rendered = RenderPageAt72(path, 1);
        ASSERT_EQ(rendered.width, 200);
        const unsigned char* blue = rendered.At(40, 60);
        EXPECT_TRUE(blue[0] == 0 && blue[1] == 0 && blue[2] == 255);
    }
}

TEST(PageDrawing, UpdatedFontsNameNoOtherResource) {
    // The old page already names a font /F0, so the new one is /F1 on the page; its
    // dictionary must not claim another name.
    HandPdf pdf = OnePagePdf();
    pdf.objects[2] =
        "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R "
        "/Resources <</Font <</F0 <</Type /Font /Subtype /Type1 /BaseFont /Courier>> >> >> >>";
    const std::string path = TestPdfPath("update-truetype-name");
    WriteFile(path, pdf.Build());
    int result = 0;
    PdfDocument* document = PdfOpenUpdate(path.c_str(), &result);
    ASSERT_NE(document, nullptr) << result;
    ASSERT_EQ(PdfBeginImportedPage(document, 0), 1);
    const int font = PdfFindFont(document, "DejaVu Sans", "host", 0);
    ASSERT_GE(font, 0);
    PdfSetFont(document, font, 8);
    PdfSetTextPos(document, 5, 5);
    PdfShow(document, "Installed");
    ASSERT_EQ(PdfEndImportedPage(document, 0), 1);
    ASSERT_EQ(PdfEndDocument(document), 1);
    EXPECT_TRUE(PdfIsClean(path));
    EXPECT_NE(PageText(path).find("Installed"), std::string::npos);
    const json objects = QpdfObjects(path);
    const json& fonts = Deref(objects, "3 0 R")["/Resources"]["/Font"];
    ASSERT_TRUE(fonts.contains("/F1")) << fonts.dump();
    const json& dictionary = Deref(objects, fonts["/F1"]);
    EXPECT_EQ(dictionary["/Subtype"], "/TrueType");
    if (dictionary.contains("/Name")) {
        EXPECT_EQ(dictionary["/Name"], "/F1");
    }
}

TEST(PageDrawing, HugeOldResourceNumbersLeaveRoomForNewNames) {
    // Old names numbered at the top of the integer range: the new names must
    // neither overflow past them nor clash with them.
    HandPdf pdf = OnePagePdf();
    pdf.objects[2] =
        "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R /Resources "
        "<</Font <</F2147483646 6 0 R /F2147483647 6 0 R>> /ProcSet [/PDF /Text]>> >>";
    pdf.objects.push_back("<</Type /Font /Subtype /Type1 /BaseFont /Courier>>");
    const std::string path = TestPdfPath("update-huge-resource-numbers");
    WriteFile(path, pdf.Build());
    int result = 0;
    PdfDocument* document = PdfOpenUpdate(path.c_str(), &result);
    ASSERT_NE(document, nullptr) << result;
    ASSERT_EQ(PdfBeginImportedPage(document, 0), 1);
    float x = 5;
    for (const char* name : {"Helvetica", "Times-Roman", "Symbol"}) {
        const int font = PdfFindFont(document, name, "host", 0);
        ASSERT_GE(font, 0) << name;
        PdfSetFont(document, font, 8);
        PdfSetTextPos(document, x, 5);
        PdfShow(document, "Aa");
        x += 40;
    }
    ASSERT_EQ(PdfEndImportedPage(document, 0), 1);
    ASSERT_EQ(PdfEndDocument(document), 1);
    EXPECT_TRUE(PdfIsClean(path));
    const json objects = QpdfObjects(path);
    const json& fonts = Deref(objects, "3 0 R")["/Resources"]["/Font"];
    EXPECT_EQ(fonts.size(), 5u) << fonts.dump();
    std::set<std::string> bases;
    for (const auto& [name, reference] : fonts.items())
        bases.insert(Deref(objects, reference)["/BaseFont"].get<std::string>());
    EXPECT_EQ(bases, (std::set<std::string>{"/Courier", "/Helvetica", "/Times-Roman", "/Symbol"}));
}

TEST(PageDrawing, MisuseIsRefused) {
    ScratchDir dir;
    const std::string path = dir / "own.pdf";
    PdfDocument* document = PdfCreateDocument(path.c_str());
    ASSERT_TRUE(AddSamplePages(document, 1));
    // Not an update.
    EXPECT_EQ(PdfBeginImportedPage(document, 0), 0);
    ASSERT_EQ(PdfEndDocument(document), 1);
    const std::string before = ReadFile(path);
    int result = 0;
    document = PdfOpenUpdate(path.c_str(), &result);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(PdfBeginImportedPage(document, 1), 0);
    EXPECT_EQ(PdfBeginImportedPage(document, -1), 0);
    EXPECT_EQ(PdfEndImportedPage(document, 0), 0);
    ASSERT_EQ(PdfBeginImportedPage(document, 0), 1);
    EXPECT_EQ(PdfBeginImportedPage(document, 0), 0);  // one page at a time
    PdfSave(document);                                // left open: closed for the caller
    EXPECT_EQ(PdfEndImportedPage(document, 0), 1);
    ASSERT_EQ(PdfEndDocument(document), 1);
    EXPECT_EQ(ReadFile(path).compare(0, before.size(), before), 0);
    EXPECT_TRUE(PdfIsClean(path));

    // An update draws on old pages; a new page would be in no page tree.
    const std::string drawn = ReadFile(path);
    document = PdfOpenUpdate(path.c_str(), &result);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(PdfBeginPage(document, 100, 100), 0);
    ASSERT_EQ(PdfBeginImportedPage(document, 0), 1);
    ASSERT_EQ(PdfEndImportedPage(document, 0), 1);
    ASSERT_EQ(PdfEndDocument(document), 1);
    EXPECT_EQ(ReadFile(path).compare(0, drawn.size(), drawn), 0);
    EXPECT_TRUE(PdfIsClean(path));
    EXPECT_EQ(tess::test::PdfPageCount(path), 1);
}

TEST(PageDrawing, AnUpdateNeverEndedLeavesTheFileAsItWas) {
    // The page written at its end already reached the file; a document given up
    // without its end must take it away again, or the file ends in loose objects.
    HandPdf pdf = OnePagePdf();
    const std::string path = TestPdfPath("update-never-ended");
    const std::string before = pdf.Build();
    WriteFile(path, before);
    int result = 0;
    PdfDocument* document = PdfOpenUpdate(path.c_str(), &result);
    ASSERT_NE(document, nullptr) << result;
    ASSERT_EQ(PdfBeginImportedPage(document, 0), 1);
    Draw(document, "LOST");
    ASSERT_EQ(PdfEndImportedPage(document, 0), 1);
    PdfDeleteDocument(document);
    EXPECT_TRUE(ReadFile(path) == before) << "the file kept the abandoned update";
    EXPECT_TRUE(PdfIsClean(path));
}

}  // namespace
