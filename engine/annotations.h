#pragma once
// Notes and links of the current page, and the annotation border state.
struct PdfDocument;

struct PdfAnnotationState {};

void PdfResetBorderState(PdfDocument* document);
// "/Annots[...] " in the page object when the page has annotations.
void PdfWriteAnnotsArray(PdfDocument* document);
// The annotation objects, after the page object.
void PdfWriteAnnotations(PdfDocument* document);
void PdfFreeAnnotations(PdfDocument* document);
