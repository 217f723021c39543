#include <gtest/gtest.h>
#include <unistd.h>

#include <fcntl.h>
#include <cstring>

#include "engine_test_util.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

using namespace tess::engine;

namespace {

using tess::test::PdfIsClean;
using tess::test::ReadFile;
using tess::test::TestPdfPath;

// Every public operation leaves a record without the magic number alone.
TEST(DocumentContext, InvalidRecordsAreLeftAlone) {
    PdfDocument* document = PdfNewDocument();
    document->magic = 0x12345678;
    int reports = document->diagnostics.reports;
    EXPECT_EQ(PdfOpenOutputFile(document, nullptr), -1);
    EXPECT_EQ(PdfBeginPage(document, 100, 100), 0);
    EXPECT_EQ(PdfEndPage(document), 0);
    EXPECT_EQ(PdfSetSecurity(document, 1, 0, 5, "a", "b"), 0);
    EXPECT_EQ(PdfSetCompressLevel(document, 3), 0);
    EXPECT_EQ(PdfSetCompatibility(document, 13), 0);
    EXPECT_EQ(PdfFinishDocument(document), 0);
    EXPECT_EQ(PdfEndDocument(document), 0);
    PdfDeleteDocument(document);  // does nothing either
    EXPECT_EQ(document->diagnostics.reports, reports);
    EXPECT_EQ(document->compressLevel, 6);
    EXPECT_EQ(document->scopeStack[0], kPdfScopeObject);
    document->magic = kPdfMagic;
    PdfDeleteDocument(document);

    EXPECT_EQ(PdfOpenOutputFile(nullptr, "x"), -1);
    EXPECT_EQ(PdfBeginPage(nullptr, 1, 1), 0);
    EXPECT_EQ(PdfEndDocument(nullptr), 0);
}

TEST(DocumentContext, DefaultsAtCreation) {
    PdfDocument* document = PdfNewDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->magic, kPdfMagic);
    EXPECT_EQ(document->compatibility, 14);
    EXPECT_EQ(document->compressLevel, 6);
    EXPECT_EQ(document->floatDigits, 4);
    EXPECT_EQ(document->flushMode, 1);
    EXPECT_EQ(document->security.permissions, -4);
    EXPECT_EQ(document->security.encrypt, 0);
    EXPECT_EQ(document->graphics.inheritGState, 1);
    EXPECT_EQ(document->fontWarning, 1);
    EXPECT_EQ(PdfCurrentScope(document), kPdfScopeObject);
    PdfDeleteDocument(document);
}

int g_allocFailures = 0;
int g_lastClass = 0;
void* FailingAlloc(PdfDocument*, size_t, const char*) {
    return nullptr;
}
void NoteError(PdfDocument* document, int errorClass, const char*) {
    ++g_allocFailures;
    g_lastClass = errorClass;
    EXPECT_EQ(document->opaque, 77);
}

TEST(DocumentContext, FailedAllocationCallsTheCallersHandlerOnce) {
    EXPECT_EQ(PdfNewDocumentEx(NoteError, FailingAlloc, nullptr, PdfDefaultFree, 77), nullptr);
    EXPECT_EQ(g_allocFailures, 1);
    EXPECT_EQ(g_lastClass, kPdfErrMemory);
}

// A caller's allocator gives the record and its free callback takes it back (the
// blocks come from operator new, so any other release is caught as a mismatch); an
// allocator without a free callback could never release the record and is refused.
struct CallerHeap {
    static inline int allocations = 0, releases = 0;
    static inline size_t size = 0;
    static inline std::string tag;
    static void* Alloc(PdfDocument*, size_t bytes, const char* t) {
        ++allocations;
        size = bytes;
        tag = t ? t : "(null)";
        return ::operator new(bytes);
    }
    static void* Realloc(PdfDocument*, void*, size_t, const char*) { return nullptr; }
    static void Free(PdfDocument*, void* block) {
        ++releases;
        ::operator delete(block);
    }
};

TEST(DocumentContext, RecordComesFromTheCallersAllocator) {
    PdfDocument* document =
        PdfNewDocumentEx(nullptr, CallerHeap::Alloc, CallerHeap::Realloc, CallerHeap::Free, 5);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(CallerHeap::allocations, 1);
    EXPECT_GE(CallerHeap::size, sizeof(PdfDocument));
    EXPECT_EQ(CallerHeap::tag, " ");
    EXPECT_EQ(document->opaque, 5);
    ASSERT_EQ(PdfOpenOutputFile(document, nullptr), 1);
    // Compressed pages: deflate's working memory comes from the caller's allocator too.
    ASSERT_TRUE(tess::test::AddSamplePages(document, 2));
    EXPECT_GT(CallerHeap::allocations, 1);
    EXPECT_EQ(PdfEndDocument(document), 1);
    EXPECT_EQ(CallerHeap::releases, CallerHeap::allocations);

    g_allocFailures = 0;
    EXPECT_EQ(PdfNewDocumentEx(NoteError, CallerHeap::Alloc, CallerHeap::Realloc, nullptr, 77),
              nullptr);
    EXPECT_EQ(g_allocFailures, 1);
    EXPECT_EQ(CallerHeap::allocations, CallerHeap::releases)
        << "nothing allocated that could not be freed";
}

TEST(DocumentContext, UnwritableOutputGivesMinusOneAndNoDocument) {
    EXPECT_EQ(PdfCreateDocument("/nonexistent-folder/x.pdf"), nullptr);
    PdfDocument* document = PdfNewDocument();
    EXPECT_EQ(PdfOpenOutputFile(document, "/nonexistent-folder/x.pdf"), -1);
    EXPECT_EQ(PdfCurrentScope(document), kPdfScopeObject);
    PdfDeleteDocument(document);
}

// Scope errors refuse the operation instead of corrupting the file.
TEST(DocumentContext, ScopeErrorsAreRefused) {
    std::string path = TestPdfPath("engine_scope_errors");
    PdfDocument* document = PdfCreateDocument(path.c_str());
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(PdfOpenOutputFile(document, path.c_str()), -1) << "opened twice";
    EXPECT_EQ(PdfEndPage(document), 0) << "no page open";
    ASSERT_EQ(PdfBeginPage(document, 200, 100), 1);
    int scopeErrors = document->diagnostics.scopeErrors;
    EXPECT_EQ(PdfBeginPage(document, 300, 300), 0) << "page inside a page";
    EXPECT_EQ(PdfFinishDocument(document), 0) << "page still open";
    EXPECT_EQ(document->magic, kPdfMagic) << "the document stays alive";
    EXPECT_EQ(document->diagnostics.scopeErrors, scopeErrors + 2);
    PdfWriteString(document, tess::test::SampleContent(1));
    EXPECT_EQ(PdfEndPage(document), 1);
    EXPECT_EQ(PdfEndPage(document), 0) << "closed twice";
    EXPECT_EQ(PdfEndDocument(document), 1);
    EXPECT_TRUE(PdfIsClean(path));
    EXPECT_EQ(tess::test::PdfPageCount(path), 1);
}

// Ending with a page open writes no end; the record and the partial file go all the
// same, so a caller never has to guess whether a failed end left the record alive.
TEST(DocumentContext, EndingWithAPageOpenFailsAndLeavesNothing) {
    tess::test::ScratchDir dir;
    std::string path = dir / "page_open.pdf";
    PdfDocument* document = PdfCreateDocument(path.c_str());
    ASSERT_TRUE(tess::test::AddSamplePages(document, 2));
    ASSERT_EQ(PdfBeginPage(document, 200, 100), 1);
    PdfWriteString(document, tess::test::SampleContent(1));
    EXPECT_EQ(PdfEndDocument(document), 0);
    EXPECT_FALSE(tess::platform::PathExists(path)) << "no file reported as half done";
}

TEST(DocumentContext, PageSizesAreChecked) {
    PdfDocument* document = tess::test::NewBufferDocument();
    for (float bad : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(),
                      std::numeric_limits<float>::infinity()}) {
        EXPECT_EQ(PdfBeginPage(document, bad, 100), 0) << bad;
        EXPECT_EQ(PdfBeginPage(document, 100, bad), 0) << bad;
        EXPECT_EQ(document->diagnostics.lastClass, kPdfErrArgument);
    }
    EXPECT_EQ(document->pages.pageCount, 0);
    // Outside 3-14400 points: a warning, and the page is made.
    EXPECT_EQ(PdfBeginPage(document, 2.5f, 2.5f), 1);
    EXPECT_EQ(document->diagnostics.lastClass, kPdfErrWarning);
    EXPECT_EQ(PdfEndPage(document), 1);
    PdfDeleteDocument(document);
}

TEST(DocumentContext, HeaderFollowsTheCompatibilityLevel) {
    const struct {
        int level;
        const char* header;
    } kCases[] = {{12, "%PDF-1.2 "}, {13, "%PDF-1.3 "}, {14, "%PDF-1.4 "},
                  {15, "%PDF-1.5 "}, {16, "%PDF-1.4 "}, {11, "%PDF-1.4 "}};
    for (const auto& c : kCases) {
        PdfDocument* before = PdfNewDocument();
        before->compatibility = c.level;
        ASSERT_EQ(PdfOpenOutputFile(before, nullptr), 1);
        int64_t size = 0;
        const unsigned char* bytes = PdfGetOutputBuffer(before, &size);
        ASSERT_GE(size, 17);
        std::string header(reinterpret_cast<const char*>(bytes), 17);
        EXPECT_EQ(header.substr(0, 9), c.header);
        // The marker sits at offset 9 and the line ends before the first object.
        EXPECT_EQ(header.substr(9), std::string("\x13\x9A\x50\x1B\x9B\x49\r\n", 8));

        // Set after the output was opened, the level still reaches the header.
        PdfDocument* after = tess::test::NewBufferDocument();
        EXPECT_EQ(PdfSetCompatibility(after, c.level), 1);
        bytes = PdfGetOutputBuffer(after, &size);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 9), c.header);
        PdfDeleteDocument(before);
        PdfDeleteDocument(after);
    }
}

TEST(DocumentContext, CompatibilityAfterTheHeaderWasWrittenIsRefused) {
    std::string path = TestPdfPath("engine_late_compatibility");
    PdfDocument* document = PdfCreateDocument(path.c_str());
    ASSERT_TRUE(tess::test::AddSamplePages(document, 1));  // flushes the header
    EXPECT_EQ(PdfSetCompatibility(document, 13), 0);
    EXPECT_EQ(document->compatibility, 14);
    EXPECT_EQ(PdfSetCompatibility(document, 16), 1) << "same header, accepted";
    EXPECT_EQ(PdfEndDocument(document), 1);
    EXPECT_EQ(ReadFile(path).substr(0, 9), "%PDF-1.4 ");
    EXPECT_TRUE(PdfIsClean(path));
}

// A level outside 0-9 is refused and the old level kept.
TEST(DocumentContext, CompressionLevelOutsideRangeIsRefused) {
    PdfDocument* document = PdfNewDocument();
    EXPECT_EQ(PdfSetCompressLevel(document, 3), 1);
    for (int bad : {-1, 10, 100}) {
        EXPECT_EQ(PdfSetCompressLevel(document, bad), 0);
        EXPECT_EQ(document->compressLevel, 3);
        EXPECT_EQ(document->diagnostics.lastClass, kPdfErrArgument);
    }
    PdfDeleteDocument(document);
}

// A change of level during a page ends the stream and opens another at the new level.
TEST(DocumentContext, CompressionChangeDuringAPageSplitsTheContent) {
    std::string path = TestPdfPath("engine_compression_change");
    PdfDocument* document = PdfCreateDocument(path.c_str());
    ASSERT_EQ(PdfBeginPage(document, 200, 200), 1);
    PdfWriteString(document, "1 0 0 rg 10 10 50 50 re f\n");
    ASSERT_EQ(PdfSetCompressLevel(document, 0), 1);
    PdfWriteString(document, "0 0 1 rg 100 100 50 50 re f\n");
    ASSERT_EQ(PdfEndPage(document), 1);
    ASSERT_EQ(PdfEndDocument(document), 1);
    EXPECT_TRUE(PdfIsClean(path));
    auto objects = tess::test::QpdfObjects(path);
    const auto& page = objects.at("obj:1 0 R").at("value");
    ASSERT_EQ(page.at("/Contents").size(), 2u);
    std::string file = ReadFile(path);
    EXPECT_NE(file.find("stream\r\n0 0 1 rg 100 100 50 50 re f\n\rendstream"), std::string::npos);
    EXPECT_EQ(file.find("1 0 0 rg"), std::string::npos) << "the first stream is compressed";
}

// Standard output in binary, and standard output is not closed at the end.
TEST(DocumentContext, WritesToStandardOutput) {
    std::string path = TestPdfPath("engine_stdout");
    fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    dup2(fd, STDOUT_FILENO);
    close(fd);
    PdfDocument* document = PdfCreateDocument("-");
    bool added = tess::test::AddSamplePages(document, 3);
    int ended = PdfEndDocument(document);
    bool stdoutOpen = fcntl(STDOUT_FILENO, F_GETFD) != -1;
    dup2(saved, STDOUT_FILENO);
    close(saved);
    EXPECT_TRUE(added);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(stdoutOpen);
    EXPECT_TRUE(PdfIsClean(path));
    EXPECT_EQ(tess::test::PdfPageCount(path), 3);
}

// Without a file name the whole file stays in the buffer.
TEST(DocumentContext, WritesIntoTheBuffer) {
    PdfDocument* document = tess::test::NewBufferDocument();
    ASSERT_TRUE(tess::test::AddSamplePages(document, 12));
    ASSERT_EQ(PdfFinishDocument(document), 1);
    int64_t size = 0;
    const unsigned char* bytes = PdfGetOutputBuffer(document, &size);
    ASSERT_GT(size, 0);
    std::string file(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
    EXPECT_EQ(file.substr(file.size() - 7), "%%EOF\r\n");
    PdfDeleteDocument(document);
    std::string path = TestPdfPath("engine_buffer");
    tess::test::WriteFile(path, file);
    EXPECT_TRUE(PdfIsClean(path));
    EXPECT_EQ(tess::test::PdfPageCount(path), 12);
}

TEST(DocumentContext, DeletingAnUnendedDocumentRemovesItsPartialFile) {
    tess::test::ScratchDir dir;
    std::string path = dir / "partial.pdf";
    PdfDocument* document = PdfCreateDocument(path.c_str());
    ASSERT_TRUE(tess::test::AddSamplePages(document, 2));
    EXPECT_TRUE(tess::platform::PathExists(path));
    PdfDeleteDocument(document);
    EXPECT_FALSE(tess::platform::PathExists(path));
}

}  // namespace
