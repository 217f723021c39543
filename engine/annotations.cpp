// Notes and links: the records kept on the page being written, and their objects
// written after the page object.
#include "engine/annotations.h"

#include <cstring>
#include <utility>

#include "engine/document.h"

using namespace tess::engine;

namespace {

const char* const kIconNames[] = {"Graph", "Paperclip", "Pushpin",      "Tag", "Comment", "Insert",
                                  "Note",  "Paragraph", "NewParagraph", "Key", "Help"};
constexpr int32_t kIconNote = 6;
// Names a caller may give, for the icons 4 to 10.
const char* const kIconInputs[] = {"comment",      "insert", "note", "paragraph",
                                   "newparagraph", "key",    "help"};
constexpr int32_t kFirstNamedIcon = 4;

const char* const kDestinationInputs[] = {"retain", "fitpage", "fitwidth", "fitheight", "fitbbox"};
// Destinations on a page object of this file, by its number and generation.
const char* const kLocalDestinations[] = {"/Dest[%ld %d R /XYZ null null 0] ",
                                          "/Dest[%ld %d R /Fit] ", "/Dest[%ld %d R /FitH 0] ",
                                          "/Dest[%ld %d R /FitV 0] ", "/Dest[%ld %d R /FitB] "};
// Destinations in another file name its page by a zero-based number: a reference
// would point at an object of this file.
const char* const kRemoteDestinations[] = {"/D[%d /XYZ null null 0] ", "/D[%d /Fit] ",
                                           "/D[%d /FitH 2000] ", "/D[%d /FitV 0] ",
                                           "/D[%d /FitB] "};
const char* const kBorderStyleNames[] = {"S", "D", "B", "I"};

// Every page needs an object, and a PDF holds at most 8,388,607 indirect objects; a
// larger page number would only grow the page table without bound.
constexpr int kMaxPage = 8388607;

// A record of the given kind and rectangle; annotations belong on an open page.
PdfAnnotation NewAnnotation(PdfDocument* document, PdfAnnotationKind kind, float llx, float lly,
                            float urx, float ury) {
    PdfCheckScope(document, kPdfScopePage | kPdfScopePath);
    PdfAnnotation a;
    a.kind = kind;
    a.rect[0] = llx;
    a.rect[1] = lly;
    a.rect[2] = urx;
    a.rect[3] = ury;
    return a;
}

// The index of `name` in `names`, or -1.
template <size_t N>
int Lookup(const char* const (&names)[N], const char* name) {
    for (size_t i = 0; i < N; ++i)
        if (std::strcmp(names[i], name) == 0) return static_cast<int>(i);
    return -1;
}

int32_t Destination(PdfDocument* document, const char* name, int32_t fallback) {
    if (!name) return fallback;
    int found = Lookup(kDestinationInputs, name);
    if (found >= 0) return found;
    PdfErrorHook(document, kPdfErrArgument, "unknown destination %s", name);
    return fallback;
}

// A target page below 1 or beyond any possible file is reported and read as page 1.
int32_t TargetPage(PdfDocument* document, int page) {
    if (page >= 1 && page <= kMaxPage) return page;
    PdfErrorHook(document, kPdfErrArgument, "link to page %d: read as page 1", page);
    return 1;
}

// The object number page `page` has or will have: a page not begun yet gets its
// number now, and receives it when it is begun. 0 when the document has no output.
int32_t PageObject(PdfDocument* document, int32_t page) {
    if (PdfCurrentScope(document) == kPdfScopeObject) return 0;
    // Drawing on an existing file adds no pages: links go to its old ones.
    if (document->openMode == PdfOpenMode::kUpdate) return 0;
    auto& table = document->pages.pageObjects;
    while (static_cast<size_t>(page) >= table.size()) PdfGrowPageTable(document);
    int32_t& entry = table[static_cast<size_t>(page)];
    if (entry == -1) entry = PdfAllocObjectNumber(document);
    return entry;
}

// The number page `page` is written under: an old page keeps its own.
int32_t WrittenPageNumber(PdfDocument* document, int32_t page) {
    if (document->openMode == PdfOpenMode::kUpdate)
        return document->existing.pageNumbers[static_cast<size_t>(page - 1)];
    return PdfWrittenNumber(document, PageObject(document, page));
}

// The generation of that page object: an old page's may be above 0, and a
// reference under another generation names no object.
int32_t WrittenPageGeneration(const PdfDocument* document, int32_t page) {
    if (document->openMode != PdfOpenMode::kUpdate) return 0;
    return PdfOldGeneration(document,
                            document->existing.pageNumbers[static_cast<size_t>(page - 1)]);
}

bool PageBegun(const PdfDocument* document, int32_t page) {
    if (document->openMode == PdfOpenMode::kUpdate) return page <= document->existing.pageCount;
    return page <= document->pages.pageCount;
}

// A file name or URL, escaped and, in an encrypted document, encrypted with the key
// of the annotation object being written.
void WriteFileString(PdfDocument* document, const std::string& text) {
    PdfWriteObjectString(document, text.data(), text.size());
}

void WriteRectAndBorder(PdfDocument* document, const PdfAnnotation& a) {
    PdfPrintf(document, "/Rect[%f %f %f %f] ", double(a.rect[0]), double(a.rect[1]),
              double(a.rect[2]), double(a.rect[3]));
    PdfWriteBorder(document, a);
}

// The file specification of PDF and launch links; the name is repeated as a URI
// action for viewers that open the file that way.
void WriteFileSpec(PdfDocument* document, const PdfAnnotation& a, const char* type) {
    PdfWriteString(document, "/F");
    PdfWriteString(document, " <<");
    PdfWriteString(document, type);
    PdfWriteString(document, "/F");
    WriteFileString(document, a.file);
    PdfWriteString(document, " /A<</S/URI/URI");
    WriteFileString(document, a.file);
    PdfWriteString(document, ">> ");
    PdfWriteString(document, ">> ");
}

void WriteNote(PdfDocument* document, const PdfAnnotation& a) {
    PdfWriteString(document, "/Subtype /Text ");
    WriteRectAndBorder(document, a);
    if (a.open) PdfWriteString(document, "/Open true ");
    if (a.icon != kIconNote) PdfPrintf(document, "/Name/%s ", kIconNames[a.icon]);
    PdfWriteString(document, "/Contents");
    PdfWriteTextString(document, a.contents);
    PdfWriteChar(document, ' ');
    if (a.hasTitle) {
        PdfWriteString(document, "/T");
        PdfWriteTextString(document, a.title);
        PdfWriteChar(document, ' ');
    }
}

void WriteAnnotation(PdfDocument* document, const PdfAnnotation& a) {
    PdfBeginObject(document, a.objectNumber);
    PdfWriteString(document, " <<");
    switch (a.kind) {
        case PdfAnnotationKind::kNote:
            WriteNote(document, a);
            break;
        case PdfAnnotationKind::kLocalLink:
            PdfWriteString(document, "/Subtype/Link ");
            WriteRectAndBorder(document, a);
            // A link to a page that never came is left without a destination: it
            // would name an object that is no page.
            if (PageBegun(document, a.page))
                PdfPrintf(document, kLocalDestinations[a.destination],
                          WrittenPageNumber(document, a.page),
                          WrittenPageGeneration(document, a.page));
            break;
        case PdfAnnotationKind::kPdfLink:
            WriteRectAndBorder(document, a);
            PdfWriteString(document, "/A");
            PdfWriteString(document, " <<");
            PdfWriteString(document, "/Type/Action/S/GoToR ");
            PdfPrintf(document, kRemoteDestinations[a.destination], a.page - 1);
            WriteFileSpec(document, a, "/Type/FileSpec ");
            PdfWriteString(document, ">> ");
            PdfWriteString(document, "/Subtype/Link ");
            break;
        case PdfAnnotationKind::kWebLink:
            WriteRectAndBorder(document, a);
            PdfWriteString(document, "/A<</S/URI/URI");
            WriteFileString(document, a.file);
            PdfWriteString(document, ">> ");
            PdfWriteString(document, "/Subtype /Link ");
            break;
        case PdfAnnotationKind::kLaunchLink:
            WriteRectAndBorder(document, a);
            PdfWriteString(document, "/A");
            PdfWriteString(document, " <<");
            PdfWriteString(document, "/Type /Action /S /Launch ");
            WriteFileSpec(document, a, "/Type /FileSpec ");
            PdfWriteString(document, ">> ");
            PdfWriteString(document, "/Subtype /Link ");
            break;
    }
    PdfWriteString(document, "/Type /Annot ");
    PdfWriteString(document, ">> ");
    PdfWriteString(document, "endobj ");
}

// A link to a file or URL; a missing one is reported and kept empty.
PdfAnnotation LinkTo(PdfDocument* document, PdfAnnotationKind kind, const char* file, float llx,
                     float lly, float urx, float ury) {
    PdfAnnotation a = NewAnnotation(document, kind, llx, lly, urx, ury);
    if (!file || (kind == PdfAnnotationKind::kWebLink && !*file))
        PdfErrorHook(document, kPdfErrArgument, "link without a file or URL");
    a.file = PdfStrDup(file);
    return a;
}

}  // namespace

void PdfAppendAnnotation(PdfDocument* document, PdfAnnotation annotation) {
    annotation.border = document->annotations.border;
    document->annotations.list.push_back(std::move(annotation));
}

void PdfAddNote(PdfDocument* document, float llx, float lly, float urx, float ury,
                const char* contents, const char* title, const char* icon, int open) {
    if (!PdfIsValid(document)) return;
    PdfAnnotation a = NewAnnotation(document, PdfAnnotationKind::kNote, llx, lly, urx, ury);
    if (icon && *icon) {
        int found = Lookup(kIconInputs, icon);
        if (found < 0)
            PdfErrorHook(document, kPdfErrArgument, "unknown note icon %s", icon);
        else
            a.icon = kFirstNamedIcon + found;
        // Any icon name given for a PDF 1.2 document is reported as a warning, even
        // "note" (the default, which writes no /Name) and an unknown name; the note
        // is written all the same.
        if (document->compatibility <= kPdf12)
            PdfErrorHook(document, kPdfErrWarning, "note icon %s needs PDF 1.3", icon);
    }
    a.contents = PdfStrDup(contents);
    a.hasTitle = title != nullptr;
    a.title = PdfStrDup(title);
    a.open = open;
    PdfAppendAnnotation(document, std::move(a));
}

void PdfAddLocalLink(PdfDocument* document, float llx, float lly, float urx, float ury, int page,
                     const char* destination) {
    if (!PdfIsValid(document)) return;
    PdfAnnotation a = NewAnnotation(document, PdfAnnotationKind::kLocalLink, llx, lly, urx, ury);
    a.page = TargetPage(document, page);
    a.destination = Destination(document, destination, 0);
    PageObject(document, a.page);
    PdfAppendAnnotation(document, std::move(a));
}

void PdfAddPdfLink(PdfDocument* document, float llx, float lly, float urx, float ury,
                   const char* file, int page, const char* destination) {
    if (!PdfIsValid(document)) return;
    PdfAnnotation a = LinkTo(document, PdfAnnotationKind::kPdfLink, file, llx, lly, urx, ury);
    a.page = TargetPage(document, page);
    a.destination = Destination(document, destination, 1);
    PdfAppendAnnotation(document, std::move(a));
}

void PdfAddLaunchLink(PdfDocument* document, float llx, float lly, float urx, float ury,
                      const char* file) {
    if (!PdfIsValid(document)) return;
    PdfAppendAnnotation(document,
                        LinkTo(document, PdfAnnotationKind::kLaunchLink, file, llx, lly, urx, ury));
}

void PdfAddWebLink(PdfDocument* document, float llx, float lly, float urx, float ury,
                   const char* url) {
    if (!PdfIsValid(document)) return;
    PdfAppendAnnotation(document,
                        LinkTo(document, PdfAnnotationKind::kWebLink, url, llx, lly, urx, ury));
}

void PdfSetBorderStyle(PdfDocument* document, const char* style, float width) {
    if (!PdfIsValid(document)) return;
    PdfCheckScope(document, kPdfScopeDocument | kPdfScopePage | kPdfScopePath);
    PdfBorderState& border = document->annotations.border;
    if (!style) {
        border.style = 0;
    } else if (std::strcmp(style, "solid") == 0) {
        border.style = 0;
    } else if (std::strcmp(style, "dashed") == 0) {
        border.style = 1;
    } else {
        PdfErrorHook(document, kPdfErrArgument, "unknown border style %s: solid or dashed", style);
    }
    if (width < 0)
        PdfErrorHook(document, kPdfErrArgument, "border width %f below 0", double(width));
    border.width = width;
}

void PdfResetBorderStyle(PdfDocument* document) {
    if (!PdfIsValid(document)) return;
    document->annotations.border = PdfBorderState{};
}

void PdfWriteBorder(PdfDocument* document, const PdfAnnotation& a) {
    const PdfBorderState& b = a.border;
    const PdfBorderState normal;
    if (b.style == normal.style && b.width == normal.width && b.red == normal.red &&
        b.green == normal.green && b.blue == normal.blue && b.dashOn == normal.dashOn &&
        b.dashOff == normal.dashOff)
        return;
    const bool dashed = b.style == 1;
    PdfWriteString(document, "/BS");
    PdfWriteString(document, " <<");
    PdfWriteString(document, "/Type/Border ");
    // Without /W a reader takes the border style's width as 1 whatever /Border says.
    PdfPrintf(document, "/W %f ", double(b.width));
    if (b.style != 0) PdfPrintf(document, "/S/%s ", kBorderStyleNames[b.style & 3]);
    if (dashed) PdfPrintf(document, "/D[%f %f] ", double(b.dashOn), double(b.dashOff));
    PdfWriteString(document, ">> ");
    PdfPrintf(document, "/Border[0 0 %f", double(b.width));
    if (dashed && (b.dashOn != 0 || b.dashOff != 0))
        PdfPrintf(document, "[%f %f]", double(b.dashOn), double(b.dashOff));
    PdfWriteString(document, "] ");
    PdfPrintf(document, "/C[%f %f %f] ", double(b.red), double(b.green), double(b.blue));
}

void PdfWriteAnnotsArray(PdfDocument* document) {
    auto& list = document->annotations.list;
    if (list.empty()) return;
    PdfWriteString(document, "/Annots[");
    for (PdfAnnotation& a : list) {
        a.objectNumber = PdfAllocObjectNumber(document);
        PdfPrintf(document, "%ld 0 R ", PdfWrittenNumber(document, a.objectNumber));
    }
    PdfWriteString(document, "] ");
}

void PdfWriteAnnotations(PdfDocument* document) {
    auto& list = document->annotations.list;
    if (list.empty()) return;
    for (const PdfAnnotation& a : list) {
        // A link to a later page is written once every page is known.
        if (a.kind == PdfAnnotationKind::kLocalLink && !PageBegun(document, a.page))
            document->annotations.held.push_back(a);
        else
            WriteAnnotation(document, a);
    }
    PdfFlushPoint(document, 2);
}

namespace tess::engine {

void PdfWriteHeldLinks(PdfDocument* document) {
    auto held = std::move(document->annotations.held);
    document->annotations.held = {};
    for (const PdfAnnotation& a : held) {
        if (!PageBegun(document, a.page))
            PdfErrorHook(document, kPdfErrArgument, "link to page %d, which was never begun",
                         a.page);
        WriteAnnotation(document, a);
    }
}

}  // namespace tess::engine

void PdfClearAnnotations(PdfDocument* document) {
    document->annotations.list.clear();
}

void PdfFreeAnnotations(PdfDocument* document) {
    document->annotations.list = {};
}
