// The document context: creation, the output file, the scope stack, destruction.
#include "engine/document.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/entry_guard.h"

using namespace tess::engine;

namespace {

// Marks files of this engine; the reader of existing files looks for it at offset 9.
constexpr unsigned char kHeaderMarker[6] = {0x13, 0x9A, 0x50, 0x1B, 0x9B, 0x49};

void WriteHeader(PdfDocument* document) {
    char header[] = "%PDF-1.4 ";
    header[7] = PdfHeaderVersionDigit(document->compatibility);
    PdfWriteString(document, header);
    PdfWriteBytes(document, kHeaderMarker, sizeof kHeaderMarker);
    // The marker stays inside the header comment; the end of line keeps the first
    // object out of it.
    PdfWriteString(document, "\r\n");
}

}  // namespace

namespace {

// Keeps one report: its class, the file it is about and its formatted message.
void Report(PdfDocument* document, int errorClass, const std::string* file, bool named,
            const char* format, va_list ap) {
    PdfDiagnostics& d = document->diagnostics;
    ++d.reports;
    d.lastClass = errorClass;
    // The text is kept, so that a caller (or a test) can tell why an operation failed.
    d.lastMessage.clear();
    d.lastFile.clear();
    d.causeAt = 0;
    if (!format) return;
    try {
        if (file) d.lastFile = *file;
        if (file && named) d.lastMessage = *file + ": ";
        d.causeAt = d.lastMessage.size();
        va_list copy;
        va_copy(copy, ap);
        const int length = std::vsnprintf(nullptr, 0, format, copy);
        va_end(copy);
        if (length > 0) {
            d.lastMessage.resize(d.causeAt + static_cast<size_t>(length));
            std::vsnprintf(d.lastMessage.data() + d.causeAt, static_cast<size_t>(length) + 1,
                           format, ap);
        }
    } catch (const std::bad_alloc&) {
        d.lastMessage.clear();  // the class alone must do
        d.lastFile.clear();
        d.causeAt = 0;
    }
}

}  // namespace

void PdfErrorHook(PdfDocument* document, int errorClass, const char* format, ...) {
    if (!PdfIsValid(document)) return;
    va_list ap;
    va_start(ap, format);
    Report(document, errorClass, nullptr, false, format, ap);
    va_end(ap);
}

void PdfFileErrorHook(PdfDocument* document, int errorClass, const std::string& file, bool named,
                      const char* format, ...) {
    if (!PdfIsValid(document)) return;
    va_list ap;
    va_start(ap, format);
    Report(document, errorClass, &file, named, format, ap);
    va_end(ap);
}

const char* PdfGetErrorMessage(PdfDocument* document) {
    return PdfIsValid(document) ? document->diagnostics.lastMessage.c_str() : "";
}

const char* PdfGetErrorFile(PdfDocument* document) {
    return PdfIsValid(document) ? document->diagnostics.lastFile.c_str() : "";
}

const char* PdfGetErrorCause(PdfDocument* document) {
    if (!PdfIsValid(document)) return "";
    const PdfDiagnostics& d = document->diagnostics;
    return d.lastMessage.c_str() + std::min(d.causeAt, d.lastMessage.size());
}

const char* PdfGetFileName(PdfDocument* document) {
    return PdfIsValid(document) ? document->outputName.c_str() : "";
}

void PdfDefaultErrorHandler(PdfDocument*, int, const char*) {}

void* PdfDefaultAlloc(PdfDocument* document, size_t size, const char*) {
    if (size == 0) {
        size = 1;
        if (document) PdfErrorHook(document, kPdfErrWarning, "allocation of 0 bytes made 1");
    }
    return document ? std::calloc(1, size) : std::malloc(size);
}

void* PdfAllocZeroed(PdfDocument* document, size_t size, const char* tag) {
    if (size == 0) {
        size = 1;
        PdfErrorHook(document, kPdfErrWarning, "allocation of 0 bytes made 1");
    }
    void* block = document->allocProc(document, size, tag);
    if (!block) {
        PdfErrorHook(document, kPdfErrMemory, "out of memory: %zu bytes asked of the allocator",
                     size);
        return nullptr;
    }
    std::memset(block, 0, size);
    return block;
}

void* PdfDefaultRealloc(PdfDocument* document, void* block, size_t size, const char*) {
    void* moved = std::realloc(block, size == 0 ? 1 : size);
    if (!moved)
        PdfErrorHook(document, kPdfErrMemory, "out of memory: reallocation to %zu bytes", size);
    return moved;
}

void PdfDefaultFree(PdfDocument* document, void* block) {
    if (!block) {
        PdfErrorHook(document, kPdfErrWarning, "free of a null block ignored");
        return;
    }
    std::free(block);
}

// ---- Scope stack ----------------------------------------------------------------------

// ---- Creation ---------------------------------------------------------------------------

PdfDocument* PdfNewDocumentEx(PdfErrorHandler errorHandler, PdfAllocProc alloc,
                              PdfReallocProc realloc, PdfFreeProc free, int opaque) try {
    if (!errorHandler) errorHandler = PdfDefaultErrorHandler;
    if (!alloc) {
        alloc = PdfDefaultAlloc;
        realloc = PdfDefaultRealloc;
        free = PdfDefaultFree;
    }
    void* block = free ? alloc(nullptr, sizeof(PdfDocument), " ") : nullptr;
    // Without a free callback the record could never be released: that is refused
    // like an allocation failure.
    if (!block) {
        PdfDocument temporary;
        temporary.magic = kPdfMagic;
        temporary.opaque = opaque;
        errorHandler(&temporary, kPdfErrMemory,
                     free ? "out of memory: the document record cannot be allocated"
                          : "no free callback given with the allocator: document refused");
        temporary.magic = 0;
        return nullptr;
    }
    std::memset(block, 0, sizeof(PdfDocument));
    PdfDocument* document = nullptr;
    try {
        document = new (block) PdfDocument();
        document->errorHandler = errorHandler;
        document->allocProc = alloc;
        document->allocZeroedProc = PdfAllocZeroed;
        document->reallocProc = realloc;
        document->freeProc = free;
        document->opaque = opaque;
        document->magic = kPdfMagic;
        PdfNewOutputStream(document);
    } catch (...) {
        // A record half made is no record: give its memory back.
        if (document) document->~PdfDocument();
        free(nullptr, block);
        throw;
    }
    return document;
} catch (...) {
    return PdfThrown(nullptr, nullptr);
}

PdfDocument* PdfNewDefaultDocument() try {
    return PdfNewDocumentEx(nullptr, nullptr, nullptr, nullptr, 0);
} catch (...) {
    return PdfThrown(nullptr, nullptr);
}

PdfDocument* PdfNewDocument() try { return PdfNewDefaultDocument(); } catch (...) {
    return PdfThrown(nullptr, nullptr);
}

// ---- Output file ------------------------------------------------------------------------

int64_t PdfFileWriteCallback(PdfDocument* document, const void* bytes, size_t count) {
    if (!document->outputFile || !document->outputFile->Write(bytes, count)) return 0;
    return static_cast<int64_t>(count);
}

int PdfOpenOutputFile(PdfDocument* document, const char* name) try {
    if (!PdfIsValid(document)) return -1;
    // A second opening would lose everything written so far.
    if (!PdfCheckScope(document, kPdfScopeObject)) return -1;
    document->openMode = PdfOpenMode::kNew;
    PdfResetDocumentTables(document);
    if (name && *name) {
        auto file = std::make_unique<tess::platform::OutputFile>();
        if (!file->Open(name)) {
            PdfErrorHook(document, kPdfErrFile, "cannot create: %s", std::strerror(file->error()));
            PdfSetScope(document, kPdfScopeObject);
            return -1;
        }
        document->outputFile = std::move(file);
        document->writeProc = PdfFileWriteCallback;
        document->outputName = name;
    }
    WriteHeader(document);
    PdfMarkPagesWritten(document);
    return 1;
} catch (...) {
    return PdfThrown(document, -1);
}

PdfDocument* PdfCreateDocument(const char* name) try {
    PdfDocument* document = PdfNewDocument();
    if (!document) return nullptr;
    if (PdfOpenOutputFile(document, name) == -1) {
        PdfDeleteDocument(document);
        return nullptr;
    }
    return document;
} catch (...) {
    return PdfThrown(nullptr, nullptr);
}

bool PdfCloseOutputFile(PdfDocument* document) {
    bool ok = true;
    int error = 0;
    if (document->outputFile) {
        ok = document->outputFile->Close();
        error = document->outputFile->error();
        document->outputFile.reset();
    }
    if (!ok) {
        // A failed write already said why; a failed close loses the last bytes alike.
        if (!document->output.failed)
            PdfFileErrorHook(document, kPdfErrFile, document->outputName, false, "cannot write: %s",
                             std::strerror(error != 0 ? error : EIO));
        document->output.failed = true;
    }
    document->outputName.clear();
    document->writeProc = nullptr;
    return ok;
}

// ---- Tables -------------------------------------------------------------------------------

void PdfAllocDocumentTables(PdfDocument* document) {
    document->objects = PdfObjectTable{};
    document->page = PdfPageState{};
    document->pages = PdfPageTables{};
    PdfResetExistingFile(document);
    PdfResetObjectCopier(document);
    Md5Init(&document->idDigest);
    document->catalog = PdfCatalogOptions{};
    document->catalogObject = 0;
    document->infoObject = 0;
    document->objectNumberOffset = 0;
    document->tempFileFlag = 0;
    document->ignoreImageMask = 0;
    document->pageRotation = 0;
    document->outputName.clear();
    document->outputFile.reset();
    document->writeProc = nullptr;
    PdfSetScope(document, kPdfScopeDocument);
}

void PdfResetDocumentTables(PdfDocument* document) {
    PdfAllocDocumentTables(document);
    PdfResetOutputBuffer(document);
    PdfResetImages(document);
    PdfResetFonts(document);
    PdfClearTransition(document);
    PdfClearOutlines(document);
    PdfResetBorderStyle(document);
    PdfClearInfo(document);
    PdfResetColorSpaces(document);
    PdfResetPatterns(document);
    document->graphics.level = 0;
    PdfResetTextState(document);
    PdfResetColorState(document);
}

void PdfFreeDocumentTables(PdfDocument* document) {
    if (document->writeProc || document->outputFile) PdfCloseOutputFile(document);
    document->page.contentStreams = {};
    document->page.streamFlags = {};
    document->objects.offsets = {};
    PdfFreeExistingFile(document);
    PdfFreeObjectCopier(document);
    document->pages.pageObjects = {};
    document->pages.leaves = {};
    document->catalog.baseUri = {};
    PdfFreePageAnnotations(document);
    document->info = PdfInfoFields{};
    PdfFreeFonts(document);
    PdfFreeOutlines(document);
    PdfFreeColorSpaces(document);
    PdfFreePatterns(document);
    PdfFreeImages(document);
}

// ---- Destruction ------------------------------------------------------------------------

void PdfDestroyDocument(PdfDocument* document) try {
    if (!PdfIsValid(document) || !document->errorHandler) return;
    PdfCheckScope(document, kPdfScopeObject | kPdfScopeError);
    if (PdfCurrentScope(document) != kPdfScopeError && PdfOutputPending(document))
        PdfErrorHook(document, kPdfErrState,
                     "document destroyed with output still in its buffer and nowhere to write it");
    if (PdfCurrentScope(document) != kPdfScopeObject) {
        // Never ended: what was written is no PDF file, so a new file goes away.
        std::string partial;
        if (document->openMode == PdfOpenMode::kNew && document->outputFile &&
            !document->outputFile->is_stdout())
            partial = document->outputName;
        // An append or update never ended: what was already flushed goes, the old
        // file stays as it was.
        PdfTruncateAppend(document);
        PdfFreeDocumentTables(document);
        if (!partial.empty()) RemovePartialFile(partial);
    }
    PdfFreeOutputStream(document);
    PdfFreeResources(document);
    document->magic = 0;
    PdfFreeProc freeProc = document->freeProc;
    document->~PdfDocument();
    freeProc(nullptr, document);
} catch (...) {
    PdfThrown(nullptr);
}

void PdfDeleteDocument(PdfDocument* document) try { PdfDestroyDocument(document); } catch (...) {
    PdfThrown(nullptr);
}

namespace tess::engine {

char PdfHeaderVersionDigit(int compatibility) {
    switch (compatibility) {
        case kPdf12:
            return '2';
        case kPdf13:
            return '3';
        case kPdf15:
            return '5';
        default:
            return '4';
    }
}

void PdfThrown(PdfDocument* document) noexcept {
    const int errorClass = tess::platform::ThrownOutOfMemory() ? kPdfErrMemory : kPdfErrInternal;
    PdfErrorHook(document, errorClass, "%s", tess::platform::ThrownReason());
}

int PdfCurrentScope(const PdfDocument* document) {
    return document->scopeStack[document->scopeDepth];
}

bool PdfCheckScope(PdfDocument* document, int mask) {
    if (PdfCurrentScope(document) & mask) return true;
    ++document->diagnostics.reports;
    ++document->diagnostics.scopeErrors;
    return false;
}

void PdfSetScope(PdfDocument* document, int scope) {
    document->scopeStack[document->scopeDepth] = scope;
}

bool PdfPushScope(PdfDocument* document, int scope) {
    if (document->scopeDepth >= 3) {
        PdfErrorHook(document, kPdfErrInternal, "scope stack full: scope %d not entered", scope);
        return false;
    }
    document->scopeStack[++document->scopeDepth] = scope;
    return true;
}

bool PdfPopScope(PdfDocument* document) {
    if (document->scopeDepth <= 0) {
        PdfErrorHook(document, kPdfErrInternal, "scope stack empty: nothing to leave");
        return false;
    }
    document->scopeStack[document->scopeDepth--] = 0;
    return true;
}

void RemovePartialFile(const std::string& path) {
    if (!path.empty() && tess::platform::IsRegularFile(path)) tess::platform::RemoveFile(path);
}

}  // namespace tess::engine
