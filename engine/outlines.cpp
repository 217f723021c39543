#include "engine/outlines.h"

#include "engine/document.h"

using namespace tess::engine;

namespace {

// A UTF-16BE text ends in two zero bytes, any other in one.
size_t TerminatorSize(const char* text) {
    return static_cast<unsigned char>(text[0]) == 0xFE &&
                   static_cast<unsigned char>(text[1]) == 0xFF
               ? 2
               : 1;
}

}  // namespace

int PdfAddBookmark(PdfDocument* doc, const char* title, int parent, int open) try {
    if (!PdfIsValid(doc)) return 0;
    if (title == nullptr || *title == '\0')
        PdfErrorHook(doc, kPdfErrArgument, "bookmark without a title");
    PdfCheckScope(doc, kPdfScopePage | kPdfScopePath);
    auto& items = doc->outlines.items;
    // A parent beyond the table would be read and linked past its end.
    if (parent < 0 || parent > doc->outlines.count()) {
        PdfErrorHook(doc, kPdfErrArgument, "bookmark parent %d does not exist", parent);
        return 0;
    }
    // Without a page there is no page object for the destination to name.
    if (doc->pages.pageCount < 1) {
        PdfErrorHook(doc, kPdfErrState, "bookmark refused: no page written or begun yet");
        return 0;
    }
    if (items.empty()) {
        items.reserve(256);
        PdfOutlineItem root;
        root.objectNumber = PdfAllocObjectNumber(doc);
        items.push_back(root);
        if (doc->catalog.pageMode == 0) {
            doc->catalog.pageMode = 2;
            doc->outlines.setPageMode = true;
        }
    }

    PdfOutlineItem item;
    if (title != nullptr) item.title.assign(title, PdfTextSize(title) - TerminatorSize(title));
    item.page = doc->pages.pageCount;
    item.destKind = doc->catalog.bookmarkDestination;
    item.objectNumber = PdfAllocObjectNumber(doc);
    item.open = open;
    item.parent = parent;
    const int index = static_cast<int>(items.size());

    PdfOutlineItem& p = items[parent];
    if (p.lastChild != 0) {
        item.previous = items[p.lastChild].objectNumber;
        items[p.lastChild].next = item.objectNumber;
    } else {
        p.firstChild = index;
    }
    p.lastChild = index;
    items.push_back(std::move(item));

    // Each ancestor counts the new item while the ancestors below it are open;
    // the root counts only the items directly under it.
    int at = parent;
    items[at].count++;
    while (at != 0 && items[at].open) {
        at = items[at].parent;
        if (at == 0) break;
        items[at].count++;
    }
    return index;
} catch (...) {
    return PdfThrown(doc, 0);
}

void PdfWriteOutlinesRef(PdfDocument* doc) {
    if (!PdfIsValid(doc) || doc->outlines.count() == 0) return;
    PdfPrintf(doc, "/Outlines %ld 0 R ",
              PdfWrittenNumber(doc, doc->outlines.items[0].objectNumber));
}

void PdfWriteOutlines(PdfDocument* doc) {
    if (!PdfIsValid(doc) || doc->outlines.count() == 0) return;
    const auto& items = doc->outlines.items;
    const PdfOutlineItem& root = items[0];
    PdfBeginObject(doc, root.objectNumber);
    PdfWriteString(doc, " <<");
    if (root.count != 0) PdfPrintf(doc, "/Count %d ", root.count);
    PdfPrintf(doc, "/First %ld 0 R ", PdfWrittenNumber(doc, items[root.firstChild].objectNumber));
    PdfPrintf(doc, "/Last %ld 0 R ", PdfWrittenNumber(doc, items[root.lastChild].objectNumber));
    PdfWriteString(doc, ">> endobj ");
    for (int i = 1; i <= doc->outlines.count(); ++i) PdfWriteOutlineItem(doc, i);
}

void PdfWriteOutlineItem(PdfDocument* doc, int index) {
    if (!PdfIsValid(doc) || index < 1 || index > doc->outlines.count()) return;
    const auto& items = doc->outlines.items;
    const PdfOutlineItem& it = items[index];
    auto written = [doc](int n) { return PdfWrittenNumber(doc, n); };
    PdfBeginObject(doc, it.objectNumber);
    PdfWriteString(doc, " <<");
    PdfPrintf(doc, "/Parent %ld 0 R  ", written(items[it.parent].objectNumber));
    const long page = written(doc->pages.pageObjects[it.page]);
    switch (it.destKind) {
        case kPdfDestRetain:
            PdfPrintf(doc, "/Dest[%ld 0 R /XYZ null null 0] ", page);
            break;
        case kPdfDestFitPage:
            PdfPrintf(doc, "/Dest[%ld 0 R /Fit] ", page);
            break;
        case kPdfDestFitWidth:
            PdfPrintf(doc, "/Dest[%ld 0 R /FitH 2000] ", page);
            break;
        case kPdfDestFitHeight:
            PdfPrintf(doc, "/Dest[%ld 0 R /FitV 0] ", page);
            break;
        case kPdfDestFitBBox:
            PdfPrintf(doc, "/Dest[%ld 0 R /FitB]  ", page);
            break;
        default:
            PdfErrorHook(doc, kPdfErrInternal, "unknown bookmark destination kind %d", it.destKind);
            break;
    }
    PdfWriteString(doc, "/Title");
    PdfWriteObjectString(doc, it.title.data(), it.title.size());
    PdfWriteString(doc, " ");
    if (it.previous != 0) PdfPrintf(doc, "/Prev %ld 0 R  ", written(it.previous));
    if (it.next != 0) PdfPrintf(doc, "/Next %ld 0 R  ", written(it.next));
    if (it.firstChild != 0) {
        PdfPrintf(doc, "/First %ld 0 R  ", written(items[it.firstChild].objectNumber));
        PdfPrintf(doc, "/Last %ld 0 R  ", written(items[it.lastChild].objectNumber));
    }
    if (it.count != 0) PdfPrintf(doc, "/Count %d  ", it.open ? it.count : -it.count);
    PdfWriteString(doc, ">> endobj ");
}

void PdfClearOutlines(PdfDocument* doc) {
    doc->outlines.items.clear();
    doc->outlines.setPageMode = false;
}

void PdfFreeOutlines(PdfDocument* doc) {
    doc->outlines.items = {};
    doc->outlines.setPageMode = false;
}
