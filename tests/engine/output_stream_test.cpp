#include <gtest/gtest.h>

#include <zlib.h>

#include <regex>

#include "engine_test_util.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

using namespace tess::engine;

namespace {

struct Recorder {
    static inline std::string bytes;
    static inline int calls = 0;
    static int64_t Write(PdfDocument*, const void* data, size_t count) {
        ++calls;
        bytes.append(static_cast<const char*>(data), count);
        return static_cast<int64_t>(count);
    }
};

// A stream is held whole in the buffer, however large, even when the buffer may be
// flushed whenever it is full; the file is complete once the page ends.
TEST(OutputStream, NothingIsFlushedDuringAStream) {
    PdfDocument* document = tess::test::NewBufferDocument();
    Recorder::bytes.clear();
    Recorder::calls = 0;
    document->writeProc = Recorder::Write;
    document->flushMode |= 0x10;
    ASSERT_EQ(PdfSetCompressLevel(document, 0), 1);
    ASSERT_EQ(PdfBeginPage(document, 200, 200), 1);
    std::string line = "0 0 1 rg 10 10 20 20 re f\n";
    for (int i = 0; i < 20000; ++i) PdfWriteString(document, line);  // ~500 KB
    EXPECT_EQ(Recorder::calls, 0);
    EXPECT_GT(document->output.buffer.size(), 500000u);
    ASSERT_EQ(PdfEndPage(document), 1);
    EXPECT_GE(Recorder::calls, 1);
    ASSERT_EQ(PdfFinishDocument(document), 1);
    PdfDeleteDocument(document);
    std::string path = tess::test::TestPdfPath("engine_large_stream");
    tess::test::WriteFile(path, Recorder::bytes);
    EXPECT_TRUE(tess::test::PdfIsClean(path));
    EXPECT_EQ(tess::test::QpdfStreamData(path, 2).size(), line.size() * 20000);
}

// The document keeps one deflate state from stream to stream: each stream must
// still come out exactly as a fresh zlib stream at its level, whatever came before
// it and whatever level the previous stream used.
TEST(OutputStream, EachStreamDeflatesAsIfItWereTheFirst) {
    PdfDocument* document = tess::test::NewBufferDocument();
    struct Case {
        int level;
        std::string data;
    };
    std::string big;
    for (int i = 0; i < 3000; ++i) big += "q 1 0 0 1 " + std::to_string(i) + " 0 cm Q\n";
    const Case cases[] = {{6, big}, {6, "BT /F1 12 Tf (short) Tj ET"}, {1, big},
                          {9, ""},  {6, big.substr(0, 777)},           {6, big}};
    for (const Case& c : cases) {
        const std::string written = tess::test::Captured(document, [&] {
            PdfBeginStreamData(document, 1, 0, c.level);
            PdfWriteBytes(document, c.data.data(), c.data.size());
            PdfEndCompression(document);
        });
        std::vector<unsigned char> fresh(compressBound(static_cast<uLong>(c.data.size())));
        uLongf size = static_cast<uLongf>(fresh.size());
        ASSERT_EQ(compress2(fresh.data(), &size, reinterpret_cast<const Bytef*>(c.data.data()),
                            static_cast<uLong>(c.data.size()), c.level),
                  Z_OK);
        EXPECT_EQ(written, std::string(reinterpret_cast<const char*>(fresh.data()), size))
            << "level " << c.level << ", " << c.data.size() << " bytes";
    }
    EXPECT_FALSE(document->output.failed);
    PdfDeleteDocument(document);
}

std::vector<int64_t> XrefOffsets(const std::string& file) {
    std::vector<int64_t> offsets;
    std::regex entry("([0-9]{10}) 00000 n\r\n");
    size_t xref = file.rfind("\rxref\r\n");
    std::string table = file.substr(xref);
    for (std::sregex_iterator it(table.begin(), table.end(), entry), end; it != end; ++it)
        offsets.push_back(std::stoll((*it)[1].str()));
    return offsets;
}

// Offsets beyond 4 GB are recorded whole; beyond what ten digits hold the end fails
// rather than writing a table that points elsewhere.
TEST(OutputStream, OffsetsAreSixtyFourBit) {
    const int64_t kBase = 5'000'000'000;
    PdfDocument* document = tess::test::NewBufferDocument();
    // As if 5 GB had already been handed to the output.
    document->output.flushed = kBase;
    ASSERT_TRUE(tess::test::AddSamplePages(document, 2));
    ASSERT_EQ(PdfFinishDocument(document), 1);
    int64_t size = 0;
    const unsigned char* bytes = PdfGetOutputBuffer(document, &size);
    std::string file(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
    auto offsets = XrefOffsets(file);
    ASSERT_FALSE(offsets.empty());
    for (size_t n = 0; n < offsets.size(); ++n) {
        ASSERT_GT(offsets[n], kBase);
        std::string head = std::to_string(n + 1) + " 0 obj ";
        EXPECT_EQ(file.substr(static_cast<size_t>(offsets[n] - kBase), head.size()), head);
    }
    size_t startxref = file.rfind("startxref\r\n") + 11;
    EXPECT_GT(std::stoll(file.substr(startxref)), kBase);
    PdfDeleteDocument(document);

    PdfDocument* tooLarge = tess::test::NewBufferDocument();
    tooLarge->output.flushed = 9'999'999'990;
    ASSERT_TRUE(tess::test::AddSamplePages(tooLarge, 1));
    EXPECT_EQ(PdfFinishDocument(tooLarge), 0);
    EXPECT_EQ(tooLarge->diagnostics.lastClass, kPdfErrFile);
    PdfDeleteDocument(tooLarge);
}

}  // namespace
