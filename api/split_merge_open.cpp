// Opening split sources and merge targets, and their settings (codes 170 to 176).

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "api/conv.h"
#include "api/entry_guard.h"
#include "api/split_merge.h"
#include "api/utf8.h"
#include "engine/pdf.h"

namespace tess::api {

int ConvOpenCopySource(const std::string& path, PdfDocument** source) {
    *source = nullptr;
    // The copier has no decryption: an encrypted file's strings and streams would
    // go into a plain file as ciphertext.
    if (PdfIsEncryptedFile(path.c_str())) {
        ConvRecordFailure("encrypted: the pages of an encrypted file are not copied");
        return -2;
    }
    std::optional<int> answer;
    *source = ConvAttachedDocument(
        [&](PdfDocument* fresh) { return PdfAttachRead(fresh, path.c_str(), nullptr); },
        "cannot open it", &answer);
    if (*source) return 1;
    return answer && *answer < 0 ? *answer : -1;
}

bool ConvCancelled(const ConvCopySettings& settings) {
    if (!settings.cancel) return false;
    // The flag is the caller's, and another thread may set it between pages.
    const int value = *static_cast<const volatile int*>(settings.cancel);
    return value == 1 || value == 2;
}

int ConvSetCopyParam(ConvDocument& doc, int code, intptr_t a, intptr_t b, const char* s,
                     const char* t) {
    const bool split = doc.documentType == ConvDocumentType::kDocSplitSource;
    const bool merge = doc.documentType == ConvDocumentType::kDocMergeTarget;
    constexpr const char* kSplitOrMergeOnly = "only a setting of a split source or a merge target";
    ConvCopySettings& copy = doc.copy;
    switch (code) {
        case CONV_SPLIT_MODE:
            if (!split) return ConvRefused("only a setting of a split source");
            if (a < 1 || a > 3 || b < 1 || b > 2)
                return ConvRefused("split mode refused: a = 1 to 3, b = 1 or 2");
            copy.splitMode = static_cast<int>(a);
            copy.splitKind = static_cast<int>(b);
            copy.pageList = s ? s : "";
            copy.prefix = t ? t : "";
            return 1;
        case CONV_PROGRESS_CALLBACK:
            if (!split && !merge) return ConvRefused(kSplitOrMergeOnly);
            if (a == 0) return ConvRefused("no progress callback");
            copy.progress = reinterpret_cast<ConvProgressProc>(a);
            copy.progressData = b;
            copy.progressNumber = s ? std::atoi(s) : 0;
            return 1;
        case CONV_LOG_FILE:
            if (!split && !merge) return ConvRefused(kSplitOrMergeOnly);
            if (!s || !*s) return ConvRefused("no log file named");
            copy.logPath = s;
            return 1;
        case CONV_CANCEL_FLAG:
            if (!split && !merge) return ConvRefused(kSplitOrMergeOnly);
            copy.cancel = reinterpret_cast<const int*>(a);
            return 1;
        case CONV_MERGE_INPUT:
            if (!merge) return ConvRefused("only a setting of a merge target");
            if (s && *s) {
                copy.inputs.push_back(ConvMergeInput{s, t ? t : ""});
                return static_cast<int>(copy.inputs.size());
            }
            if (a < 1 || static_cast<size_t>(a) > copy.inputs.size())
                return ConvRefused(("no merge input " + std::to_string(a)).c_str());
            copy.inputs.erase(copy.inputs.begin() + (a - 1));
            return 1;
        case CONV_SOURCE_PASSWORDS:
            if (!split && !merge) return ConvRefused(kSplitOrMergeOnly);
            copy.passwords[0] = CutUtf8(s ? s : "", 32);
            copy.passwords[1] = CutUtf8(t ? t : "", 32);
            return 1;
        default:
            return ConvRefused(("unknown setting code " + std::to_string(code)).c_str());
    }
}

}  // namespace tess::api

using namespace tess::api;

namespace {

// A handle for `pdf`, opened on `path`; 0 when the table is full.
int NewHandle(PdfDocument* pdf, const char* path, std::string canonical, ConvDocumentType type) {
    auto doc = std::make_unique<ConvDocument>();
    doc->pdf.reset(pdf);
    doc->documentType = type;
    doc->canonicalPath = std::move(canonical);
    doc->copy.path = path;
    ConvResetPageState(*doc, true);
    return ConvAllocHandle(std::move(doc));
}

}  // namespace

int ConvOpenSplitSource(const char* path) try {
    ConvRecordFailure("");
    std::string canonical;
    if (!ConvPathCanOpen(path, &canonical)) return 0;
    PdfDocument* source = nullptr;
    int opened = ConvOpenCopySource(path, &source);
    if (opened != 1) return opened;
    return NewHandle(source, path, std::move(canonical), ConvDocumentType::kDocSplitSource);
} catch (...) {
    return ConvThrown(0);
}

int ConvOpenMergeTarget(const char* path) try {
    ConvRecordFailure("");
    std::string canonical;
    if (!ConvPathCanOpen(path, &canonical)) return 0;
    // No file yet: the output is made at the close, once no input can be the file
    // it would replace. Settings made meanwhile stay with the document.
    PdfDocument* target =
        ConvAttachedDocument([](PdfDocument* fresh) { return PdfOpenOutputFile(fresh, nullptr); },
                             "cannot create the document");
    if (!target) return 0;
    return NewHandle(target, path, std::move(canonical), ConvDocumentType::kDocMergeTarget);
} catch (...) {
    return ConvThrown(0);
}
