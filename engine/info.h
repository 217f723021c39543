#pragma once
// Document information: five standard texts, Trapped and custom entries, the
// Producer and the two dates. Every file gets its information dictionary. Values
// are text-string bytes (PDFDocEncoding, or FE FF + UTF-16BE); the file identifier
// reads the first five.
#include <string>
#include <vector>

#include "engine/pdf.h"

struct PdfDocument;

struct PdfInfoEntry {
    std::string key;
    std::string value;
    bool raw = false;  // a value read from an existing file, written as it stood
};

struct PdfInfoFields {
    std::string keywords, subject, title, creator, author, producer;  // empty: not set
    std::vector<PdfInfoEntry> custom;  // newest first; one entry per key
    // Read back from an existing file: CreationDate, ModDate, Trapped.
    std::string oldCreationDate, oldModDate, oldTrapped;
};

void PdfClearInfo(PdfDocument* document);
// The information dictionary; gives `infoObject` its number and feeds the
// identifier digest with the values written.
void PdfWriteInfo(PdfDocument* document);
// One date entry: which 0 CreationDate, 1 ModDate; a null date is the current time
// with the machine's offset from UTC (engine/date_text.h).
void PdfWriteInfoDates(PdfDocument* document, const char* date, int which);

namespace tess::engine {

// Its dictionary and "endobj", after the object's start was written.
void PdfWriteInfoDictionary(PdfDocument* document);

}  // namespace tess::engine
