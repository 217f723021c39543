// Copied objects written as this engine writes its own, whatever the source had:
// the source's value with its references rewritten, each dictionary with one value
// per key, a stream's data between the writer's "stream" and "endstream" with the
// /Length of the bytes written, and "endobj" after every object. A damaged source
// may have a /Length that is missing, wrong or no number, "stream" followed by a
// lone carriage return, a key given twice, a token that is no value (written as
// null), or no "endobj" at all.
#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "engine/copier_session.h"
#include "engine/copier_source.h"
#include "engine/document.h"
#include "engine/reader/scanner.h"
#include "engine/reader/window.h"

using namespace tess::engine;

namespace {

// Writes past this many buffered bytes are handed on before a copied object goes in.
constexpr size_t kFlushBefore = 1u << 20;
// Dictionaries with more keys than this are searched for repeated keys in key order.
constexpr size_t kFewKeys = 16;

// The output's text for one reference: its new number, or null for an object the
// output does not get (missing, free, a page not copied, a back-pointer to an
// object not copied).
std::string Replacement(PdfDocument* output, PdfCopySession& s, const PdfCopiedReference& ref,
                        bool follow) {
    const uint64_t key = PdfCopyKey(ref.number, ref.generation);
    auto mapped = s.map.find(key);
    if (mapped != s.map.end())
        return std::to_string(PdfWrittenNumber(output, mapped->second)) + " 0 R";
    if ((ref.parentKey && !follow) || s.bytes->IsPage(ref.number)) return "null";
    const auto& objects = s.source->existing.objects;
    auto it = objects.find(ref.number);
    if (it == objects.end() || it->second.free || it->second.generation != ref.generation ||
        it->second.offset < 0)
        return "null";
    int32_t number = PdfAllocObjectNumber(output);
    if (number <= 0) return "null";
    s.map.emplace(key, number);
    s.work.emplace_back(ref.number, ref.generation);
    return std::to_string(PdfWrittenNumber(output, number)) + " 0 R";
}

std::string_view KeyText(std::string_view t, const PdfDictEntry& entry) {
    return t.substr(entry.key, entry.keyEnd - entry.key);
}

// Keys compare as readers compare them: by their characters, #xx escapes decoded.
bool SameKey(std::string_view a, std::string_view b) {
    if (a == b) return true;
    if (a.find('#') == std::string_view::npos && b.find('#') == std::string_view::npos)
        return false;
    return PdfNameChars(a) == PdfNameChars(b);
}

// Marks each entry whose key comes again later in the dictionary.
std::vector<bool> RepeatedKeys(std::string_view t, const std::vector<PdfDictEntry>& entries) {
    std::vector<bool> repeated(entries.size(), false);
    if (entries.size() <= kFewKeys) {
        for (size_t i = 0; i < entries.size(); ++i)
            for (size_t j = i + 1; j < entries.size() && !repeated[i]; ++j)
                repeated[i] = SameKey(KeyText(t, entries[i]), KeyText(t, entries[j]));
        return repeated;
    }
    std::vector<std::pair<std::string, size_t>> keys;
    keys.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        keys.emplace_back(PdfNameChars(KeyText(t, entries[i])), i);
    std::sort(keys.begin(), keys.end());
    for (size_t k = 0; k + 1 < keys.size(); ++k)
        if (keys[k].first == keys[k + 1].first) repeated[keys[k].second] = true;
    return repeated;
}

// Whether a token that is neither an array nor a dictionary reads as a value. A
// keyword other than true, false and null, or a hexadecimal string holding other
// characters than hexadecimal digits and white space (a dictionary whose opening
// bracket was damaged reads as one), does not: readers guess at it and warn.
bool ReadableToken(std::string_view token) {
    if (token.empty()) return false;
    const unsigned char first = static_cast<unsigned char>(token[0]);
    if (first == '(' || first == '/') return true;
    if (first == '<') {
        for (size_t i = 1; i + 1 < token.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(token[i]);
            if (!std::isxdigit(c) && !PdfIsSpaceByte(c)) return false;
        }
        return true;
    }
    // Numbers and references, as the walk took them.
    if (std::isdigit(first) || first == '+' || first == '-' || first == '.') return true;
    return token == "true" || token == "false" || token == "null";
}

// Adds the edits that drop every entry whose key comes again later in its
// dictionary (the last one holds, as readers take it), and that write each token
// that reads as no value as null, in the value at `pos` and in every value within
// it. The end of the value, or kPdfNoPos when it cannot be read.
size_t MendValue(std::string_view t, size_t pos, int depth, PdfTextEdits* edits) {
    if (depth > kPdfMaxNesting || pos >= t.size()) return kPdfNoPos;
    if (t[pos] == '[') {
        for (size_t p = pos + 1;;) {
            p = PdfSkipBlank(t, p);
            if (p >= t.size()) return kPdfNoPos;
            if (t[p] == ']') return p + 1;
            p = MendValue(t, p, depth + 1, edits);
            if (p == kPdfNoPos) return kPdfNoPos;
        }
    }
    if (t.compare(pos, 2, "<<") != 0) {
        const size_t end = PdfEntryValueEnd(t, pos);
        if (end != kPdfNoPos && !ReadableToken(t.substr(pos, end - pos)))
            edits->push_back({pos, end, "null"});
        return end;
    }
    std::vector<PdfDictEntry> entries;
    size_t end = kPdfNoPos;
    if (!PdfDictEntries(t, pos, &entries, &end)) return kPdfNoPos;
    const std::vector<bool> repeated = RepeatedKeys(t, entries);
    for (size_t i = 0; i < entries.size(); ++i) {
        const PdfDictEntry& entry = entries[i];
        if (repeated[i])
            edits->push_back({entry.key, entry.valueEnd, ""});
        else if (MendValue(t, entry.value, depth + 1, edits) != entry.valueEnd)
            return kPdfNoPos;
    }
    return end;
}

}  // namespace

namespace tess::engine {

std::string PdfRewriteRange(PdfDocument* output, PdfCopySession& s, std::string_view text,
                            const PdfObjectWalk& walk, size_t from, size_t to,
                            const PdfReferenceMarks& marks, PdfTextEdits edits) {
    std::sort(edits.begin(), edits.end(), [](const PdfTextEdit& a, const PdfTextEdit& b) {
        return a.from != b.from ? a.from < b.from : a.to < b.to;
    });
    const std::vector<PdfCopiedReference>& refs = walk.references;
    std::string out;
    out.reserve(to - from + 16);
    size_t pos = from;
    for (size_t i = 0, e = 0;;) {
        // References and edits already passed over (by an edit that held them) go.
        while (i < refs.size() && refs[i].at < pos) ++i;
        while (e < edits.size() && edits[e].from < pos) ++e;
        const bool ref = i < refs.size() && refs[i].end <= to;
        const bool edit = e < edits.size() && edits[e].to <= to;
        if (!ref && !edit) break;
        if (edit && (!ref || edits[e].from <= refs[i].at)) {
            out.append(text.substr(pos, edits[e].from - pos));
            out += edits[e].text;
            pos = edits[e].to;
            ++e;
            continue;
        }
        const PdfReferenceMark mark = i < marks.size() ? marks[i] : PdfReferenceMark::kRewrite;
        out.append(text.substr(pos, refs[i].at - pos));
        if (mark != PdfReferenceMark::kDrop)
            out += Replacement(output, s, refs[i], mark == PdfReferenceMark::kFollow);
        pos = refs[i].end;
        ++i;
    }
    out.append(text.substr(pos, to - pos));
    return out;
}

bool PdfCopiedObjectEdits(std::string_view text, const PdfObjectWalk& walk, PdfTextEdits* edits) {
    if (walk.valueEnd <= walk.valueStart) return false;
    const std::string_view value = text.substr(0, walk.valueEnd);
    if (MendValue(value, walk.valueStart, 0, edits) != walk.valueEnd) return false;
    if (!walk.stream) return true;
    // The stream's last /Length (the one that holds) tells the bytes written; a
    // dictionary without one gets one.
    std::vector<PdfDictEntry> entries;
    if (!PdfDictEntries(value, walk.valueStart, &entries)) return false;
    const std::string length = std::to_string(walk.dataEnd - walk.dataStart);
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (SameKey(KeyText(value, *entry), "/Length")) {
            // The count takes the value's place whole: an edit within it (a token
            // of no value written as null) would otherwise stand in its way.
            PdfReplaceWhole(edits, entry->value, entry->valueEnd, length);
            return true;
        }
    }
    edits->push_back({walk.valueStart + 2, walk.valueStart + 2, "/Length " + length + " "});
    return true;
}

void PdfReplaceWhole(PdfTextEdits* edits, size_t from, size_t to, std::string text) {
    edits->erase(std::remove_if(edits->begin(), edits->end(),
                                [&](const PdfTextEdit& e) { return e.from >= from && e.to <= to; }),
                 edits->end());
    edits->push_back({from, to, std::move(text)});
}

void PdfWriteCopiedObject(PdfDocument* output, PdfCopySession& s, int32_t number,
                          std::string_view text, const PdfObjectWalk& walk, bool readable,
                          const PdfReferenceMarks& marks, PdfTextEdits edits) {
    if (output->output.used > kFlushBefore) PdfFlushOutput(output);
    if (!readable) {
        // The references already written to it read as null.
        PdfBeginObject(output, number);
        PdfWriteString(output, "null endobj ");
        return;
    }
    PdfWriteObjectValue(output, number,
                        PdfRewriteRange(output, s, text, walk, walk.valueStart, walk.valueEnd,
                                        marks, std::move(edits)),
                        text, walk);
}

void PdfWriteObjectValue(PdfDocument* output, int32_t number, const std::string& value,
                         std::string_view text, const PdfObjectWalk& walk) {
    PdfBeginObject(output, number);
    if (!walk.stream) {
        PdfWriteString(output, value + " endobj ");
        return;
    }
    // CR LF after the keyword, as every stream of this engine.
    PdfWriteString(output, value + " stream\r\n");
    PdfWriteBytes(output, text.data() + walk.dataStart, walk.dataEnd - walk.dataStart);
    PdfWriteString(output, "\rendstream endobj ");
}

bool PdfRewriteValue(PdfDocument* output, PdfCopySession& s, std::string_view text,
                     const PdfObjectWalk& walk, size_t from, size_t to, std::string* out) {
    PdfTextEdits edits;
    if (MendValue(text.substr(0, to), from, 0, &edits) != to) return false;
    *out = PdfRewriteRange(output, s, text, walk, from, to, {}, std::move(edits));
    return true;
}

}  // namespace tess::engine
