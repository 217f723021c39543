#pragma once
// The document's outline (bookmark) table: kept while pages are written, written
// as objects at the end of the document.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/pdf.h"

struct PdfDocument;

struct PdfOutlineItem {
    int32_t objectNumber = 0;
    int32_t previous = 0;  // object number of the previous sibling, 0 = none
    int32_t next = 0;      // object number of the next sibling, 0 = none
    int32_t parent = 0;    // index of the parent item (0 = the root)
    int32_t firstChild = 0;
    int32_t lastChild = 0;
    std::string title;  // text-string bytes: PDFDocEncoding, or FE FF + UTF-16BE
    int32_t count = 0;  // descendants counted as visible
    int32_t open = 1;
    int32_t destKind = 0;
    int32_t page = 0;  // number of the page the bookmark points at
};

// Item 0 is the root and items 1..count() the bookmarks; empty until the first.
struct PdfOutlineTable {
    std::vector<PdfOutlineItem> items;
    // The first bookmark turned the outline panel on (no page mode was set).
    bool setPageMode = false;
    int32_t count() const { return items.empty() ? 0 : static_cast<int32_t>(items.size()) - 1; }
};

// Destination kinds (the catalog's bookmark destination option).
enum PdfDestKind : int32_t {
    kPdfDestRetain = 0,
    kPdfDestFitPage = 1,
    kPdfDestFitWidth = 2,
    kPdfDestFitHeight = 3,
    kPdfDestFitBBox = 4,
};

void PdfClearOutlines(PdfDocument* document);
void PdfFreeOutlines(PdfDocument* document);
// "/Outlines N 0 R " in the catalog when bookmarks exist.
void PdfWriteOutlinesRef(PdfDocument* document);
// The outline objects, after the catalog.
void PdfWriteOutlines(PdfDocument* document);
void PdfWriteOutlineItem(PdfDocument* document, int index);
