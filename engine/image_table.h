#pragma once
// The document's image table and the XObject references of the page.
struct PdfDocument;

struct PdfImageTable {};

void PdfResetImages(PdfDocument* document);
void PdfFreeImages(PdfDocument* document);
// "/XObject" entries of the page's resource dictionary.
void PdfWriteXObjectResources(PdfDocument* document);
