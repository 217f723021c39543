// Split: the pages of a split source into several files, one page each or by the
// groups of a page list, written when the source's handle is closed.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "api/entry_guard.h"
#include "api/split_merge.h"
#include "api/split_merge_output.h"
#include "engine/copier.h"
#include "engine/pdf.h"
#include "platform/same_file.h"

namespace tess::api {

namespace {

struct SplitOutput {
    std::string path;
    std::vector<int32_t> pages;
};

// "%d.pdf" padded to the digits of the page count: 1.pdf, 01.pdf, 001.pdf, ...
std::string NumberedName(const std::string& prefix, int number, int pageCount) {
    int width = 1;
    for (int limit = 10; pageCount >= limit && width < 6; limit *= 10) ++width;
    char digits[32];
    std::snprintf(digits, sizeof digits, "%0*d.pdf", width, number);
    return prefix + digits;
}

std::string OutputPrefix(const ConvCopySettings& copy) {
    if (!copy.prefix.empty()) return copy.prefix;
    const std::string& path = copy.path;
    if (path.size() >= 4 && path[path.size() - 4] == '.') return path.substr(0, path.size() - 4);
    return path;
}

std::vector<SplitOutput> PlanOutputs(const ConvCopySettings& copy, int pageCount) {
    std::vector<SplitOutput> outputs;
    const std::string prefix = OutputPrefix(copy);
    if (copy.splitKind == 1) {
        for (int page = 1; page <= pageCount; ++page)
            outputs.push_back({NumberedName(prefix, page, pageCount), {page}});
        return outputs;
    }
    // Groups between the -1 markers; a group whose pages all lie beyond the file
    // writes nothing but keeps its number.
    const std::vector<int> list = ConvParsePageList(copy.pageList, pageCount);
    int group = 1;
    std::vector<int32_t> pages;
    auto close = [&](bool last) {
        if (!pages.empty()) outputs.push_back({NumberedName(prefix, group, pageCount), pages});
        if (!last) ++group;
        pages.clear();
    };
    for (int entry : list) {
        if (entry == -1)
            close(false);
        else if (entry >= 1 && entry <= pageCount)
            pages.push_back(entry);
    }
    close(true);
    return outputs;
}

void Progress(const ConvCopySettings& copy, int done, int total) {
    if (copy.progress && done % 10 == 0 && total > 0)
        copy.progress(copy.progressData, -1, static_cast<int>(int64_t{done} * 100 / total), nullptr,
                      nullptr);
}

// Writes one output and hands it, complete, to `batch` to be flushed and named;
// false, with the reason in `*failure`, when it could not be written. `*done`
// counts the pages copied over the whole split.
bool WriteOutput(PdfDocument* source, const ConvCopySettings& copy, const SplitOutput& out,
                 int* done, int total, ConvOutputBatch& batch, common::Failure* failure) {
    auto file = std::make_unique<ConvOutputFile>(out.path);
    using common::FailureKind;
    auto fail = [&](std::string why, FailureKind kind = FailureKind::kOutput) {
        *failure = {.file = out.path, .cause = std::move(why), .kind = kind};
        return false;
    };
    if (file->temp_path().empty()) return fail(file->create_failure());
    PdfDocument* output = PdfCreateDocument(file->temp_path().c_str());
    if (!output) return fail("cannot create the document");
    PdfLeaveFlushToCaller(output);
    PdfCopyDocumentInfo(output, source);
    bool copied = PdfBeginPageCopy(output, source, out.pages.data(),
                                   static_cast<int32_t>(out.pages.size())) == 1;
    for (bool first = true; copied && PdfPageCopiesLeft(output) > 0; first = false) {
        // The first page was asked for before the file was made.
        if (!first && ConvCancelled(copy)) break;
        copied = PdfCopyNextPage(output) == 1;
        if (copied) Progress(copy, ++*done, total);
    }
    PdfEndPageCopy(output);
    // Finished first, so that the reason can be read before the record goes.
    const bool ok = copied && PdfFinishDocument(output) == 1;
    const common::Failure why =
        ok ? common::Failure()
           : ConvEngineFailure(output, "cannot write it", file->temp_path().c_str());
    PdfDeleteDocument(output);
    // A page that cannot be copied is the source's fault, unless it was the
    // output's own file that could not take it.
    if (!ok)
        return fail(why.cause, copied || why.output() ? FailureKind::kOutput : FailureKind::kInput);
    if (batch.Add(std::move(file))) return true;
    *failure = batch.failure();
    return false;
}

int Split(ConvDocument& doc) {
    const ConvCopySettings& copy = doc.copy;
    PdfDocument* source = doc.pdf.get();
    if (copy.splitMode == 0) return ConvRefused("no split settings (code 170)");
    if (copy.splitMode != 1 || (copy.splitKind != 1 && copy.splitKind != 2))
        return ConvRefused(
            "only split mode 1 splits, by pages (kind 1) or by a page list (kind 2)");
    if (copy.splitKind == 2 && ConvPageListRunsBackwards(copy.pageList)) return 0;
    const int pageCount = PdfExistingPageCount(source);
    const std::vector<SplitOutput> outputs = PlanOutputs(copy, pageCount);
    if (outputs.empty()) return ConvRefused("no page of the file to split");
    // An output that is the source itself would replace the file being split; one
    // that an open document writes would be replaced under it, and that
    // document's own close would then write into a file no longer there. Each path
    // is resolved once (a dozen system calls where no file has it yet).
    const tess::platform::FileKey sourceFile = tess::platform::KeyOfPath(copy.path);
    for (const SplitOutput& out : outputs) {
        const tess::platform::FileKey file = tess::platform::KeyOfPath(out.path);
        if (file == sourceFile) {
            ConvRecordFailure({.file = out.path,
                               .cause = "the file being split",
                               .kind = common::FailureKind::kOutput});
            return 0;
        }
        if (!ConvIsFileFree(file)) {
            ConvRecordFailure({.file = out.path,
                               .cause = "already the output of an open document",
                               .kind = common::FailureKind::kOutput});
            return 0;
        }
    }
    int total = 0;
    for (const SplitOutput& out : outputs) total += static_cast<int>(out.pages.size());
    int done = 0;
    // Outputs are named a batch at a time; those complete before a failure or a
    // cancel are named all the same.
    ConvOutputBatch batch;
    common::Failure failure;
    for (const SplitOutput& out : outputs) {
        if (ConvCancelled(copy)) break;
        if (!WriteOutput(source, copy, out, &done, total, batch, &failure)) break;
    }
    if (!batch.Commit() && failure.cause.empty()) failure = batch.failure();
    if (failure.cause.empty()) return 1;
    ConvRecordFailure(std::move(failure));
    return kConvCopyFailed;
}

}  // namespace

int ConvRunSplit(ConvDocument& doc) {
    const int result = Split(doc);
    const ConvCopySettings& copy = doc.copy;
    if (!copy.logPath.empty()) {
        std::string record = "[Split Convert]\nTime=" + ConvLogTime() +
                             "\nInput File=" + copy.path + "\nOutput File=" + OutputPrefix(copy) +
                             "***.pdf\n";
        record += result == 1
                      ? std::string("Result=OK\n\n")
                      : "Result=Error\nDetail=" + std::string(ConvResultText(result)) + "\n\n";
        ConvAppendErrorLog(record, copy.logPath);
    }
    return result;
}

}  // namespace tess::api
