// The object copier on hand-made sources, judged by qpdf and mutool: numbers that
// differ only in generation stay apart, a deep chain of objects copies without
// recursion, an object longer than the read window is copied whole, back-pointers
// and references to pages not copied become null, stream data that holds the words
// the walk looks for is copied whole, and the objects of a damaged source are
// written as well formed as every other.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/copier.h"
#include "engine/copier_source.h"
#include "engine/document.h"
#include "engine_test_util.h"
#include "support/hand_pdf.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

namespace {

using nlohmann::json;
using tess::test::CommandResult;
using tess::test::Deref;
using tess::test::PdfIsClean;
using tess::test::QpdfObjects;
using tess::test::ReadFile;
using tess::test::RunCommand;
using tess::test::ScratchDir;
using tess::test::TestPdfPath;
using tess::test::WriteFile;

// A PDF of objects with numbers and generations of our choosing: one classic
// cross-reference section with a subsection per run of numbers.
struct Object {
    int generation = 0;
    std::string body;
    bool endobj = true;  // false: the object ends without its keyword
};
std::string BuildPdf(const std::map<int, Object>& objects, int root) {
    std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::map<int, size_t> offsets;
    for (const auto& [number, object] : objects) {
        offsets[number] = out.size();
        out += std::to_string(number) + " " + std::to_string(object.generation) + " obj\n" +
               object.body + (object.endobj ? "\nendobj\n" : "\n");
    }
    const size_t xref = out.size();
    out += "xref\n0 1\n0000000000 65535 f \n";
    for (auto it = offsets.begin(); it != offsets.end();) {
        auto run = it;
        int count = 0;
        while (run != offsets.end() && run->first == it->first + count) ++run, ++count;
        out += std::to_string(it->first) + " " + std::to_string(count) + "\n";
        for (; it != run; ++it) {
            char entry[32];
            std::snprintf(entry, sizeof entry, "%010zu %05d n \n", it->second,
                          objects.at(it->first).generation);
            out += entry;
        }
    }
    out += "trailer\n<</Size " + std::to_string(objects.rbegin()->first + 1) + " /Root " +
           std::to_string(root) + " 0 R>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

std::string Stream(const std::string& dict, const std::string& data) {
    return "<<" + dict + " /Length " + std::to_string(data.size()) + ">>\nstream\n" + data +
           "\nendstream";
}

// Copies `pages` of `source` into `output`; false when any step failed.
bool CopyPages(const std::string& source, const std::string& output,
               const std::vector<int32_t>& pages) {
    int result = 0;
    PdfDocument* in = PdfOpenRead(source.c_str(), nullptr, &result);
    if (!in) return false;
    PdfDocument* out = PdfCreateDocument(output.c_str());
    bool ok = out && PdfBeginPageCopy(out, in, pages.data(), static_cast<int32_t>(pages.size()));
    while (ok && PdfPageCopiesLeft(out) > 0) ok = PdfCopyNextPage(out) == 1;
    if (out) ok = PdfEndDocument(out) == 1 && ok;
    PdfDeleteDocument(in);
    return ok;
}

// Page `page` rendered by mutool at 36 dpi, as a pixmap.
std::string Render(const std::string& path, int page) {
    ScratchDir dir;
    CommandResult r =
        RunCommand({"mutool", "draw", "-r", "36", "-o", dir / "p.pnm", path, std::to_string(page)});
    EXPECT_EQ(r.status, 0) << r.err;
    return ReadFile(dir / "p.pnm");
}

// The reference to page `page` (1-based) in a small output's page tree: the root's
// kids are the pages.
const json& PageRef(const json& objects, int page) {
    const json& root = Deref(objects, objects["trailer"]["value"]["/Root"]);
    const json& pages = Deref(objects, root["/Pages"]);
    return pages["/Kids"][page - 1];
}

constexpr const char* kCatalog = "<</Type /Catalog /Pages 2 0 R>>";

TEST(Copier, NumbersThatDifferOnlyInGenerationStayApart) {
    // (5, 1) and (4194309, 0) pack into one word under generation << 22 | number.
    const int far = 5 | (1 << 22);
    std::map<int, Object> objects;
    objects[1] = {0, kCatalog};
    objects[2] = {0, "<</Type /Pages /Kids [3 0 R] /Count 1>>"};
    objects[3] = {0,
                  "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R "
                  "/Resources <</XObject <</A 5 1 R /B " +
                      std::to_string(far) + " 0 R>> >> >>"};
    objects[4] = {0, Stream("", "q /A Do Q q 100 0 0 1 0 0 cm /B Do Q")};
    const std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 100 100]";
    objects[5] = {1, Stream(form, "1 0 0 rg 0 0 100 100 re f")};
    objects[far] = {0, Stream(form, "0 0 1 rg 0 0 100 100 re f")};
    ScratchDir dir;
    WriteFile(dir / "in.pdf", BuildPdf(objects, 1));
    const std::string out = TestPdfPath("copier-generations");
    ASSERT_TRUE(CopyPages(dir / "in.pdf", out, {1}));
    EXPECT_TRUE(PdfIsClean(out));
    EXPECT_TRUE(Render(out, 1) == Render(dir / "in.pdf", 1));
}

TEST(Copier, DeepChainCopiesWithoutRecursion) {
    // Each link refers to the next: copied one by one, 60000 deep.
    const int links = 60000;
    std::map<int, Object> objects;
    objects[1] = {0, kCatalog};
    objects[2] = {0, "<</Type /Pages /Kids [3 0 R] /Count 1>>"};
    objects[3] = {0,
                  "<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R "
                  "/Resources <<>> /PieceInfo 10 0 R>>"};
    objects[4] = {0, Stream("", "0 1 0 rg 10 10 80 80 re f")};
    for (int i = 0; i < links; ++i)
        objects[10 + i] = {0, i + 1 < links ? "<</Next " + std::to_string(11 + i) + " 0 R>>"
                                            : std::string("<</End true>>")};
    ScratchDir dir;
    WriteFile(dir / "in.pdf", BuildPdf(objects, 1));
    const std::string out = dir / "out.pdf";
    ASSERT_TRUE(CopyPages(dir / "in.pdf", out, {1}));
    EXPECT_TRUE(PdfIsClean(out));
    const json copied = QpdfObjects(out);
    // Every link and the page's own objects, besides the catalog, Pages and Info.
    EXPECT_GE(copied.size(), static_cast<size_t>(links + 2));
}

TEST(Copier, BackPointersAndPagesNotCopiedBecomeNull) {
    std::map<int, Object> objects;
    objects[1] = {0, kCatalog};
    objects[2] = {0, "<</Type /Pages /Kids [3 0 R 6 0 R] /Count 2>>"};
    // Page 1: a link to page 2, a popup whose /Parent is an annotation of no page,
    // and an article bead (/B, which only a page has: elsewhere /B is a name like
    // any other, see NumbersThatDifferOnlyInGenerationStayApart).
    objects[3] = {0,
                  "<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R "
                  "/Resources <<>> /Annots [5 0 R 8 0 R] /B [10 0 R]>>"};
    objects[4] = {0, Stream("", "1 0 0 rg 10 10 80 80 re f")};
    objects[5] = {0,
                  "<</Type /Annot /Subtype /Link /Rect [0 0 50 50] /Border [0 0 0] "
                  "/Dest [6 0 R /Fit]>>"};
    objects[6] = {0,
                  "<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 7 0 R "
                  "/Resources <<>> >>"};
    objects[7] = {0, Stream("", "0 0 1 rg 10 10 80 80 re f")};
    objects[8] = {0, "<</Type /Annot /Subtype /Popup /Rect [50 50 90 90] /Parent 9 0 R>>"};
    objects[9] = {0, "<</Type /Annot /Subtype /Text /Rect [0 0 10 10] /Contents (note)>>"};
    objects[10] = {0, "<</Type /Bead /P 3 0 R /N 10 0 R /V 10 0 R /T 11 0 R>>"};
    objects[11] = {0, "<</Type /Thread /F 10 0 R>>"};
    ScratchDir dir;
    WriteFile(dir / "in.pdf", BuildPdf(objects, 1));

    struct Case {
        std::vector<int32_t> pages;
        bool linkKept;  // page 2 in the output: the link points at it
    };
    for (const Case& c : {Case{{1}, false}, Case{{1, 2}, true}, Case{{2, 1, 1}, true}}) {
        const std::string out = TestPdfPath("copier-null-" + std::to_string(c.pages.size()));
        ASSERT_TRUE(CopyPages(dir / "in.pdf", out, c.pages));
        EXPECT_TRUE(PdfIsClean(out));
        EXPECT_EQ(tess::test::PdfPageCount(out), static_cast<int>(c.pages.size()));
        const json o = QpdfObjects(out);
        const int first = c.pages[0] == 1 ? 1 : 2;
        const json& page = Deref(o, PageRef(o, first));
        EXPECT_EQ(page["/B"], json::array({nullptr}));
        // A link to a page left out is left out with it; the popup stays.
        const json& annots = page["/Annots"];
        ASSERT_EQ(annots.size(), c.linkKept ? 2u : 1u);
        if (c.linkKept) {
            EXPECT_EQ(Deref(o, annots[0])["/Dest"][0], PageRef(o, c.pages[0] == 1 ? 2 : 1));
        }
        // The popup's note is on no page: its /Parent goes.
        EXPECT_FALSE(Deref(o, annots.back()).contains("/Parent"));
        for (size_t i = 0; i < c.pages.size(); ++i)
            EXPECT_TRUE(Render(out, static_cast<int>(i) + 1) == Render(dir / "in.pdf", c.pages[i]))
                << i;
    }
}

TEST(Copier, StreamDataHoldingTheKeywordsIsCopiedWhole) {
    // Data that holds "endstream" and "endobj" and unbalanced parentheses, with a
    // direct and an indirect /Length.
    const std::string tricky = "% ) ( endobj endstream 7 0 R\n0 0 1 rg 10 10 30 30 re f";
    std::map<int, Object> objects;
    objects[1] = {0, kCatalog};
    objects[2] = {0, "<</Type /Pages /Kids [3 0 R] /Count 1>>"};
    objects[3] = {0,
                  "<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] "
                  "/Contents [4 0 R 5 0 R] /Resources <<>> >>"};
    objects[4] = {0, Stream("", tricky)};
    objects[5] = {0, "<</Length 6 0 R>>\nstream\n" + tricky + "\nendstream"};
    objects[6] = {0, std::to_string(tricky.size())};
    ScratchDir dir;
    WriteFile(dir / "in.pdf", BuildPdf(objects, 1));
    const std::string out = TestPdfPath("copier-stream-words");
    ASSERT_TRUE(CopyPages(dir / "in.pdf", out, {1}));
    EXPECT_TRUE(PdfIsClean(out));
    EXPECT_TRUE(Render(out, 1) == Render(dir / "in.pdf", 1));
}

// Whatever a damaged source's syntax, the copy is written as this engine writes its
// own objects: qpdf finds nothing to warn of, and the page shows what the same page
// of an undamaged source shows.
TEST(Copier, ObjectsOfADamagedSourceAreWrittenWellFormed) {
    const std::string data = "1 0 0 rg 10 10 50 50 re f BT /F1 20 Tf 10 70 Td (Hi) Tj ET";
    const std::string n = std::to_string(data.size());
    const std::string page = "/Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R";
    const std::string font = "/Type /Font /Subtype /Type1 /BaseFont /Helvetica";
    std::map<int, Object> good;
    good[1] = {0, kCatalog};
    good[2] = {0, "<</Type /Pages /Kids [3 0 R] /Count 1>>"};
    good[3] = {0, "<</Type /Page " + page + " /Resources <</Font <</F1 5 0 R>> >> >>"};
    good[4] = {0, Stream("", data)};
    good[5] = {0, "<<" + font + ">>"};
    struct Case {
        const char* name;
        std::map<int, Object> damaged;  // in place of the good objects
    };
    const auto stream = [&](const std::string& dict, const std::string& keyword,
                            const std::string& end) {
        return "<<" + dict + ">>\n" + keyword + data + end + "endstream";
    };
    const Case cases[] = {
        {"length-no-number", {{4, {0, stream("/Length ()", "stream\n", "\n")}}}},
        // A /Length that reads as no value at all.
        {"length-keyword", {{4, {0, stream("/Length J", "stream\n", "\n")}}}},
        {"length-hex-of-other-characters", {{4, {0, stream("/Length <6g>", "stream\n", "\n")}}}},
        {"length-missing", {{4, {0, stream("", "stream\n", "\r\n")}}}},
        {"length-too-long", {{4, {0, stream("/Length 900", "stream\n", "\n")}}}},
        {"length-too-short", {{4, {0, stream("/Length 5", "stream\n", "\n")}}}},
        {"length-of-no-object", {{4, {0, stream("/Length 9 0 R", "stream\n", "\n")}}}},
        {"length-twice", {{4, {0, stream("/Length 3 /Length " + n, "stream\n", "\n")}}}},
        {"stream-cr", {{4, {0, stream("/Length " + n, "stream\r", "\n")}}}},
        {"keys-twice",
         {{3,
           {0, "<</Type /Page /Type /Page " + page +
                   " /Resources <</Font <</F1 5 0 R /F#31 5 0 R>> /Font <</F1 5 0 R>> >> >>"}},
          {5, {0, "<<" + font + " /Type /Font>>"}}}},
        {"no-endobj", {{4, {0, stream("/Length " + n, "stream\n", "\n"), false}}}},
        {"parent-escaped",
         {{3,
           {0,
            "<</Type /Page /Par#65nt 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R "
            "/Resources <</Font <</F1 5 0 R>> >> >>"}}}},
        {"no-endobj-last", {{5, {0, "<<" + font + ">>", false}}}},
        // Tokens that are no value, as a flipped bit leaves them: a keyword of no
        // meaning, a hexadecimal string holding other characters, a dictionary whose
        // opening bracket was hit (read as such a string), a whole object of one word.
        {"unknown-keyword", {{5, {0, "<<" + font + " /Extra Jx /More [1 J 2]>>"}}}},
        {"hex-string-of-other-characters", {{5, {0, "<<" + font + " /Extra <12,3g4>>>"}}}},
        {"broken-dictionary",
         {{3,
           {0, "<</Type /Page " + page + " /Extra 6 0 R /Resources <</Font <</F1 5 0 R>> >> >>"}},
          {6, {0, "<,/Length 3 /Filter /FlateDecode>>\nstream\nabc\nendstream"}}}},
        {"object-of-one-word",
         {{3,
           {0, "<</Type /Page " + page + " /Extra 6 0 R /Resources <</Font <</F1 5 0 R>> >> >>"}},
          {6, {0, "J"}}}},
    };
    ScratchDir dir;
    WriteFile(dir / "good.pdf", BuildPdf(good, 1));
    const std::string expected = Render(dir / "good.pdf", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<int, Object> objects = good;
        for (const auto& [number, object] : c.damaged) objects[number] = object;
        WriteFile(dir / "in.pdf", BuildPdf(objects, 1));
        const std::string out = TestPdfPath(std::string("copier-damaged-") + c.name);
        ASSERT_TRUE(CopyPages(dir / "in.pdf", out, {1}));
        EXPECT_TRUE(PdfIsClean(out));
        EXPECT_TRUE(Render(out, 1) == expected);
    }
}

TEST(Copier, ObjectLongerThanTheWindowGrowsIt) {
    // Over 10 MiB: read in windows. The page's first stream is small, so the window
    // starts at 10 MiB; the image after it is longer.
    const int width = 1000, height = 3700;  // 11.1 MB of RGB samples
    std::string samples(static_cast<size_t>(width) * height * 3, '\0');
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<char>((i / 3 / width * 7 + i % 3 * 90 + i / 3 % width) & 0xFF);
    std::map<int, Object> objects;
    objects[1] = {0, kCatalog};
    objects[2] = {0, "<</Type /Pages /Kids [3 0 R] /Count 1>>"};
    objects[3] = {0,
                  "<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 370] /Contents 4 0 R "
                  "/Resources <</XObject <</Im 5 0 R>> >> >>"};
    objects[4] = {0, Stream("", "q 100 0 0 370 0 0 cm /Im Do Q")};
    objects[5] = {
        0, Stream("/Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " +
                      std::to_string(height) + " /ColorSpace /DeviceRGB /BitsPerComponent 8",
                  samples)};
    ScratchDir dir;
    WriteFile(dir / "in.pdf", BuildPdf(objects, 1));

    int result = 0;
    PdfDocument* in = PdfOpenRead((dir / "in.pdf").c_str(), nullptr, &result);
    ASSERT_NE(in, nullptr);
    PdfCopierSource source;
    ASSERT_TRUE(source.Open(in));
    EXPECT_TRUE(source.windowed());
    EXPECT_EQ(source.window_size(), static_cast<size_t>(kPdfCopierWholeFileLimit));
    std::string_view text;
    PdfObjectWalk walk;
    ASSERT_TRUE(source.Load(5, 0, &text, &walk));
    EXPECT_GT(source.window_size(), samples.size());
    EXPECT_EQ(text.substr(text.size() - 6), "endobj");
    PdfDeleteDocument(in);

    const std::string out = dir / "out.pdf";
    ASSERT_TRUE(CopyPages(dir / "in.pdf", out, {1}));
    EXPECT_TRUE(PdfIsClean(out));
    EXPECT_TRUE(Render(out, 1) == Render(dir / "in.pdf", 1));
}

TEST(Copier, APageWhoseDictionaryRunsPastItsEndobjIsNotCopied) {
    // A damaged file the fuzz target found: the reader reads the page on to the first
    // ">>" that closes it, in a later object; its own text ends at its "endobj",
    // inside the dictionary. Copied, it would be no page at all.
    const std::string source =
        std::string(TESSALINE_SOURCE_DIR) + "/fuzz/seeds/copier-page-past-endobj.pdf";
    int result = 0;
    PdfDocument* in = PdfOpenRead(source.c_str(), nullptr, &result);
    ASSERT_NE(in, nullptr);
    ScratchDir dir;
    PdfDocument* out = PdfCreateDocument((dir / "out.pdf").c_str());
    const int32_t page = 1;
    ASSERT_EQ(PdfBeginPageCopy(out, in, &page, 1), 1);
    EXPECT_EQ(PdfCopyNextPage(out), -1);
    EXPECT_EQ(PdfPageCopiesLeft(out), 0);
    PdfDeleteDocument(out);
    PdfDeleteDocument(in);
}

TEST(Copier, APagesNodeWithADamagedEntryIsNeverCopiedAsAPage) {
    // A reference out of range ("0 0 R") is one value, so the node's /Kids is still
    // seen and its page is copied. A name where a number should be ("t 0 R") hides
    // /Kids from the reader, which takes the node for a page: the copier refuses it
    // rather than write a Pages node as a page of the output.
    struct Case {
        const char* parent;
        bool copied;
    } cases[] = {{"0 0 R", true}, {"t 0 R", false}};
    for (const Case& c : cases) {
        std::map<int, Object> objects;
        objects[1] = {0, kCatalog};
        objects[2] = {0, "<</Type /Pages /Kids [3 0 R 4 0 R] /Count 2>>"};
        const std::string page = " /MediaBox [0 0 100 100] /Contents 6 0 R /Resources <<>> >>";
        objects[3] = {0, "<</Type /Page /Parent 2 0 R" + page};
        objects[4] = {
            0, std::string("<</Type /Pages /Count 1 /Parent ") + c.parent + " /Kids [5 0 R]>>"};
        objects[5] = {0, "<</Type /Page /Parent 4 0 R" + page};
        objects[6] = {0, Stream("", "0 0 1 rg 10 10 30 30 re f")};
        ScratchDir dir;
        WriteFile(dir / "in.pdf", BuildPdf(objects, 1));
        const std::string out = dir / "out.pdf";
        EXPECT_TRUE(CopyPages(dir / "in.pdf", out, {1})) << c.parent;
        EXPECT_EQ(CopyPages(dir / "in.pdf", out, {2}), c.copied) << c.parent;
        if (!c.copied) continue;
        EXPECT_TRUE(PdfIsClean(out));
        int result = 0;
        PdfDocument* again = PdfOpenRead(out.c_str(), nullptr, &result);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(PdfExistingPageCount(again), 1);
        PdfDeleteDocument(again);
        EXPECT_TRUE(Render(out, 1) == Render(dir / "in.pdf", 2));
    }
}

TEST(Copier, NamesThatBeginWithAKeywordAreNames) {
    // Resource names are the producer's choice: one that starts like "stream" or
    // "endobj" is a name, not a keyword, wherever it stands.
    for (const char* name : {"/Stream1", "/streamA", "/Endobj", "/endstream"}) {
        SCOPED_TRACE(name);
        std::map<int, Object> objects;
        objects[1] = {0, kCatalog};
        objects[2] = {0, "<</Type /Pages /Kids [3 0 R] /Count 1>>"};
        const std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 100 100]";
        objects[3] = {0, std::string("<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] "
                                     "/Contents 4 0 R /Resources <</XObject <<") +
                             name + " 5 0 R>> /ExtGState 7 0 R>> >>"};
        objects[4] = {0, Stream("", std::string("q ") + name + " Do Q q " + name + "G gs Q")};
        objects[5] = {0, Stream(form, "1 0 0 rg 0 0 50 50 re f")};
        objects[6] = {0, Stream(form, "0 0 1 rg 50 50 50 50 re f")};
        objects[7] = {0, std::string("<<") + name + "G <</Type /ExtGState /CA 1>> /X 8 0 R>>"};
        objects[8] = {0, "<</Type /ExtGState /LW 2>>"};
        ScratchDir dir;
        WriteFile(dir / "in.pdf", BuildPdf(objects, 1));
        const std::string out = dir / "out.pdf";
        ASSERT_TRUE(CopyPages(dir / "in.pdf", out, {1}));
        EXPECT_TRUE(PdfIsClean(out));
        EXPECT_TRUE(Render(out, 1) == Render(dir / "in.pdf", 1));
    }
}

TEST(Copier, RefusesWhatItCannotCopyInto) {
    ScratchDir dir;
    WriteFile(dir / "in.pdf", tess::test::OnePagePdf().Build());
    int result = 0;
    PdfDocument* in = PdfOpenRead((dir / "in.pdf").c_str(), nullptr, &result);
    ASSERT_NE(in, nullptr);
    PdfDocument* out = PdfCreateDocument((dir / "out.pdf").c_str());
    const int32_t page = 1;
    EXPECT_EQ(PdfBeginPageCopy(out, out, &page, 1), 0);  // not opened for reading
    EXPECT_EQ(PdfBeginPageCopy(in, in, &page, 1), 0);
    PdfBeginPage(out, 100, 100);
    EXPECT_EQ(PdfBeginPageCopy(out, in, &page, 1), 0);  // a page is open
    PdfEndPage(out);
    ASSERT_EQ(PdfBeginPageCopy(out, in, &page, 1), 1);
    EXPECT_EQ(PdfCopyNextPage(out), 1);
    EXPECT_EQ(PdfCopyNextPage(out), 0);  // nothing left
    EXPECT_EQ(PdfEndDocument(out), 1);
    PdfDeleteDocument(in);
    EXPECT_EQ(tess::test::PdfPageCount(dir / "out.pdf"), 2);
}

}  // namespace
