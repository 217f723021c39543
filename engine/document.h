#pragma once
// The document context: one record per PDF file being written or read. Engine
// modules include this header; callers outside the engine use engine/pdf.h.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/annotations.h"
#include "engine/color_state.h"
#include "engine/existing_file.h"
#include "engine/font_table.h"
#include "engine/graphics_state.h"
#include "engine/image_table.h"
#include "engine/info.h"
#include "engine/md5.h"
#include "engine/object_copier.h"
#include "engine/outlines.h"
#include "engine/output_stream.h"
#include "engine/patterns.h"
#include "engine/pdf.h"
#include "engine/resource_config.h"
#include "engine/security.h"
#include "engine/text_state.h"
#include "engine/transition.h"
#include "platform/files.h"

// Catalog options; codes as in the catalog writer.
struct PdfCatalogOptions {
    int32_t pageMode = 0;
    int32_t openAction = 0;
    int32_t openPage = 1;  // 1-based
    int32_t bookmarkDestination = 0;
    int32_t viewerPreferences = 0;
    std::string baseUri;  // empty: none
};

// Object numbers and where each object starts in the file.
struct PdfObjectTable {
    // Entry n is the offset of object n; -1 while given but not yet written.
    // Entry 0 is not used.
    std::vector<int64_t> offsets = std::vector<int64_t>(1, -1);
    int32_t last = 0;  // numbers are given from 1 up
};

// What the document held once a page was written (or, before the first page, once
// its file was opened): where its file ended and how far each table of numbered
// things had grown. Everything after that point belongs to later pages, so taking
// those pages back can take every byte and object of theirs with them.
struct PdfPageMark {
    int64_t position = -1;  // -1: no point recorded for this page
    int32_t lastObject = 0;
    int32_t fontRows = 0;
    int32_t xobjectRefs = 0;
    int32_t colorSpaces = 0;
    int32_t patterns = 0;
    int32_t outlineItems = 0;
    int32_t heldLinks = 0;
};

// Pages written so far and the leaves of the Pages tree.
struct PdfPageTables {
    std::vector<int32_t> pageObjects = std::vector<int32_t>(512, -1);  // entry n: page n
    int32_t pageCount = 0;
    std::vector<int32_t> leaves = std::vector<int32_t>(64, 0);
    int32_t leafIndex = 0;
    int32_t kidsInLeaf = 0;
    std::vector<PdfPageMark> marks;  // entry n: after page n
};

// What is open within the page being written.
enum class PdfContentState : int32_t {
    kNone = 0,
    kStream = 1,  // a content stream
    kPath = 2,    // a path being built, inside a content stream
};

// How the document's file was opened.
enum class PdfOpenMode : int32_t {
    kNew = 0,
    kAppend = 1,
    kUpdate = 2,
    kRead = 3,
};

// The page being written.
struct PdfPageState {
    int32_t resourcesObject = 0;
    int32_t lengthObject = 0;
    std::vector<int32_t> contentStreams;
    std::vector<int32_t> streamFlags;
    PdfContentState contentState = PdfContentState::kNone;
    int32_t procSet = 0;  // 1 ImageB, 2 ImageC, 4 ImageI, 8 Text
    int64_t streamStart = 0;
    float width = 0, height = 0;
    float boxes[4][4] = {};  // CropBox, BleedBox, TrimBox, ArtBox: llx lly urx ury
    int32_t thumbnail = -1;
};

// What the error hook has seen; the hook itself does nothing else.
struct PdfDiagnostics {
    int32_t reports = 0;
    int32_t lastClass = 0;
    std::string lastMessage;  // the last report's text, formatted
    std::string lastFile;     // the file that report was about ("" for none in particular)
    size_t causeAt = 0;       // where its cause begins in lastMessage (after the file's name)
    int32_t scopeErrors = 0;
};

struct PdfDocument {
    uint32_t magic = 0;
    int32_t compatibility = kPdf14;
    int32_t scopeStack[4] = {1, 0, 0, 0};
    int32_t scopeDepth = 0;
    PdfInfoFields info;
    std::unique_ptr<tess::platform::OutputFile> outputFile;
    std::string outputName;
    PdfOutputStream output;
    int32_t flushMode = 1;
    PdfWriteProc writeProc = nullptr;
    // Input of an existing file being read or added to; null for a new file.
    PdfReadProc readProc = nullptr;
    PdfSeekProc seekProc = nullptr;
    PdfTellProc tellProc = nullptr;
    int32_t floatDigits = 4;
    PdfErrorHandler errorHandler = nullptr;
    PdfAllocProc allocProc = nullptr;
    PdfAllocProc allocZeroedProc = nullptr;
    PdfReallocProc reallocProc = nullptr;
    PdfFreeProc freeProc = nullptr;
    int32_t opaque = 0;
    PdfResourceConfig resourceConfig;
    int32_t catalogObject = 0;
    int32_t infoObject = 0;
    PdfCatalogOptions catalog;
    PdfObjectTable objects;
    PdfPageTables pages;
    PdfOpenMode openMode = PdfOpenMode::kNew;
    int32_t objectNumberOffset = 0;  // added to every object number written
    PdfExistingFile existing;
    PdfFontTable fonts;
    PdfEncodingSlots encodings;
    PdfImageTable images;
    PdfColorSpaceTable colorSpaces;
    PdfPatternTable patterns;
    PdfOutlineTable outlines;
    PdfPageState page;
    PdfTransition transition;
    PdfAnnotationState annotations;
    PdfGraphicsStateGroup graphics;
    PdfTextStateGroup text;
    PdfColorStateGroup color;
    int32_t compressLevel = 6;
    uint8_t fontWarning = 1;
    uint8_t imageHex = 0;
    Md5Context idDigest{};
    PdfSecurity security;
    PdfObjectCopier copier;
    int32_t pageRotation = 0;
    int32_t tempFileFlag = 0;
    // The new file is flushed to the disk by the caller, with others, not by its end.
    bool callerFlushes = false;
    int32_t ignoreImageMask = 0;
    PdfDiagnostics diagnostics;
};

// The report point of every check: counts the report and keeps its class and its
// formatted message (read back by PdfGetErrorMessage). The operation goes on; the
// caller's error handler is not called.
void PdfErrorHook(PdfDocument* document, int errorClass, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// The same for a report about one file (the output, an image read): the file is
// kept beside the message (read back by PdfGetErrorFile). With `named`, the
// message is the file's name, ": " and the cause; otherwise the cause alone.
void PdfFileErrorHook(PdfDocument* document, int errorClass, const std::string& file, bool named,
                      const char* format, ...) __attribute__((format(printf, 5, 6)));

void PdfResetDocumentTables(PdfDocument* document);
void PdfAllocDocumentTables(PdfDocument* document);
void PdfFreeDocumentTables(PdfDocument* document);
// Closes the output; false when the final write or the close failed.
bool PdfCloseOutputFile(PdfDocument* document);
int64_t PdfFileWriteCallback(PdfDocument* document, const void* bytes, size_t count);

void* PdfDefaultAlloc(PdfDocument* document, size_t size, const char* tag);
void* PdfAllocZeroed(PdfDocument* document, size_t size, const char* tag);
void* PdfDefaultRealloc(PdfDocument* document, void* block, size_t size, const char* tag);
void PdfDefaultFree(PdfDocument* document, void* block);
void PdfDefaultErrorHandler(PdfDocument* document, int errorClass, const char* message);

// Objects (objects.cpp).
int32_t PdfAllocObjectNumber(PdfDocument* document);
// Records the output position as the object's offset and writes "N 0 obj "; 0 gives
// a new number. Returns the internal number, or 0 when refused.
int32_t PdfBeginObject(PdfDocument* document, int32_t objectNumber);
int PdfBeginContentStream(PdfDocument* document);
void PdfEndContentStream(PdfDocument* document);

// Resource names of new drawing ("/F", "/CS", "/P", "/I" and this number).
enum class PdfResourceKind : int32_t { kFont, kColorSpace, kPattern, kImage };

// Pages (pages.cpp).
int PdfOpenPage(PdfDocument* document, float width, float height);
int PdfClosePage(PdfDocument* document);
void PdfGrowPageTable(PdfDocument* document);
void PdfFreePageAnnotations(PdfDocument* document);
int32_t PdfNextPagesLeaf(PdfDocument* document);
void PdfWriteProcSet(PdfDocument* document);

// End of the document (document_end.cpp).
void PdfWriteNewFileEnd(PdfDocument* document);
// The parent of a Pages node that hangs under the old Pages root of an append.
inline constexpr int32_t kPdfParentIsOldPages = -2;
int32_t PdfWritePagesTree(PdfDocument* document, int32_t parent, const int32_t* leaves,
                          const int32_t* pageObjects, int32_t count);
void PdfWritePagesNode(PdfDocument* document, int32_t objectNumber, int32_t parent,
                       const int32_t* kids, int32_t kidCount, int32_t pageCount);

namespace tess::engine {

// True for a live record.
inline bool PdfIsValid(const PdfDocument* document) {
    return document != nullptr && document->magic == kPdfMagic;
}

// The handler of every public entry point's guard (see platform/entry_guard.h): what
// was thrown is reported to a live document's hook, class memory when memory ran
// out, else internal; the entry point then answers `failure`.
void PdfThrown(PdfDocument* document) noexcept;

template <class T>
T PdfThrown(PdfDocument* document, T failure) noexcept {
    PdfThrown(document);
    return failure;
}

// Scope stack.
int PdfCurrentScope(const PdfDocument* document);
// Reports a scope error and returns false when the current scope is not in `mask`.
bool PdfCheckScope(PdfDocument* document, int mask);
void PdfSetScope(PdfDocument* document, int scope);  // replaces the top entry
bool PdfPushScope(PdfDocument* document, int scope);
bool PdfPopScope(PdfDocument* document);

// Header version digit for a compatibility level ("%PDF-1.<digit>").
char PdfHeaderVersionDigit(int compatibility);

inline int32_t PdfWrittenNumber(const PdfDocument* document, int32_t objectNumber) {
    return objectNumber + document->objectNumberOffset;
}

// The number that names table row `row`: the row itself, or on the pages of an
// existing file (update mode) the row above the highest name its old pages use, so
// that new names never clash with old ones.
int32_t PdfResourceNumber(const PdfDocument* document, PdfResourceKind kind, int32_t row);

// Writes one kind of a new page's resources, such as "/Pattern <</P0 12 0 R >> ":
// each entry marked used on the page, under `prefix` and its resource number, its
// mark then cleared. Nothing when no entry is marked.
template <class Entries>
void PdfWriteUsedResources(PdfDocument* document, const char* dictionaryKey, const char* prefix,
                           PdfResourceKind kind, Entries& entries) {
    bool any = false;
    for (const auto& entry : entries) any = any || entry.usedOnPage;
    if (!any) return;
    PdfPrintf(document, "%s <<", dictionaryKey);
    for (size_t row = 0; row < entries.size(); ++row) {
        auto& entry = entries[row];
        if (!entry.usedOnPage) continue;
        PdfPrintf(document, "%s%d %ld 0 R ", prefix,
                  PdfResourceNumber(document, kind, static_cast<int32_t>(row)),
                  PdfWrittenNumber(document, entry.objectNumber));
        entry.usedOnPage = 0;
    }
    PdfWriteString(document, ">> ");
}

// The page state of a page of the given size that begins now, in page scope.
void PdfStartPageState(PdfDocument* document, float width, float height);
// Ends the open page's drawing: an open path, unbalanced saves, the text object and
// the content stream. False (reported) outside a page.
bool PdfFinishPageContent(PdfDocument* document);

// Catalog entries for the catalog options ("" when the option writes none).
std::string PdfOpenActionEntry(PdfDocument* document, int32_t writtenNumber, int32_t generation);
std::string PdfPageModeEntry(PdfDocument* document);
std::string PdfViewerPreferencesEntry(PdfDocument* document);
// False (and the output failed) when an offset does not fit the table's 10 digits.
bool PdfXrefOffsetFits(PdfDocument* document, int64_t offset);
// A "null" object for every number given but never written.
void PdfWriteNullObjects(PdfDocument* document);
void PdfWriteXrefEntry(std::string& out, int64_t offset, int32_t generation);
// One entry per new object, in number order.
void PdfWriteXrefEntries(PdfDocument* document);

// File identifier inputs (file_id.cpp): time, process, a counter, the output name and
// position, fed into `digest`.
void PdfFeedRunIdentity(PdfDocument* document, Md5Context* digest);

// Removes an incomplete new file; only regular files are ever removed (the output
// may be a device such as /dev/full).
void RemovePartialFile(const std::string& path);

// Records the document as it stands, with no page open, as the point after the
// pages written so far (page_removal.cpp).
void PdfMarkPagesWritten(PdfDocument* document);
// Forgets every recorded point: pages added another way (copied from another file)
// leave no point to go back to.
void PdfForgetPageMarks(PdfDocument* document);
// Cuts the document's file back to `position` (bytes still in the buffer are
// dropped, bytes in the file cut off) and forgets the objects numbered after
// `lastObject` and those written since. False, with nothing changed, when the
// file cannot be cut (standard output, a caller's own write callback, a failed
// write) or more objects were forgotten since.
bool PdfCutBackTo(PdfDocument* document, int64_t position, int32_t lastObject);
// Returns the document and its file (new or appended to) to the point recorded
// after page `keep`: the bytes written since are cut off, and the objects, fonts,
// images, colour spaces, patterns, bookmarks and held links added since are
// forgotten. The page count and the Pages tree are the caller's to set. False,
// with nothing changed, when there is no such point or the file cannot be cut.
bool PdfRollBackToPage(PdfDocument* document, int32_t keep);

}  // namespace tess::engine
