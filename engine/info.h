#pragma once
// Document information texts. Writing them is the information writer's concern;
// the file identifier reads the first five.
#include <string>
#include <vector>

struct PdfDocument;

struct PdfInfoEntry {
    std::string key;
    std::string value;
};

struct PdfInfoFields {
    std::string keywords, subject, title, creator, author, producer;
    std::vector<PdfInfoEntry> custom;  // newest first
    // Read back from an existing file: CreationDate, ModDate, Trapped.
    std::string oldCreationDate, oldModDate, oldTrapped;
};

void PdfResetInfo(PdfDocument* document);
// The information dictionary; gives `infoObject` its number and feeds the
// identifier digest with the values written.
void PdfWriteInfo(PdfDocument* document);
