#pragma once
// State of an existing PDF opened for appending, updating or reading: its
// cross-reference, trailer values, page texts and the replaced-object list.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/file_turn.h"
#include "platform/termination_cleanup.h"

struct PdfDocument;

// One object of the old file as its newest cross-reference section lists it.
struct PdfOldObject {
    int64_t offset = -1;
    int32_t generation = 0;
    bool free = false;  // a free entry: the number names no object
};

// A rewritten old object: where its new text starts in the file.
struct PdfRewrittenObject {
    int32_t number = 0;
    int32_t generation = 0;
    int64_t offset = 0;
};

struct PdfExistingFile {
    // Old objects by number. Numbers are bounded by the trailer's /Size and by the
    // reader's limit, and only numbers the file lists are kept.
    std::unordered_map<int32_t, PdfOldObject> objects;
    int64_t oldLength = 0;  // bytes of the file before anything was added
    // An append or update that a termination signal ends is cut back to
    // oldLength, whoever opened it; forgotten once the document is ended.
    tess::platform::ScopedCleanup cutBackOnTermination;
    // An append or update holds the file's turn (platform/file_turn.h) until it is
    // ended or cut back: no other run writes the file meanwhile.
    tess::platform::FileTurn turn;
    int64_t startxref = 0;  // offset of the newest cross-reference section (/Prev)
    int32_t headerOffset = 0;
    int64_t inputPosition = 0;  // where the next read of the input starts

    int32_t rootNumber = 0, rootGeneration = 0;
    std::string rootText;  // the catalog object, "N G obj" to "endobj"
    int32_t infoNumber = 0, infoGeneration = 0;
    // The old Info object is an information dictionary (no stream, no /Type), so an
    // update may write the new one under its number.
    bool infoIsDictionary = false;
    int32_t encryptNumber = 0, encryptGeneration = 0;
    int32_t pagesNumber = 0, pagesGeneration = 0;
    std::string pagesText;
    // The Pages root gives its kids a rotation or a crop box that new pages must
    // not inherit.
    bool rootPassesRotateOrCrop = false;

    // The trailer's first /ID string exactly as it stands (delimiters included),
    // and the second one's bytes.
    std::string idFirstRaw;
    std::string idSecondBytes;

    // Pages in page order: number and text (with what it inherits written in).
    std::vector<int32_t> pageNumbers;
    std::vector<std::string> pageTexts;
    int32_t pageCount = 0;  // leaves really under the root
    // Next free number of the resource names /F, /CS, /P and /I of new pages.
    int32_t fontCounter = 0, colorSpaceCounter = 0, patternCounter = 0, imageCounter = 0;
    int64_t largestStream = 0;
    int32_t pageRotate = 0;

    std::vector<PdfRewrittenObject> rewritten;  // in the order written; one entry a number
    std::vector<int32_t> replaced;              // update mode: old objects written again
    // Update mode: the newest text of each old object written again, which later
    // edits start from (the file may not hold it yet).
    std::unordered_map<int32_t, std::string> replacedTexts;
    // The old page being drawn on (-1: none), its box (lower-left x and y, width,
    // height) and its /Rotate (0, 90, 180 or 270).
    int32_t drawingPage = -1;
    float pageBox[4] = {0, 0, 0, 0};
};

// The incremental ends of an existing file (open modes 1 and 2).
void PdfWriteAppendEnd(PdfDocument* document);
void PdfWriteUpdateEnd(PdfDocument* document);
// Adds `number` to the replaced list unless it is there; 1.
int PdfAddReplacedObject(PdfDocument* document, int32_t number);

// Merges into the text of an old page or its resources (page_drawing.cpp,
// resource_merge.cpp). The page's new annotations join its /Annots (each gets its
// object number); false when the page has no whole dictionary.
bool PdfMergeAnnots(PdfDocument* document, std::string& page);
// The page's ProcSet names join the resources' /ProcSet (an indirect array is
// written again as a replaced object).
void PdfMergeProcSet(PdfDocument* document, std::string& resources);
// The missing ProcSet names inserted into the first array of `text`; false when it
// has no whole array.
bool PdfMergeProcSetArray(PdfDocument* document, std::string& text);
// Pages nodes over the new pages of an append, under the old Pages root; the
// node written for them (internal number).
int32_t PdfWriteAppendPagesTree(PdfDocument* document, int32_t parent, const int32_t* leaves,
                                const int32_t* pageObjects, int32_t count);

namespace tess::engine {

// The generation the newest cross-reference section gives old object `number` (0
// when none lists it), and a reference to the object under that generation.
int32_t PdfOldGeneration(const PdfDocument* document, int32_t number);
std::string PdfOldReference(const PdfDocument* document, int32_t number);

void PdfResetExistingFile(PdfDocument* document);
void PdfFreeExistingFile(PdfDocument* document);

// What both ends share: the information dictionary (under its old number when it
// can keep it; the number written), and the cross-reference section with the
// trailer, the identifier and "%%EOF".
int32_t PdfWriteIncrementalInfo(PdfDocument* document);
void PdfWriteIncrementalXref(PdfDocument* document, int32_t infoNumber);

// Old objects written again (update mode). The newest text of old object `number`:
// as this update last wrote it, else as the old file holds it.
bool PdfLoadCurrentObjectText(PdfDocument* document, int32_t number, std::string* text);
// Writes `text` (an old object's whole text, "N G obj" to "endobj", as
// PdfLoadCurrentObjectText gave it) as the new version of object `number` under
// its own generation, and lists it as replaced.
void PdfWriteReplacedObject(PdfDocument* document, int32_t number, const std::string& text);

// Cuts the file back to its length before the append, so that the old bytes stand
// exactly as they were. 1 when the file is as it was.
int PdfTruncateAppend(PdfDocument* document);
// The entries new pages need under a Pages root that passes on /Rotate or /CropBox.
void PdfWriteAppendPageOverrides(PdfDocument* document);

}  // namespace tess::engine
