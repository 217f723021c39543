#pragma once
// The resource configuration for fonts and encodings: files of metrics, font
// programs and encodings named by category and key. The document holds the list;
// the font layer reads the file into it (fonts/resource_file.h).
#include <string>
#include <vector>

struct PdfDocument;

struct PdfResourceEntry {
    std::string key;
    std::string value;  // a file path
};

// Categories and entries keep the order in which they were added.
struct PdfResourceCategory {
    std::string name;
    std::vector<PdfResourceEntry> entries;
};

struct PdfResourceConfig {
    std::vector<PdfResourceCategory> categories;
    bool loaded = false;  // the file was read, or tried: it is not tried again
};

// Frees every category and entry; the list becomes empty.
void PdfFreeResources(PdfDocument* document);
