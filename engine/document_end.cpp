// Ending a document: the Pages tree, the catalog, the cross-reference table, the
// trailer with the file identifier, and the checked close of the output.
#include <algorithm>
#include <vector>

#include "engine/document.h"
#include "platform/temp_dir.h"

using namespace tess::engine;

namespace {

// A classic cross-reference entry holds ten digits of offset.
constexpr int64_t kMaxXrefOffset = 9999999999LL;

}  // namespace

namespace {

void WriteCatalog(PdfDocument* document, int32_t pagesRoot) {
    document->catalogObject = PdfBeginObject(document, document->catalogObject);
    PdfWriteString(document, " <<");
    PdfWriteString(document, "/Type /Catalog ");
    PdfCatalogOptions& catalog = document->catalog;
    int32_t pageCount = document->pages.pageCount;
    catalog.openPage = std::clamp(catalog.openPage, 1, std::max(pageCount, 1));
    // A document without pages has no page to open.
    if (pageCount > 0)
        PdfWriteString(
            document,
            PdfOpenActionEntry(
                document,
                PdfWrittenNumber(
                    document, document->pages.pageObjects[static_cast<size_t>(catalog.openPage)]),
                0));
    PdfWriteString(document, PdfPageModeEntry(document));
    PdfWriteString(document, PdfViewerPreferencesEntry(document));
    if (!catalog.baseUri.empty()) {
        PdfWriteString(document, "/URI<</Base ");
        PdfWriteTextString(document, catalog.baseUri);
        PdfWriteString(document, ">> ");
    }
    PdfPrintf(document, "/Pages %ld 0 R ", PdfWrittenNumber(document, pagesRoot));
    PdfWriteOutlinesRef(document);
    PdfWriteCopiedForm(document);
    PdfWriteCopiedOptionalContent(document);
    PdfWriteString(document, ">> endobj ");
}

void WriteFileIdentifier(PdfDocument* document, int64_t xrefOffset) {
    unsigned char id[16];
    if (document->security.encrypt) {
        std::copy(std::begin(document->security.fileId), std::end(document->security.fileId), id);
    } else {
        unsigned char offset[8];
        for (int i = 0; i < 8; ++i) offset[i] = static_cast<unsigned char>(xrefOffset >> (8 * i));
        Md5Update(&document->idDigest, offset, sizeof offset);
        PdfFeedRunIdentity(document, &document->idDigest);
        Md5Final(id, &document->idDigest);
        Md5Init(&document->idDigest);
    }
    PdfWriteString(document, "/ID[<");
    PdfWriteHex(document, id, 16);
    PdfWriteString(document, "><");
    PdfWriteHex(document, id, 16);
    PdfWriteString(document, ">] ");
}

}  // namespace

void PdfWritePagesNode(PdfDocument* document, int32_t objectNumber, int32_t parent,
                       const int32_t* kids, int32_t kidCount, int32_t pageCount) {
    PdfBeginObject(document, objectNumber);
    PdfWriteString(document, " <<");
    PdfWriteString(document, "/Type /Pages ");
    PdfPrintf(document, "/Count %d ", pageCount);
    if (parent == kPdfParentIsOldPages)
        PdfPrintf(document, "/Parent %ld %ld R ", document->existing.pagesNumber,
                  document->existing.pagesGeneration);
    else if (parent != -1)
        PdfPrintf(document, "/Parent %d 0 R ", PdfWrittenNumber(document, parent));
    PdfWriteString(document, "/Kids[");
    for (int32_t i = 0; i < kidCount; ++i)
        PdfPrintf(document, "%ld 0 R ", PdfWrittenNumber(document, kids[i]));
    PdfWriteString(document, "]>> endobj ");
}

int32_t PdfWritePagesTree(PdfDocument* document, int32_t parent, const int32_t* leaves,
                          const int32_t* pageObjects, int32_t count) {
    if (count <= 10) {
        PdfWritePagesNode(document, leaves[0], parent, pageObjects, count, count);
        return leaves[0];
    }
    int32_t node = PdfAllocObjectNumber(document);
    int64_t chunk = 10;
    if (count > 100) {
        chunk = 100;
        while (10 * chunk < count) chunk *= 10;
    }
    std::vector<int32_t> kids;
    for (int64_t first = 0; first < count; first += chunk) {
        int32_t n = static_cast<int32_t>(std::min<int64_t>(chunk, count - first));
        kids.push_back(
            PdfWritePagesTree(document, node, leaves + first / 10, pageObjects + first, n));
    }
    PdfWritePagesNode(document, node, parent, kids.data(), static_cast<int32_t>(kids.size()),
                      count);
    return node;
}

void PdfWriteNewFileEnd(PdfDocument* document) {
    // Pages copied up to now may bring optional content the catalog lists.
    PdfCloseCopySession(document);
    PdfWriteInfo(document);
    PdfWriteFonts(document);
    PdfWriteColorSpaces(document);

    PdfPageTables& pages = document->pages;
    int32_t root;
    if (pages.pageCount > 0) {
        root = PdfWritePagesTree(document, -1, pages.leaves.data(), pages.pageObjects.data() + 1,
                                 pages.pageCount);
    } else {
        // An empty Pages node keeps a document without pages a valid file.
        root = PdfAllocObjectNumber(document);
        PdfWritePagesNode(document, root, -1, nullptr, 0, 0);
    }
    WriteCatalog(document, root);
    PdfWriteOutlines(document);

    PdfObjectTable& objects = document->objects;
    PdfWriteNullObjects(document);
    if (document->security.encrypt) PdfWriteEncryptDict(document);

    PdfWriteString(document, "\r");
    int64_t xref = PdfOutputPosition(document);
    if (!PdfXrefOffsetFits(document, xref)) return;
    PdfPrintf(document, "xref\r\n0 %ld\r\n", objects.last + 1);
    PdfWriteString(document, "0000000000 65535 f\r\n");
    PdfWriteXrefEntries(document);
    PdfWriteString(document, "trailer\r\n <<");
    PdfPrintf(document, "/Size %ld ", objects.last + 1);
    PdfPrintf(document, "/Root %ld 0 R ", PdfWrittenNumber(document, document->catalogObject));
    if (document->infoObject > 0)
        PdfPrintf(document, "/Info %ld 0 R ", PdfWrittenNumber(document, document->infoObject));
    if (document->security.encrypt)
        PdfPrintf(document, "/Encrypt %ld 0 R ",
                  PdfWrittenNumber(document, document->security.encryptObject));
    WriteFileIdentifier(document, xref);
    PdfPrintf(document, ">> \r\nstartxref\r\n%lld\r\n", static_cast<long long>(xref));
    PdfWriteString(document, "%%EOF\r\n");
}

int PdfFinishDocument(PdfDocument* document) try {
    if (!PdfIsValid(document)) return 0;
    int scope = PdfCurrentScope(document);
    if (scope & (kPdfScopePage | kPdfScopePath)) {
        // Ending here would write half a page; the caller closes the page first.
        PdfCheckScope(document, kPdfScopeDocument);
        return 0;
    }
    if (!PdfCheckScope(document, kPdfScopeDocument | kPdfScopeError)) return 0;
    if (scope != kPdfScopeError) {
        if (document->pages.pageCount == 0)
            PdfErrorHook(document, kPdfErrState, "document ended without a page");
        switch (document->openMode) {
            case PdfOpenMode::kAppend:
                PdfWriteAppendEnd(document);
                break;
            case PdfOpenMode::kUpdate:
                PdfWriteUpdateEnd(document);
                break;
            case PdfOpenMode::kRead:
                break;
            default:
                PdfWriteNewFileEnd(document);
                break;
        }
    }
    bool ok = scope != kPdfScopeError;
    ok = PdfFlushOutput(document) && ok;
    ok = !document->output.failed && ok;
    // Success is reported only for bytes that a power cut cannot take back.
    if (ok && document->outputFile && document->openMode != PdfOpenMode::kRead &&
        !document->callerFlushes)
        ok = document->outputFile->Sync();
    std::string partial;
    if (document->openMode == PdfOpenMode::kNew && document->outputFile &&
        !document->outputFile->is_stdout())
        partial = document->outputName;
    // A failed append leaves the old file exactly as it was.
    if (!ok &&
        (document->openMode == PdfOpenMode::kAppend || document->openMode == PdfOpenMode::kUpdate))
        PdfTruncateAppend(document);
    ok = PdfCloseOutputFile(document) && ok;
    PdfFreeDocumentTables(document);
    // A new file that is not whole is no file: never leave it for a caller to trust.
    if (!ok && !partial.empty()) RemovePartialFile(partial);
    PdfSetScope(document, kPdfScopeObject);
    return ok ? 1 : 0;
} catch (...) {
    return PdfThrown(document, 0);
}

int PdfEndDocument(PdfDocument* document) try {
    if (!PdfIsValid(document)) return 0;
    int result = 0;
    if (PdfCurrentScope(document) & (kPdfScopePage | kPdfScopePath)) {
        // Writing the end now would close a page its caller never finished and report
        // the file as whole. It is refused, and the record goes all the same: after
        // this call it never exists, whatever the result, so that a caller's failure
        // path cannot leak it or use it after it was freed. The partial new file is
        // removed with the record.
        PdfCheckScope(document, kPdfScopeDocument);
    } else {
        result = PdfFinishDocument(document);
    }
    if (document->tempFileFlag) {
        const std::string& folder = tess::platform::PrivateTempDir();
        if (!folder.empty()) tess::platform::RemoveFile(folder + "/smtemp.pdf");
    }
    PdfDeleteDocument(document);
    return result;
} catch (...) {
    return PdfThrown(nullptr, 0);
}

namespace tess::engine {

std::string PdfOpenActionEntry(PdfDocument* document, int32_t writtenNumber, int32_t generation) {
    const char* fit = nullptr;
    switch (document->catalog.openAction) {
        case 1:
            fit = "/Fit";
            break;
        case 2:
            fit = "/FitH";
            break;
        case 3:
            fit = "/FitV 0";
            break;
        case 4:
            fit = "/FitB";
            break;
        default:
            if (document->catalog.openPage > 1) fit = "/Fit";
            break;
    }
    if (!fit) return {};
    return "/OpenAction[" + std::to_string(writtenNumber) + " " + std::to_string(generation) +
           " R " + fit + "] ";
}

std::string PdfPageModeEntry(PdfDocument* document) {
    switch (document->catalog.pageMode) {
        case 1:
            return "/PageMode /UseNone ";
        case 2:
            return "/PageMode /UseOutlines ";
        case 3:
            return "/PageMode /UseThumbs ";
        case 4:
            return "/PageMode /FullScreen ";
        default:
            return {};
    }
}

std::string PdfViewerPreferencesEntry(PdfDocument* document) {
    int32_t bits = document->catalog.viewerPreferences;
    if (bits == 0) return {};
    static const struct {
        int32_t bit;
        const char* entry;
    } kEntries[] = {
        {0x1000, "/HideToolbar true "},   {0x2000, "/HideMenubar true "},
        {0x4000, "/HideWindowUI true "},  {0x8000, "/FitWindow true "},
        {0x10000, "/CenterWindow true "}, {0x20000, "/DisplayDocTitle true "},
    };
    std::string entry = "/ViewerPreferences <<";
    bool any = false;
    for (const auto& e : kEntries) {
        if (bits & e.bit) {
            entry += e.entry;
            any = true;
        }
    }
    if (!any) entry += "/DisplayDocTitle true ";
    return entry + ">> ";
}

bool PdfXrefOffsetFits(PdfDocument* document, int64_t offset) {
    if (offset <= kMaxXrefOffset) return true;
    PdfErrorHook(document, kPdfErrFile,
                 "cannot write: the file passes 10 GB, the limit of a cross-reference table");
    document->output.failed = true;
    return false;
}

void PdfWriteNullObjects(PdfDocument* document) {
    // Links held for later pages have their numbers already; they come first.
    PdfWriteHeldLinks(document);
    PdfObjectTable& objects = document->objects;
    for (int32_t n = 1; n <= objects.last; ++n) {
        if (objects.offsets[static_cast<size_t>(n)] != -1) continue;
        PdfErrorHook(document, kPdfErrWarning,
                     "object %d was given a number but never written: written as null", n);
        PdfBeginObject(document, n);
        PdfWriteString(document, "null endobj ");
    }
}

void PdfWriteXrefEntry(std::string& out, int64_t offset, int32_t generation) {
    // Every entry is exactly 20 bytes: ten digits, blank, five digits, blank, type, CR LF.
    PdfFormatInteger(out, offset, 10, '0', 10);
    out += ' ';
    PdfFormatInteger(out, generation, 5, '0', 10);
    out += " n\r\n";
}

void PdfWriteXrefEntries(PdfDocument* document) {
    const PdfObjectTable& objects = document->objects;
    std::string entries;
    entries.reserve(static_cast<size_t>(objects.last) * 20);
    for (int32_t n = 1; n <= objects.last; ++n)
        PdfWriteXrefEntry(entries, objects.offsets[static_cast<size_t>(n)], 0);
    PdfWriteString(document, entries);
}

}  // namespace tess::engine
