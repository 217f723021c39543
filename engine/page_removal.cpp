// Taking back the last pages of a document: a caller that learns only after its
// pages were written that they must not be part of the document (their source
// changed while it was read), a page discarded before it was ended, and a page
// copied from another file whose damage shows only once part of what it uses was
// written (PdfCutBackTo). Wherever the engine knows the point after the pages that
// stay, the file is cut back to it and every object numbered since is forgotten,
// so no byte of the pages taken back stays in the file; otherwise their objects
// stay, referenced by nothing. Either way the page tree, the bookmarks and the
// page numbers no longer know them.
#include <algorithm>
#include <utility>

#include "engine/document.h"

using namespace tess::engine;

namespace {

// Links the remaining bookmarks again, in the order they were added, as
// PdfAddBookmark linked them: siblings, first and last children and counts.
void RelinkOutlines(std::vector<PdfOutlineItem>& items) {
    for (PdfOutlineItem& item : items) {
        item.previous = item.next = item.firstChild = item.lastChild = item.count = 0;
    }
    for (size_t index = 1; index < items.size(); ++index) {
        PdfOutlineItem& item = items[index];
        PdfOutlineItem& parent = items[static_cast<size_t>(item.parent)];
        if (parent.lastChild != 0) {
            item.previous = items[static_cast<size_t>(parent.lastChild)].objectNumber;
            items[static_cast<size_t>(parent.lastChild)].next = item.objectNumber;
        } else {
            parent.firstChild = static_cast<int32_t>(index);
        }
        parent.lastChild = static_cast<int32_t>(index);
        int32_t at = item.parent;
        items[static_cast<size_t>(at)].count++;
        while (at != 0 && items[static_cast<size_t>(at)].open) {
            at = items[static_cast<size_t>(at)].parent;
            if (at == 0) break;
            items[static_cast<size_t>(at)].count++;
        }
    }
}

template <class T>
void KeepFirst(std::vector<T>& rows, int32_t count) {
    if (count >= 0 && static_cast<size_t>(count) < rows.size())
        rows.erase(rows.begin() + count, rows.end());
}

// Puts the output back to `position`: bytes still in the buffer are dropped, bytes
// already in the file are cut off it. False, with nothing changed, when the file
// cannot be cut (standard output, a caller's own write callback, a failed write).
bool CutOutputBack(PdfDocument* document, int64_t position) {
    PdfOutputStream& out = document->output;
    if (out.failed || out.inStream || position > PdfOutputPosition(document)) return false;
    if (position >= out.flushed) {
        out.used = static_cast<size_t>(position - out.flushed);
        return true;
    }
    if (document->writeProc != PdfFileWriteCallback || !document->outputFile ||
        !document->outputFile->CutBackTo(position))
        return false;
    out.flushed = position;
    out.used = 0;
    return true;
}

}  // namespace

namespace tess::engine {

bool PdfCutBackTo(PdfDocument* document, int64_t position, int32_t lastObject) {
    if (lastObject > document->objects.last || !CutOutputBack(document, position)) return false;
    // Numbers given since are given again; one given before but written since
    // (a page object a link asked for early) is written at the end as null.
    PdfObjectTable& objects = document->objects;
    objects.last = lastObject;
    objects.offsets.resize(static_cast<size_t>(lastObject) + 1);
    for (int64_t& offset : objects.offsets)
        if (offset >= position) offset = -1;
    return true;
}

bool PdfRollBackToPage(PdfDocument* document, int32_t keep) {
    if (document->openMode != PdfOpenMode::kNew && document->openMode != PdfOpenMode::kAppend)
        return false;
    std::vector<PdfPageMark>& marks = document->pages.marks;
    if (keep < 0 || static_cast<size_t>(keep) >= marks.size()) return false;
    const PdfPageMark mark = marks[static_cast<size_t>(keep)];
    if (mark.position < 0) return false;
    if (!PdfCutBackTo(document, mark.position, mark.lastObject)) return false;
    PdfPageTables& pages = document->pages;
    for (size_t n = static_cast<size_t>(keep) + 1; n < pages.pageObjects.size(); ++n)
        if (pages.pageObjects[n] > mark.lastObject) pages.pageObjects[n] = -1;

    KeepFirst(document->fonts.rows, mark.fontRows);
    PdfImageTable& images = document->images;
    KeepFirst(images.refs, mark.xobjectRefs);
    // An image still open whose XObjects were cut off names nothing any more.
    for (PdfImage& image : images.images)
        if (image.inUse && image.xobjectRef >= mark.xobjectRefs) PdfClearImage(image);
    KeepFirst(document->colorSpaces.entries, mark.colorSpaces);
    KeepFirst(document->patterns.entries, mark.patterns);
    KeepFirst(document->annotations.held, mark.heldLinks);

    PdfOutlineTable& outlines = document->outlines;
    std::vector<PdfOutlineItem>& items = outlines.items;
    if (mark.outlineItems == 0 && !items.empty()) {
        // The outline itself began after the point, and with it the outline panel
        // its first bookmark turned on.
        if (outlines.setPageMode && document->catalog.pageMode == 2) document->catalog.pageMode = 0;
        PdfClearOutlines(document);
    } else if (static_cast<size_t>(mark.outlineItems) < items.size()) {
        KeepFirst(items, mark.outlineItems);
        RelinkOutlines(items);
    }
    marks.resize(static_cast<size_t>(keep) + 1);
    return true;
}

void PdfMarkPagesWritten(PdfDocument* document) {
    PdfPageMark mark;
    mark.position = PdfOutputPosition(document);
    mark.lastObject = document->objects.last;
    mark.fontRows = static_cast<int32_t>(document->fonts.rows.size());
    mark.xobjectRefs = static_cast<int32_t>(document->images.refs.size());
    mark.colorSpaces = static_cast<int32_t>(document->colorSpaces.entries.size());
    mark.patterns = static_cast<int32_t>(document->patterns.entries.size());
    mark.outlineItems = static_cast<int32_t>(document->outlines.items.size());
    mark.heldLinks = static_cast<int32_t>(document->annotations.held.size());
    std::vector<PdfPageMark>& marks = document->pages.marks;
    marks.resize(static_cast<size_t>(document->pages.pageCount));
    marks.push_back(mark);
}

void PdfForgetPageMarks(PdfDocument* document) {
    document->pages.marks.clear();
}

}  // namespace tess::engine

int PdfRemovePagesAfter(PdfDocument* document, int keep) try {
    if (!PdfIsValid(document)) return 0;
    // Only whole pages are taken back: none may be open.
    if (!PdfCheckScope(document, kPdfScopeDocument)) return 0;
    PdfPageTables& pages = document->pages;
    if (keep < 0 || keep > pages.pageCount) {
        PdfErrorHook(document, kPdfErrArgument, "%d", keep);
        return 0;
    }
    // Also when every page stays: what was written after the last of them (an image
    // of a page that was never ended) goes too.
    PdfRollBackToPage(document, keep);
    if (keep == pages.pageCount) return 1;
    // A later page gets a number of its own, never one of a page taken back.
    std::fill(pages.pageObjects.begin() + keep + 1, pages.pageObjects.begin() + pages.pageCount + 1,
              -1);
    pages.pageCount = keep;
    // The next page goes into the leaf that holds page `keep`, as if the pages
    // taken back had never been.
    pages.leafIndex = keep > 0 ? (keep - 1) / 10 : 0;
    pages.kidsInLeaf = keep > 0 ? keep - pages.leafIndex * 10 : 0;

    auto& items = document->outlines.items;
    auto gone = std::find_if(items.begin() + (items.empty() ? 0 : 1), items.end(),
                             [keep](const PdfOutlineItem& item) { return item.page > keep; });
    if (gone != items.end()) {
        // Pages only grow while bookmarks are added: those of the pages taken
        // back are the last ones.
        items.erase(gone, items.end());
        RelinkOutlines(items);
    }
    return 1;
} catch (...) {
    return PdfThrown(document, 0);
}
