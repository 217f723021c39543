// The walk of one raw object text: its end, and its references with the keys
// whose values are back-pointers.
#include "engine/copier_scan.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/reader/scanner.h"
#include "engine/reader/token_tests.h"

using namespace tess::engine;

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsBlank(char c) {
    return PdfIsSpaceByte(static_cast<unsigned char>(c));
}

// A keyword stands alone: what comes before it ends a token.
bool KeywordStartsAt(std::string_view t, size_t pos, std::string_view word) {
    if (!PdfStartsWithNoCase(t, pos, word)) return false;
    return pos == 0 || IsBlank(t[pos - 1]) ||
           PdfIsPdfDelimiter(static_cast<unsigned char>(t[pos - 1]));
}

// Reads "number generation obj" at the start; kNeedMore when the bytes end inside it.
PdfWalkResult ReadHeader(std::string_view t, int32_t number, int32_t generation, size_t* after) {
    size_t pos = PdfSkipBlank(t, 0);
    int64_t head[2] = {-1, -1};
    for (int64_t& value : head) {
        size_t end = pos;
        while (end < t.size() && IsDigit(t[end])) ++end;
        if (end == t.size()) return PdfWalkResult::kNeedMore;
        if (end == pos || end - pos > 10 || !PdfParseWholeInteger(t.substr(pos, end - pos), &value))
            return PdfWalkResult::kBroken;
        pos = PdfSkipBlank(t, end);
        if (pos >= t.size()) return PdfWalkResult::kNeedMore;
    }
    if (t.size() - pos < 4) return PdfWalkResult::kNeedMore;
    if (head[0] != number || head[1] != generation || t.substr(pos, 3) != "obj")
        return PdfWalkResult::kBroken;
    *after = pos + 3;
    return PdfWalkResult::kComplete;
}

// Where the data of a stream whose keyword ends at `pos` starts: after CR LF or LF
// (a lone CR is taken too); npos when the bytes end first.
size_t StreamDataStart(std::string_view t, size_t pos) {
    if (pos >= t.size()) return std::string_view::npos;
    if (t[pos] == '\n') return pos + 1;
    if (t[pos] != '\r') return pos;
    if (pos + 1 >= t.size()) return std::string_view::npos;
    return t[pos + 1] == '\n' ? pos + 2 : pos + 1;
}

// The declared length of the stream whose dictionary ends before `keyword`, or -1.
int64_t DeclaredLength(std::string_view t, size_t keyword, const PdfStreamLengthLookup& lengthOf) {
    std::string_view value;
    if (!PdfDictValue(t.substr(0, keyword), "/Length", &value)) return -1;
    int64_t length = -1;
    int32_t number = 0, generation = 0;
    if (PdfParseReference(value, &number, &generation))
        length = lengthOf ? lengthOf(number, generation) : -1;
    else if (!PdfParseWholeInteger(value, &length))
        length = -1;
    return length;
}

enum class StreamEnd { kFound, kNeedMore, kBroken };

// The first "stream" keyword of an object text: where it stands, its data and the
// end of its "endstream".
struct StreamSeen {
    size_t keyword = std::string_view::npos;
    size_t dataStart = 0, dataEnd = 0;
    size_t end = 0;
};

// The end of stream data that runs up to "endstream" at `word`: the one line end
// before the keyword belongs to no data.
size_t WithoutLineEnd(std::string_view t, size_t data, size_t word) {
    size_t end = word;
    if (end > data && t[end - 1] == '\n') --end;
    if (end > data && t[end - 1] == '\r') --end;
    return end;
}

// The end of the digits that follow white space at `pos`; npos when there is no
// white space or no digit.
size_t BlankThenDigits(std::string_view t, size_t pos) {
    const size_t digits = PdfSkipBlank(t, pos);
    size_t end = digits;
    while (end < t.size() && IsDigit(t[end])) ++end;
    return digits > pos && end > digits ? end : std::string_view::npos;
}

// Whether [from, to) holds the end of one object and the start of the next
// ("endobj", then "N G obj"): stream data that reaches there has lost its end.
bool HoldsNextObject(std::string_view t, size_t from, size_t to) {
    for (size_t at = t.find("endobj", from); at < to; at = t.find("endobj", at + 1)) {
        size_t pos = BlankThenDigits(t, at + 6);
        if (pos != std::string_view::npos) pos = BlankThenDigits(t, pos);
        if (pos == std::string_view::npos) continue;
        const size_t word = PdfSkipBlank(t, pos);
        if (word > pos && t.compare(word, 3, "obj") == 0) return true;
    }
    return false;
}

// A misspelt "endstream" is taken for one up to this length.
constexpr size_t kMaxKeywordSlip = 32;

// Where a stream ends whose data the declared length ends at `after` while its
// "endstream" is missing or misspelt: at `after` when the object's "endobj" comes
// next (past white space), or after the one word that stands between the two;
// npos when anything else follows. The end of the file stands for "endobj".
// Readers take the data by its length then. False when the bytes end before that
// can be told.
bool EndWithoutKeyword(std::string_view t, bool toEnd, size_t after, size_t* end) {
    *end = std::string_view::npos;
    if (after > t.size()) return true;
    // 1: "endobj" or the end of the file past white space at `pos`; 0: something
    // else; -1: more bytes are needed.
    auto endobj = [&](size_t pos) {
        pos = PdfSkipBlank(t, pos);
        if (t.size() - pos < 6 && !toEnd) return -1;
        return pos == t.size() || PdfStartsWithNoCase(t, pos, "endobj") ? 1 : 0;
    };
    int found = endobj(after);
    if (found == 1) *end = after;
    if (found != 0) return found == 1;
    const size_t word = PdfSkipBlank(t, after);
    size_t wordEnd = word;
    while (wordEnd < t.size() && wordEnd - word <= kMaxKeywordSlip &&
           std::isalpha(static_cast<unsigned char>(t[wordEnd])))
        ++wordEnd;
    if (wordEnd == word || wordEnd - word > kMaxKeywordSlip) return true;
    if (wordEnd < t.size() && !IsBlank(t[wordEnd])) return true;
    found = endobj(wordEnd);
    if (found == 1) *end = wordEnd;
    return found >= 0;
}

// Moves `*pos` from the "stream" keyword to just past "endstream", and gives the
// extent of the data. The declared length is used when "endstream" stands right
// after that many bytes, so that data holding the word itself (an embedded PDF) is
// copied whole, or when the object ends there with the keyword missing or misspelt;
// else the first "endstream" after the data start ends it, unless the data would
// run into the next object on its way: then the stream has no end that can be told.
StreamEnd SkipStream(std::string_view t, bool toEnd, size_t* pos,
                     const PdfStreamLengthLookup& lengthOf, size_t* needed, StreamSeen* seen) {
    size_t data = StreamDataStart(t, *pos + 6);
    if (data == std::string_view::npos) return StreamEnd::kNeedMore;
    int64_t length = DeclaredLength(t, *pos, lengthOf);
    if (length >= 0 && static_cast<uint64_t>(length) <= (uint64_t{1} << 40)) {
        size_t after = data + static_cast<size_t>(length);
        if (after + 32 > t.size() && !toEnd) {
            *needed = after + 64;
            return StreamEnd::kNeedMore;
        }
        size_t word = after <= t.size() ? PdfSkipBlank(t, after) : t.size();
        if (PdfStartsWithNoCase(t, word, "endstream")) {
            *seen = StreamSeen{*pos, data, after, word + 9};
            *pos = word + 9;
            return StreamEnd::kFound;
        }
        size_t end = std::string_view::npos;
        if (!EndWithoutKeyword(t, toEnd, after, &end)) {
            *needed = after + 2 * kMaxKeywordSlip + 64;
            return StreamEnd::kNeedMore;
        }
        if (end != std::string_view::npos && !HoldsNextObject(t, data, after)) {
            *seen = StreamSeen{*pos, data, after, end};
            *pos = end;
            return StreamEnd::kFound;
        }
    }
    size_t word = t.find("endstream", data);
    if (HoldsNextObject(t, data, word == std::string_view::npos ? t.size() : word))
        return StreamEnd::kBroken;
    if (word == std::string_view::npos) return StreamEnd::kNeedMore;
    *seen = StreamSeen{*pos, data, WithoutLineEnd(t, data, word), word + 9};
    *pos = word + 9;
    return StreamEnd::kFound;
}

// Completes the walk of an object whose text has "endobj" at `limit` (or none before
// `limit` when `endobj` is false): its value, the stream after it, and its end. An
// object whose value is followed by something else than its stream and "endobj"
// ends with its value (or stream), and references after that are none of its own.
PdfWalkResult Measure(std::string_view t, size_t limit, bool endobj, const StreamSeen& stream,
                      PdfObjectWalk* walk) {
    const std::string_view bounded = t.substr(0, std::min(stream.keyword, limit));
    const size_t start = PdfSkipBlank(bounded, walk->bodyStart);
    const size_t valueEnd = start < bounded.size() ? PdfEntryValueEnd(bounded, start) : kPdfNoPos;
    if (valueEnd == kPdfNoPos) {
        // No value that can be read: the object is written as null.
        if (!endobj) return PdfWalkResult::kBroken;
        walk->end = limit + 6;
        return PdfWalkResult::kComplete;
    }
    walk->valueStart = start;
    walk->valueEnd = valueEnd;
    size_t end = valueEnd;
    size_t after = PdfSkipBlank(t, valueEnd);
    if (stream.keyword != std::string_view::npos && after == stream.keyword) {
        walk->stream = true;
        walk->dataStart = stream.dataStart;
        walk->dataEnd = stream.dataEnd;
        end = stream.end;
        after = PdfSkipBlank(t, end);
    }
    if (endobj && after == limit) {
        walk->end = limit + 6;
        return PdfWalkResult::kComplete;
    }
    walk->end = end;
    auto& refs = walk->references;
    refs.erase(std::find_if(refs.begin(), refs.end(),
                            [end](const PdfCopiedReference& ref) { return ref.end > end; }),
               refs.end());
    return PdfWalkResult::kComplete;
}

}  // namespace

namespace tess::engine {

PdfWalkResult PdfWalkObjectText(std::string_view t, bool toEnd, bool pageObject, int32_t number,
                                int32_t generation, const PdfStreamLengthLookup& lengthOf,
                                PdfObjectWalk* walk, size_t* needed) {
    *needed = 0;
    // The list keeps its room from one walk to the next.
    std::vector<PdfCopiedReference> references = std::move(walk->references);
    references.clear();
    *walk = PdfObjectWalk{};
    walk->references = std::move(references);
    size_t pos = 0;
    PdfWalkResult head = ReadHeader(t, number, generation, &pos);
    if (head != PdfWalkResult::kComplete) return head;
    walk->bodyStart = pos;
    ConvReferenceScan scan;
    int parentKey = 0;  // stands for the value of the last key read
    bool parent = false;
    int depth = 0;  // of dictionaries
    StreamSeen stream;
    while (pos < t.size()) {
        char c = t[pos];
        if (c == '<' && pos + 1 < t.size() && t[pos + 1] == '<') {
            ++depth;
            pos += 2;
            scan = ConvReferenceScan{};
            continue;
        }
        if (c == '(' || c == '<') {
            // A string: the reader's lexer finds its end.
            size_t end = PdfValueEnd(t, pos);
            if (end == kPdfNoPos) return PdfWalkResult::kNeedMore;
            pos = end;
            scan = ConvReferenceScan{};
            continue;
        }
        if (c == '>' && pos + 1 < t.size() && t[pos + 1] == '>') {
            --depth;
            pos += 2;
            scan = ConvReferenceScan{};
            continue;
        }
        if (c == '%') {
            size_t eol = t.find_first_of("\r\n", pos);
            if (eol == std::string_view::npos) return PdfWalkResult::kNeedMore;
            pos = eol;
            scan = ConvReferenceScan{};
            continue;
        }
        if (c == '/') {
            parentKey = 0;
            ConvScanParentKey(t, pos, &parentKey, 1);
            // /B holds article beads only as a key of a page: elsewhere it is a name
            // like any other (an XObject or a font may well be called B).
            parent = parentKey && PdfStartsWithNoCase(t, pos, "/Parent");
            if (parentKey && !parent && (!pageObject || depth != 1)) parentKey = 0;
            // The whole name is passed over: one that begins like a keyword
            // ("/Stream1", "/Endobj") is still a name.
            size_t end = pos + 1;
            while (end < t.size() && !IsBlank(t[end]) &&
                   !PdfIsPdfDelimiter(static_cast<unsigned char>(t[end])))
                ++end;
            // Only the key /Parent itself names a form field's parent.
            parent = parent && end - pos == 7;
            pos = end;
            scan = ConvReferenceScan{};
            continue;
        }
        if ((c == 'e' || c == 'E') && KeywordStartsAt(t, pos, "endobj") &&
            ConvScanIsEndobj(t, pos)) {
            return Measure(t, pos, true, stream, walk);
        }
        if ((c == 's' || c == 'S') && KeywordStartsAt(t, pos, "stream")) {
            StreamSeen seen;
            const StreamEnd found = SkipStream(t, toEnd, &pos, lengthOf, needed, &seen);
            if (found == StreamEnd::kNeedMore) return PdfWalkResult::kNeedMore;
            if (found == StreamEnd::kBroken) return PdfWalkResult::kBroken;
            if (stream.keyword == std::string_view::npos) stream = seen;
            // Data taken by its length may run right into "endobj".
            if (PdfStartsWithNoCase(t, pos, "endobj")) return Measure(t, pos, true, stream, walk);
            scan = ConvReferenceScan{};
            continue;
        }
        if (ConvScanReference(t, pos, &scan)) {
            PdfCopiedReference ref;
            ref.at = scan.numberAt;
            ref.end = pos + 1;
            ref.number = static_cast<int32_t>(scan.number);
            ref.generation = static_cast<int32_t>(scan.generation);
            ref.parentKey = parentKey != 0;
            ref.parent = parentKey != 0 && parent;
            walk->references.push_back(ref);
            scan = ConvReferenceScan{};
        } else if (!IsDigit(c) && !IsBlank(c)) {
            // Only numbers and white space stand between a reference's parts.
            scan = ConvReferenceScan{};
        }
        ++pos;
    }
    // No "endobj" before the end of the file: the object ends with its value.
    return toEnd ? Measure(t, t.size(), false, stream, walk) : PdfWalkResult::kNeedMore;
}

}  // namespace tess::engine
