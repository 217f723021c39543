#include "engine/info.h"

#include <algorithm>
#include <string_view>

#include "engine/date_text.h"
#include "engine/document.h"

namespace {

constexpr std::string_view kDelimiters = " %()<>[]{}/#";

std::string* StandardField(PdfInfoFields& info, std::string_view key) {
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
        PdfErrorHook(doc, kPdfErrWarning, " ");
        return;
    }
    const std::string_view k = key;
    if (k == "Producer" || k == "CreationDate" || k == "ModDate") return;
    std::string v = TextBytes(value);
    if (std::string* field = StandardField(doc->info, k)) {
        *field = std::move(v);
        return;
    }
    if (k == "Trapped" && v != "True" && v != "False" && v != "Unknown")
        PdfErrorHook(doc, kPdfErrState, "%s", value);
    if (k.find_first_of(kDelimiters) != std::string_view::npos) {
        PdfErrorHook(doc, kPdfErrArgument, "%s", key);
        return;
    }
    // One dictionary never holds a key twice: a key set again replaces its value.
    auto& custom = doc->info.custom;
    std::erase_if(custom, [&](const PdfInfoEntry& e) { return e.key == k; });
    custom.insert(custom.begin(), PdfInfoEntry{std::string(k), std::move(v)});
} catch (...) {
    PdfThrown(doc);
}

void PdfSetProducer(PdfDocument* doc, const char* value) try {
    if (!PdfIsValid(doc)) return;
    doc->info.producer = value != nullptr && *value != '\0' ? TextBytes(value) : std::string();
} catch (...) {
    PdfThrown(doc);
}

void PdfWriteInfoDates(PdfDocument* doc, const char* date, int which) {
    if (!PdfIsValid(doc)) return;
    const std::string text = date != nullptr ? std::string(date) : PdfCurrentDateText();
    PdfWriteString(doc, which == 0 ? "/CreationDate " : "/ModDate ");
    // A date read back from a file is escaped like any other string.
    PdfWriteObjectString(doc, text.data(), text.size());
    PdfWriteString(doc, " ");
}

void PdfWriteInfo(PdfDocument* doc) {
    if (!PdfIsValid(doc)) return;
    doc->infoObject = PdfBeginObject(doc, doc->infoObject);
    PdfWriteInfoDictionary(doc);
}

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
        PdfWriteInfoDates(doc, keep ? info.oldCreationDate.c_str() : nullptr, 0);
        PdfWriteInfoDates(doc, nullptr, 1);
    }
    PdfWriteString(doc, ">> endobj ");
}

void PdfClearInfo(PdfDocument* doc) {
    doc->info = PdfInfoFields{};
    doc->infoObject = 0;
}
