#pragma once
// The Conversion API's per-document state, kept in a record of its own beside the
// engine's document context, and the program-wide table of handles.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/entry_guard.h"
#include "api/plugin_binding.h"
#include "api/split_merge_settings.h"
#include "api/stamp_item.h"
#include "platform/file_identity.h"
#include "platform/same_file.h"
#include "platform/temp_dir.h"

struct PdfDocument;

namespace tess::api {

enum class ConvPageOpenKind : int {
    kNoPage = 0,
    kPageByImage = 1,   // ends right after the image that opened it
    kPageByCaller = 2,  // code 109 or text
    kPageByLine = 3,
};

enum class ConvDocumentType : int {
    kDocNew = 0,
    kDocAppend = 1,
    kDocStamp = 2,
    kDocSplitSource = 3,
    kDocMergeTarget = 4,
};

// The plug-in's TIFF of the file it last converted for a document, kept while that
// file is unchanged: a multi-frame file added one page at a time is decoded and
// written once, not once per page.
struct ConvPluginTiff {
    explicit ConvPluginTiff(tess::platform::TempFile file) : tiff(std::move(file)) {}
    std::string source;
    // The source's identity and times when it was converted; none: not reusable.
    std::optional<tess::platform::FileIdentity> stamp;
    tess::platform::TempFile tiff;
    int result = 0;
    // Why the plug-in could not read the source, when it answered so (`result`
    // below 0): the answer holds for each of its pages.
    common::Failure failure;
};

inline constexpr size_t kFontNameMax = 63;
inline constexpr size_t kBookmarkMax = 255;
inline constexpr size_t kCompressionNameMax = 31;

// Ends the engine document (writing its file) when its owner lets go of it.
struct PdfDocumentEnd {
    void operator()(PdfDocument* pdf) const;
};
using PdfDocumentPtr = std::unique_ptr<PdfDocument, PdfDocumentEnd>;

// Per-page settings, reset to these values by every code 109 (page reset) and at
// create and close.
struct ConvPageSettings {
    int imageFirstPage = 1;
    int imagePageCount = 0;
    int textFontSize = 16;
    std::string textFontName = "Times-Roman";
    std::string textEncodingName = "host";
    int textOriginX = 64;
    int textOriginY = 64;
    int reserved107 = 0;
    int textBold = 0;
    int textItalic = 0;
    int boxX = 0, boxY = 0;
    double boxWidth = 0, boxHeight = 0;
};

// Page state, reset to these values at create and close (the full reset).
struct ConvPageState {
    int pageWidth = 594, pageHeight = 792;
    int keepPage = 0;
    int pageOpen = 0;
    ConvPageOpenKind pageOpenKind = ConvPageOpenKind::kNoPage;
    std::string bookmarkText;
};

struct ConvDocument : ConvPageSettings, ConvPageState {
    PdfDocumentPtr pdf;
    ConvDocumentType documentType = ConvDocumentType::kDocNew;
    std::string canonicalPath;  // output file, for the path-in-use test

    // Document settings: never reset.
    std::string compressionName[3];
    int deskewEnabled = 0;
    int flag127 = 0;
    int jpegQuality = 0;
    ConvCviLibrary cvi;  // loaded only for one conversion call
    std::unique_ptr<ConvPluginTiff> pluginTiff;
    // Security may only be chosen before the first object of a page is written.
    bool pageEverBegun = false;
    // Pages written (ended, not discarded): an append without any leaves the file.
    int pagesWritten = 0;
    ConvCopySettings copy;  // split sources and merge targets
    // Stamping: the stamps in the order added and the page range (code 131).
    std::vector<ConvStampItem> stamps;
    int stampFirstPage = 1, stampPageCount = 0;
};

// Split sources and merge targets get their pages from other files at the close:
// nothing is drawn on them.
inline bool ConvIsCopyDocument(const ConvDocument& doc) {
    return doc.documentType == ConvDocumentType::kDocSplitSource ||
           doc.documentType == ConvDocumentType::kDocMergeTarget;
}

// Resets the per-page settings; `full` also resets the page state.
void ConvResetPageState(ConvDocument& doc, bool full);

// Begins a page of the document's page size (or the given size) and records who
// opened it.
void ConvBeginPage(ConvDocument& doc, double width, double height, ConvPageOpenKind kind);
// Adds the pending bookmark to the open page and ends it; nothing when no page is open.
void ConvEndPage(ConvDocument& doc);

// The document half of ConvGetInfo, used by the image converters too.
int ConvGetParam(ConvDocument& doc, int code, intptr_t out1, intptr_t out2, char* s);

// Sets the text position to the text origin of a new page.
void ConvSetTextOrigin(ConvDocument& doc);

// The handle table: slots 1 to 1023.
inline constexpr int kMaxHandles = 1023;
ConvDocument* ConvLookupHandle(int handle);
// The open document of `handle`; null, with the reason recorded, when there is none.
ConvDocument* ConvDocumentOf(int handle);
// 0 when full (the reason recorded).
int ConvAllocHandle(std::unique_ptr<ConvDocument> doc);
std::unique_ptr<ConvDocument> ConvReleaseHandle(int handle);
bool ConvHandleTableFull();
// Whether no open document writes `file` (platform::KeyOfPath: the same file by
// device and inode where it exists, the same resolved path where it does not).
bool ConvIsFileFree(const tess::platform::FileKey& file);
// Whether a document may be opened on `path`: a path is named, no open document
// writes it and a handle is free; `*canonical` then holds its resolved path
// (platform::ResolvedPath), which the document keeps for that test. Otherwise the
// reason is recorded.
bool ConvPathCanOpen(const char* path, std::string* canonical);
// The engine's last report on `pdf` by its parts: the file it names and its cause
// (`fallback` when it gave none), of kind kOutput when that file is the
// document's own: `own`, or where that is null the one PdfGetFileName gives
// (none once the document is finished).
common::Failure ConvEngineFailure(PdfDocument* pdf, const char* fallback,
                                  const char* own = nullptr);
// Records the engine's reason for the failure of an operation on `pdf` (or
// `fallback` when it gave none) and answers `result`. The document's own file,
// which the operation is about, is not named; another file the engine names is.
int ConvEngineRefused(PdfDocument* pdf, const char* fallback, int result = 0);
// Finishes and ends `pdf`: 1 when its file was written whole, else 0 with the
// engine's reason recorded as ConvEngineRefused records it.
int ConvEndDocument(PdfDocument* pdf);
// A new engine document that `attach` gives its file (answering 1); null, with the
// reason recorded (the engine's, else `fallback`) and the document deleted, when
// it cannot. `*answer`, when asked for, gets what `attach` answered; it stays
// empty when no document could be made at all.
PdfDocument* ConvAttachedDocument(const std::function<int(PdfDocument*)>& attach,
                                  const char* fallback, std::optional<int>* answer = nullptr);
// A handle for an engine document just made or opened (fully reset); 0 when the
// table is full, and the document is then ended.
int ConvAdoptDocument(PdfDocument* pdf, ConvDocumentType type, std::string canonical);

}  // namespace tess::api
