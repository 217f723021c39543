// Taking back the last pages of a document: a caller that learns only after its
// pages were written that they must not be part of the document (their source
// changed while it was read). Their objects stay in the file, referenced by
// nothing; the page tree, the bookmarks and the page numbers no longer know them.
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

}  // namespace

int PdfRemovePagesAfter(PdfDocument* document, int keep) try {
    if (!PdfIsValid(document)) return 0;
    // Only whole pages are taken back: none may be open.
    if (!PdfCheckScope(document, kPdfScopeDocument)) return 0;
    PdfPageTables& pages = document->pages;
    if (keep < 0 || keep > pages.pageCount) {
        PdfErrorHook(document, kPdfErrArgument, "%d", keep);
        return 0;
    }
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
