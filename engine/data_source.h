#pragma once
// A pull source of bytes: the copy operations call init once, fill until it
// returns 0 (each fill hands over one chunk through nextData/count), then
// terminate. Image data, embedded files and font programs reach the output
// through it, as they are, compressed, encrypted or as hexadecimal text.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/c_file.h"

struct PdfDocument;
struct PdfDataSource;

using PdfSourceInitProc = void (*)(PdfDocument*, PdfDataSource*);
using PdfSourceFillProc = int (*)(PdfDocument*, PdfDataSource*);
using PdfSourceTermProc = void (*)(PdfDocument*, PdfDataSource*);

struct PdfDataSource {
    const unsigned char* nextData = nullptr;  // the current chunk, set by fill
    int64_t count = 0;                        // bytes in the current chunk
    PdfSourceInitProc init = nullptr;
    PdfSourceFillProc fill = nullptr;
    PdfSourceTermProc terminate = nullptr;

    // Memory source: the whole data, handed over by the first fill.
    const unsigned char* memory = nullptr;
    int64_t size = 0;

    // File source: the file is named before init and open between init and
    // terminate; startOffset bytes are skipped, expectedLength bytes delivered
    // (0 = to the end of the file).
    std::string fileName;
    tess::platform::CFile file;
    std::vector<unsigned char> readBuffer;
    int64_t startOffset = 0;
    int64_t expectedLength = 0;
    int64_t bytesRead = 0;

    // Set by the file source when the file could not be opened or read, or gave
    // fewer bytes than expected, so that a caller can tell a short copy apart.
    bool failed = false;

    // Free for sources written elsewhere (image loaders reach their record here).
    void* context = nullptr;
};

constexpr int64_t kPdfFileSourceChunk = 1024;

void PdfFileSourceInit(PdfDocument* doc, PdfDataSource* src);
int PdfFileSourceFill(PdfDocument* doc, PdfDataSource* src);
void PdfFileSourceTerm(PdfDocument* doc, PdfDataSource* src);
int PdfMemorySourceFill(PdfDocument* doc, PdfDataSource* src);

// Copies every chunk through the output stream's byte writer (so it is
// compressed and encrypted when a compressed stream is open).
void PdfCopySource(PdfDocument* doc, PdfDataSource* src);
// Deflates the copy as the stream of `objectNumber` (as it is at level 0).
void PdfCopySourceCompressed(PdfDocument* doc, PdfDataSource* src, int objectNumber,
                             int generation);
// For data that is already compressed: in an encrypted document every chunk is
// RC4-encrypted with the object's key, one key stream running across chunks.
void PdfCopySourceEncrypted(PdfDocument* doc, PdfDataSource* src, int objectNumber, int generation);
// Every byte as two upper-case hexadecimal digits, a CR after every 64 digits,
// then "> " (the caller writes the opening "<").
void PdfWriteHexSource(PdfDocument* doc, PdfDataSource* src);

namespace tess::engine {

// The two sources of the engine, ready for a copy.
PdfDataSource PdfMakeFileSource(const std::string& name, int64_t startOffset = 0,
                                int64_t expectedLength = 0);
PdfDataSource PdfMakeMemorySource(const void* data, int64_t size);

}  // namespace tess::engine
