#include "engine/data_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/document.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

using namespace tess::engine;

namespace tess::test {
namespace {

std::string Bytes(size_t n) {
    std::string s(n, '\0');
    unsigned v = 12345;
    for (auto& c : s) {
        v = v * 1103515245u + 12345u;
        c = static_cast<char>(v >> 16);
    }
    return s;
}

std::vector<int64_t> Chunks(PdfDocument* d, PdfDataSource& src, std::string* data = nullptr) {
    std::vector<int64_t> sizes;
    src.init(d, &src);
    while (src.fill(d, &src)) {
        sizes.push_back(src.count);
        if (data) data->append(reinterpret_cast<const char*>(src.nextData), src.count);
    }
    src.terminate(d, &src);
    return sizes;
}

TEST(DataSource, FileSourceChunksOffsetsAndLengths) {
    ScratchDir dir;
    const std::string file = dir / "data.bin";
    const std::string bytes = Bytes(3000);
    WriteFile(file, bytes);
    PdfDocument* d = PdfNewDocument();

    PdfDataSource whole = PdfMakeFileSource(file);
    std::string got;
    EXPECT_EQ(Chunks(d, whole, &got), (std::vector<int64_t>{1024, 1024, 952}));
    EXPECT_EQ(got, bytes);
    EXPECT_FALSE(whole.failed);

    PdfDataSource limited = PdfMakeFileSource(file, 0, 2500);
    EXPECT_EQ(Chunks(d, limited), (std::vector<int64_t>{1024, 1024, 452}));
    EXPECT_FALSE(limited.failed);

    PdfDataSource offset = PdfMakeFileSource(file, 100, 0);
    got.clear();
    Chunks(d, offset, &got);
    EXPECT_EQ(got, bytes.substr(100));

    PdfDataSource tooLong = PdfMakeFileSource(file, 2000, 1500);  // 1000 bytes remain
    got.clear();
    Chunks(d, tooLong, &got);
    EXPECT_EQ(got, bytes.substr(2000));
    EXPECT_TRUE(tooLong.failed);

    PdfDataSource missing = PdfMakeFileSource(dir / "missing.bin");
    EXPECT_TRUE(Chunks(d, missing).empty());
    EXPECT_TRUE(missing.failed);

    PdfDataSource memory = PdfMakeMemorySource(bytes.data(), 40);
    EXPECT_EQ(Chunks(d, memory), (std::vector<int64_t>{40}));
    PdfDeleteDocument(d);
}

// Writes `data` through `copy` as a stream object of its own and returns its number.
template <typename Copy>
int WriteStream(PdfDocument* d, const char* filter, Copy&& copy) {
    const int obj = PdfAllocObjectNumber(d);
    const int len = PdfAllocObjectNumber(d);
    PdfBeginObject(d, obj);
    PdfPrintf(d, " <</Length %ld 0 R %s>> stream\r\n", PdfWrittenNumber(d, len), filter);
    const int64_t start = PdfOutputPosition(d);
    copy(obj);
    const int64_t length = PdfOutputPosition(d) - start;
    PdfWriteString(d, "\rendstream endobj ");
    PdfBeginObject(d, len);
    PdfPrintf(d, "%ld endobj ", static_cast<int>(length));
    return obj;
}

std::string StreamData(const std::string& pdf, int obj, const std::string& password) {
    std::vector<std::string> argv = {"qpdf", "--show-object=" + std::to_string(obj),
                                     "--filtered-stream-data", pdf};
    if (!password.empty()) argv.insert(argv.begin() + 1, "--password=" + password);
    CommandResult r = RunCommand(argv);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

// Passed-through and compressed copies, plain and encrypted, read back by qpdf.
TEST(DataSource, CopiesReadBackThroughQpdf) {
    ScratchDir dir;
    const std::string file = dir / "data.bin";
    const std::string bytes = Bytes(5000);  // five chunks: the key stream must run on
    WriteFile(file, bytes);
    for (int keyLength : {0, 5, 16}) {
        const std::string path = TestPdfPath("data-source-copies-" + std::to_string(keyLength));
        PdfDocument* d = PdfCreateDocument(path.c_str());
        ASSERT_NE(d, nullptr);
        if (keyLength) {
            ASSERT_EQ(PdfSetSecurity(d, 1, 0, keyLength, "owner", "user"), 1);
        }
        PdfBeginPage(d, 100, 100);
        PdfEndPage(d);
        const int plain = WriteStream(d, "", [&](int obj) {
            PdfDataSource src = PdfMakeFileSource(file);
            PdfCopySourceEncrypted(d, &src, obj, 0);
        });
        const int deflated = WriteStream(d, "/Filter /FlateDecode ", [&](int obj) {
            PdfDataSource src = PdfMakeFileSource(file);
            PdfCopySourceCompressed(d, &src, obj, 0);
        });
        const int memory = WriteStream(d, "", [&](int obj) {
            PdfDataSource src = PdfMakeMemorySource(bytes.data(), 3000);
            PdfCopySourceEncrypted(d, &src, obj, 0);
        });
        ASSERT_EQ(PdfEndDocument(d), 1);
        const std::string pw = keyLength ? "user" : "";
        ASSERT_TRUE(PdfIsClean(path, pw));
        EXPECT_EQ(StreamData(path, plain, pw), bytes) << keyLength;
        EXPECT_EQ(StreamData(path, deflated, pw), bytes) << keyLength;
        EXPECT_EQ(StreamData(path, memory, pw), bytes.substr(0, 3000)) << keyLength;
        const bool clear = ReadFile(path).find(bytes.substr(1000, 64)) != std::string::npos;
        EXPECT_EQ(clear, keyLength == 0) << keyLength;
    }
}

// A stream opened by its writer already encrypts what goes into it: the
// encrypted copy then adds no second layer.
TEST(DataSource, EncryptedCopyIntoAnOpenStreamIsEncryptedOnce) {
    ScratchDir dir;
    const std::string file = dir / "data.bin";
    const std::string bytes = Bytes(2100);
    WriteFile(file, bytes);
    for (int keyLength : {5, 16}) {
        const std::string path =
            TestPdfPath("data-source-open-stream-" + std::to_string(keyLength));
        PdfDocument* d = PdfCreateDocument(path.c_str());
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(PdfSetSecurity(d, 1, 0, keyLength, "owner", "user"), 1);
        PdfBeginPage(d, 100, 100);
        PdfEndPage(d);
        const int obj = WriteStream(d, "", [&](int o) {
            PdfBeginStreamData(d, o, 0, 0);
            PdfWriteString(d, "head");
            PdfDataSource src = PdfMakeFileSource(file);
            PdfCopySourceEncrypted(d, &src, o, 0);
            PdfWriteString(d, "tail");
            PdfEndCompression(d);
        });
        ASSERT_EQ(PdfEndDocument(d), 1);
        ASSERT_TRUE(PdfIsClean(path, "user"));
        EXPECT_EQ(StreamData(path, obj, "user"), "head" + bytes + "tail") << keyLength;
    }
}

TEST(DataSource, CompressedCopyAtLevelZeroIsUnchanged) {
    const std::string path = TestPdfPath("data-source-level0");
    PdfDocument* d = PdfCreateDocument(path.c_str());
    ASSERT_NE(d, nullptr);
    PdfSetCompressLevel(d, 0);
    PdfBeginPage(d, 100, 100);
    PdfEndPage(d);
    const std::string bytes = "plain stream bytes";
    const int obj = WriteStream(d, "", [&](int o) {
        PdfDataSource src = PdfMakeMemorySource(bytes.data(), static_cast<int64_t>(bytes.size()));
        PdfCopySourceCompressed(d, &src, o, 0);
    });
    ASSERT_EQ(PdfEndDocument(d), 1);
    ASSERT_TRUE(PdfIsClean(path));
    EXPECT_EQ(StreamData(path, obj, ""), bytes);
    EXPECT_NE(ReadFile(path).find("stream\r\n" + bytes + "\rendstream"), std::string::npos);
}

TEST(DataSource, HexadecimalCopy) {
    const std::string path = TestPdfPath("data-source-hex");
    PdfDocument* d = PdfCreateDocument(path.c_str());
    ASSERT_NE(d, nullptr);
    PdfBeginPage(d, 100, 100);
    PdfEndPage(d);
    std::string bytes;
    for (int i = 0; i < 40; ++i) bytes.push_back(static_cast<char>(i * 7));
    PdfBeginObject(d, 0);
    PdfWriteString(d, "<");
    PdfDataSource src = PdfMakeMemorySource(bytes.data(), 40);
    PdfWriteHexSource(d, &src);
    PdfWriteString(d, "endobj ");
    ASSERT_EQ(PdfEndDocument(d), 1);
    ASSERT_TRUE(PdfIsClean(path));
    std::string hex;
    for (unsigned char c : bytes) {
        hex.push_back("0123456789ABCDEF"[c >> 4]);
        hex.push_back("0123456789ABCDEF"[c & 15]);
    }
    const std::string expected = "<" + hex.substr(0, 64) + "\r" + hex.substr(64) + "> endobj";
    EXPECT_NE(ReadFile(path).find(expected), std::string::npos);
}

}  // namespace
}  // namespace tess::test
