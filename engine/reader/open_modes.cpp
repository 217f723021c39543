// Opening an existing PDF: to append pages (PdfOpenMode::kAppend), to draw on its
// pages (kUpdate), or to read it (kRead).
#include <cctype>
#include <cerrno>
#include <cstring>

#include "engine/document.h"
#include "engine/reader/reader.h"
#include "engine/reader/window.h"

using namespace tess::engine;

namespace {

// The 6 bytes this engine writes after its own 9-byte header.
constexpr unsigned char kOwnMarker[6] = {0x13, 0x9A, 0x50, 0x1B, 0x9B, 0x49};

enum class Header { kAccepted, kNotPdf, kOtherVersion };

// Whether the file's header is one the mode opens; the header's offset too.
Header ReadHeader(const tess::platform::OutputFile& file, PdfOpenMode mode, int32_t* headerOffset) {
    unsigned char head[32] = {};
    int64_t n = file.ReadAt(head, sizeof head, 0);
    if (n < 8) return Header::kNotPdf;
    const void* percent = std::memchr(head, '%', static_cast<size_t>(std::min<int64_t>(n, 16)));
    if (!percent) return Header::kNotPdf;
    size_t at = static_cast<size_t>(static_cast<const unsigned char*>(percent) - head);
    *headerOffset = static_cast<int32_t>(at);
    if (static_cast<size_t>(n) < at + 8) return Header::kNotPdf;
    const char prefix[] = "%pdf-";
    for (size_t i = 0; i < 5; ++i)
        if (std::tolower(head[at + i]) != prefix[i]) return Header::kNotPdf;
    if (head[at + 5] != '1' || head[at + 6] != '.') return Header::kOtherVersion;
    int minor = head[at + 7] - '0';
    if (mode == PdfOpenMode::kAppend) {
        if (minor >= 2 && minor <= 4) return Header::kAccepted;
        return minor == 5 && static_cast<size_t>(n) >= at + 15 &&
                       std::memcmp(head + at + 9, kOwnMarker, sizeof kOwnMarker) == 0
                   ? Header::kAccepted
                   : Header::kOtherVersion;
    }
    return minor >= 1 && minor <= 6 ? Header::kAccepted : Header::kOtherVersion;
}

void Detach(PdfDocument* document) {
    document->outputFile.reset();
    document->readProc = nullptr;
    document->seekProc = nullptr;
    document->tellProc = nullptr;
    document->writeProc = nullptr;
    PdfFreeExistingFile(document);
    PdfResetExistingFile(document);
    document->openMode = PdfOpenMode::kNew;
    document->objectNumberOffset = 0;
    document->outputName.clear();
    PdfSetScope(document, kPdfScopeObject);
}

int Attach(PdfDocument* document, PdfOpenMode mode, const char* name, const char* input) {
    const bool appending = mode == PdfOpenMode::kAppend, reading = mode == PdfOpenMode::kRead;
    const int refused = appending ? -1 : -3;
    if (!PdfIsValid(document) || !name || !*name) return -1;
    const char* path = input && *input ? input : name;
    std::unique_ptr<tess::platform::OutputFile> file;
    tess::platform::FileTurn turn;
    for (;;) {
        file = std::make_unique<tess::platform::OutputFile>();
        // Nothing about the file changes while it is read: not its bytes, not its
        // permissions. Only appending and updating need it writable.
        if (!file->OpenExisting(path, !reading)) {
            PdfErrorHook(document, kPdfErrFile, "cannot open: %s", std::strerror(file->error()));
            return -1;
        }
        if (reading) break;
        // Another run may be writing the file: everything about it (its header,
        // its length, its cross-reference) is read once this run has its turn.
        const tess::platform::FileTurn::Result taken = turn.Take(file->fd(), path);
        if (taken == tess::platform::FileTurn::Result::kTaken) break;
        if (taken != tess::platform::FileTurn::Result::kMoved) {
            PdfErrorHook(document, kPdfErrFile, "%s", tess::platform::FileTurnRefusal(taken));
            return -1;
        }
        // The file was replaced while this run waited: the new one is written.
    }
    int32_t headerOffset = 16;
    const Header header = ReadHeader(*file, mode, &headerOffset);
    if (header == Header::kNotPdf) {
        PdfErrorHook(document, kPdfErrState, "not a PDF file: it does not begin with %%PDF-");
        return refused;
    }
    if (header == Header::kOtherVersion) {
        PdfErrorHook(document, kPdfErrState,
                     appending ? "not a PDF 1.2 to 1.4 file: pages are appended to those only"
                               : "not a PDF 1.1 to 1.6 file");
        return refused;
    }
    if (!reading && !PdfCheckScope(document, kPdfScopeObject)) return -1;
    PdfResetDocumentTables(document);
    document->openMode = mode;
    document->outputFile = std::move(file);
    document->existing.turn = std::move(turn);
    document->readProc = PdfFileReadCallback;
    document->seekProc = PdfFileSeekCallback;
    document->tellProc = PdfFileTellCallback;
    document->outputName = name;
    PdfExistingFile& existing = document->existing;
    existing.headerOffset = headerOffset;
    existing.oldLength = document->outputFile->Size();
    const int32_t reports = document->diagnostics.reports;
    if (existing.oldLength <= 0 || !PdfParseXref(document)) {
        // The parser names what it met where it can; anything else is this.
        if (document->diagnostics.reports == reports)
            PdfErrorHook(document, kPdfErrFile,
                         "damaged: its cross-reference table, trailer or catalog cannot be read");
        Detach(document);
        return -1;
    }
    if (!reading) {
        document->writeProc = PdfFileWriteCallback;
        // From here on bytes may go after the old end: a signal that ends the
        // process cuts them off again.
        existing.cutBackOnTermination =
            tess::platform::ScopedCleanup::TruncateFile(path, existing.oldLength);
    }
    // Offsets of new objects are file offsets.
    document->output.flushed = existing.oldLength;
    // The old file may end inside its last comment line: new objects start on a
    // line of their own.
    if (!reading) PdfWriteString(document, "\r\n");
    if (appending) PdfMarkPagesWritten(document);
    return 1;
}

PdfDocument* OpenNew(PdfOpenMode mode, const char* name, const char* input, int* result) {
    PdfDocument* document = PdfNewDocument();
    if (!document) {
        *result = -1;
        return nullptr;
    }
    *result = Attach(document, mode, name, input);
    if (*result != 1) {
        PdfDeleteDocument(document);
        return nullptr;
    }
    return document;
}

}  // namespace

int PdfAttachAppend(PdfDocument* document, const char* name) try {
    return Attach(document, PdfOpenMode::kAppend, name, nullptr) == 1 ? 1 : -1;
} catch (...) {
    return PdfThrown(document, 0);
}

int PdfAttachUpdate(PdfDocument* document, const char* name) try {
    return Attach(document, PdfOpenMode::kUpdate, name, nullptr);
} catch (...) {
    return PdfThrown(document, 0);
}

int PdfAttachRead(PdfDocument* document, const char* name, const char* input) try {
    return Attach(document, PdfOpenMode::kRead, name, input);
} catch (...) {
    return PdfThrown(document, 0);
}

PdfDocument* PdfOpenAppend(const char* name) try {
    int result = 0;
    return OpenNew(PdfOpenMode::kAppend, name, nullptr, &result);
} catch (...) {
    return PdfThrown(nullptr, nullptr);
}

PdfDocument* PdfOpenUpdate(const char* name, int* result) try {
    int ignored = 0;
    return OpenNew(PdfOpenMode::kUpdate, name, nullptr, result ? result : &ignored);
} catch (...) {
    return PdfThrown(nullptr, nullptr);
}

PdfDocument* PdfOpenRead(const char* name, const char* input, int* result) try {
    int ignored = 0;
    return OpenNew(PdfOpenMode::kRead, name, input, result ? result : &ignored);
} catch (...) {
    return PdfThrown(nullptr, nullptr);
}
