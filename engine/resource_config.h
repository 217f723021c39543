#pragma once
// The resource configuration file for fonts and encodings.
struct PdfDocument;

struct PdfResourceConfig {};

void PdfFreeResourceConfig(PdfDocument* document);
