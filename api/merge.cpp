// Merge: pages of several existing PDFs, each with an optional page list, into
// the merge target's file, written when the target's handle is closed.
#include <cerrno>
#include <cstring>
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

// Every record goes to the log as it is made, when a log is set.
struct MergeLog {
    const std::string& path;
    void Write(const std::string& record) const {
        if (!path.empty()) ConvAppendErrorLog(record, path);
    }
};

// The input's pages in list order: every page when it has no list; the markers
// that start new files in a split mean nothing here.
std::vector<int32_t> InputPages(const std::string& list, int pageCount) {
    std::vector<int32_t> pages;
    if (list.empty()) {
        for (int page = 1; page <= pageCount; ++page) pages.push_back(page);
        return pages;
    }
    for (int entry : ConvParsePageList(list, pageCount))
        if (entry >= 1 && entry <= pageCount) pages.push_back(entry);
    return pages;
}

// Appends the input's pages to the output: 1; the open result (-1, -2, -3); or
// kConvCopyFailed when a page could not be copied (the pages after it still are)
// or the source's bytes could not be read.
int MergeInput(PdfDocument* output, const ConvMergeInput& input) {
    PdfDocument* source = nullptr;
    const int opened = ConvOpenCopySource(input.path, &source);
    if (opened != 1) return opened;
    const std::vector<int32_t> pages = InputPages(input.pageList, PdfExistingPageCount(source));
    int result = 1;
    if (PdfBeginPageCopy(output, source, pages.data(), static_cast<int32_t>(pages.size()))) {
        for (int copied; (copied = PdfCopyNextPage(output)) != 0;)
            if (copied < 0) result = kConvCopyFailed;
    } else {
        result = kConvCopyFailed;
    }
    PdfEndPageCopy(output);
    PdfEndDocument(source);
    return result;
}

int Merge(ConvDocument& doc, const MergeLog& log) {
    const ConvCopySettings& copy = doc.copy;
    const std::string& target = copy.path;
    // An input that is the output file itself would be destroyed by the merge, and
    // a page list with a range that runs backwards would merge other pages than
    // asked for: the whole merge is refused before anything is written.
    bool refused = false;
    for (const ConvMergeInput& input : copy.inputs) {
        if (tess::platform::SameFile(input.path, target)) {
            if (!refused)
                ConvRecordFailure({.file = input.path, .cause = "the merge's own output"});
        } else if (!ConvPageListRunsBackwards(input.pageList)) {
            continue;
        }
        log.Write("Input File=" + input.path + " ...Error:" + ConvResultText(0) + "\n");
        refused = true;
    }
    if (refused) return 0;
    if (copy.inputs.empty()) return ConvRefused("no input to merge (code 175)");

    ConvOutputFile file(target);
    PdfDocument* output = doc.pdf.release();
    if (file.temp_path().empty()) {
        PdfDeleteDocument(output);
        ConvRecordFailure(
            {.file = target, .cause = file.create_failure(), .kind = common::FailureKind::kOutput});
        return 0;
    }
    if (PdfAttachOutputFile(output, file.temp_path().c_str()) != 1) {
        ConvEngineRefused(output, "cannot create");
        PdfDeleteDocument(output);
        return 0;
    }
    const int count = static_cast<int>(copy.inputs.size());
    for (int i = 0; i < count; ++i) {
        if (ConvCancelled(copy)) break;
        const ConvMergeInput& input = copy.inputs[static_cast<size_t>(i)];
        if (copy.progress)
            copy.progress(copy.progressData, count, i + 1, input.path.c_str(), target.c_str());
        const int opened = MergeInput(output, input);
        log.Write("Input File=" + input.path +
                  (opened == 1 ? std::string("\n")
                               : " ...Error:" + std::string(ConvResultText(opened)) + "\n"));
    }
    // No page merged: there is no document to write.
    if (PdfWrittenPageCount(output) <= 0) {
        PdfDeleteDocument(output);
        return ConvRefused("no page could be merged");
    }
    if (!ConvEndDocument(output)) return 0;
    if (file.Commit()) return 1;
    ConvRecordFailure({.file = target,
                       .cause = std::string("cannot put it in place: ") + std::strerror(errno),
                       .kind = common::FailureKind::kOutput});
    return 0;
}

}  // namespace

int ConvRunMerge(ConvDocument& doc) {
    const MergeLog log{doc.copy.logPath};
    log.Write("[Merge Convert]\nTime=" + ConvLogTime() + "\n");
    const int result = Merge(doc, log);
    log.Write("Output File=" + doc.copy.path + "\nFinish.\n\n");
    return result;
}

}  // namespace tess::api
