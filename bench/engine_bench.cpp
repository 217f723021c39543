// Throughput of the engine's writers: many pages with small content streams (the
// shape of a long multi-page scan), and large stream data copied as it is, each with
// and without encryption.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/document.h"
#include "platform/files.h"
#include "platform/temp_dir.h"

using namespace tess::engine;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

PdfDocument* Open(const std::string& path, bool encrypted) {
    PdfDocument* document = PdfNewDocument();
    if (encrypted) PdfSetSecurity(document, 1, 0, 16, "owner", "");
    PdfOpenOutputFile(document, path.c_str());
    return document;
}

void Pages(const std::string& path, int count, bool encrypted, bool report = true) {
    std::string content;
    for (int i = 0; i < 60; ++i)
        content += "q 0.5 0 0 0.5 " + std::to_string(i) + " 10 cm 0 0 1 rg 0 0 100 50 re f Q\n";
    auto start = Clock::now();
    PdfDocument* document = Open(path, encrypted);
    for (int i = 0; i < count; ++i) {
        PdfBeginPage(document, 595, 842);
        PdfWriteString(document, content);
        PdfEndPage(document);
    }
    int ok = PdfEndDocument(document);
    double s = Seconds(start);
    if (!report) return;
    std::printf("pages%-11s %6d pages  %7.3f s  %9.0f pages/s  %s\n", encrypted ? " encrypted" : "",
                count, s, count / s, ok ? "ok" : "FAILED");
}

// Passed-through image data: one large stream per page, copied without deflate.
void RawStreams(const std::string& path, int pages, size_t bytesPerPage, bool encrypted) {
    std::vector<unsigned char> data(bytesPerPage);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 131 + 7);
    auto start = Clock::now();
    PdfDocument* document = Open(path, encrypted);
    for (int i = 0; i < pages; ++i) {
        PdfBeginPage(document, 595, 842);
        int32_t object = PdfBeginObject(document, 0);
        int32_t length = PdfAllocObjectNumber(document);
        PdfPrintf(document, " <</Length %ld 0 R >>  stream\r\n",
                  PdfWrittenNumber(document, length));
        int64_t begin = PdfOutputPosition(document);
        PdfBeginStreamData(document, object, 0, 0);
        PdfWriteBytes(document, data.data(), data.size());
        PdfEndCompression(document);
        int64_t written = PdfOutputPosition(document) - begin;
        PdfWriteString(document, "\rendstream endobj ");
        PdfBeginObject(document, length);
        PdfPrintf(document, "%lld endobj ", static_cast<long long>(written));
        PdfEndPage(document);
    }
    int ok = PdfEndDocument(document);
    double s = Seconds(start);
    double mb = static_cast<double>(pages) * static_cast<double>(bytesPerPage) / 1e6;
    std::printf("raw data%-9s %6.0f MB     %7.3f s  %9.1f MB/s     %s\n",
                encrypted ? " encrypted" : "", mb, s, mb / s, ok ? "ok" : "FAILED");
}

}  // namespace

int main() {
    const std::string& dir = tess::platform::PrivateTempDir();
    std::string path = dir + "/engine_bench.pdf";
    // The first run pays for the heap and the file system warming up.
    Pages(path, 5000, false, false);
    Pages(path, 10000, false);
    Pages(path, 10000, true);
    RawStreams(path, 200, 1 << 20, false);
    RawStreams(path, 200, 1 << 20, true);
    tess::platform::RemoveFile(path);
    return 0;
}
