// Opening existing files: the window scanners under refills and at the end of
// the input, the cross-reference chain, the page tree and the open modes, with
// hostile files that must be refused cleanly and left untouched.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "engine/document.h"
#include "engine/reader/reader.h"
#include "engine/reader/window.h"
#include "support/file_modes.h"
#include "support/hand_pdf.h"
#include "support/run_command.h"

using namespace tess::engine;

namespace {

using tess::test::HandPdf;
using tess::test::OnePagePdf;
using tess::test::ReadFile;
using tess::test::ScratchDir;
using tess::test::WriteFile;

// ---- Window scanners over an input fed from memory -------------------------------------

std::string gInput;

int64_t ReadMemory(PdfDocument* document, void* bytes, size_t count) {
    int64_t& pos = document->existing.inputPosition;
    if (pos >= static_cast<int64_t>(gInput.size())) return 0;
    size_t n = std::min(count, gInput.size() - static_cast<size_t>(pos));
    std::memcpy(bytes, gInput.data() + pos, n);
    pos += static_cast<int64_t>(n);
    return static_cast<int64_t>(n);
}

int SeekMemory(PdfDocument* document, int64_t offset) {
    document->existing.inputPosition = offset;
    return 1;
}

struct WindowFixture : ::testing::Test {
    void Open(const std::string& input, size_t fill) {
        gInput = input;
        document = PdfNewDocument();
        document->readProc = ReadMemory;
        document->seekProc = SeekMemory;
        document->existing.oldLength = static_cast<int64_t>(input.size());
        window.bytes.assign(fill, 0);
        ASSERT_TRUE(PdfWindowSeek(document, window, 0));
    }
    ~WindowFixture() override {
        if (document) {
            document->readProc = nullptr;
            PdfDeleteDocument(document);
        }
    }
    PdfDocument* document = nullptr;
    PdfReadWindow window;
};

TEST_F(WindowFixture, NumbersSplitAcrossFillsAreReadWhole) {
    // A 4-byte window: "123456" spans two fills.
    Open("ab 123456 x 7", 4);
    EXPECT_EQ(PdfScanInteger(document, window), 123456);
    EXPECT_EQ(PdfScanInteger(document, window), 7);
    // The end of the input is a NUL to every scanner: no refill loop.
    EXPECT_EQ(PdfScanInteger(document, window), -1);
    EXPECT_EQ(PdfSkipWhiteSpaceRefill(document, window), 0);
    EXPECT_EQ(PdfScanToDelimiterRefill(document, window), 0);
    EXPECT_EQ(PdfScanToEither(document, window, 'a', 'b'), -1);
    PdfScanToChar(document, window, 'z');
    EXPECT_TRUE(window.end);
}

TEST_F(WindowFixture, OverlongDigitRunsAreRefusedAndSaturate) {
    Open(std::string(42, '9') + " " + std::string(20, '9') + " 5", 16);
    EXPECT_EQ(PdfScanInteger(document, window), -1);
    EXPECT_EQ(PdfScanInteger(document, window), 2147483647);
    EXPECT_EQ(PdfScanInteger(document, window), 5);
}

TEST_F(WindowFixture, SubsectionCountRunIntoTheFirstOffset) {
    // "0 30000000000" is count 3 followed by the offset 0000000000, across fills.
    Open("0 30000000000 00000 n\n0 3\n0000000017 00000 n", 5);
    EXPECT_EQ(PdfScanInteger(document, window), 0);
    EXPECT_EQ(PdfScanXrefCount(document, window), 3);
    EXPECT_EQ(PdfScanInteger(document, window), 0);  // the offset, read on its own
    EXPECT_EQ(PdfScanInteger(document, window), 0);  // generation
    EXPECT_EQ(PdfScanInteger(document, window), 0);
    EXPECT_EQ(PdfScanXrefCount(document, window), 3);  // exactly one number
    EXPECT_EQ(PdfScanInteger(document, window), 17);
}

// ---- Opening files ---------------------------------------------------------------------

struct Opened {
    PdfDocument* document = nullptr;
    int result = 0;
    ~Opened() {
        if (document) PdfDeleteDocument(document);
    }
};

void OpenRead(const std::string& path, Opened* opened) {
    opened->document = PdfOpenRead(path.c_str(), nullptr, &opened->result);
}

std::string WritePdf(const ScratchDir& dir, const std::string& bytes, const char* name = "a.pdf") {
    std::string path = dir / name;
    WriteFile(path, bytes);
    return path;
}

TEST(ReaderOpen, ReadsTheChainCatalogInfoAndIdOfASmallFile) {
    ScratchDir dir;
    std::string bytes = OnePagePdf().Build();
    ASSERT_LT(bytes.size(), 1024u);  // the tail read works for a file under 1 KiB
    std::string path = WritePdf(dir, bytes);
    Opened o;
    OpenRead(path, &o);
    ASSERT_NE(o.document, nullptr) << o.result;
    const PdfExistingFile& e = o.document->existing;
    EXPECT_EQ(e.rootNumber, 1);
    EXPECT_EQ(e.pagesNumber, 2);
    EXPECT_EQ(e.infoNumber, 5);
    EXPECT_EQ(o.document->objectNumberOffset, 5);
    EXPECT_EQ(e.pageCount, 1);
    EXPECT_EQ(e.idFirstRaw, "<00112233445566778899AABBCCDDEEFF>");
    EXPECT_EQ(e.startxref, static_cast<int64_t>(bytes.find("xref\n0 6")));
    EXPECT_EQ(o.document->info.title, "Hand made");
    EXPECT_EQ(ReadFile(path), bytes);
}

TEST(ReaderOpen, HeadersAcceptedByMode) {
    ScratchDir dir;
    struct Case {
        std::string header;
        bool append;
        int read;  // 1 opens, -3 version refused
    } cases[] = {
        {"%PDF-1.4\n", true, 1},
        {"%PDF-1.2\n", true, 1},
        {"abc%PDF-1.3\n", true, 1},  // the first "%" within 16 bytes starts the header
        {"%PDF-1.1\n", false, 1},
        {"%PDF-1.5\n", false, 1},
        {std::string("%PDF-1.5 \x13\x9A\x50\x1B\x9B\x49\r\n"), true, 1},  // this engine's own
        {"%PDF-1.6\n", false, 1},
        {"%PDF-1.7\n", false, -3},
        {"%PDF-2.0\n", false, -3},
        {"0123456789abcdefgh%PDF-1.4\n", false, -3},
    };
    for (const Case& c : cases) {
        HandPdf pdf = OnePagePdf();
        pdf.header = c.header;
        std::string bytes = pdf.Build();
        std::string path = WritePdf(dir, bytes);
        PdfDocument* appended = PdfOpenAppend(path.c_str());
        EXPECT_EQ(appended != nullptr, c.append) << c.header;
        if (appended) PdfDeleteDocument(appended);
        Opened o;
        OpenRead(path, &o);
        EXPECT_EQ(o.document ? 1 : o.result, c.read) << c.header;
        EXPECT_EQ(ReadFile(path), bytes) << c.header;
    }
}

// Each hostile file is refused by every mode, untouched, without a crash or hang.
TEST(ReaderOpen, HostileFilesAreRefusedAndLeftAsTheyWere) {
    ScratchDir dir;
    auto edit = [](std::string bytes, const std::string& from, const std::string& to) {
        size_t at = bytes.rfind(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) bytes.replace(at, from.size(), to);
        return bytes;
    };
    const std::string good = OnePagePdf().Build();
    const std::string xref = std::to_string(good.find("xref\n0 6"));
    auto variant = [](auto change) {
        HandPdf pdf = OnePagePdf();
        change(pdf);
        return pdf.Build();
    };
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"truncated under 1 KiB", good.substr(0, 300)},
        {"startxref past the end", edit(good, "startxref\n" + xref, "startxref\n99999999")},
        {"startxref on an object",
         edit(good, "startxref\n" + xref, "startxref\n" + std::to_string(good.find("3 0 obj")))},
        {"no startxref", edit(good, "startxref", "startxxef")},
        {"Prev loop", variant([](HandPdf& p) { p.trailer += " /Prev @XREF@"; })},
        {"XRefStm", variant([](HandPdf& p) { p.trailer += " /XRefStm 9"; })},
        // Read loosely, "[" and ">>" would pair up and the dictionary end elsewhere.
        {"trailer that does not parse", variant([](HandPdf& p) { p.trailer += " /Something[>>"; })},
        {"trailer key without a value", variant([](HandPdf& p) { p.trailer += " /Something"; })},
        {"Kids loop", variant([](HandPdf& p) {
             p.objects[1] = "<</Type /Pages /Kids [3 0 R 2 0 R] /Count 2>>";
         })},
        {"kid loops to itself",
         variant([](HandPdf& p) { p.objects[2] = "<</Type /Pages /Kids [3 0 R] /Count 1>>"; })},
        {"Count 2147483647", variant([](HandPdf& p) {
             p.objects[1] = "<</Type /Pages /Kids [3 0 R] /Count 2147483647>>";
         })},
        {"kid is free",
         edit(good, "0000000000 65535 f \n", "0000000000 65535 f \n") + ""},  // replaced below
        {"huge subsection", edit(good, "xref\n0 6", "xref\n2147483600 1")},
        {"wrong root offset", edit(good, "0000000015 00000 n", "0000000030 00000 n")},
        {"Root names a page", variant([](HandPdf& p) { p.trailer = "/Root 3 0 R"; })},
        {"no Size and no entries", edit(edit(good, "/Size 6 ", ""), "xref\n0 6", "xref\n0 0")},
        {"unreadable kid", variant([](HandPdf& p) {
             p.objects[1] = "<</Type /Pages /Kids [3 0 R 40 0 R] /Count 2>>";
         })},
        {"kid not a reference",
         variant([](HandPdf& p) { p.objects[1] = "<</Type /Pages /Kids [3 0 R (x)] /Count 2>>"; })},
        {"Pages without Kids",
         variant([](HandPdf& p) { p.objects[1] = "<</Type /Pages /Count 1>>"; })},
        {"encrypted without ID", variant([](HandPdf& p) {
             p.objects.push_back("<</Filter /Standard /V 1 /R 2 /P -4 /O <00> /U <00>>>");
             p.trailer = "/Root 1 0 R /Encrypt 6 0 R";
         })},
        {"crypt filters", variant([](HandPdf& p) {
             p.objects.push_back("<</Filter /Standard /V 4 /R 4 /CF <<>> /P -4>>");
             p.trailer += " /Encrypt 6 0 R";
         })},
    };
    // A kid whose entry is free: the page object is listed as "f".
    {
        std::string bytes = good;
        size_t third = bytes.find(" 00000 n \n", bytes.find("xref\n0 6"));
        for (int i = 0; i < 2; ++i) third = bytes.find(" 00000 n \n", third + 1);
        bytes.replace(third, 10, " 00000 f \n");
        for (Case& c : cases)
            if (std::string(c.name) == "kid is free") c.bytes = bytes;
    }
    for (const Case& c : cases) {
        std::string path = WritePdf(dir, c.bytes);
        PdfDocument* appended = PdfOpenAppend(path.c_str());
        EXPECT_EQ(appended, nullptr) << c.name;
        if (appended) PdfDeleteDocument(appended);
        Opened o;
        OpenRead(path, &o);
        EXPECT_EQ(o.document, nullptr) << c.name;
        EXPECT_EQ(o.result, -1) << c.name;
        EXPECT_EQ(ReadFile(path), c.bytes) << c.name;
    }
}

TEST(ReaderOpen, NewestSectionWinsAndSizeTakesTheHighestNumber) {
    ScratchDir dir;
    std::string bytes = OnePagePdf().Build();
    const size_t oldXref = bytes.find("xref\n0 6");
    // An update replacing the Info object; its trailer has no /Size.
    size_t info = bytes.size();
    bytes += "5 0 obj\n<</Title (Second)>>\nendobj\n";
    size_t xref = bytes.size();
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n\r\n", info);
    bytes += "xref\n5 1\n" + std::string(entry) + "trailer\n<</Root 1 0 R /Prev " +
             std::to_string(oldXref) + ">>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    std::string path = WritePdf(dir, bytes);
    Opened o;
    OpenRead(path, &o);
    ASSERT_NE(o.document, nullptr);
    EXPECT_EQ(o.document->info.title, "Second");
    EXPECT_EQ(o.document->existing.infoNumber, 5);  // from the older trailer
    EXPECT_EQ(o.document->existing.startxref, static_cast<int64_t>(xref));
    EXPECT_EQ(o.document->objectNumberOffset, 5);
}

TEST(ReaderOpen, PageTreeKeepsEveryLeafWithWhatItInherits) {
    ScratchDir dir;
    HandPdf pdf;
    pdf.objects = {
        "<</Type /Catalog /Pages 2 0 R>>",
        // Root: rotation, crop box and resources pass down; /Kids is indirect.
        "<</Type /Pages /Kids 3 0 R /Count 9 /Rotate 90 /CropBox [-10.5 0 300.25 400] "
        "/MediaBox 8 0 R /Resources <</Font <</F1 9 0 R /F7 9 0 R>> /XObject <</I3 9 0 R>>>>>>",
        "[4 0 R 5 0 R]",
        "<</Type /Page /Parent 2 0 R>>",  // a blank page: no /Contents, nothing of its own
        "<</Type /Pages /Parent 2 0 R /Kids [6 0 R 7 0 R] /Count 2 /MediaBox [0 0 50 60]>>",
        "<</Type /Page /Parent 5 0 R /Contents 9 0 R /Rotate 0>>",
        "<</Type /Page /Parent 5 0 R /Contents 9 0 R /Resources <</ColorSpace <</CS4 "
        "/DeviceRGB>>>>>>",
        "[0 0 612.5 792]",
        "<</Length 0>>\nstream\n\nendstream",
    };
    pdf.trailer = "/Root 1 0 R";
    std::string path = WritePdf(dir, pdf.Build());
    Opened o;
    OpenRead(path, &o);
    ASSERT_NE(o.document, nullptr);
    const PdfExistingFile& e = o.document->existing;
    ASSERT_EQ(e.pageNumbers, (std::vector<int32_t>{4, 6, 7}));
    EXPECT_EQ(e.pageCount, 3);  // the leaves, not the /Count the root claims
    EXPECT_TRUE(e.rootPassesRotateOrCrop);
    const std::string& blank = e.pageTexts[0];
    // An inherited reference is kept as it stands: the object it names is read with
    // its own key, wherever it is referred to from.
    EXPECT_NE(blank.find("/MediaBox 8 0 R"), std::string::npos) << blank;
    EXPECT_NE(blank.find("/CropBox [-10.5 0 300.25 400]"), std::string::npos) << blank;
    EXPECT_NE(blank.find("/Rotate 90"), std::string::npos) << blank;
    EXPECT_NE(blank.find("/Resources <</Font"), std::string::npos) << blank;
    const std::string& own = e.pageTexts[1];
    EXPECT_NE(own.find("/MediaBox [0 0 50 60]"), std::string::npos) << own;
    EXPECT_EQ(own.find("/Rotate 90"), std::string::npos) << own;  // its own /Rotate 0 stays
    EXPECT_NE(e.pageTexts[2].find("/CS4"), std::string::npos);
    EXPECT_EQ(e.fontCounter, 8);
    EXPECT_EQ(e.imageCounter, 4);
    EXPECT_EQ(e.colorSpaceCounter, 5);
    for (const std::string& text : e.pageTexts) EXPECT_EQ(text.substr(text.size() - 6), "endobj");
}

TEST(ReaderOpen, ObjectLookupsFailForNumbersWithoutAnObject) {
    ScratchDir dir;
    std::string path = WritePdf(dir, OnePagePdf().Build());
    Opened o;
    OpenRead(path, &o);
    ASSERT_NE(o.document, nullptr);
    std::string text;
    EXPECT_FALSE(PdfLoadObjectText(o.document, 0, &text));
    EXPECT_FALSE(PdfLoadObjectText(o.document, 6, &text));
    EXPECT_FALSE(PdfLoadObjectText(o.document, -1, &text));
    ASSERT_TRUE(PdfLoadObjectText(o.document, 4, &text));
    EXPECT_EQ(text.substr(0, 7), "4 0 obj");
    EXPECT_EQ(text.substr(text.size() - 6), "endobj");
    o.document->existing.objects[4].offset = o.document->existing.oldLength + 5;
    EXPECT_FALSE(PdfLoadObjectText(o.document, 4, &text));
}

TEST(ReaderOpen, AnObjectWithoutEndobjCopiesOnlyTheBytesPresent) {
    ScratchDir dir;
    std::string bytes = OnePagePdf().Build();
    std::string path = WritePdf(dir, bytes);
    Opened o;
    OpenRead(path, &o);
    ASSERT_NE(o.document, nullptr);
    // Object 5 moved to the end of the file, cut before its "endobj".
    PdfExistingFile& e = o.document->existing;
    std::string tail = "6 0 obj <</A (x)>>";
    WriteFile(path, bytes + tail);
    e.oldLength = static_cast<int64_t>(bytes.size() + tail.size());
    e.objects[6] = PdfOldObject{static_cast<int64_t>(bytes.size()), 0, false};
    std::string text;
    ASSERT_TRUE(PdfLoadObjectText(o.document, 6, &text));
    EXPECT_EQ(text, tail);
}

TEST(ReaderOpen, ReadModeNeverWritesNorChangesPermissions) {
    ScratchDir dir;
    std::string bytes = OnePagePdf().Build();
    std::string path = WritePdf(dir, bytes);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    {
        tess::test::ModesEnforced as_any_user;
        PdfDocument* appended = PdfOpenAppend(path.c_str());
        EXPECT_EQ(appended, nullptr);  // not writable: no append
        if (appended) PdfDeleteDocument(appended);
    }
    {
        Opened o;
        OpenRead(path, &o);
        ASSERT_NE(o.document, nullptr);
        EXPECT_EQ(PdfEndDocument(o.document), 1);
        o.document = nullptr;
    }
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(ReadFile(path), bytes);
}

TEST(ReaderOpen, EncryptedFileTestFollowsTheChainAndCreatesNothing) {
    ScratchDir dir;
    HandPdf pdf = OnePagePdf();
    pdf.trailer += " /Encrypt 5 0 R";
    std::string bytes = pdf.Build();
    const size_t oldXref = bytes.find("xref\n0 6");
    size_t xref = bytes.size();
    bytes += "xref\n0 1\n0000000000 65535 f\r\ntrailer\n<</Size 6 /Root 1 0 R /Prev " +
             std::to_string(oldXref) + ">>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    std::string path = WritePdf(dir, bytes);
    EXPECT_EQ(PdfIsEncryptedFile(path.c_str()), 1);
    EXPECT_EQ(PdfIsEncryptedFile(WritePdf(dir, OnePagePdf().Build(), "b.pdf").c_str()), 0);
    std::string missing = dir / "missing.pdf";
    EXPECT_EQ(PdfIsEncryptedFile(missing.c_str()), 0);
    EXPECT_FALSE(tess::platform::PathExists(missing));
    EXPECT_EQ(ReadFile(path), bytes);
}

}  // namespace
