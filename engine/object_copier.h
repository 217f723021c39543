#pragma once
// Work tables of the object copier and the stamp records of existing-PDF stamping.
struct PdfDocument;

struct PdfObjectCopier {};

void PdfResetObjectCopier(PdfDocument* document);
void PdfFreeObjectCopier(PdfDocument* document);
