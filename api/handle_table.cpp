// The program-wide table of open documents. Used by one thread at a time.
#include <array>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "api/conv.h"
#include "api/conv_document.h"
#include "api/entry_guard.h"
#include "common/failure.h"
#include "platform/entry_guard.h"
#include "platform/same_file.h"

namespace tess::api {

namespace {

std::array<std::unique_ptr<ConvDocument>, kMaxHandles + 1>& Table() {
    static std::array<std::unique_ptr<ConvDocument>, kMaxHandles + 1> table;
    return table;
}

}  // namespace

ConvDocument* ConvLookupHandle(int handle) {
    if (handle < 1 || handle > kMaxHandles) return nullptr;
    return Table()[static_cast<size_t>(handle)].get();
}

ConvDocument* ConvDocumentOf(int handle) {
    ConvDocument* doc = ConvLookupHandle(handle);
    if (!doc)
        ConvRecordFailure(("no document is open under handle " + std::to_string(handle)).c_str());
    return doc;
}

int ConvAllocHandle(std::unique_ptr<ConvDocument> doc) {
    auto& table = Table();
    for (int h = 1; h <= kMaxHandles; ++h) {
        if (!table[static_cast<size_t>(h)]) {
            table[static_cast<size_t>(h)] = std::move(doc);
            return h;
        }
    }
    ConvRecordFailure("too many documents open at once");
    return 0;
}

std::unique_ptr<ConvDocument> ConvReleaseHandle(int handle) {
    if (handle < 1 || handle > kMaxHandles) return nullptr;
    return std::move(Table()[static_cast<size_t>(handle)]);
}

bool ConvHandleTableFull() {
    for (int h = 1; h <= kMaxHandles; ++h)
        if (!Table()[static_cast<size_t>(h)]) return false;
    return true;
}

bool ConvIsFileFree(const tess::platform::FileKey& file) {
    // An output may not exist yet, or exist under another name: each is compared
    // as the file it is where there is one.
    for (int h = 1; h <= kMaxHandles; ++h) {
        const ConvDocument* doc = Table()[static_cast<size_t>(h)].get();
        if (doc && !doc->canonicalPath.empty() &&
            tess::platform::KeyOfPath(doc->canonicalPath) == file)
            return false;
    }
    return true;
}

bool ConvPathCanOpen(const char* path, std::string* canonical) {
    if (!path || !*path) return ConvRefused("no file named");
    *canonical = tess::platform::ResolvedPath(path);
    if (!ConvIsFileFree(tess::platform::KeyOfPath(*canonical))) {
        ConvRecordFailure({.cause = "already the output of an open document",
                           .kind = common::FailureKind::kOutput});
        return false;
    }
    if (ConvHandleTableFull()) return ConvRefused("too many documents open at once");
    return true;
}

}  // namespace tess::api

namespace tess::api {

namespace {

common::Failure& LastFailure() {
    static common::Failure failure;
    return failure;
}

// The text ConvGetLastFailure hands out, valid until the next call.
std::string& LastFailureText() {
    static std::string text;
    return text;
}

}  // namespace

const common::Failure& ConvLastFailureRecord() {
    return LastFailure();
}

std::string ConvLastFailure() {
    return common::FailureLine(LastFailure());
}

void ConvRecordFailure(common::Failure failure) noexcept {
    if (failure.cause.empty()) failure = {};
    LastFailure() = std::move(failure);
}

void ConvRecordFailure(const char* cause) noexcept {
    try {
        ConvRecordFailure(common::Failure{.cause = cause ? cause : ""});
    } catch (const std::bad_alloc&) {
        LastFailure() = {};
    }
}

}  // namespace tess::api

const char* ConvGetLastFailure() {
    try {
        tess::api::LastFailureText() = tess::api::ConvLastFailure();
    } catch (const std::bad_alloc&) {
        tess::api::LastFailureText().clear();
    }
    return tess::api::LastFailureText().c_str();
}

const char* ConvGetLastFailureFile() {
    return tess::api::ConvLastFailureRecord().file.c_str();
}

int ConvGetLastFailurePage() {
    return tess::api::ConvLastFailureRecord().page;
}

const char* ConvGetLastFailureCause() {
    return tess::api::ConvLastFailureRecord().cause.c_str();
}

int ConvGetLastFailureKind() {
    return tess::api::ConvLastFailureRecord().output() ? CONV_FAILURE_OUTPUT : CONV_FAILURE_INPUT;
}

void ConvThrown() noexcept {
    tess::api::ConvRecordFailure(tess::platform::ThrownReason());
}
