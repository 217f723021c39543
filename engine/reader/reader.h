#pragma once
// The reader of existing PDF files: cross-reference chain and trailers, the
// old encryption and information dictionaries, and the page tree.
#include <cstdint>
#include <string>
#include <string_view>

struct PdfDocument;

// Object numbers above this are refused (the largest count of indirect objects a
// PDF 1.4 file may hold).
inline constexpr int32_t kPdfMaxObjectNumber = 8388607;
// Sections of a /Prev chain and levels of a page tree beyond these are refused.
inline constexpr int kPdfMaxXrefSections = 1024;
inline constexpr int kPdfMaxTreeDepth = 64;

// Reads the cross-reference chain, the trailers, the catalog, the encryption and
// information dictionaries and (modes 1 to 3) the page tree. 1, or 0 when the
// file cannot be used.
int PdfParseXref(PdfDocument* document);
// Stores an entry unless a newer section already listed the number.
void PdfStoreXrefEntry(PdfDocument* document, int32_t number, int64_t offset, int32_t generation,
                       bool free);
int PdfReadEncryptDict(PdfDocument* document);
void PdfReadInfo(PdfDocument* document);
// Walks the page tree from the old Pages object. 1, or 0 when a node cannot be
// read, the tree loops or is too deep.
int PdfCollectPages(PdfDocument* document);
void PdfFindLargestStream(PdfDocument* document, std::string_view pageText);

namespace tess::engine {

// `text`, values read from old object (fromNumber, fromGeneration), with every
// string in it encrypted for object (toNumber, toGeneration) instead: values moved
// into another object's text must hold strings that object's key decrypts. The
// text as it is when the file is not encrypted or the objects are the same, or
// when a string in it cannot be read.
std::string PdfRekeyStrings(PdfDocument* document, const std::string& text, int32_t fromNumber,
                            int32_t fromGeneration, int32_t toNumber, int32_t toGeneration);

}  // namespace tess::engine
