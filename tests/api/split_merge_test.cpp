// Split and merge through the Conversion API, on PDFs made by this program, by
// img2pdf and by qpdf, judged by qpdf, mutool and pdfinfo: page counts and order,
// pages rendered as the source's, the logs byte for byte, the refusals (encrypted,
// missing, unreadable sources, an output that is the source) and the cancel flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "api/conv.h"
#include "api/entry_guard.h"
#include "api/split_merge.h"
#include "api_test_util.h"
#include "platform/paths.h"
#include "support/hand_pdf.h"
#include "support/pdf_check.h"
#include "support/qpdf_json.h"
#include "support/run_command.h"

namespace {

using tess::test::CommandResult;
using tess::test::PdfIsClean;
using tess::test::PdfPageCount;
using tess::test::ReadFile;
using tess::test::RunCommand;
using tess::test::ScratchDir;
using tess::test::WriteFile;
namespace fs = std::filesystem;

const std::string kScript =
    std::string(TESSALINE_SOURCE_DIR) + "/tests/api/split_merge_fixtures.py";

tess::platform::LocalTime FixedClock() {
    tess::platform::LocalTime t;
    t.year = 2026;
    t.month = 3;
    t.day = 4;
    t.hour = 5;
    t.minute = 6;
    t.second = 7;
    return t;
}
constexpr const char* kTime = "03-04-2026 05:06:07";

// The logs' clock is fixed for each test and given back after it.
class SplitMerge : public ::testing::Test {
  protected:
    void SetUp() override {
        tess::api::ConvSetLogClock(FixedClock);
        CommandResult r = RunCommand({"/usr/bin/python3", kScript, "make", dir.path()});
        ASSERT_EQ(r.status, 0) << r.err;
        MakeOwn(dir / "own.pdf", 12);
    }
    void TearDown() override { tess::api::ConvSetLogClock(nullptr); }

    // Pages of this program: each a size, a line and a text of its own.
    static void MakeOwn(const std::string& path, int pages) {
        int h = ConvCreateDocument(path.c_str());
        ASSERT_GT(h, 0);
        ConvSetDocInfo(h, "Own title", "Own subject", "Own author", "", "");
        for (int p = 1; p <= pages; ++p) {
            ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 150 + 5 * p, 120, nullptr, nullptr), 1);
            ConvAddLine(h, 0, 4 * p, 150, 4 * p, 3, 0x0000FF);
            ConvAddText(h, 20, 40, ("Page " + std::to_string(p)).c_str(), 0x008000);
            ConvSetParam(h, CONV_PAGE, 0, 0, nullptr, nullptr);
        }
        ASSERT_EQ(ConvCloseDocument(h), 1);
    }

    ScratchDir dir;
};

// Every page rendered by mutool at 36 dpi, as pixmaps.
std::vector<std::string> Renders(const std::string& path) {
    ScratchDir out;
    CommandResult r = RunCommand({"mutool", "draw", "-r", "36", "-o", out / "p%d.pnm", path});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> pages;
    for (int i = 1; fs::exists(out / ("p" + std::to_string(i) + ".pnm")); ++i)
        pages.push_back(ReadFile(out / ("p" + std::to_string(i) + ".pnm")));
    return pages;
}

// Checks an output: clean, and its pages rendered as the source pages listed.
void ExpectPages(const std::string& output, const std::vector<std::string>& source,
                 const std::vector<int>& pages) {
    ASSERT_TRUE(fs::exists(output)) << output;
    EXPECT_TRUE(PdfIsClean(output));
    ASSERT_EQ(PdfPageCount(output), static_cast<int>(pages.size())) << output;
    std::vector<std::string> renders = Renders(output);
    ASSERT_EQ(renders.size(), pages.size());
    for (size_t i = 0; i < pages.size(); ++i)
        EXPECT_TRUE(renders[i] == source[static_cast<size_t>(pages[i] - 1)])
            << output << " page " << i + 1 << " is not source page " << pages[i];
}

// The entries of a folder, by name.
std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

int Split(const std::string& source, int kind, const char* list, const std::string& prefix,
          const std::string& log = "", const int* cancel = nullptr,
          ConvProgressProc progress = nullptr, intptr_t data = 0) {
    int h = ConvOpenSplitSource(source.c_str());
    if (h <= 0) return h;
    EXPECT_EQ(ConvSetParam(h, CONV_SPLIT_MODE, 1, kind, list, prefix.c_str()), 1);
    if (!log.empty()) {
        EXPECT_EQ(ConvSetParam(h, CONV_LOG_FILE, 0, 0, log.c_str(), nullptr), 1);
    }
    if (cancel) ConvSetParam(h, CONV_CANCEL_FLAG, reinterpret_cast<intptr_t>(cancel), 0, 0, 0);
    if (progress) {
        ConvSetParam(h, CONV_PROGRESS_CALLBACK, reinterpret_cast<intptr_t>(progress), data, "7",
                     nullptr);
    }
    return ConvCloseDocument(h);
}

struct MergeInputs {
    std::string path;
    const char* list;
};
int Merge(const std::string& target, const std::vector<MergeInputs>& inputs,
          const std::string& log = "", const int* cancel = nullptr,
          ConvProgressProc progress = nullptr, intptr_t data = 0) {
    int h = ConvOpenMergeTarget(target.c_str());
    if (h <= 0) return h;
    int n = 0;
    for (const MergeInputs& input : inputs)
        EXPECT_EQ(ConvSetParam(h, CONV_MERGE_INPUT, 0, 0, input.path.c_str(), input.list), ++n);
    if (!log.empty()) ConvSetParam(h, CONV_LOG_FILE, 0, 0, log.c_str(), nullptr);
    if (cancel) ConvSetParam(h, CONV_CANCEL_FLAG, reinterpret_cast<intptr_t>(cancel), 0, 0, 0);
    if (progress)
        ConvSetParam(h, CONV_PROGRESS_CALLBACK, reinterpret_cast<intptr_t>(progress), data, 0, 0);
    return ConvCloseDocument(h);
}

TEST_F(SplitMerge, ByPagesFromEveryKindOfSource) {
    struct Case {
        const char* source;
        int pages;
        const char* firstName;  // the prefix and the first page's number
    };
    for (const Case& c : {Case{"own.pdf", 12, "01.pdf"}, Case{"img2pdf.pdf", 4, "1.pdf"},
                          Case{"qpdf.pdf", 4, "1.pdf"}, Case{"linked.pdf", 4, "1.pdf"}}) {
        SCOPED_TRACE(c.source);
        ScratchDir out;
        const std::string source = dir / c.source;
        const std::string log = out / "split.log";
        ASSERT_EQ(Split(source, 1, nullptr, out / "part", log), 1);
        const std::vector<std::string> renders = Renders(source);
        ASSERT_EQ(static_cast<int>(renders.size()), c.pages);
        EXPECT_EQ(FolderNames(out.path()).size(), static_cast<size_t>(c.pages) + 1);
        EXPECT_TRUE(fs::exists(out / ("part" + std::string(c.firstName))));
        for (int p = 1; p <= c.pages; ++p) {
            char name[32];
            std::snprintf(name, sizeof name, c.pages < 10 ? "part%d.pdf" : "part%02d.pdf", p);
            ExpectPages(out / name, renders, {p});
        }
        EXPECT_EQ(ReadFile(log), std::string("[Split Convert]\nTime=") + kTime +
                                     "\nInput File=" + source + "\nOutput File=" + out.path() +
                                     "/part***.pdf\nResult=OK\n\n");
    }
}

TEST_F(SplitMerge, OutputsKeepTheSourceInformation) {
    ScratchDir out;
    ASSERT_EQ(Split(dir / "own.pdf", 2, "2", out / "p"), 1);
    EXPECT_EQ(tess::test::PdfInfoValue(out / "p01.pdf", "Title"), "Own title");
    EXPECT_EQ(tess::test::PdfInfoValue(out / "p01.pdf", "Author"), "Own author");
    EXPECT_EQ(tess::test::PdfInfoValue(out / "p01.pdf", "CreationDate"),
              tess::test::PdfInfoValue(dir / "own.pdf", "CreationDate"));
}

TEST_F(SplitMerge, ByPageList) {
    struct Case {
        const char* list;
        std::map<std::string, std::vector<int>> outputs;  // by name
    };
    const Case cases[] = {
        {"3,1;5-7;20", {{"p01.pdf", {3, 1}}, {"p02.pdf", {5, 6, 7}}}},  // group 3: no page
        {"per 5",
         {{"p01.pdf", {1, 2, 3, 4, 5}}, {"p02.pdf", {6, 7, 8, 9, 10}}, {"p03.pdf", {11, 12}}}},
        {"10-", {{"p01.pdf", {10, 11, 12}}}},
        {"4", {{"p01.pdf", {4}}}},
        {"2,2;12-0", {{"p01.pdf", {2, 2}}, {"p02.pdf", {12}}}},
    };
    const std::vector<std::string> renders = Renders(dir / "own.pdf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        ScratchDir out;
        ASSERT_EQ(Split(dir / "own.pdf", 2, c.list, out / "p"), 1);
        std::vector<std::string> expected;
        for (const auto& [name, pages] : c.outputs) {
            expected.push_back(name);
            ExpectPages(out / name, renders, pages);
        }
        EXPECT_EQ(FolderNames(out.path()), expected);
    }
}

TEST_F(SplitMerge, MergesInputsWithPageListsAndLogsTheOnesLeftOut) {
    ScratchDir out;
    const std::string target = out / "merged.pdf";
    const std::string log = out / "merge.log";
    const std::vector<MergeInputs> inputs = {
        {dir / "own.pdf", "3,1"},       {dir / "img2pdf.pdf", nullptr}, {dir / "linked.pdf", "2-"},
        {dir / "missing.pdf", nullptr}, {dir / "encrypted.pdf", ""},    {dir / "objstm.pdf", ""},
        {dir / "v17.pdf", ""},          {dir / "qpdf.pdf", "x4"},
    };
    static std::vector<std::string> calls;
    calls.clear();
    auto progress = [](intptr_t data, int count, int value, const char* source,
                       const char* output) {
        calls.push_back(std::to_string(data) + " " + std::to_string(count) + " " +
                        std::to_string(value) + " " + source + " " + output);
    };
    ASSERT_EQ(Merge(target, inputs, log, nullptr, progress, 42), 1);

    const auto own = Renders(dir / "own.pdf"), img = Renders(dir / "img2pdf.pdf"),
               linked = Renders(dir / "linked.pdf"), plain = Renders(dir / "qpdf.pdf");
    std::vector<std::string> expected = {own[2], own[0],    img[0],    img[1],    img[2],
                                         img[3], linked[1], linked[2], linked[3], plain[3]};
    EXPECT_TRUE(PdfIsClean(target));
    ASSERT_EQ(PdfPageCount(target), 10);
    const auto merged = Renders(target);
    ASSERT_EQ(merged.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(merged[i] == expected[i]) << "page " << i + 1;

    std::string want = std::string("[Merge Convert]\nTime=") + kTime + "\n";
    const char* results[] = {"",
                             "",
                             "",
                             " ...Error:Open the PDF file failed.",
                             " ...Error:Encrypted PDF file.",
                             " ...Error:Open the PDF file failed.",
                             " ...Error:Version too low (must above PDF-1.1).",
                             ""};
    for (size_t i = 0; i < inputs.size(); ++i)
        want += "Input File=" + inputs[i].path + results[i] + "\n";
    want += "Output File=" + target + "\nFinish.\n\n";
    EXPECT_EQ(ReadFile(log), want);

    ASSERT_EQ(calls.size(), inputs.size());
    EXPECT_EQ(calls[0], "42 8 1 " + inputs[0].path + " " + target);
    EXPECT_EQ(calls[7], "42 8 8 " + inputs[7].path + " " + target);
    // Only the output: no temporary file is left beside it.
    EXPECT_EQ(FolderNames(out.path()), (std::vector<std::string>{"merge.log", "merged.pdf"}));
}

// Three pages, the second of which cannot be copied: a Pages node whose damaged
// /Parent hides its /Kids from the reader. Pages 1 and 3 are whole.
void WriteDamagedPdf(const std::string& path) {
    tess::test::HandPdf pdf;
    auto stream = [](const std::string& data) {
        return "<</Length " + std::to_string(data.size()) + ">>\nstream\n" + data + "\nendstream";
    };
    const std::string page = "<</Type /Page /Parent 2 0 R /Resources <<>> ";
    pdf.objects = {
        "<</Type /Catalog /Pages 2 0 R>>",
        "<</Type /Pages /Kids [3 0 R 4 0 R 6 0 R] /Count 3>>",
        page + "/MediaBox [0 0 100 100] /Contents 7 0 R>>",
        "<</Type /Pages /Count 1 /Parent t 0 R /Kids [5 0 R]>>",
        page + "/MediaBox [0 0 100 100] /Contents 8 0 R>>",
        page + "/MediaBox [0 0 120 80] /Contents 8 0 R>>",
        stream("1 0 0 rg 10 10 50 50 re f"),
        stream("0 0 1 rg 20 20 50 50 re f"),
    };
    pdf.trailer = "/Root 1 0 R";
    WriteFile(path, pdf.Build());
}

TEST_F(SplitMerge, AMergeGoesOnPastAPageThatCannotBeCopiedAndLogsIt) {
    const std::string damaged = dir / "damaged.pdf";
    WriteDamagedPdf(damaged);

    ScratchDir out;
    const std::string target = out / "m.pdf";
    const std::string log = out / "merge.log";
    ASSERT_EQ(Merge(target, {{damaged, nullptr}, {dir / "qpdf.pdf", "1"}}, log), 1);
    EXPECT_TRUE(PdfIsClean(target));
    // mutool reads the node's kids: its pages are the three leaves 3, 5 and 6.
    const auto source = Renders(damaged), plain = Renders(dir / "qpdf.pdf");
    const std::vector<std::string> expected = {source[0], source[2], plain[0]};
    const auto merged = Renders(target);
    ASSERT_EQ(merged.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(merged[i] == expected[i]) << "page " << i + 1;
    EXPECT_EQ(ReadFile(log), std::string("[Merge Convert]\nTime=") + kTime +
                                 "\nInput File=" + damaged + " ...Error:Abnormity.\nInput File=" +
                                 (dir / "qpdf.pdf") + "\nOutput File=" + target + "\nFinish.\n\n");
}

// An output that cannot be written or named fails the split with the output and
// the reason; every output completed, before it or after it, stays whole under
// its name.
TEST_F(SplitMerge, ASplitThatCannotWriteAnOutputLogsNoParameterError) {
    const std::string damaged = dir / "damaged.pdf";
    WriteDamagedPdf(damaged);
    struct Case {
        std::string source;
        std::string prefix;
        std::vector<std::string> written;  // the outputs completed stay
        std::string reason;                // what the last failure says
        std::string inTheWay;              // a folder where an output goes
        int kind;                          // the output at fault, or the source
    };
    ScratchDir out;
    std::vector<std::string> others;
    for (int p = 1; p <= 12; ++p)
        if (p != 5) others.push_back((p < 10 ? "x0" : "x") + std::to_string(p) + ".pdf");
    const Case cases[] = {
        {dir / "own.pdf",
         out / "no-such-folder/p",
         {},
         out / "no-such-folder/p01.pdf: cannot create: No such file or directory",
         "",
         CONV_FAILURE_OUTPUT},
        {damaged, out / "d", {"d1.pdf"}, out / "d2.pdf: ", "", CONV_FAILURE_INPUT},
        {dir / "own.pdf", out / "x", others,
         out / "x05.pdf: cannot put it in place: Is a directory", out / "x05.pdf",
         CONV_FAILURE_OUTPUT},
    };
    std::vector<std::string> expected = {"split.log"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        if (!c.inTheWay.empty()) {
            fs::create_directories(c.inTheWay);
            WriteFile(c.inTheWay + "/kept", "kept");
            expected.push_back(fs::path(c.inTheWay).filename());
        }
        const std::string log = out / "split.log";
        fs::remove(log);
        EXPECT_EQ(Split(c.source, 1, nullptr, c.prefix, log), 0);
        EXPECT_EQ(std::string(ConvGetLastFailure()).rfind(c.reason, 0), 0u) << ConvGetLastFailure();
        EXPECT_EQ(ConvGetLastFailureKind(), c.kind) << ConvGetLastFailure();
        for (const std::string& name : c.written) {
            EXPECT_TRUE(PdfIsClean(out / name));
            expected.push_back(name);
        }
        EXPECT_EQ(ReadFile(log), std::string("[Split Convert]\nTime=") + kTime +
                                     "\nInput File=" + c.source + "\nOutput File=" + c.prefix +
                                     "***.pdf\nResult=Error\nDetail=Abnormity.\n\n");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderNames(out.path()), expected);
    EXPECT_EQ(ReadFile(out / "x05.pdf/kept"), "kept");
}

// A split that stops at a page it cannot copy says which page of the source it
// is and why, beside the output left unwritten: the output itself was not at
// fault.
TEST_F(SplitMerge, ASplitThatMeetsAPageItCannotCopySaysWhichPage) {
    const std::string damaged = dir / "damaged.pdf";
    WriteDamagedPdf(damaged);
    const struct {
        int kind;
        const char* list;
        const char* unwritten;
        std::vector<std::string> written;
    } cases[] = {
        {1, nullptr, "d2.pdf", {"d1.pdf"}},
        {2, "3,1;2,3", "d2.pdf", {"d1.pdf"}},
        {2, "3;1,2", "d2.pdf", {"d1.pdf"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list ? c.list : "by pages");
        ScratchDir out;
        EXPECT_EQ(Split(damaged, c.kind, c.list, out / "d"), 0);
        EXPECT_EQ(std::string(ConvGetLastFailure()),
                  out / c.unwritten +
                      ": page 2 of the source cannot be copied: its page dictionary is damaged");
        EXPECT_EQ(std::string(ConvGetLastFailureFile()), out / c.unwritten);
        EXPECT_EQ(FolderNames(out.path()), c.written);
        for (const std::string& name : c.written) EXPECT_TRUE(PdfIsClean(out / name));
    }
}

// A page showing a text and a 2 x 2 image, its content stream (object 4) and its
// image (object 6) each given as `stream` makes them from their data and length:
// whole, or damaged in their "endstream" keyword or their /Length.
using StreamText = std::string (*)(const std::string& dict, const std::string& data);
std::string TextAndImagePdf(StreamText contents, StreamText image) {
    tess::test::HandPdf pdf;
    pdf.objects = {
        "<</Type /Catalog /Pages 2 0 R>>",
        "<</Type /Pages /Kids [3 0 R] /Count 1>>",
        "<</Type /Page /Parent 2 0 R /MediaBox [0 0 300 80] /Contents 4 0 R "
        "/Resources <</Font <</F1 5 0 R>> /XObject <</Im 6 0 R>> >> >>",
        contents("",
                 "q 40 0 0 40 250 20 cm /Im Do Q BT /F1 18 Tf 10 30 Td (Damaged stream "
                 "kept) Tj ET"),
        "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding>>",
        image("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray "
              "/BitsPerComponent 8",
              std::string("\x00\xff\xff\x00", 4)),
    };
    pdf.trailer = "/Root 1 0 R";
    return pdf.Build();
}

std::string Length(const std::string& dict, size_t length) {
    return "<<" + dict + " /Length " + std::to_string(length) + ">>\nstream\n";
}
std::string Whole(const std::string& dict, const std::string& data) {
    return Length(dict, data.size()) + data + "\nendstream";
}
std::string NoEndstream(const std::string& dict, const std::string& data) {
    return Length(dict, data.size()) + data;
}
std::string EndstreamMisspelt(const std::string& dict, const std::string& data) {
    return Length(dict, data.size()) + data + "\nendstrem";
}
std::string NoEndstreamShortLength(const std::string& dict, const std::string& data) {
    return Length(dict, data.size() / 2) + data;
}

// The text pdftotext reads on the pages of `path`, blanks made single.
std::string PageText(const std::string& path) {
    CommandResult r = RunCommand({"pdftotext", path, "-"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string text;
    for (char c : r.out) {
        const bool blank = c == ' ' || c == '\n' || c == '\f';
        if (!blank)
            text += c;
        else if (!text.empty() && text.back() != ' ')
            text += ' ';
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// A stream whose "endstream" is missing or misspelt while its /Length is right is
// copied by its length, as readers read it: split and merge copy the page whole,
// its text and its image. One whose data cannot be told (no keyword, a length that
// ends inside the data) leaves its page out with the reason, as a page that cannot
// be copied: the split fails naming the page, the merge logs the input as an
// error and keeps nothing of that page.
TEST_F(SplitMerge, AStreamWithoutItsEndIsCopiedByItsLengthOrItsPageLeftOut) {
    const std::string whole = dir / "whole.pdf";
    WriteFile(whole, TextAndImagePdf(Whole, Whole));
    const std::vector<std::string> renders = Renders(whole);
    ASSERT_EQ(PageText(whole), "Damaged stream kept");
    struct Case {
        const char* name;
        StreamText contents, image;
        bool copied;
    };
    const Case cases[] = {
        {"contents-no-endstream", NoEndstream, Whole, true},
        {"contents-endstream-misspelt", EndstreamMisspelt, Whole, true},
        {"image-no-endstream", Whole, NoEndstream, true},
        {"both-misspelt", EndstreamMisspelt, EndstreamMisspelt, true},
        {"contents-short-length", NoEndstreamShortLength, Whole, false},
        {"image-short-length", Whole, NoEndstreamShortLength, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = dir / (std::string(c.name) + ".pdf");
        WriteFile(source, TextAndImagePdf(c.contents, c.image));
        ScratchDir out;
        const std::string log = out / "split.log";
        EXPECT_EQ(Split(source, 1, nullptr, out / "p", log), c.copied ? 1 : 0);
        const std::string splitFailure = ConvGetLastFailure();
        const std::string target = out / "m.pdf";
        const std::string mergeLog = out / "merge.log";
        ASSERT_EQ(Merge(target, {{source, nullptr}, {dir / "qpdf.pdf", "1"}}, mergeLog), 1);
        EXPECT_EQ(ReadFile(mergeLog),
                  std::string("[Merge Convert]\nTime=") + kTime + "\nInput File=" + source +
                      (c.copied ? "" : " ...Error:Abnormity.") + "\nInput File=" +
                      (dir / "qpdf.pdf") + "\nOutput File=" + target + "\nFinish.\n\n");
        const std::string kept = tess::test::TestPdfPath(std::string("merge-") + c.name);
        fs::copy_file(target, kept, fs::copy_options::overwrite_existing);
        EXPECT_TRUE(PdfIsClean(kept));
        if (c.copied) {
            ExpectPages(out / "p1.pdf", renders, {1});
            EXPECT_EQ(PageText(out / "p1.pdf"), "Damaged stream kept");
            EXPECT_EQ(ReadFile(log), std::string("[Split Convert]\nTime=") + kTime +
                                         "\nInput File=" + source + "\nOutput File=" + out.path() +
                                         "/p***.pdf\nResult=OK\n\n");
            EXPECT_EQ(PdfPageCount(target), 2);
            EXPECT_TRUE(Renders(target)[0] == renders[0]);
            continue;
        }
        EXPECT_EQ(splitFailure, out / "p1.pdf: page 1 of the source cannot be copied: object " +
                                    (c.contents == Whole ? "6" : "4") + " that it uses is damaged");
        EXPECT_FALSE(fs::exists(out / "p1.pdf"));
        // Nothing of the page left out stays in the merged file: what was copied
        // for it before its damage showed was cut off again.
        EXPECT_EQ(PdfPageCount(target), 1);
        EXPECT_EQ(PageText(target), "");
        const nlohmann::json objects = tess::test::QpdfObjects(target);
        for (const std::string& ref : tess::test::UnreferencedObjects(target))
            EXPECT_TRUE(objects["obj:" + ref]["value"].is_null()) << ref;
    }
}

// The text of every object of a PDF this program wrote whose dictionary holds
// `marker`.
std::vector<std::string> ObjectsHolding(const std::string& path, const std::string& marker) {
    const std::string bytes = ReadFile(path);
    std::vector<std::string> found;
    for (size_t at = bytes.find(marker); at != std::string::npos; at = bytes.find(marker, at + 1)) {
        const size_t start = bytes.rfind(" obj ", at);
        const size_t end = bytes.find("endobj", at);
        if (start != std::string::npos && end != std::string::npos)
            found.push_back(bytes.substr(start, end - start));
    }
    return found;
}

// A page whose /Type is misspelt, or missing, is a /Page in every output. A popup
// keeps its /Parent, the note it belongs to, wherever the output has that note's
// page, before or after its own; where it has not, the popup loses the key
// instead of holding null.
TEST_F(SplitMerge, CopiedPagesArePagesAndPopupsHoldNoNullParent) {
    tess::test::HandPdf pdf;
    pdf.objects = {
        "<</Type /Catalog /Pages 2 0 R>>",
        "<</Type /Pages /Kids [3 0 R 4 0 R] /Count 2>>",
        "<</Type /Pgae /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 5 0 R "
        "/Resources <<>> /Annots [6 0 R]>>",
        "<</Parent 2 0 R /MediaBox [0 0 100 100] /Contents 5 0 R /Resources <<>> "
        "/Annots [7 0 R]>>",
        "<</Length 25>>\nstream\n0 0 1 rg 10 10 50 50 re f\nendstream",
        "<</Type /Annot /Subtype /Popup /Rect [50 50 90 90] /Parent 7 0 R>>",
        "<</Type /Annot /Subtype /Text /Rect [0 0 10 10] /Contents (note) /P 4 0 R "
        "/Popup 6 0 R>>",
    };
    pdf.trailer = "/Root 1 0 R";
    const std::string source = dir / "popup.pdf";
    WriteFile(source, pdf.Build());
    ScratchDir out;
    ASSERT_EQ(Split(source, 1, nullptr, out / "p"), 1);
    ASSERT_EQ(Merge(out / "m12.pdf", {{source, nullptr}}), 1);
    ASSERT_EQ(Merge(out / "m21.pdf", {{source, "2,1"}}), 1);
    struct Case {
        const char* output;
        int notePage;  // the page whose /Annots holds the note; 0: none
        int popupPage;
    };
    for (const Case& c : {Case{"p1.pdf", 0, 1}, Case{"p2.pdf", 1, 0}, Case{"m12.pdf", 2, 1},
                          Case{"m21.pdf", 1, 2}}) {
        SCOPED_TRACE(c.output);
        const std::string output = out / c.output;
        EXPECT_TRUE(PdfIsClean(output));
        const nlohmann::json o = tess::test::QpdfObjects(output);
        const nlohmann::json& root = tess::test::Deref(o, o["trailer"]["value"]["/Root"]);
        const nlohmann::json& kids = tess::test::Deref(o, root["/Pages"])["/Kids"];
        for (const auto& kid : kids) EXPECT_EQ(tess::test::Deref(o, kid)["/Type"], "/Page");
        const std::vector<std::string> popups = ObjectsHolding(output, "/Subtype /Popup");
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0].find("null"), std::string::npos) << popups[0];
        if (c.notePage == 0) {
            EXPECT_EQ(popups[0].find("/Parent"), std::string::npos) << popups[0];
            continue;
        }
        const auto annot = [&](int page) {
            return tess::test::Deref(o, kids[static_cast<size_t>(page - 1)])["/Annots"][0];
        };
        const nlohmann::json note = annot(c.notePage);
        const nlohmann::json popup = tess::test::Deref(o, note)["/Popup"];
        EXPECT_EQ(tess::test::Deref(o, popup)["/Parent"], note);
        if (c.popupPage != 0) {
            EXPECT_EQ(annot(c.popupPage), popup);
        }
    }
}

TEST_F(SplitMerge, SourcesThatCannotBeOpened) {
    // Every refusal leaves its reason.
    const struct {
        std::string path;
        int result;
        std::string reason;
    } cases[] = {
        {dir / "missing.pdf", -1, "cannot open: " + std::string(std::strerror(ENOENT))},
        {dir / "encrypted.pdf", -2, "encrypted: the pages of an encrypted file are not copied"},
        {dir / "v17.pdf", -3, "not a PDF 1.1 to 1.6 file"},
        {dir / "objstm.pdf", -1,
         "has cross-reference streams: only classic cross-reference tables are read"},
        {"", 0, "no file named"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConvOpenSplitSource(c.path.c_str()), c.result) << c.path;
        EXPECT_EQ(std::string(ConvGetLastFailure()), c.reason) << c.path;
    }
    EXPECT_EQ(ConvOpenSplitSource(nullptr), 0);
    EXPECT_EQ(ConvOpenMergeTarget(nullptr), 0);
    // A merge with nothing to merge writes nothing.
    ScratchDir out;
    EXPECT_EQ(Merge(out / "m.pdf", {{dir / "missing.pdf", nullptr}}), 0);
    EXPECT_EQ(Merge(out / "m.pdf", {}), 0);
    EXPECT_TRUE(FolderNames(out.path()).empty());
}

TEST_F(SplitMerge, AnOutputThatIsTheSourceIsRefusedBeforeAnythingIsWritten) {
    // The source reached under another name: the file is the same (device, inode).
    const std::string source = dir / "img2pdf.pdf";
    const std::string before = ReadFile(source);
    ScratchDir out;
    fs::create_symlink(source, out / "alias1.pdf");
    const std::string log = out / "split.log";
    EXPECT_EQ(Split(source, 1, nullptr, out / "alias", log), 0);
    EXPECT_EQ(ReadFile(source), before);
    EXPECT_EQ(FolderNames(out.path()), (std::vector<std::string>{"alias1.pdf", "split.log"}));
    EXPECT_EQ(ReadFile(log), std::string("[Split Convert]\nTime=") + kTime +
                                 "\nInput File=" + source + "\nOutput File=" + out.path() +
                                 "/alias***.pdf\nResult=Error\nDetail=Parameter error.\n\n");

    // An output that an open document writes: that document stays whole.
    const std::string open = out / "busy2.pdf";
    const int h = ConvCreateDocument(open.c_str());
    ASSERT_GT(h, 0);
    EXPECT_EQ(Split(source, 1, nullptr, out / "busy"), 0);
    EXPECT_EQ(ConvSetParam(h, CONV_PAGE, 100, 100, nullptr, nullptr), 1);
    EXPECT_EQ(ConvCloseDocument(h), 1);
    EXPECT_EQ(tess::test::PdfInfoValue(open, "Page size"), "100 x 100 pts");
    EXPECT_EQ(FolderNames(out.path()),
              (std::vector<std::string>{"alias1.pdf", "busy2.pdf", "split.log"}));

    // A merge input that is the target.
    const std::string target = out / "target.pdf";
    fs::copy_file(dir / "qpdf.pdf", target);
    fs::create_hard_link(target, out / "input.pdf");
    const std::string targetBefore = ReadFile(target);
    const std::string mergeLog = out / "merge.log";
    EXPECT_EQ(Merge(target, {{dir / "own.pdf", nullptr}, {out / "input.pdf", nullptr}}, mergeLog),
              0);
    EXPECT_EQ(ReadFile(target), targetBefore);
    EXPECT_EQ(ReadFile(mergeLog),
              std::string("[Merge Convert]\nTime=") + kTime + "\nInput File=" + out.path() +
                  "/input.pdf ...Error:Parameter error.\nOutput File=" + target + "\nFinish.\n\n");
}

TEST_F(SplitMerge, CancelStopsBeforeTheNextPageOrInput) {
    for (int value : {1, 2}) {
        SCOPED_TRACE(value);
        static int flag;
        static int stopWith;
        flag = 0;
        stopWith = value;
        // Called after every tenth page: the first call stops the split.
        auto stop = [](intptr_t, int, int, const char*, const char*) { flag = stopWith; };
        ScratchDir out;
        ASSERT_EQ(Split(dir / "own.pdf", 1, nullptr, out / "p", "", &flag, stop), 1);
        std::vector<std::string> expected;
        for (int p = 1; p <= 10; ++p) {
            char name[16];
            std::snprintf(name, sizeof name, "p%02d.pdf", p);
            expected.push_back(name);
        }
        EXPECT_EQ(FolderNames(out.path()), expected);
        EXPECT_TRUE(PdfIsClean(out / "p10.pdf"));

        // A list of one group stops inside it: the output holds the pages copied.
        flag = 0;
        ScratchDir group;
        ASSERT_EQ(Split(dir / "own.pdf", 2, "1-12", group / "g", "", &flag, stop), 1);
        EXPECT_EQ(FolderNames(group.path()), (std::vector<std::string>{"g01.pdf"}));
        EXPECT_EQ(PdfPageCount(group / "g01.pdf"), 10);
        EXPECT_TRUE(PdfIsClean(group / "g01.pdf"));

        // Merge: the second input's call stops the merge after that input.
        flag = 0;
        auto stopAtTwo = [](intptr_t, int, int input, const char*, const char*) {
            if (input == 2) flag = stopWith;
        };
        ScratchDir merged;
        ASSERT_EQ(Merge(merged / "m.pdf",
                        {{dir / "img2pdf.pdf", nullptr},
                         {dir / "own.pdf", "1"},
                         {dir / "qpdf.pdf", nullptr}},
                        "", &flag, stopAtTwo),
                  1);
        EXPECT_TRUE(PdfIsClean(merged / "m.pdf"));
        EXPECT_EQ(PdfPageCount(merged / "m.pdf"), 5);
        EXPECT_EQ(FolderNames(merged.path()), (std::vector<std::string>{"m.pdf"}));
    }
}

TEST_F(SplitMerge, ASourceOverTenMegabytesIsReadInWindows) {
    ScratchDir big;
    CommandResult r = RunCommand({"/usr/bin/python3", kScript, "big", big.path()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string source = big / "big.pdf";
    ASSERT_GT(fs::file_size(source), 0xA00000u);
    ASSERT_EQ(Split(source, 2, "3,2;1", big / "part"), 1);
    const auto renders = Renders(source);
    ExpectPages(big / "part1.pdf", renders, {3, 2});
    ExpectPages(big / "part2.pdf", renders, {1});
    ScratchDir out;
    ASSERT_EQ(Merge(out / "m.pdf", {{source, "2"}, {dir / "qpdf.pdf", "1"}, {source, "1"}}), 1);
    EXPECT_TRUE(PdfIsClean(out / "m.pdf"));
    EXPECT_EQ(PdfPageCount(out / "m.pdf"), 3);
}

TEST_F(SplitMerge, SettingsByDocumentType) {
    ScratchDir out;
    const int split = ConvOpenSplitSource((dir / "own.pdf").c_str());
    const int merge = ConvOpenMergeTarget((out / "m.pdf").c_str());
    ASSERT_GT(split, 0);
    ASSERT_GT(merge, 0);
    // The source is in use: nothing may write it meanwhile.
    EXPECT_EQ(ConvCreateDocument((dir / "own.pdf").c_str()), 0);
    EXPECT_EQ(ConvOpenMergeTarget((out / "m.pdf").c_str()), 0);

    EXPECT_EQ(ConvSetParam(split, CONV_SPLIT_MODE, 1, 3, nullptr, nullptr), 0);
    EXPECT_EQ(ConvSetParam(split, CONV_SPLIT_MODE, 4, 1, nullptr, nullptr), 0);
    EXPECT_EQ(ConvSetParam(merge, CONV_SPLIT_MODE, 1, 1, nullptr, nullptr), 0);
    EXPECT_EQ(ConvSetParam(split, CONV_MERGE_INPUT, 0, 0, "a.pdf", nullptr), 0);
    EXPECT_EQ(ConvSetParam(split, CONV_LOG_FILE, 0, 0, "", nullptr), 0);
    EXPECT_EQ(ConvSetParam(split, CONV_PROGRESS_CALLBACK, 0, 0, nullptr, nullptr), 0);
    for (int h : {split, merge}) {
        // Copied pages cannot be encrypted, and no page of their own goes in.
        EXPECT_EQ(ConvSetParam(h, CONV_ENCRYPTION, 40, 1, "o", "u"), 0);
        EXPECT_EQ(ConvSetParam(h, CONV_PAGE, 2, 2, nullptr, nullptr), 0);
        EXPECT_EQ(ConvAddText(h, 10, 10, "x", 0), 0);
        EXPECT_EQ(ConvAddLine(h, 0, 0, 10, 10, 1, 0), 0);
        EXPECT_EQ(ConvSetParam(h, CONV_SOURCE_PASSWORDS, 0, 0, "a", "b"), 1);
    }
    EXPECT_EQ(ConvSetParam(merge, CONV_MERGE_INPUT, 0, 0, "a.pdf", nullptr), 1);
    EXPECT_EQ(ConvSetParam(merge, CONV_MERGE_INPUT, 0, 0, "b.pdf", "1"), 2);
    EXPECT_EQ(ConvSetParam(merge, CONV_MERGE_INPUT, 3, 0, nullptr, nullptr), 0);
    EXPECT_EQ(ConvSetParam(merge, CONV_MERGE_INPUT, 1, 0, nullptr, nullptr), 1);
    EXPECT_EQ(ConvSetParam(merge, CONV_MERGE_INPUT, 0, 0, "c.pdf", nullptr), 2);
    // No split settings: nothing is split.
    EXPECT_EQ(ConvCloseDocument(split), 0);
    EXPECT_EQ(ConvCloseDocument(merge), 0);
    EXPECT_TRUE(FolderNames(out.path()).empty());
}

// What pikepdf reads of a file's form: each page's widgets as "name=value/state"
// (the name and value from the field chain), then the catalog's form with its
// fields' names and its /DA, /NeedAppearances and font resource names.
std::string FormFacts(const std::string& path) {
    return tess::test::PikepdfPageFacts(
        "def up(a,k):\n"
        "  while a is not None:\n"
        "    if k in a: return a[k]\n"
        "    a=a.get('/Parent')\n"
        "def name(a):\n"
        "  n=[]\n"
        "  while a is not None:\n"
        "    if '/T' in a: n.insert(0,str(a.T))\n"
        "    a=a.get('/Parent')\n"
        "  return '.'.join(n)\n"
        "for i,pg in enumerate(p.pages):\n"
        "  w=[a for a in pg.obj.get('/Annots',[]) if a.get('/Subtype')=='/Widget']\n"
        "  print(i+1, ' '.join('%s=%s/%s'%(name(a),up(a,'/V'),a.get('/AS','')) for a in w))\n"
        "f=p.Root.get('/AcroForm')\n"
        "if f is not None:\n"
        "  print('form', [name(x) for x in f.Fields], f.get('/DA'), f.get('/NeedAppearances'),\n"
        "        sorted(f.DR.Font.keys()))\n",
        path, 1);
}

// A form split and merged: each widget keeps its field (name, value, the radio
// group's choice), the output's catalog has a form listing the copied fields with
// the source's resources, and the pages look as the source's.
TEST_F(SplitMerge, FormsKeepTheirFields) {
    const std::string source = dir / "form.pdf";
    const std::string form = " ['name', 'choice'] /Helv 0 Tf 0 g False ['/Helv']\n";
    ASSERT_EQ(FormFacts(source), "1 name=Alice/\n2 choice=/B//Off choice=/B//B\nform" + form);
    std::vector<std::string> renders = Renders(source);
    ScratchDir out;
    ASSERT_EQ(Split(source, 1, nullptr, out / "p"), 1);
    ExpectPages(out / "p1.pdf", renders, {1});
    ExpectPages(out / "p2.pdf", renders, {2});
    EXPECT_EQ(FormFacts(out / "p1.pdf"),
              "1 name=Alice/\nform ['name'] /Helv 0 Tf 0 g False ['/Helv']\n");
    EXPECT_EQ(FormFacts(out / "p2.pdf"),
              "1 choice=/B//Off choice=/B//B\nform ['choice'] /Helv 0 Tf 0 g False ['/Helv']\n");
    const std::string merged = out / "m.pdf";
    ASSERT_EQ(Merge(merged, {{source, "2,1"}, {dir / "qpdf.pdf", "1"}}), 1);
    renders.push_back(Renders(dir / "qpdf.pdf")[0]);
    ExpectPages(merged, renders, {2, 1, 3});
    EXPECT_EQ(FormFacts(merged),
              "1 choice=/B//Off choice=/B//B\n2 name=Alice/\n3 \nform"
              " ['choice', 'name'] /Helv 0 Tf 0 g False ['/Helv']\n");
}

// The /Contents of the links on page `page`, in order.
std::string LinkLabels(const std::string& path, int page) {
    return tess::test::PikepdfPageFacts(
        "print(','.join(str(x.Contents) for x in p.pages[i].obj.get('/Annots',[])))\n", path, page);
}

// A link to a page left out of the output is left out too, however its
// destination names that page; links to pages the output has, and to the web,
// stay.
TEST_F(SplitMerge, LinksToPagesLeftOutAreLeftOut) {
    const std::string source = dir / "links.pdf";
    const std::string all = "action,string,name,array,own page,web\n";
    ASSERT_EQ(LinkLabels(source, 1), all);
    ScratchDir out;
    ASSERT_EQ(Split(source, 2, "1,2;1,3", out / "p"), 1);
    EXPECT_TRUE(PdfIsClean(out / "p1.pdf"));
    EXPECT_TRUE(PdfIsClean(out / "p2.pdf"));
    EXPECT_EQ(LinkLabels(out / "p1.pdf", 1), "own page,web\n");
    EXPECT_EQ(LinkLabels(out / "p2.pdf", 1), all);
    ASSERT_EQ(Merge(out / "m.pdf", {{source, "1"}, {source, "3"}}), 1);
    EXPECT_TRUE(PdfIsClean(out / "m.pdf"));
    EXPECT_EQ(LinkLabels(out / "m.pdf", 1), "own page,web\n");
}

// Where the links of page `page` lead, each told by its /Contents: the page number
// its destination shows, or the destination itself when it is none.
std::string LinkTargets(const std::string& path, int page) {
    return tess::test::PikepdfPageFacts(
        "def target(a):\n"
        "  d=a.get('/Dest')\n"
        "  if d is None: d=a.A.D\n"
        "  if isinstance(d, pikepdf.Array): return p.pages.index(pikepdf.Page(d[0]))+1\n"
        "  return repr(d)\n"
        "print(','.join('%s>%s'%(a.Contents,target(a)) for a in "
        "p.pages[i].obj.get('/Annots',[])))\n",
        path, page);
}

// A name tree whose kids, names, keys, limits and values are each an object of
// their own, and wider than a few dozen nodes, still gives every named link its
// page; a link to a page left out is left out.
TEST_F(SplitMerge, NamedDestinationsHeldInObjectsOfTheirOwnLeadToTheirPages) {
    const std::string source = dir / "named.pdf";
    ScratchDir out;
    ASSERT_EQ(Split(source, 2, "1,2;1,3", out / "p"), 1);
    ASSERT_EQ(Merge(out / "m.pdf", {{source, "3,1"}}), 1);
    const std::pair<std::string, std::string> cases[] = {
        {out / "p1.pdf", "page 2>2,page 1>1\n"},
        {out / "p2.pdf", "page 3>2,page 1>1\n"},
    };
    for (const auto& [output, targets] : cases) {
        EXPECT_TRUE(PdfIsClean(output));
        EXPECT_EQ(LinkTargets(output, 1), targets) << output;
    }
    EXPECT_TRUE(PdfIsClean(out / "m.pdf"));
    EXPECT_EQ(LinkTargets(out / "m.pdf", 2), "page 3>1,page 1>2\n");
}

// The output's optional content as pikepdf reads it: its groups, those off, and the
// name of its configuration; "none" without any.
std::string LayerFacts(const std::string& path) {
    return tess::test::PikepdfPageFacts(
        "oc=p.Root.get('/OCProperties')\n"
        "if oc is None: print('none')\n"
        "else: print([str(g.Name) for g in oc.OCGs], [str(g.Name) for g in oc.D.get('/OFF',[])],\n"
        "            str(oc.D.get('/Name','')))\n",
        path, 1);
}

// Layers hidden in a source stay hidden in what split and merge make of it: each
// page renders as in its source, whose configuration the output keeps for the
// groups its pages use. In a merge the first source with layers names the
// configuration, the others' groups join it with their own states, and pages of
// one file merged twice share its groups.
TEST_F(SplitMerge, HiddenLayersStayHidden) {
    const std::string layers = dir / "layers.pdf", off = dir / "layers-off.pdf";
    const auto renders = Renders(layers);
    ASSERT_EQ(renders.size(), 4u);
    ScratchDir out;
    ASSERT_EQ(Split(layers, 1, nullptr, out / "p"), 1);
    for (int p = 1; p <= 4; ++p)
        ExpectPages(out / ("p" + std::to_string(p) + ".pdf"), renders, {p});
    EXPECT_EQ(LayerFacts(out / "p1.pdf"), "['Board', 'Label'] ['Board'] Layers\n");
    EXPECT_EQ(LayerFacts(out / "p2.pdf"), "['Note'] ['Note'] Layers\n");
    EXPECT_EQ(LayerFacts(out / "p4.pdf"), "none\n");

    const std::string merged = out / "m.pdf";
    ASSERT_EQ(Merge(merged, {{dir / "qpdf.pdf", "1"}, {layers, "3,1"}, {off, "1"}, {layers, "2"}}),
              1);
    const std::vector<std::string> expected = {Renders(dir / "qpdf.pdf")[0], renders[2], renders[0],
                                               Renders(off)[0], renders[1]};
    EXPECT_TRUE(PdfIsClean(merged));
    const auto pages = Renders(merged);
    ASSERT_EQ(pages.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(pages[i] == expected[i]) << "page " << i + 1;
    EXPECT_EQ(LayerFacts(merged),
              "['Board', 'Label', 'Note', 'Spare', 'Shown', 'Hidden'] "
              "['Board', 'Note', 'Spare', 'Hidden'] Layers\n");
}

TEST(PageList, Syntax) {
    struct Case {
        const char* text;
        int pages;
        std::vector<int> list;
    };
    const Case cases[] = {
        {"1,3,5", 9, {1, 3, 5}},
        {"2-4;7", 9, {2, 3, 4, -1, 7}},
        {"7-", 9, {7, 8, 9}},
        {"7-0", 9, {7, 8, 9}},
        {"8-999999999", 9, {8, 9}},  // a range stops at the last page
        {"5-3", 9, {}},
        {"p.3, p.1", 9, {3, 1}},  // other characters before a number are skipped
        {"4", 9, {4, -1}},        // a single entry ends its file
        {"PER 4", 9, {1, 2, 3, 4, -1, 5, 6, 7, 8, -1, 9}},
        {"per 0", 3, {1, -1, 2, -1, 3, -1}},
        {"per 20", 3, {1, 2, 3, -1}},
        {"per 2", 0, {}},
        {"0,2", 9, {2, -1}},
        {"", 9, {}},
    };
    for (const Case& c : cases) {
        bool backwards = true;
        EXPECT_EQ(tess::api::ConvParsePageList(c.text, c.pages, &backwards), c.list) << c.text;
        EXPECT_EQ(backwards, std::string(c.text) == "5-3") << c.text;
    }
}

// A range whose start is above its end is an error of the list, not a list of no
// page: split and merge are refused with nothing written, and the logs say so.
TEST_F(SplitMerge, ARangeThatRunsBackwardsIsRefused) {
    ScratchDir out;
    const std::string log = out / "split.log";
    EXPECT_EQ(Split(dir / "own.pdf", 2, "1;5-3", out / "p", log), 0);
    EXPECT_EQ(ReadFile(log), std::string("[Split Convert]\nTime=") + kTime + "\nInput File=" +
                                 (dir / "own.pdf") + "\nOutput File=" + out.path() +
                                 "/p***.pdf\nResult=Error\nDetail=Parameter error.\n\n");
    EXPECT_EQ(tess::api::ConvLastFailure(),
              "the page list \"1;5-3\" has a range that runs backwards");
    const std::string mergeLog = out / "merge.log";
    EXPECT_EQ(Merge(out / "m.pdf", {{dir / "own.pdf", "1"}, {dir / "qpdf.pdf", "4-2"}}, mergeLog),
              0);
    EXPECT_EQ(ReadFile(mergeLog),
              std::string("[Merge Convert]\nTime=") + kTime + "\nInput File=" + (dir / "qpdf.pdf") +
                  " ...Error:Parameter error.\nOutput File=" + out.path() + "/m.pdf\nFinish.\n\n");
    EXPECT_EQ(FolderNames(out.path()), (std::vector<std::string>{"merge.log", "split.log"}));
}

TEST(ErrorLog, GoesToTheProgramFolderWithoutALogPath) {
    const std::string file = tess::platform::ProgramLogFolder() + "Error.log";
    ASSERT_FALSE(tess::platform::ProgramLogFolder().empty());
    const bool existed = fs::exists(file);
    const std::string before = existed ? ReadFile(file) : "";
    ASSERT_TRUE(tess::api::ConvAppendErrorLog("one\n", ""));
    ASSERT_TRUE(tess::api::ConvAppendErrorLog("two\n", ""));
    EXPECT_EQ(ReadFile(file), before + "one\ntwo\n");
    if (existed)
        WriteFile(file, before);
    else
        fs::remove(file);
}

}  // namespace
