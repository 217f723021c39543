// ConvGetLastFailure: the reason of the last create, append, close or file query
// that failed, as a caller reads it, and nothing once such a call succeeds.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "api/conv.h"
#include "api/plugin_binding.h"
#include "fixtures.h"
#include "fonts/font_files_support.h"
#include "platform/files.h"
#include "support/file_size_limit.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

using tess::test::ReadFile;
using tess::test::ScratchDir;
using tess::test::WriteFile;

namespace {

std::string Failure() {
    return ConvGetLastFailure();
}

int PageCount(const std::string& path, const char* page = nullptr) {
    std::string s = path;
    return ConvGetInfo(0, page ? CONV_INFO_IMAGE_SIZE : CONV_INFO_PAGE_COUNT, 0, 0, s.data(), page);
}

TEST(LastFailure, EachFailedCallSaysWhyAndASuccessClearsIt) {
    ScratchDir dir;
    WriteFile(dir / "words.pdf", "no PDF");
    WriteFile(dir / "v17.pdf", "%PDF-1.7\n" + std::string(100, ' '));
    WriteFile(dir / "words.tif", "no image");
    const std::string tif = dir / "one.tif";
    ASSERT_TRUE(tess::test::WriteTiff(tif, {tess::test::TiffPage{}}));
    const std::string busy = tess::test::TestPdfPath("api_last_failure_busy");
    const int open = ConvCreateDocument(busy.c_str());
    ASSERT_GT(open, 0);
    const std::string enoent = std::strerror(ENOENT);
    struct Row {
        const char* name;
        std::function<int()> call;
        std::string reason;
    };
    const Row rows[] = {
        {"create in a missing folder",
         [&] { return ConvCreateDocument((dir / "none/x.pdf").c_str()); },
         "cannot create: " + enoent},
        {"create over an open document's output", [&] { return ConvCreateDocument(busy.c_str()); },
         "already the output of an open document"},
        {"append to a missing file",
         [&] { return ConvOpenDocumentForAppend((dir / "none.pdf").c_str()); },
         "cannot open: " + enoent},
        {"append to what is no PDF",
         [&] { return ConvOpenDocumentForAppend((dir / "words.pdf").c_str()); },
         "not a PDF file: it does not begin with %PDF-"},
        {"append to a PDF of a later version",
         [&] { return ConvOpenDocumentForAppend((dir / "v17.pdf").c_str()); },
         "not a PDF 1.2 to 1.4 file: pages are appended to those only"},
        {"pages of a missing file", [&] { return PageCount(dir / "none.tif"); }, enoent},
        {"pages of what is no image", [&] { return PageCount(dir / "words.tif"); },
         "not an image file this program reads"},
        {"a page beyond the file", [&] { return PageCount(tif, "5"); }, "no page 5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_LE(row.call(), 0);
        EXPECT_EQ(Failure(), row.reason);
        // The next call that succeeds leaves no reason behind.
        EXPECT_EQ(PageCount(tif), 1);
        EXPECT_EQ(Failure(), "");
    }

    // A file that cannot be written whole: the close says why.
    const int full = ConvCreateDocument("/dev/full");
    ASSERT_GT(full, 0);
    ASSERT_EQ(ConvAddImageFile(full, tif.c_str()), 1);
    EXPECT_EQ(ConvCloseDocument(full), 0);
    EXPECT_EQ(Failure(), std::string("cannot write: ") + std::strerror(ENOSPC));
    ASSERT_EQ(ConvAddImageFile(open, tif.c_str()), 1);
    EXPECT_EQ(ConvCloseDocument(open), 1);
    EXPECT_EQ(Failure(), "");
    EXPECT_TRUE(tess::test::PdfIsClean(busy));
}

// Every way each entry point refuses, or fails, leaves its reason, and the reason
// is the one of that call: each begins with none (a refusal of the handle
// included), so no earlier call's reason is read for it.
TEST(LastFailure, EveryRefusalOfEveryEntryPointSaysWhy) {
    ScratchDir dir;
    const std::string tif = dir / "one.tif";
    ASSERT_TRUE(tess::test::WriteTiff(tif, {tess::test::TiffPage{}}));
    WriteFile(dir / "words.tif", "no image");
    WriteFile(dir / "words.pdf", "no PDF");
    // A TIFF header and nothing a reader can use: refused only once it is read.
    WriteFile(dir / "broken.tif", std::string("II*\0\xff\xff\xff\x7f", 8));
    // A TIFF header whose first-directory offset is 0 (a page after it all the same),
    // and a file of no bytes.
    WriteFile(dir / "no-page.tif", ReadFile(tif).replace(4, 4, std::string(4, '\0')));
    WriteFile(dir / "empty.tif", "");
    std::string no_page = dir / "no-page.tif", empty = dir / "empty.tif";
    // Existing PDFs: one page of ours, one without pages.
    const std::string pdf = dir / "one.pdf";
    {
        const int h = ConvCreateDocument(pdf.c_str());
        ASSERT_GT(h, 0);
        ASSERT_EQ(ConvAddImageFile(h, tif.c_str()), 1);
        ASSERT_EQ(ConvCloseDocument(h), 1);
    }
    const std::string empty_pdf = dir / "empty.pdf";
    ASSERT_EQ(tess::test::RunCommand({"qpdf", "--empty", empty_pdf}).status, 0);
    const std::string source = dir / "x1.pdf";  // split with the prefix "x", its one output
    const std::string appended = dir / "appended.pdf", stamped = dir / "stamped.pdf",
                      listed = dir / "listed.pdf", mode = dir / "mode.pdf",
                      target = dir / "target.pdf";
    for (const std::string& copy : {source, appended, stamped, listed, mode, target})
        std::filesystem::copy_file(pdf, copy);

    // A font whose metrics file is missing, named in the resource file.
    WriteFile(dir / "fonts.res", ".\nFontAFM\nBroken==" + (dir / "none.afm") + "\n.\n");
    tess::test::ResourceFileVariable fonts(dir / "fonts.res");

    const std::string busy = tess::test::TestPdfPath("api_last_failure_refusals");
    const int h = ConvCreateDocument(busy.c_str());
    const int append = ConvOpenDocumentForAppend(appended.c_str());
    const int stamp = ConvOpenDocumentForStamp(stamped.c_str());
    const int split = ConvOpenSplitSource(pdf.c_str());
    const int merge = ConvOpenMergeTarget((dir / "merged.pdf").c_str());
    ASSERT_GT(h, 0);
    ASSERT_GT(append, 0);
    ASSERT_GT(stamp, 0);
    ASSERT_GT(split, 0);
    ASSERT_GT(merge, 0);
    ASSERT_EQ(ConvSetParam(h, CONV_PAGE, 200, 200, nullptr, nullptr), 1);
    ASSERT_EQ(ConvSetParam(append, CONV_PAGE, 200, 200, nullptr, nullptr), 1);
    std::string none = dir / "none.tif", words = dir / "words.tif", one = tif;
    char name[CONV_COMPRESSION_NAME_SIZE];
    char text[] = "text";
    char no_text[] = "";
    const std::string unknown_handle = "no document is open under handle 1022";
    const std::string not_stamping = "not a document opened for stamping";
    struct Row {
        std::string name;
        std::function<int()> call;
        int result;          // what the call answers
        std::string reason;  // a part of what ConvGetLastFailure then says
    };
    const std::vector<Row> rows = {
        // Opening.
        {"create without a path", [] { return ConvCreateDocument(nullptr); }, 0, "no file named"},
        {"create over an open output", [&] { return ConvCreateDocument(busy.c_str()); }, 0,
         "already the output of an open document"},
        {"append without a path", [] { return ConvOpenDocumentForAppend(""); }, 0, "no file named"},
        {"append to what is no PDF",
         [&] { return ConvOpenDocumentForAppend((dir / "words.pdf").c_str()); }, 0,
         "not a PDF file"},
        {"split source without a path", [] { return ConvOpenSplitSource(nullptr); }, 0,
         "no file named"},
        {"split source that an open document writes",
         [&] { return ConvOpenSplitSource(busy.c_str()); }, 0,
         "already the output of an open document"},
        {"split source that is no PDF",
         [&] { return ConvOpenSplitSource((dir / "words.pdf").c_str()); }, -3, "not a PDF file"},
        {"merge target without a path", [] { return ConvOpenMergeTarget(nullptr); }, 0,
         "no file named"},
        {"merge target that an open document writes",
         [&] { return ConvOpenMergeTarget(busy.c_str()); }, 0,
         "already the output of an open document"},
        {"stamping without a path", [] { return ConvOpenDocumentForStamp(""); }, -1,
         "no file named"},
        {"stamping what an open document writes",
         [&] { return ConvOpenDocumentForStamp(busy.c_str()); }, -1,
         "already the output of an open document"},
        // Settings.
        {"a setting of no document",
         [] { return ConvSetParam(1022, CONV_DESKEW, 1, 0, nullptr, nullptr); }, 0, unknown_handle},
        {"an unknown setting", [&] { return ConvSetParam(h, 999, 0, 0, nullptr, nullptr); }, 0,
         "unknown setting code 999"},
        {"a page range of no pages",
         [&] { return ConvSetParam(h, CONV_IMAGE_PAGE_RANGE, -1, 2, nullptr, nullptr); }, 0,
         "page range refused"},
        {"a page size out of range",
         [&] { return ConvSetParam(h, CONV_PAGE, 5, 8, nullptr, nullptr); }, 0,
         "page size 5 x 8 refused"},
        {"a page end with a size",
         [&] { return ConvSetParam(h, CONV_PAGE, 0, 8, nullptr, nullptr); }, 0,
         "a page is ended with a = 0 and b = 0"},
        {"security after the first page",
         [&] { return ConvSetParam(h, CONV_ENCRYPTION, 128, 1, "o", "u"); }, 0,
         "security is set before the first page"},
        {"security of a file appended to",
         [&] { return ConvSetParam(append, CONV_ENCRYPTION, 128, 1, "o", "u"); }, 0,
         "a file appended to keeps its own security"},
        {"an empty bookmark", [&] { return ConvSetParam(h, CONV_BOOKMARK, 0, 0, "", nullptr); }, 0,
         "no bookmark text"},
        {"a bookmark in a file appended to",
         [&] { return ConvSetParam(append, CONV_BOOKMARK, 0, 0, "b", nullptr); }, 0,
         "a file appended to takes no bookmarks"},
        {"an image mask value out of range",
         [&] { return ConvSetParam(h, CONV_IGNORE_IMAGE_MASK, 101, 0, nullptr, nullptr); }, 0,
         "value out of range"},
        {"a compression without a name",
         [&] { return ConvSetParam(h, CONV_COMPRESSION, 1, 0, nullptr, nullptr); }, 0,
         "no compression name"},
        {"a compression the class has not",
         [&] { return ConvSetParam(h, CONV_COMPRESSION, 1, 0, "jpeg", nullptr); }, 0,
         "compression \"jpeg\" refused for black and white"},
        {"a stamp range of a new document",
         [&] { return ConvSetParam(h, CONV_STAMP_PAGE_RANGE, 1, 1, nullptr, nullptr); }, 0,
         "only a setting of a document opened for stamping"},
        {"a page for stamping",
         [&] { return ConvSetParam(stamp, CONV_PAGE, 100, 100, nullptr, nullptr); }, 0,
         "not a setting of a document opened for stamping"},
        {"a page for a split source",
         [&] { return ConvSetParam(split, CONV_PAGE, 100, 100, nullptr, nullptr); }, 0,
         "not a setting of a split source or a merge target"},
        {"a split mode of a new document",
         [&] { return ConvSetParam(h, CONV_SPLIT_MODE, 1, 1, nullptr, nullptr); }, 0,
         "only a setting of a split source"},
        {"a split mode out of range",
         [&] { return ConvSetParam(split, CONV_SPLIT_MODE, 4, 1, nullptr, nullptr); }, 0,
         "split mode refused"},
        {"a progress callback of none",
         [&] { return ConvSetParam(split, CONV_PROGRESS_CALLBACK, 0, 0, nullptr, nullptr); }, 0,
         "no progress callback"},
        {"a log file of a new document",
         [&] { return ConvSetParam(h, CONV_LOG_FILE, 0, 0, "x.log", nullptr); }, 0,
         "only a setting of a split source or a merge target"},
        {"a log file without a name",
         [&] { return ConvSetParam(merge, CONV_LOG_FILE, 0, 0, "", nullptr); }, 0,
         "no log file named"},
        {"a merge input of a split source",
         [&] { return ConvSetParam(split, CONV_MERGE_INPUT, 0, 0, "a.pdf", nullptr); }, 0,
         "only a setting of a merge target"},
        {"removing a merge input there is not",
         [&] { return ConvSetParam(merge, CONV_MERGE_INPUT, 3, 0, nullptr, nullptr); }, 0,
         "no merge input 3"},
        // Queries.
        {"a file query without a file",
         [] { return ConvGetInfo(0, CONV_INFO_PAGE_COUNT, 0, 0, nullptr, nullptr); }, 0,
         "no file named"},
        {"the pages of a missing file",
         [&] { return ConvGetInfo(0, CONV_INFO_PAGE_COUNT, 0, 0, none.data(), nullptr); }, 0,
         std::strerror(ENOENT)},
        {"the size of what is no image",
         [&] { return ConvGetInfo(0, CONV_INFO_IMAGE_SIZE, 0, 0, words.data(), nullptr); }, 0,
         "not an image file this program reads"},
        {"the pages of a TIFF whose header points to no page",
         [&] { return ConvGetInfo(0, CONV_INFO_PAGE_COUNT, 0, 0, no_page.data(), nullptr); }, 0,
         "a TIFF file whose header points to no page"},
        {"the size of an empty file",
         [&] { return ConvGetInfo(0, CONV_INFO_IMAGE_SIZE, 0, 0, empty.data(), nullptr); }, 0,
         "the file is empty"},
        {"the size of a page beyond the file",
         [&] { return ConvGetInfo(0, CONV_INFO_IMAGE_SIZE, 0, 0, one.data(), "2"); }, 0,
         "no page 2"},
        {"a query of no document",
         [] { return ConvGetInfo(1022, CONV_INFO_TOTAL_PAGES, 0, 0, nullptr, nullptr); }, 0,
         unknown_handle},
        {"an unknown query", [&] { return ConvGetInfo(h, 999, 0, 0, nullptr, nullptr); }, 0,
         "unknown query code 999"},
        {"the compression of no class",
         [&] { return ConvGetInfo(h, CONV_INFO_COMPRESSION, 4, 0, name, nullptr); }, 0,
         "no compression class"},
        {"the compression into no text",
         [&] { return ConvGetInfo(h, CONV_INFO_COMPRESSION, 1, 0, nullptr, nullptr); }, 0,
         "no text to write the name into"},
        {"the width in a font of no code",
         [&] { return ConvGetInfo(h, CONV_INFO_TEXT_WIDTH, 99, 0, text, nullptr); }, 0,
         "no standard font of code 99"},
        {"the width at a size below 0",
         [&] { return ConvGetInfo(h, CONV_INFO_TEXT_WIDTH, 0, -1, text, nullptr); }, 0,
         "a size below 0"},
        {"the width of no text",
         [&] { return ConvGetInfo(h, CONV_INFO_TEXT_WIDTH, 0, 0, no_text, nullptr); }, 0,
         "no text to measure"},
        {"the page size of a stamping document",
         [&] { return ConvGetInfo(stamp, CONV_INFO_PAGE_SIZE, 0, 0, nullptr, nullptr); }, 0,
         "a document opened for stamping has no page of its own"},
        {"the format of no file", [] { return ConvDetectImageFormat(nullptr); },
         CONV_FORMAT_UNKNOWN, "no file named"},
        {"the format of a missing file", [&] { return ConvDetectImageFormat(none.c_str()); },
         CONV_FORMAT_UNKNOWN, std::strerror(ENOENT)},
        {"the format of words", [&] { return ConvDetectImageFormat(words.c_str()); },
         CONV_FORMAT_UNKNOWN, "not a format this program recognises"},
        {"the format of an empty file", [&] { return ConvDetectImageFormat(empty.c_str()); },
         CONV_FORMAT_UNKNOWN, "the file is empty"},
        // Content.
        {"information of no document",
         [] { return ConvSetDocInfo(1022, "t", nullptr, nullptr, nullptr, nullptr); }, 0,
         unknown_handle},
        {"an image into no document", [&] { return ConvAddImageFile(1022, tif.c_str()); }, 0,
         unknown_handle},
        {"an image without a path", [&] { return ConvAddImageFile(h, nullptr); }, 0,
         "no file named"},
        {"an image into a stamping document", [&] { return ConvAddImageFile(stamp, tif.c_str()); },
         0, "a document opened for stamping, splitting or merging takes no images"},
        {"an image that is missing", [&] { return ConvAddImageFile(h, none.c_str()); }, 0,
         "not a readable image file"},
        {"an image whose header points to no page",
         [&] { return ConvAddImageFile(h, no_page.c_str()); }, 0,
         "a TIFF file whose header points to no page"},
        {"an empty image", [&] { return ConvAddImageFile(h, empty.c_str()); }, 0,
         "the file is empty"},
        {"an image whose data cannot be read",
         [&] { return ConvAddImageFile(h, (dir / "broken.tif").c_str()); }, 0, "TIFF"},
        {"a page range beyond the image",
         [&] {
             ConvSetParam(h, CONV_IMAGE_PAGE_RANGE, 2, 1, nullptr, nullptr);
             return ConvAddImageFile(h, tif.c_str());
         },
         -1, "page range outside the image"},
        {"a line off the page", [&] { return ConvAddLine(h, 0, 0, 20000, 0, 1, 0); }, 0,
         "an end outside 0 to 11399 points"},
        {"a line of width 0", [&] { return ConvAddLine(h, 0, 0, 10, 0, 0, 0); }, 0,
         "width out of range"},
        {"a line in no document", [] { return ConvAddLine(1022, 0, 0, 10, 0, 1, 0); }, 0,
         unknown_handle},
        {"a line in a stamping document", [&] { return ConvAddLine(stamp, 0, 0, 10, 0, 1, 0); }, 0,
         "takes no lines"},
        {"no text", [&] { return ConvAddText(h, 10, 10, nullptr, 0); }, 0, "no text"},
        {"a text at half a position", [&] { return ConvAddText(h, -1, 10, "t", 0); }, 0,
         "position refused"},
        {"a text in no document", [] { return ConvAddText(1022, 10, 10, "t", 0); }, 0,
         unknown_handle},
        {"a text in a merge target", [&] { return ConvAddText(merge, 10, 10, "t", 0); }, 0,
         "takes no text"},
        {"a text in a font whose file is missing",
         [&] {
             ConvSetParam(h, CONV_TEXT_FONT, 1, 12, "Broken", nullptr);
             return ConvAddText(h, 10, 10, "t", 0);
         },
         0, dir / "none.afm"},
        {"a discard in no document", [] { return ConvDiscardPage(1022); }, 0, unknown_handle},
        {"a discard with no page open",
         [&] {
             ConvSetParam(append, CONV_PAGE, 0, 0, nullptr, nullptr);
             return ConvDiscardPage(append);
         },
         0, "no page is open"},
        {"pages taken back from no document", [] { return ConvRemovePagesAfter(1022, 0); }, 0,
         unknown_handle},
        {"pages taken back from a stamping document",
         [&] { return ConvRemovePagesAfter(stamp, 0); }, 0,
         "only a new document or a file appended to"},
        {"more pages kept than there are", [&] { return ConvRemovePagesAfter(h, 5); }, 0,
         "fewer than the 5 to keep"},
        // Stamps.
        {"an image stamp on a new document",
         [&] { return ConvAddImageStamp(h, tif.c_str(), 0, 0, 0, 0, 0, 0, 0, 0); }, 0,
         not_stamping},
        {"an image stamp without a file",
         [&] { return ConvAddImageStamp(stamp, "", 0, 0, 0, 0, 0, 0, 0, 0); }, 0,
         "no image file named"},
        {"an image stamp of a size below 0",
         [&] { return ConvAddImageStamp(stamp, tif.c_str(), 0, 0, 0, 0, -1, 0, 0, 0); }, 0,
         "a size below 0"},
        {"an image stamp of words",
         [&] { return ConvAddImageStamp(stamp, words.c_str(), 0, 0, 0, 0, 0, 0, 0, 0); }, 0,
         words + ": not a TIFF, JPEG, GIF or PNG file"},
        {"an image stamp of an empty file",
         [&] { return ConvAddImageStamp(stamp, empty.c_str(), 0, 0, 0, 0, 0, 0, 0, 0); }, 0,
         empty + ": the file is empty"},
        {"an image stamp at half an anchor",
         [&] {
             return ConvAddImageStamp(stamp, tif.c_str(), CONV_ANCHOR_TOP, 5, 0, 0, 0, 0, 0, 0);
         },
         0, "position refused"},
        {"a text stamp in no document",
         [] { return ConvAddTextStamp(1022, "t", nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr); }, 0,
         unknown_handle},
        {"a text stamp of no text",
         [&] { return ConvAddTextStamp(stamp, "", nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr); },
         0, "no text"},
        {"a text stamp of a box below 0",
         [&] { return ConvAddTextStamp(stamp, "t", nullptr, 0, 0, 0, 0, 0, 0, -1, 0, 0, nullptr); },
         0, "a box width below 0"},
        {"a text stamp in a font whose file is missing",
         [&] { return ConvAddTextStamp(stamp, "t", "Broken", 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr); },
         0, dir / "none.afm"},
        {"a text stamp linking to no page",
         [&] { return ConvAddTextStamp(stamp, "t", nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, "#9"); }, 0,
         "the link #9 names no page of the document"},
        {"a line stamp of a length below 0",
         [&] { return ConvAddLineStamp(stamp, 0, 0, 0, 0, -1, 1, 0, 0); }, 0, "a length below 0"},
        {"a line stamp of a width below 0",
         [&] { return ConvAddLineStamp(stamp, 0, 0, 0, 0, 0, -1, 0, 0); }, 0, "a width below 0"},
        {"a line stamp with a margin below 0",
         [&] { return ConvAddLineStamp(stamp, 0, 0, -1, 0, 0, 1, 0, 0); }, 0, "a margin below 0"},
        // The plug-in.
        {"a plug-in that is not there",
         [&] {
             ConvFreePlugin();
             tess::api::SetPluginFolder(dir.path());
             const int r = ConvLoadPlugin();
             tess::api::SetPluginFolder("");
             return r;
         },
         0, dir / "kestrune5.so is not there"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A reason left by an earlier call must not pass for this one's.
        ConvGetInfo(0, CONV_INFO_PAGE_COUNT, 0, 0, none.data(), nullptr);
        EXPECT_EQ(row.call(), row.result);
        const std::string reason = Failure();
        EXPECT_NE(reason.find(row.reason), std::string::npos) << reason;
    }

    // Closing: each close that fails says why; the handle is gone either way.
    WriteFile(dir / "stamp.tif", ReadFile(tif));
    const int no_pages = ConvOpenDocumentForStamp(empty_pdf.c_str());
    ASSERT_GT(no_pages, 0);
    ASSERT_EQ(ConvAddLineStamp(no_pages, 0, 0, 0, 0, 0, 1, 0, 0), 1);
    // An image stamp whose file is damaged by the time the stamps are drawn.
    ASSERT_EQ(ConvAddImageStamp(stamp, (dir / "stamp.tif").c_str(), 0, 0, 0, 0, 0, 0, 0, 0), 1);
    WriteFile(dir / "stamp.tif", ReadFile(dir / "broken.tif"));
    const int backwards = ConvOpenSplitSource(listed.c_str());
    const int mode2 = ConvOpenSplitSource(mode.c_str());
    const int itself = ConvOpenSplitSource(source.c_str());
    const int into_itself = ConvOpenMergeTarget(target.c_str());
    const int nothing_merged = ConvOpenMergeTarget((dir / "nothing.pdf").c_str());
    ASSERT_GT(backwards, 0);
    ASSERT_GT(mode2, 0);
    ASSERT_GT(itself, 0);
    ASSERT_GT(into_itself, 0);
    ASSERT_GT(nothing_merged, 0);
    ASSERT_EQ(ConvSetParam(backwards, CONV_SPLIT_MODE, 1, 2, "3-1", (dir / "b").c_str()), 1);
    ASSERT_EQ(ConvSetParam(mode2, CONV_SPLIT_MODE, 2, 1, nullptr, (dir / "m").c_str()), 1);
    ASSERT_EQ(ConvSetParam(itself, CONV_SPLIT_MODE, 1, 1, nullptr, (dir / "x").c_str()), 1);
    ASSERT_EQ(ConvSetParam(into_itself, CONV_MERGE_INPUT, 0, 0, target.c_str(), nullptr), 1);
    ASSERT_EQ(ConvSetParam(nothing_merged, CONV_MERGE_INPUT, 0, 0, none.c_str(), nullptr), 1);
    const std::vector<std::pair<std::string, std::function<int()>>> closes = {
        {"no document", [] { return ConvCloseDocument(1022); }},
        {"a split without settings", [&] { return ConvCloseDocument(split); }},
        {"a split by a mode that splits nothing", [&] { return ConvCloseDocument(mode2); }},
        {"a split whose list runs backwards", [&] { return ConvCloseDocument(backwards); }},
        {"a split whose output is its source", [&] { return ConvCloseDocument(itself); }},
        {"a merge without inputs", [&] { return ConvCloseDocument(merge); }},
        {"a merge into one of its inputs", [&] { return ConvCloseDocument(into_itself); }},
        {"a merge of nothing readable", [&] { return ConvCloseDocument(nothing_merged); }},
        {"stamps on a file without pages", [&] { return ConvCloseDocument(no_pages); }},
        {"an image stamp damaged meanwhile", [&] { return ConvCloseDocument(stamp); }},
    };
    const std::string reasons[] = {unknown_handle,
                                   "no split settings (code 170)",
                                   "only split mode 1 splits",
                                   "has a range that runs backwards",
                                   source + ": the file being split",
                                   "no input to merge (code 175)",
                                   target + ": the merge's own output",
                                   "no page could be merged",
                                   "the file has no pages to stamp",
                                   (dir / "stamp.tif") + ": "};
    for (size_t i = 0; i < closes.size(); ++i) {
        SCOPED_TRACE(closes[i].first);
        ConvGetInfo(0, CONV_INFO_PAGE_COUNT, 0, 0, none.data(), nullptr);
        EXPECT_EQ(closes[i].second(), 0);
        const std::string reason = Failure();
        EXPECT_NE(reason.find(reasons[i]), std::string::npos) << reason;
    }
    // The documents still open close whole.
    for (int open : {h, append}) EXPECT_EQ(ConvCloseDocument(open), 1) << Failure();
    for (const std::string& written : {pdf, appended, stamped, busy})
        EXPECT_TRUE(tess::test::PdfIsClean(written)) << written;
}

}  // namespace

// Whether a file the call writes is at fault or an input, beside the file the
// reason names: a caller tells an output's failure once, for the output, and not
// as the fault of each image that met it.
TEST(LastFailure, TheKindSaysWhetherAnOutputOrAnInputIsAtFault) {
    ScratchDir dir;
    const std::string small = dir / "small.tif", big = dir / "big.tif";
    ASSERT_TRUE(tess::test::WriteTiff(small, {tess::test::TiffPage{}}));
    tess::test::TiffPage rgb;
    rgb.kind = tess::test::PageKind::kRgb;
    rgb.width = rgb.height = 300;
    rgb.compression = 8;  // Zip, as the document asks: it goes straight into the file
    ASSERT_TRUE(tess::test::WriteTiff(big, {rgb}));
    const std::string busy = tess::test::TestPdfPath("api_last_failure_kind_busy");
    const int open = ConvCreateDocument(busy.c_str());
    ASSERT_GT(open, 0);
    const std::string limited = dir / "limited.pdf";
    int h = 0;
    const std::string too_large = std::string("cannot write: ") + std::strerror(EFBIG);
    struct Row {
        const char* name;
        std::function<int()> call;
        std::string file, cause;
        int kind;
    };
    const Row rows[] = {
        {"an image that is missing", [&] { return PageCount(dir / "none.tif"); }, "",
         std::strerror(ENOENT), CONV_FAILURE_INPUT},
        {"create over an open document's output", [&] { return ConvCreateDocument(busy.c_str()); },
         "", "already the output of an open document", CONV_FAILURE_OUTPUT},
        // The first page goes out as it ends, and the file takes no more than
        // the limit lets it: the next image meets the document's own file.
        {"an image after the document's file stopped taking bytes",
         [&] {
             h = ConvCreateDocument(limited.c_str());
             ConvSetParam(h, CONV_COMPRESSION, CONV_CLASS_COLOUR, 0, "zip", nullptr);
             const tess::test::FileSizeLimit limit(1000);
             EXPECT_TRUE(limit.ok());
             ConvAddImageFile(h, big.c_str());
             return ConvAddImageFile(h, small.c_str());
         },
         limited, too_large, CONV_FAILURE_OUTPUT},
        {"its close", [&] { return ConvCloseDocument(h); }, "", too_large, CONV_FAILURE_OUTPUT},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_LE(row.call(), 0);
        EXPECT_EQ(ConvGetLastFailureFile(), row.file);
        EXPECT_EQ(ConvGetLastFailureCause(), row.cause);
        EXPECT_EQ(ConvGetLastFailureKind(), row.kind);
    }
    EXPECT_FALSE(tess::platform::PathExists(limited));
    ASSERT_EQ(ConvAddImageFile(open, small.c_str()), 1);
    EXPECT_EQ(ConvCloseDocument(open), 1);
    EXPECT_EQ(ConvGetLastFailureKind(), CONV_FAILURE_INPUT);  // nothing failed
    EXPECT_TRUE(tess::test::PdfIsClean(busy));
}
