// Pages: opening, the page object and its resource dictionary, and the leaves of
// the Pages tree that receive them.
#include <cmath>
#include <limits>

#include "engine/document.h"
#include "engine/path.h"

using namespace tess::engine;

namespace {

bool ValidSize(float value) {
    return std::isfinite(value) && value > 0;
}

void WriteBox(PdfDocument* document, const char* name, const float box[4]) {
    if (box[0] == 0 && box[1] == 0 && box[2] == 0 && box[3] == 0) return;
    if (box[2] <= box[0] || box[3] <= box[1])
        PdfErrorHook(document, kPdfErrArgument,
                     "page box %s has its upper right corner not above and right of its lower left",
                     name);
    PdfPrintf(document, "/%s[%f %f %f %f] ", name, double(box[0]), double(box[1]), double(box[2]),
              double(box[3]));
}

}  // namespace

void PdfGrowPageTable(PdfDocument* document) {
    auto& table = document->pages.pageObjects;
    table.resize(table.size() * 2, -1);
}

void PdfFreePageAnnotations(PdfDocument* document) {
    PdfFreeAnnotations(document);
}

int32_t PdfNextPagesLeaf(PdfDocument* document) {
    PdfPageTables& pages = document->pages;
    if (pages.kidsInLeaf == 0) {
        pages.leaves[0] = PdfAllocObjectNumber(document);
        pages.kidsInLeaf = 1;
    } else if (pages.kidsInLeaf >= 10) {
        ++pages.leafIndex;
        if (static_cast<size_t>(pages.leafIndex) >= pages.leaves.size())
            pages.leaves.resize(pages.leaves.size() * 2, 0);
        pages.leaves[static_cast<size_t>(pages.leafIndex)] = PdfAllocObjectNumber(document);
        pages.kidsInLeaf = 1;
    } else {
        ++pages.kidsInLeaf;
    }
    return pages.leaves[static_cast<size_t>(pages.leafIndex)];
}

void PdfWriteProcSet(PdfDocument* document) {
    int bits = document->page.procSet;
    PdfWriteString(document, "/ProcSet[/PDF ");
    if (bits & 1) PdfWriteString(document, "/ImageB");
    if (bits & 2) PdfWriteString(document, "/ImageC");
    if (bits & 4) PdfWriteString(document, "/ImageI");
    if (bits & 8) PdfWriteString(document, "/Text");
    PdfWriteString(document, "] ");
}

int PdfOpenPage(PdfDocument* document, float width, float height) {
    if (!PdfIsValid(document)) return 0;
    // A page inside a page, or a page without an output, would corrupt the file.
    if (!PdfCheckScope(document, kPdfScopeDocument)) return 0;
    // An update draws on the old pages and writes no page tree: a new page would
    // be in none.
    if (document->openMode == PdfOpenMode::kUpdate) {
        PdfErrorHook(document, kPdfErrState, "no new pages in an update");
        return 0;
    }
    if (!ValidSize(width) || !ValidSize(height)) {
        PdfErrorHook(document, kPdfErrArgument,
                     "page size %fx%f refused: both sides must be above 0", width, height);
        return 0;
    }
    if (document->compatibility >= kPdf13) {
        if (width < 3 || height < 3 || width > 14400 || height > 14400)
            PdfErrorHook(document, kPdfErrWarning, "page size %fx%f outside 3 to 14400 points",
                         width, height);
    } else if (width < 72 || height < 72 || width > 3240 || height > 3240) {
        PdfErrorHook(document, kPdfErrState,
                     "page size %fx%f outside 72 to 3240 points, the PDF 1.2 limits", width,
                     height);
    }
    PdfPageTables& pages = document->pages;
    if (pages.pageCount >= std::numeric_limits<int32_t>::max() - 1) {
        PdfErrorHook(document, kPdfErrArgument, "page count at its limit: no page added");
        return 0;
    }
    ++pages.pageCount;
    while (static_cast<size_t>(pages.pageCount) >= pages.pageObjects.size())
        PdfGrowPageTable(document);
    int32_t& entry = pages.pageObjects[static_cast<size_t>(pages.pageCount)];
    // An entry already set was given earlier by a link to this page.
    if (entry == -1) entry = PdfAllocObjectNumber(document);

    PdfStartPageState(document, width, height);
    return PdfBeginContentStream(document);
}

namespace tess::engine {

void PdfStartPageState(PdfDocument* document, float width, float height) {
    PdfPageState& page = document->page;
    page.width = width;
    page.height = height;
    page.thumbnail = -1;
    page.contentStreams.clear();
    page.streamFlags.clear();
    page.contentState = PdfContentState::kNone;
    page.procSet = 0;
    document->graphics.level = 0;
    for (auto& box : page.boxes)
        for (float& v : box) v = 0;

    PdfSetScope(document, kPdfScopePage);
    PdfFreePageAnnotations(document);
    PdfResetTextState(document);
    PdfResetGStateLevel(document);
    PdfResetColorState(document);
}

bool PdfFinishPageContent(PdfDocument* document) {
    // A path left open is ended without painting ("n") and its scope popped, so
    // the content stream stays valid and the page itself can still end.
    if (PdfCurrentScope(document) == kPdfScopePath) {
        PdfErrorHook(document, kPdfErrState,
                     "page ended inside a path: the path was closed unpainted");
        PdfEndOpenPath(document);
    }
    if (!PdfCheckScope(document, kPdfScopePage)) return false;
    if (document->graphics.level > 0) {
        // Each "q" left open gets its "Q", so the page's content stays balanced.
        PdfErrorHook(document, kPdfErrState,
                     "page ended with %d graphics states saved and not restored",
                     document->graphics.level);
        while (document->graphics.level > 0) PdfRestore(document);
    }

    PdfResetTextState(document);
    PdfResetColorState(document);
    PdfEndContentStream(document);
    return true;
}

}  // namespace tess::engine

int PdfClosePage(PdfDocument* document) {
    if (!PdfIsValid(document)) return 0;
    if (!PdfFinishPageContent(document)) return 0;

    PdfPageState& page = document->page;
    int32_t pageObject =
        document->pages.pageObjects[static_cast<size_t>(document->pages.pageCount)];
    PdfBeginObject(document, pageObject);
    PdfWriteString(document, " <<");
    PdfPrintf(document, "/Parent %ld 0 R ", PdfWrittenNumber(document, PdfNextPagesLeaf(document)));
    PdfPrintf(document, "/MediaBox[0 0 %f %f] ", double(page.width), double(page.height));
    WriteBox(document, "CropBox", page.boxes[0]);
    WriteBox(document, "BleedBox", page.boxes[1]);
    WriteBox(document, "TrimBox", page.boxes[2]);
    WriteBox(document, "ArtBox", page.boxes[3]);
    PdfWriteAppendPageOverrides(document);
    PdfWriteString(document, "/Type /Page ");
    switch (document->pageRotation) {
        case 90:
            PdfWriteString(document, "/Rotate 90 ");
            break;
        case 180:
            PdfWriteString(document, "/Rotate 180 ");
            break;
        case 270:
            PdfWriteString(document, "/Rotate 270 ");
            break;
        default:
            break;
    }
    if (document->transition.duration > 0)
        PdfPrintf(document, "/Dur %f ", double(document->transition.duration));
    PdfWriteTransition(document);
    PdfWriteString(document, "/Contents[");
    for (int32_t stream : page.contentStreams)
        PdfPrintf(document, "%ld 0 R ", PdfWrittenNumber(document, stream));
    PdfWriteString(document, "] ");
    page.resourcesObject = PdfAllocObjectNumber(document);
    PdfPrintf(document, "/Resources %ld 0 R ", PdfWrittenNumber(document, page.resourcesObject));
    if (page.thumbnail != -1)
        PdfPrintf(document, "/Thumb %ld 0 R ", PdfWrittenNumber(document, page.thumbnail));
    PdfWriteAnnotsArray(document);
    PdfWriteString(document, ">> endobj ");
    PdfWriteAnnotations(document);

    PdfBeginObject(document, page.resourcesObject);
    PdfWriteString(document, " <<");
    PdfWriteXObjectResources(document);
    PdfWriteProcSet(document);
    PdfWriteColorSpaceResources(document);
    PdfWritePatternResources(document);
    PdfWriteFontResources(document);
    PdfWriteString(document, ">> endobj ");

    PdfFreePageAnnotations(document);
    if (PdfCurrentScope(document) == kPdfScopePage) PdfSetScope(document, kPdfScopeDocument);
    PdfFlushPoint(document, 1);
    PdfMarkPagesWritten(document);
    return document->output.failed ? 0 : 1;
}

static int PdfDropPage(PdfDocument* document) {
    if (!PdfIsValid(document)) return 0;
    if (!PdfFinishPageContent(document)) return 0;
    // The resources marked for the page would otherwise go to the next one.
    for (auto& ref : document->images.refs) ref.flags &= ~kXObjectUsedOnPage;
    for (auto& font : document->fonts.rows) font.usedOnPage = 0;
    for (auto& space : document->colorSpaces.entries) space.usedOnPage = 0;
    for (auto& pattern : document->patterns.entries) pattern.usedOnPage = 0;
    PdfFreePageAnnotations(document);
    --document->pages.pageCount;
    if (PdfCurrentScope(document) == kPdfScopePage) PdfSetScope(document, kPdfScopeDocument);
    // Nothing of the page stays in the file: its content and whatever was opened
    // for it since the last page was written. Where that cannot be cut off, its
    // object number stays with its slot, for the next page.
    PdfRollBackToPage(document, document->pages.pageCount);
    return document->output.failed ? 0 : 1;
}

int PdfBeginPage(PdfDocument* document, float width, float height) try {
    return PdfOpenPage(document, width, height);
} catch (...) {
    return PdfThrown(document, 0);
}

int PdfEndPage(PdfDocument* document) try { return PdfClosePage(document); } catch (...) {
    return PdfThrown(document, 0);
}

int PdfDiscardPage(PdfDocument* document) try { return PdfDropPage(document); } catch (...) {
    return PdfThrown(document, 0);
}
