#pragma once
// One copy session of the object copier, shared by its files: the number map, the
// pages planned, the objects still to write, and how each reference of a copied
// text is rewritten.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/copier_scan.h"

struct PdfDocument;
class PdfCopierSource;

struct PdfCopySession {
    PdfDocument* source = nullptr;
    PdfCopierSource* bytes = nullptr;  // the source's own
    // (number << 32 | generation) of a source object -> its number in the output.
    std::unordered_map<uint64_t, int32_t> map;
    std::vector<size_t> planPages;     // 0-based page indexes of the source
    std::vector<int32_t> planNumbers;  // their page objects in the output
    size_t next = 0;
    std::deque<std::pair<int32_t, int32_t>> work;  // source objects still to write
};

// What becomes of one reference of a copied text.
enum class PdfReferenceMark : uint8_t {
    kRewrite,  // its new number, or null for an object the output does not get
    kDrop,     // left out of the text
    kFollow,   // a /Parent the output gets after all: a form field's
};
using PdfReferenceMarks = std::vector<PdfReferenceMark>;

// One change to a copied text: its bytes [from, to) give way to `text` (an insertion
// when the two are equal). References within [from, to) go with them.
struct PdfTextEdit {
    size_t from = 0;
    size_t to = 0;
    std::string text;
};
using PdfTextEdits = std::vector<PdfTextEdit>;

namespace tess::engine {

uint64_t PdfCopyKey(int32_t number, int32_t generation);

// True when (number, generation) is a page of the source that the output does not get.
bool PdfPageLeftOut(const PdfCopySession& s, int32_t number, int32_t generation);
// `value` itself, or the value of the object it refers to. False when that object
// cannot be read.
bool PdfCopyResolve(PdfCopySession& s, std::string_view value, std::string* out);
// The text [from, to) of `text` with `edits` (in any order; one that overlaps an
// earlier one is passed over) made and every other reference rewritten.
std::string PdfRewriteRange(PdfDocument* output, PdfCopySession& s, std::string_view text,
                            const PdfObjectWalk& walk, size_t from, size_t to,
                            const PdfReferenceMarks& marks = {}, PdfTextEdits edits = {});

// Copied objects as the writer writes every object (copier_write.cpp), whatever
// the source's syntax: one value per key in each dictionary, a stream's /Length the
// count of its data bytes, and the writer's own keywords and line ends.
// Adds the edits that make the object `text` so; false when its value cannot be
// read (no value, or a dictionary holding anything but keys and values).
bool PdfCopiedObjectEdits(std::string_view text, const PdfObjectWalk& walk, PdfTextEdits* edits);
// Adds the edit that puts `text` in place of [from, to) whole, dropping the edits
// within it, which would otherwise stand in its way.
void PdfReplaceWhole(PdfTextEdits* edits, size_t from, size_t to, std::string text);
// Writes object `number` of the output from `text` with `edits` (those above among
// them) made, or null when `readable` is false.
void PdfWriteCopiedObject(PdfDocument* output, PdfCopySession& s, int32_t number,
                          std::string_view text, const PdfObjectWalk& walk, bool readable,
                          const PdfReferenceMarks& marks = {}, PdfTextEdits edits = {});
// Writes object `number` of the output: `value`, the object's value as rewritten
// for the output, and for a stream the data of `text` that `walk` found.
void PdfWriteObjectValue(PdfDocument* output, int32_t number, const std::string& value,
                         std::string_view text, const PdfObjectWalk& walk);
// The value [from, to) of `text` as the output has it, with one value per key; false
// when it cannot be read.
bool PdfRewriteValue(PdfDocument* output, PdfCopySession& s, std::string_view text,
                     const PdfObjectWalk& walk, size_t from, size_t to, std::string* out);

// Links (copier_links.cpp): true when the annotation leads to a page of the
// source that the output does not get, directly, through an action of its own
// object or through a named destination.
bool PdfLinkLeadsToPageLeftOut(PdfCopySession& s, const PdfCopiedReference& annotation);
// A link or go-to action whose destination is a name puts the destination array
// the source's catalog gives it in its place, since the output has no names of
// its own; true when `text` (a whole object text) was changed.
bool PdfInlineNamedDestination(PdfCopySession& s, std::string* text);

// Forms (copier_forms.cpp).
// Marks the references of a copied text (its copy is the caller's, since the
// marking reads other objects): a /Parent that names a form field, or an
// annotation of a page the output gets, is followed; any other /Parent not copied
// loses its entry (by `edits`); and a field's /Kids lose the widgets that live on
// pages left out.
void PdfMarkFormReferences(PdfCopySession& s, std::string_view text, const PdfObjectWalk& walk,
                           PdfReferenceMarks* marks, PdfTextEdits* edits);
// True when the marking may read other objects for this text.
bool PdfFormMarksNeeded(std::string_view text, const PdfObjectWalk& walk);
// Notes a copied object that is a form field of its own (no /Parent) in the
// output's form.
void PdfNoteCopiedField(PdfDocument* output, std::string_view text, int32_t number);
// Once the output has fields: the source form's /DR, /DA and /NeedAppearances.
void PdfTakeFormResources(PdfDocument* output, PdfCopySession& s);

// Optional content (copier_optional_content.cpp): once the session's pages are
// copied, the source's groups that they use and their states join the output's.
void PdfTakeOptionalContent(PdfDocument* output, PdfCopySession& s);
// A new session from a file whose groups the output has already takes them.
void PdfShareCopiedGroups(PdfDocument* output, PdfCopySession& s);

}  // namespace tess::engine
