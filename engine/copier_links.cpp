// Links of copied pages: a link whose destination is a page the output does not
// get would lead nowhere, however it names that page: in its own text, in an
// action held in an object of its own, in a destination array held apart, or by
// a name the source's catalog resolves.
#include <string>

#include "engine/copier_session.h"
#include "engine/copier_source.h"
#include "engine/document.h"
#include "engine/reader/pdf_string.h"
#include "engine/reader/scanner.h"
#include "engine/reader/window.h"

using namespace tess::engine;

namespace {

// Destinations lead through at most this many objects.
constexpr int kMaxSteps = 64;
// Name trees are searched this deep and through this many nodes at most.
constexpr int kMaxTreeDepth = 32;
constexpr int kMaxTreeNodes = 100000;

// The value of `key` in the dictionary `text`, resolved; false when absent or
// unreadable.
bool Entry(PdfCopySession& s, std::string_view text, std::string_view key, std::string* out) {
    std::string_view value;
    return PdfDictValue(text, key, &value) && PdfCopyResolve(s, value, out);
}

// The bytes of a string held in place or in an object of its own.
bool StringValue(PdfCopySession& s, std::string_view value, std::string* bytes) {
    std::string text;
    return PdfCopyResolve(s, value, &text) && PdfDecodeString(text, bytes);
}

// Whether `key` lies within a name-tree node's /Limits (true when it has none).
bool WithinLimits(PdfCopySession& s, std::string_view node, const std::string& key) {
    std::string limits, low, high;
    std::vector<std::string_view> ends;
    if (!Entry(s, node, "/Limits", &limits)) return true;
    if (!PdfArrayElements(limits, &ends) || ends.size() != 2 || !StringValue(s, ends[0], &low) ||
        !StringValue(s, ends[1], &high))
        return true;
    return key >= low && key <= high;
}

// The value the name tree at `node` holds for `key`. Every array, key and value of
// the tree may be held in an object of its own.
bool FindInNameTree(PdfCopySession& s, const std::string& node, const std::string& key, int depth,
                    int* nodes, std::string* out) {
    if (depth > kMaxTreeDepth || ++*nodes > kMaxTreeNodes || !WithinLimits(s, node, key))
        return false;
    std::string list;
    std::vector<std::string_view> items;
    if (Entry(s, node, "/Names", &list) && PdfArrayElements(list, &items)) {
        for (size_t i = 0; i + 1 < items.size(); i += 2) {
            std::string name;
            if (StringValue(s, items[i], &name) && name == key)
                return PdfCopyResolve(s, items[i + 1], out);
        }
        return false;
    }
    std::string kids;
    if (!Entry(s, node, "/Kids", &kids) || !PdfArrayElements(kids, &items)) return false;
    for (std::string_view kid : items) {
        std::string text;
        if (PdfCopyResolve(s, kid, &text) && FindInNameTree(s, text, key, depth + 1, nodes, out))
            return true;
    }
    return false;
}

// The destination a name or string stands for in the source's catalog.
bool NamedDestination(PdfCopySession& s, std::string_view name, std::string* out) {
    const std::string& root = s.source->existing.rootText;
    if (!name.empty() && name[0] == '/') {
        std::string dests;
        std::string_view value;
        return Entry(s, root, "/Dests", &dests) && PdfDictValue(dests, name, &value) &&
               PdfCopyResolve(s, value, out);
    }
    std::string key, names, tree;
    int nodes = 0;
    return PdfDecodeString(name, &key) && Entry(s, root, "/Names", &names) &&
           Entry(s, names, "/Dests", &tree) && FindInNameTree(s, tree, key, 0, &nodes, out);
}

// True when the destination `value` (an array, a dictionary with /D, a name or a
// string, or a reference to one) shows a page left out.
bool DestinationLeftOut(PdfCopySession& s, std::string_view value, int* steps) {
    std::string dest;
    if (++*steps > kMaxSteps || !PdfCopyResolve(s, value, &dest) || dest.empty()) return false;
    if (dest[0] == '[') {
        std::vector<std::string_view> elements;
        int32_t number = 0, generation = 0;
        return PdfArrayElements(dest, &elements) && !elements.empty() &&
               PdfParseReference(elements[0], &number, &generation) &&
               PdfPageLeftOut(s, number, generation);
    }
    if (dest.compare(0, 2, "<<") == 0) {
        std::string_view d;
        return PdfDictValue(dest, "/D", &d) && DestinationLeftOut(s, std::string(d), steps);
    }
    std::string named;
    return NamedDestination(s, dest, &named) && DestinationLeftOut(s, named, steps);
}

// The destination array a named destination stands for; false when the source
// does not resolve it.
bool ResolvedArray(PdfCopySession& s, std::string_view name, std::string* out) {
    int steps = 0;
    std::string value;
    if (!NamedDestination(s, name, &value)) return false;
    while (++steps <= kMaxSteps && value.compare(0, 2, "<<") == 0) {
        std::string_view d;
        std::string next;
        if (!PdfDictValue(value, "/D", &d) || !PdfCopyResolve(s, d, &next)) return false;
        value = std::move(next);
    }
    if (value.empty() || value[0] != '[') return false;
    *out = std::move(value);
    return true;
}

bool IsName(std::string_view value) {
    std::string ignored;
    return !value.empty() && (value[0] == '/' || PdfDecodeString(value, &ignored));
}

// Puts the array in place of the named destination `key` ("/Dest" or "/D") of the
// dictionary at `dict`; true when it did.
bool InlineAt(PdfCopySession& s, std::string* text, size_t dict, std::string_view key) {
    PdfDictEntry entry;
    if (!PdfFindDictEntry(*text, dict, key, &entry)) return false;
    const std::string_view value =
        std::string_view(*text).substr(entry.value, entry.valueEnd - entry.value);
    // The name itself may be held in an object of its own.
    std::string name, array;
    if (!PdfCopyResolve(s, value, &name) || !IsName(name) || !ResolvedArray(s, name, &array))
        return false;
    text->replace(entry.value, entry.valueEnd - entry.value, array);
    return true;
}

}  // namespace

namespace tess::engine {

bool PdfInlineNamedDestination(PdfCopySession& s, std::string* text) {
    const size_t dict = PdfObjectDictStart(*text);
    if (dict == kPdfNoPos) return false;
    PdfDictEntry entry;
    const bool link =
        PdfFindDictEntry(*text, dict, "/Subtype", &entry) &&
        std::string_view(*text).substr(entry.value, entry.valueEnd - entry.value) == "/Link";
    if (link && InlineAt(s, text, dict, "/Dest")) return true;
    // A go-to action: the object itself, or one written into the link.
    size_t action = dict;
    if (link && PdfFindDictEntry(*text, dict, "/A", &entry) &&
        text->compare(entry.value, 2, "<<") == 0)
        action = entry.value;
    return PdfFindDictEntry(*text, action, "/S", &entry) &&
           std::string_view(*text).substr(entry.value, entry.valueEnd - entry.value) == "/GoTo" &&
           InlineAt(s, text, action, "/D");
}

bool PdfLinkLeadsToPageLeftOut(PdfCopySession& s, const PdfCopiedReference& annotation) {
    std::string_view loaded;
    PdfObjectWalk walk;
    if (!s.bytes->Load(annotation.number, annotation.generation, &loaded, &walk)) return false;
    for (const PdfCopiedReference& ref : walk.references)
        if (PdfPageLeftOut(s, ref.number, ref.generation)) return true;
    // What follows reads other objects: the annotation's text is kept apart.
    const std::string text(PdfObjectBody(loaded));
    int steps = 0;
    std::string_view dest;
    if (PdfDictValue(text, "/Dest", &dest)) return DestinationLeftOut(s, std::string(dest), &steps);
    std::string action;
    std::string_view kind, target;
    return Entry(s, text, "/A", &action) && PdfDictValue(action, "/S", &kind) && kind == "/GoTo" &&
           PdfDictValue(action, "/D", &target) &&
           DestinationLeftOut(s, std::string(target), &steps);
}

}  // namespace tess::engine
