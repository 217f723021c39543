#include "engine/info.h"

#include <algorithm>
#include <string_view>

#include "engine/date_text.h"
#include "engine/document.h"

using namespace tess::engine;

namespace {

constexpr std::string_view kDelimiters = " %()<>[]{}/#";

// The field of a standard key, const or not with the fields; null for another key.
template <class Fields>
auto StandardField(Fields& info, std::string_view key) -> decltype(&info.title) {
    if (key == "Keywords") return &info.keywords;
    if (key == "Subject") return &info.subject;
    if (key == "Title") return &info.title;
    if (key == "Creator") return &info.creator;
    if (key == "Author") return &info.author;
    return nullptr;
}

bool IsUtf16(std::string_view text) {
    return text.size() >= 2 && text[0] == '\xFE' && text[1] == '\xFF';
}

// The bytes of a text string handed in as a NUL-ended text.
std::string TextBytes(const char* text) {
    const size_t terminator = IsUtf16(text) ? 2 : 1;
    return std::string(text, PdfTextSize(text) - terminator);
}

// The identifier takes each value with its terminator.
void FeedDigest(PdfDocument* doc, const std::string& value) {
    Md5Update(&doc->idDigest, value.data(), value.size());
    const unsigned char zeros[2] = {0, 0};
    Md5Update(&doc->idDigest, zeros, IsUtf16(value) ? 2 : 1);
}

void WriteValue(PdfDocument* doc, const std::string& value) {
    PdfWriteObjectString(doc, value.data(), value.size());
    if (!doc->security.encrypt) FeedDigest(doc, value);
}

}  // namespace

void PdfSetInfo(PdfDocument* doc, const char* key, const char* value) try {
    if (!PdfIsValid(doc)) return;
    PdfCheckScope(doc, kPdfScopeDocument | kPdfScopePage | kPdfScopePath);
    if (key == nullptr || *key == '\0' || value == nullptr || *value == '\0') {
        PdfErrorHook(doc, kPdfErrWarning, "document information key or value empty: nothing set");
        return;
    }
    const std::string_view k = key;
    if (k == "Producer" || k == "CreationDate" || k == "ModDate") return;
    std::string v = TextBytes(value);
    if (std::string* field = StandardField(doc->info, k)) {
        *field = std::move(v);
        std::erase_if(doc->info.custom, [&](const PdfInfoEntry& e) { return e.key == k; });
        return;
    }
    if (k == "Trapped" && v != "True" && v != "False" && v != "Unknown")
        PdfErrorHook(doc, kPdfErrState, "Trapped value %s refused: True, False or Unknown", value);
    if (k.find_first_of(kDelimiters) != std::string_view::npos) {
        PdfErrorHook(doc, kPdfErrArgument, "information key %s holds a PDF delimiter", key);
        return;
    }
    // One dictionary never holds a key twice: a key set again replaces its value.
    auto& custom = doc->info.custom;
    std::erase_if(custom, [&](const PdfInfoEntry& e) { return e.key == k; });
    custom.insert(custom.begin(), PdfInfoEntry{std::string(k), std::move(v)});
} catch (...) {
    PdfThrown(doc);
}

std::string PdfGetInfo(PdfDocument* doc, const char* key) try {
    if (!PdfIsValid(doc) || key == nullptr) return {};
    const std::string_view k = key;
    if (const std::string* field = StandardField(doc->info, k)) return *field;
    for (const PdfInfoEntry& entry : doc->info.custom)
        if (entry.key == k) return entry.value;
    return {};
} catch (...) {
    PdfThrown(doc);
    return {};
}

void PdfSetProducer(PdfDocument* doc, const char* value) try {
    if (!PdfIsValid(doc)) return;
    doc->info.producer = value != nullptr && *value != '\0' ? TextBytes(value) : std::string();
} catch (...) {
    PdfThrown(doc);
}

namespace {

// One date entry; a date read back from a file is written as its bytes (a UTF-16
// one holds NULs), escaped like any other string.
void WriteDate(PdfDocument* doc, const std::string* date, int which) {
    const std::string text = date != nullptr ? *date : PdfCurrentDateText();
    PdfWriteString(doc, which == 0 ? "/CreationDate " : "/ModDate ");
    PdfWriteObjectString(doc, text.data(), text.size());
    PdfWriteString(doc, " ");
}

// Keys the dictionary writes from their own fields, never from a custom entry.
bool WrittenApart(const PdfInfoFields& info, std::string_view key) {
    if (key == "Producer" || key == "CreationDate" || key == "ModDate") return true;
    const std::string* field = StandardField(info, key);
    return field != nullptr && !field->empty();
}

}  // namespace

void PdfWriteInfoDates(PdfDocument* doc, const char* date, int which) {
    if (!PdfIsValid(doc)) return;
    const std::string text = date != nullptr ? std::string(date) : std::string();
    WriteDate(doc, date != nullptr ? &text : nullptr, which);
}

void PdfWriteInfo(PdfDocument* doc) {
    if (!PdfIsValid(doc)) return;
    doc->infoObject = PdfBeginObject(doc, doc->infoObject);
    PdfWriteInfoDictionary(doc);
}

namespace tess::engine {

void PdfWriteInfoDictionary(PdfDocument* doc) {
    const PdfInfoFields& info = doc->info;
    PdfWriteString(doc, " <<");
    const std::pair<const char*, const std::string*> standard[] = {
        {"/Keywords ", &info.keywords}, {"/Subject ", &info.subject}, {"/Title ", &info.title},
        {"/Creator ", &info.creator},   {"/Author ", &info.author},
    };
    for (const auto& [name, value] : standard) {
        if (value->empty()) continue;
        PdfWriteString(doc, name);
        WriteValue(doc, *value);
        PdfWriteString(doc, " ");
    }
    for (const PdfInfoEntry& e : info.custom) {
        // A dictionary holds each key once: the value set or written apart wins.
        if (WrittenApart(info, e.key)) continue;
        PdfWriteString(doc, "/");
        PdfWriteNameChars(doc, e.key.data(), e.key.size());
        PdfWriteString(doc, " ");
        if (e.raw) {
            PdfWriteString(doc, e.value);
        } else if (e.key == "Trapped") {
            PdfWriteString(doc, "/");
            PdfWriteNameChars(doc, e.value.data(), e.value.size());
            FeedDigest(doc, e.value);
        } else {
            WriteValue(doc, e.value);
        }
        PdfWriteString(doc, "\r");
    }
    PdfWriteString(doc, "/Producer ");
    WriteValue(doc, info.producer.empty() ? std::string(23, ' ') : info.producer);
    PdfWriteString(doc, " ");
    // A file opened only for reading gets no dates; an appended or updated one
    // keeps its creation date.
    if (doc->openMode != PdfOpenMode::kRead) {
        const bool keep = !info.oldCreationDate.empty();
        WriteDate(doc, keep ? &info.oldCreationDate : nullptr, 0);
        WriteDate(doc, nullptr, 1);
    }
    PdfWriteString(doc, ">> endobj ");
}

}  // namespace tess::engine

void PdfClearInfo(PdfDocument* doc) {
    doc->info = PdfInfoFields{};
    doc->infoObject = 0;
}
