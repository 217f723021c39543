// Handles and document entries: the table of open documents, creating and closing,
// document information and bookmarks.
#include <signal.h>
#include <sys/resource.h>
#include <tiffio.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/api_test_util.h"
#include "api/conv.h"
#include "api/fixtures.h"
#include "support/pdf_check.h"
#include "support/qpdf_json.h"
#include "support/run_command.h"

namespace {

using namespace tess::test;

TEST(Documents, CloseEndsTheOpenPageAndTheHandleGoesAway) {
    std::string path = TestPdfPath("api_empty_document");
    int h = ConvCreateDocument(path.c_str());
    ASSERT_GT(h, 0);
    ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 2, 2, nullptr, nullptr), 1);
    EXPECT_EQ(ConvCloseDocument(h), 1);
    EXPECT_EQ(ConvCloseDocument(h), 0);  // closing twice
    EXPECT_TRUE(PdfIsClean(path));
    EXPECT_EQ(PdfPageCount(path), 1);
}

TEST(Documents, UnknownHandlesChangeNothing) {
    for (int h : {0, -1, 1023, 1024, 99999}) {
        SCOPED_TRACE(h);
        EXPECT_EQ(ConvCloseDocument(h), 0);
        EXPECT_EQ(ConvSetParam(h, CONV_PAGE, 2, 2, nullptr, nullptr), 0);
        EXPECT_EQ(ConvSetDocInfo(h, "t", "s", "a", "k", "c"), 0);
        EXPECT_EQ(ConvAddImageFile(h, "/nonexistent.tif"), 0);
        EXPECT_EQ(ConvAddLine(h, 1, 1, 2, 2, 1, 0), 0);
        int v = 7;
        EXPECT_EQ(ConvGetInfo(h, CONV_INFO_JPEG_QUALITY, Out(v), 0, nullptr, nullptr), 0);
        EXPECT_EQ(v, 7);
    }
    EXPECT_EQ(ConvCreateDocument(nullptr), 0);
    EXPECT_EQ(ConvCreateDocument(""), 0);
}

// The path an open document writes is refused however it is spelled, and the refusal
// leaves the file on disk alone.
TEST(Documents, APathInUseIsRefusedWithoutTouchingTheFile) {
    ScratchDir dir;
    std::filesystem::create_directories(dir / "sub");
    std::string real = TestPdfPath("api_path_in_use");
    std::string link = dir / "link.pdf";
    std::filesystem::create_symlink(real, link);
    int h = ConvCreateDocument(real.c_str());
    ASSERT_GT(h, 0);
    ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 2, 2, nullptr, nullptr), 1);
    std::string before = ReadFile(real);

    std::filesystem::path p(real);
    std::string dotted = p.parent_path().string() + "/./../" + p.parent_path().filename().string() +
                         "/" + p.filename().string();
    for (const std::string& other : {real, dotted, link}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(ConvCreateDocument(other.c_str()), 0);
        EXPECT_EQ(ReadFile(real), before);
    }
    EXPECT_EQ(ConvCloseDocument(h), 1);
    EXPECT_TRUE(PdfIsClean(real));
    EXPECT_EQ(PdfPageCount(real), 1);
}

// Letter case tells two files apart: names that differ in it are two outputs, each
// written whole with its own pages. Another name of the one file (a hard link) is
// that file, and refused while a document writes it.
TEST(Documents, AnOutputIsTheFileItNamesNotItsSpelling) {
    const std::string lower = TestPdfPath("api_letter_case");
    const std::string upper =
        std::filesystem::path(lower).parent_path().string() + "/API_LETTER_CASE.pdf";
    for (const std::string& path : {lower, upper}) std::filesystem::remove(path);
    const int first = ConvCreateDocument(lower.c_str());
    ASSERT_GT(first, 0);
    const int second = ConvCreateDocument(upper.c_str());
    ASSERT_GT(second, 0) << ConvGetLastFailure();
    ASSERT_EQ(ConvSetParam(first, CONV_PAGE, 200, 100, nullptr, nullptr), 1);
    for (int page = 0; page < 2; ++page)
        ASSERT_EQ(ConvSetParam(second, CONV_PAGE, 100, 200, nullptr, nullptr), 1);
    EXPECT_EQ(ConvCloseDocument(first), 1);
    EXPECT_EQ(ConvCloseDocument(second), 1);
    EXPECT_TRUE(PdfIsClean(lower));
    EXPECT_TRUE(PdfIsClean(upper));
    EXPECT_EQ(PdfPageCount(lower), 1);
    EXPECT_EQ(PdfPageCount(upper), 2);

    const std::string alias = TestPdfPath("api_letter_case_alias");
    std::filesystem::remove(alias);
    std::filesystem::create_hard_link(lower, alias);
    const std::string before = ReadFile(lower);
    const int append = ConvOpenDocumentForAppend(lower.c_str());
    ASSERT_GT(append, 0);
    EXPECT_EQ(ConvOpenDocumentForAppend(alias.c_str()), 0);
    EXPECT_EQ(std::string(ConvGetLastFailure()), "already the output of an open document");
    EXPECT_EQ(ConvCreateDocument(alias.c_str()), 0);
    EXPECT_EQ(ReadFile(lower), before);
    ASSERT_EQ(ConvSetParam(append, CONV_PAGE, 100, 100, nullptr, nullptr), 1);
    EXPECT_EQ(ConvCloseDocument(append), 1);
    EXPECT_TRUE(PdfIsClean(lower));
    EXPECT_EQ(PdfPageCount(alias), 2);
}

TEST(Documents, AFullTableRefusesBeforeCreatingAndReusesTheFirstFreeSlot) {
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_cur < 1200 && files.rlim_max >= 1200) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    getrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_cur < 1100) GTEST_SKIP() << "too few file descriptors";

    // A file to append to once the table is full: it must not be touched.
    std::string target = TestPdfPath("api_full_append_target");
    int t = ConvCreateDocument(target.c_str());
    ConvSetParam(t, CONV_PAGE, 10, 10, nullptr, nullptr);
    ASSERT_EQ(ConvCloseDocument(t), 1);
    const std::string target_bytes = ReadFile(target);

    std::vector<int> handles;
    for (int i = 0; i < 1023; ++i) {
        int h = ConvCreateDocument(TestPdfPath("api_full_" + std::to_string(i)).c_str());
        ASSERT_EQ(h, i + 1);
        ConvSetParam(h, CONV_PAGE, 10, 10, nullptr, nullptr);
        handles.push_back(h);
    }
    std::string extra = TestPdfPath("api_full_refused");
    std::filesystem::remove(extra);
    EXPECT_EQ(ConvCreateDocument(extra.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(extra));  // refused before the file was made
    EXPECT_EQ(ConvOpenDocumentForAppend(target.c_str()), 0);
    EXPECT_EQ(ReadFile(target), target_bytes);  // no revision written into it

    EXPECT_EQ(ConvCloseDocument(5), 1);
    std::string again = TestPdfPath("api_full_again");
    EXPECT_EQ(ConvCreateDocument(again.c_str()), 5);
    ConvSetParam(5, CONV_PAGE, 10, 10, nullptr, nullptr);
    for (int h : handles) EXPECT_EQ(ConvCloseDocument(h), 1);
    EXPECT_TRUE(PdfIsClean(again));
    EXPECT_TRUE(PdfIsClean(TestPdfPath("api_full_1022")));
}

TEST(Documents, AppendingAddsPagesAfterTheOldOnes) {
    std::string path = TestPdfPath("api_append");
    int h = ConvCreateDocument(path.c_str());
    ASSERT_GT(h, 0);
    ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 200, 100, nullptr, nullptr), 1);
    ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 100, 200, nullptr, nullptr), 1);
    ASSERT_EQ(ConvCloseDocument(h), 1);
    const std::string before = ReadFile(path);

    h = ConvOpenDocumentForAppend(path.c_str());
    ASSERT_GT(h, 0);
    // One file is never written by two handles.
    EXPECT_EQ(ConvOpenDocumentForAppend(path.c_str()), 0);
    EXPECT_EQ(ConvCreateDocument(path.c_str()), 0);
    const std::string photo = std::string(TESSALINE_SOURCE_DIR) + "/samples/photo.bmp";
    EXPECT_EQ(ConvAddImageFile(h, photo.c_str()), 1);
    EXPECT_EQ(ConvCloseDocument(h), 1);
    const std::string after = ReadFile(path);
    ASSERT_GT(after.size(), before.size());
    EXPECT_EQ(after.compare(0, before.size(), before), 0);
    EXPECT_TRUE(PdfIsClean(path));
    EXPECT_EQ(PdfPageCount(path), 3);

    // A file that is no PDF of ours to append to is refused and left alone.
    std::string other = TestPdfPath("api_append_refused");
    WriteFile(other, "%PDF-1.7\nnot really\n");
    EXPECT_EQ(ConvOpenDocumentForAppend(other.c_str()), 0);
    EXPECT_EQ(ReadFile(other), "%PDF-1.7\nnot really\n");
    EXPECT_EQ(ConvOpenDocumentForAppend(""), 0);
    EXPECT_EQ(ConvOpenDocumentForAppend(nullptr), 0);
}

TEST(Documents, ClosingEndsTheOpenPageWithItsPendingBookmark) {
    std::string path = TestPdfPath("api_close_with_bookmark");
    int h = ConvCreateDocument(path.c_str());
    ASSERT_GT(h, 0);
    ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 2, 2, nullptr, nullptr), 1);
    ASSERT_EQ(ConvSetParam(h, CONV_BOOKMARK, 0, 0, "First page", nullptr), 1);
    ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 3, 3, nullptr, nullptr), 1);  // ends page 1
    ASSERT_EQ(ConvSetParam(h, CONV_BOOKMARK, 0, 0, "Глава «два» — 𝄞", nullptr), 1);
    EXPECT_EQ(ConvCloseDocument(h), 1);
    EXPECT_TRUE(PdfIsClean(path));
    EXPECT_EQ(PdfPageCount(path), 2);
    EXPECT_EQ(OutlineTitles(path), (std::vector<std::string>{"First page", "Глава «два» — 𝄞"}));
}

TEST(Documents, DocumentInformationSetsOnlyTheGivenTexts) {
    std::string path = TestPdfPath("api_doc_info");
    int h = ConvCreateDocument(path.c_str());
    ASSERT_GT(h, 0);
    EXPECT_EQ(ConvSetDocInfo(h, "Café – € ﬁ", "", "Zoë Ĳssel 漢字", nullptr, "Scanner"), 1);
    EXPECT_EQ(ConvSetParam(h, CONV_PRODUCER, 0, 0, "Tessaline test", nullptr), 0);
    ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 2, 2, nullptr, nullptr), 1);
    EXPECT_EQ(ConvCloseDocument(h), 1);
    EXPECT_TRUE(PdfIsClean(path));
    EXPECT_EQ(PdfInfoValue(path, "Title"), "Café – € ﬁ");
    EXPECT_EQ(PdfInfoValue(path, "Author"), "Zoë Ĳssel 漢字");
    EXPECT_EQ(PdfInfoValue(path, "Creator"), "Scanner");
    EXPECT_EQ(PdfInfoValue(path, "Producer"), "Tessaline test");
    EXPECT_EQ(PdfInfoValue(path, "Subject"), "");
    EXPECT_EQ(PdfInfoValue(path, "Keywords"), "");
}

// A file that cannot be written completely is no success.
TEST(Documents, CloseReportsAFailedWrite) {
    ScratchDir dir;
    std::string path = dir / "too-big.pdf";
    int h = ConvCreateDocument(path.c_str());
    ASSERT_GT(h, 0);
    for (int i = 0; i < 20; ++i) ConvSetParam(h, CONV_PAGE, 2, 2, nullptr, nullptr);
    ConvSetParam(h, CONV_PAGE, 0, 0, nullptr, nullptr);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 200;
    auto previous = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int closed = ConvCloseDocument(h);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, previous);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(ConvCloseDocument(h), 0);  // the handle is released all the same
}

}  // namespace

namespace {

// Bookmark titles are cut to 255 bytes, never inside a character.
TEST(Documents, LongBookmarkTitlesAreCutBetweenCharacters) {
    std::string title;
    for (int i = 0; i < 200; ++i) title += "é";  // two bytes each
    std::string path = TestPdfPath("api_long_bookmark");
    int h = ConvCreateDocument(path.c_str());
    ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 2, 2, nullptr, nullptr), 1);
    ASSERT_EQ(ConvSetParam(h, CONV_BOOKMARK, 0, 0, title.c_str(), nullptr), 1);
    ASSERT_EQ(ConvCloseDocument(h), 1);
    EXPECT_TRUE(PdfIsClean(path));
    std::string expected;
    for (int i = 0; i < 127; ++i) expected += "é";
    EXPECT_EQ(OutlineTitles(path), std::vector<std::string>{expected});
}

// Paths longer than any fixed buffer work for the output and for the images.
TEST(Documents, LongPathsAreNeitherCutNorOverflowed) {
    ScratchDir dir;
    std::string deep = dir.path();
    for (int i = 0; i < 6; ++i) deep += "/" + std::string(200, static_cast<char>('a' + i));
    std::filesystem::create_directories(deep);
    ASSERT_GT(deep.size(), 1200u);
    std::string image = deep + "/page.jpg";
    ASSERT_EQ(RunCommand({"gm", "convert", "-size", "30x20", "xc:gray", image}).status, 0);
    std::string out = deep + "/out.pdf";
    int h = ConvCreateDocument(out.c_str());
    ASSERT_GT(h, 0);
    EXPECT_EQ(ConvAddImageFile(h, image.c_str()), 1);
    int w = 0;
    EXPECT_EQ(
        ConvGetInfo(0, CONV_INFO_IMAGE_SIZE, Out(w), 0, const_cast<char*>(image.c_str()), nullptr),
        30);
    ASSERT_EQ(ConvCloseDocument(h), 1);
    std::string kept = TestPdfPath("api_long_path");
    std::filesystem::copy_file(out, kept, std::filesystem::copy_options::overwrite_existing);
    EXPECT_TRUE(PdfIsClean(kept));
    EXPECT_EQ(PdfPageCount(kept), 1);
}

}  // namespace

namespace {

std::vector<int> PageWidths(const std::string& pdf, int pages) {
    std::vector<int> widths;
    for (int page = 1; page <= pages; ++page) {
        double w = 0, h = 0;
        widths.push_back(PageSize(pdf, page, w, h) ? static_cast<int>(w) : -1);
    }
    return widths;
}

}  // namespace

// Pages taken back out of a document (their source changed while it was read):
// the page tree, the bookmarks and the later pages go on as if they had never been
// added, in a new file and in an append.
TEST(Documents, PagesTakenBackLeaveTheRestWhole) {
    struct Case {
        bool append;  // to a file of two pages
        int first, keep, more;
    };
    const Case cases[] = {
        {false, 13, 12, 2},  {false, 13, 0, 1}, {false, 10, 10, 0},
        {false, 25, 10, 11}, {false, 9, 3, 0},  {true, 5, 2, 3},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        std::string path = TestPdfPath("api_pages_taken_back_" + std::to_string(n++));
        std::vector<int> widths;
        int h = 0;
        if (c.append) {
            h = ConvCreateDocument(path.c_str());
            for (int w : {50, 60}) {
                ASSERT_EQ(ConvSetParam(h, CONV_PAGE, w, 100, nullptr, nullptr), 1);
                widths.push_back(w);
            }
            ASSERT_EQ(ConvCloseDocument(h), 1);
            h = ConvOpenDocumentForAppend(path.c_str());
        } else {
            h = ConvCreateDocument(path.c_str());
        }
        ASSERT_GT(h, 0);
        std::vector<std::string> titles;
        auto add = [&](int width, const std::string& title) {
            ASSERT_EQ(ConvSetParam(h, CONV_PAGE, width, 100, nullptr, nullptr), 1);
            ConvSetParam(h, CONV_BOOKMARK, 0, 0, title.c_str(), nullptr);
        };
        for (int i = 1; i <= c.first; ++i) {
            add(100 + i, "a" + std::to_string(i));
            if (i <= c.keep) {
                widths.push_back(100 + i);
                titles.push_back("a" + std::to_string(i));
            }
        }
        EXPECT_EQ(ConvRemovePagesAfter(h, c.first + 1), 0);  // beyond the pages added
        EXPECT_EQ(ConvRemovePagesAfter(h, c.keep), 1);
        EXPECT_EQ(ConvGetInfo(h, CONV_INFO_TOTAL_PAGES, 0, 0, nullptr, nullptr), c.keep);
        for (int j = 1; j <= c.more; ++j) {
            add(300 + j, "b" + std::to_string(j));
            widths.push_back(300 + j);
            titles.push_back("b" + std::to_string(j));
        }
        ASSERT_EQ(ConvCloseDocument(h), 1);
        ASSERT_TRUE(PdfIsClean(path));
        ASSERT_EQ(PdfPageCount(path), static_cast<int>(widths.size()));
        EXPECT_EQ(PageWidths(path, static_cast<int>(widths.size())), widths);
        // An append writes no outline of its own.
        if (!c.append) {
            EXPECT_EQ(OutlineTitles(path), titles);
        }
    }
}

// Pages taken back take their bytes with them: the file is cut back to where the
// last page kept ended, so nothing written for them (their image data, a font and
// bookmarks first used on them, a page discarded among them) stays in it,
// referenced or not, and an append that keeps none of its pages is its old file
// byte for byte. Pages added afterwards use fonts and bookmarks as if the others
// had never been.
TEST(Documents, PagesTakenBackLeaveNoByteBehind) {
    ScratchDir dir;
    // Group 4 pages go into the PDF as their strips are, which can then be looked for.
    auto fax = [](int count, int seed) {
        std::vector<TiffPage> pages(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            pages[static_cast<size_t>(i)].compression = COMPRESSION_CCITTFAX4;
            pages[static_cast<size_t>(i)].seed = seed + i;
        }
        return pages;
    };
    const std::string kept = dir / "kept.tif", taken = dir / "taken.tif";
    ASSERT_TRUE(WriteTiff(kept, fax(2, 1)));
    ASSERT_TRUE(WriteTiff(taken, fax(3, 50)));
    const std::vector<std::string> taken_strips = TiffRawStrips(taken);
    ASSERT_EQ(taken_strips.size(), 3u);
    for (const auto& strip : TiffRawStrips(kept))
        for (const auto& other : taken_strips) ASSERT_NE(strip, other);

    struct Case {
        const char* name;
        bool append;  // to a file of the two kept pages
        int before;   // kept pages added before the pages taken back
        bool after;   // kept pages (with text and bookmarks) added after them
    };
    const Case cases[] = {
        {"new file, pages before and after", false, 2, true},
        {"new file, nothing before", false, 0, true},
        {"new file, nothing after", false, 2, false},
        {"append, only pages taken back", true, 0, false},
        {"append, pages before and after", true, 1, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TestPdfPath("api_pages_taken_back_bytes_" + std::to_string(n++));
        std::string old;
        int h = 0;
        if (c.append) {
            h = ConvCreateDocument(path.c_str());
            ASSERT_GT(h, 0);
            ASSERT_EQ(ConvAddImageFile(h, kept.c_str()), 1);
            ASSERT_EQ(ConvCloseDocument(h), 1);
            old = Sha256(path);
            h = ConvOpenDocumentForAppend(path.c_str());
        } else {
            h = ConvCreateDocument(path.c_str());
        }
        ASSERT_GT(h, 0);
        // One page of `file` on a page of its own, with a text and a bookmark.
        auto add = [&](const std::string& file, int page, const std::string& title) {
            ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 200, 200, nullptr, nullptr), 1);
            // An append takes no bookmarks.
            EXPECT_EQ(ConvSetParam(h, CONV_BOOKMARK, 0, 0, title.c_str(), nullptr),
                      c.append ? 0 : 1);
            ASSERT_EQ(ConvSetParam(h, CONV_IMAGE_PAGE_RANGE, page, 1, nullptr, nullptr), 1);
            ASSERT_EQ(ConvAddImageFile(h, file.c_str()), 1);
            ASSERT_EQ(ConvAddText(h, 10, 150, title.c_str(), 0), 1);
            ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 0, 0, nullptr, nullptr), 1);
        };
        std::vector<std::string> titles;
        for (int p = 1; p <= c.before; ++p) {
            ASSERT_EQ(ConvSetParam(h, CONV_IMAGE_PAGE_RANGE, p, 1, nullptr, nullptr), 1);
            ASSERT_EQ(ConvAddImageFile(h, kept.c_str()), 1);
        }
        const int keep = ConvGetInfo(h, CONV_INFO_TOTAL_PAGES, 0, 0, nullptr, nullptr);
        ASSERT_EQ(keep, c.before);
        add(taken, 1, "taken 1");
        // A page discarded among them, after a line was drawn on it.
        ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 300, 300, nullptr, nullptr), 1);
        ConvAddLine(h, 0, 0, 300, 300, 2, 0);
        ASSERT_EQ(ConvDiscardPage(h), 1);
        add(taken, 2, "taken 2");
        ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 200, 200, nullptr, nullptr), 1);
        ASSERT_EQ(ConvSetParam(h, CONV_IMAGE_PAGE_RANGE, 3, 1, nullptr, nullptr), 1);
        ASSERT_EQ(ConvAddImageFile(h, taken.c_str()), 1);  // the last one still open
        ASSERT_EQ(ConvRemovePagesAfter(h, keep), 1);
        EXPECT_EQ(ConvGetInfo(h, CONV_INFO_TOTAL_PAGES, 0, 0, nullptr, nullptr), keep);
        if (c.after) {
            for (int p = 1; p <= 2; ++p) {
                add(kept, p, "kept " + std::to_string(p));
                titles.push_back("kept " + std::to_string(p));
            }
        }
        ASSERT_EQ(ConvCloseDocument(h), 1);
        if (c.append && keep == 0 && !c.after) {
            EXPECT_EQ(Sha256(path), old);
            continue;
        }
        ASSERT_TRUE(PdfIsClean(path));
        const int old_pages = c.append ? 2 : 0;
        EXPECT_EQ(PdfPageCount(path), old_pages + keep + (c.after ? 2 : 0));
        EXPECT_EQ(UnreferencedObjects(path), std::vector<std::string>{});
        const std::string bytes = ReadFile(path);
        for (size_t s = 0; s < taken_strips.size(); ++s)
            EXPECT_EQ(bytes.find(taken_strips[s]), std::string::npos) << "strip of page " << s + 1;
        EXPECT_EQ(bytes.find("taken"), std::string::npos);
        // An append writes no outline of its own.
        if (!c.append) {
            EXPECT_EQ(OutlineTitles(path), titles);
        }
        if (!c.append && titles.empty()) {
            // Nor the outline panel that the first bookmark taken back turned on.
            const nlohmann::json doc = QpdfJson(path);
            const nlohmann::json& root = ObjectOf(doc, ObjectOf(doc, "trailer")["/Root"]);
            EXPECT_FALSE(root.contains("/Outlines"));
            EXPECT_FALSE(root.contains("/PageMode"));
        }
    }
}
