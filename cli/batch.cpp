#include "cli/batch.h"

#include <cstdio>
#include <utility>

#include "cli/document_options.h"
#include "cli/log.h"
#include "cli/outputs.h"
#include "common/failure.h"
#include "jobs/failure.h"
#include "jobs/log.h"
#include "jobs/output_document.h"
#include "platform/local_time.h"
#include "platform/paths.h"

namespace tess::cli {

namespace {

// The failure line of an output that was refused, not opened or not written.
void OutputFailure(const jobs::JobOutputDocument& out, int rule, CliBatchResult& result) {
    if (out.failure().empty()) return;
    common::Failure why = out.failure();
    if (rule == kCliSkip && out.left_as_it_is()) why.cause += " (-# 3)";
    result.failure_lines.push_back(common::FailureLine(why));
}

// The failure line of an input that was not converted whole for a reason of its
// own: the file it names is the input, or the temporary file that could not be
// written. Where the output itself could not be written, the output's own line
// tells it.
void InputFailure(const CliInput& input, const CliInputOutcome& outcome, CliBatchResult& result) {
    const common::Failure& f = outcome.failure;
    if (outcome.completed() || f.empty() || f.output()) return;
    result.failure_lines.push_back(
        common::FailureLine(f.file.empty() ? jobs::JobInputFailure(input.path, f) : f));
}

// The line of an image watermark left out of pages, once a run: it does not make
// an input fail.
void WatermarkFailure(const CliOptions& options, const CliInputOutcome& outcome,
                      CliBatchResult& result) {
    const common::Failure& f = outcome.watermark;
    if (result.watermark_told || f.empty()) return;
    result.watermark_told = true;
    result.failure_lines.push_back(common::FailureLine(
        jobs::JobWatermarkNotice(platform::MakeAbsolute(options.image_watermark), f)));
}

// The line of a PDF appended to while the command line asks for password
// security: the file keeps its own (none, or what it was made with), so the pages
// added are not protected as asked. It does not make an input fail.
void SecurityNotApplied(const CliOptions& options, const jobs::JobOutputDocument& out,
                        const std::string& written, CliBatchResult& result) {
    if (written.empty() || !out.appended() || !CliSecurityAsked(options)) return;
    result.failure_lines.push_back(common::FailureLine(jobs::JobSecurityNotAppliedNotice(written)));
}

// Closes `out` and counts what it left: the path written, or empty. `kept` is
// told the path as the file takes it (see JobOutputDocument::Finish).
std::string FinishOutput(jobs::JobOutputDocument& out, CliBatchResult& result,
                         const jobs::JobKept& kept) {
    std::string written = out.Finish(kept);
    if (!written.empty()) {
        result.last_written = written;
        ++result.written;
    } else if (out.write_failed()) {
        result.unwritten.push_back(out.final_path());
    }
    return written;
}

// The size of a PDF about to be appended to goes into the log file at once.
jobs::JobAppendNotice AppendNotice(const CliOptions& options) {
    if (!options.write_log) return {};
    return [&options](const std::string& path, int64_t old_size) {
        jobs::JobWriteLogFile(CliLogFilePath(options.log_path, platform::Now()),
                              jobs::JobAppendRecord(path, old_size, false));
    };
}

std::string IndexRecord(size_t i) {
    char text[32];
    std::snprintf(text, sizeof text, "[%04zu]", i);
    return text;
}

// Every input into one PDF. Its records (the name of the file the pages went
// into, each input's status) become final in the step that gives the PDF its
// name, so an input is never "Completed." in a file that was lost, and a PDF
// that has its name always has its records, whatever signal ends the run.
void RunOnePdf(CliOptions& options, const std::vector<CliInput>& inputs,
               jobs::JobDocumentBackend& backend, const CliInputConverter& convert,
               jobs::JobLog& log, CliBatchResult& result) {
    jobs::JobOutputDocument out(backend, options.output_path,
                                jobs::JobRuleFromCli(options.existing_rule));
    out.SetAppendNotice(AppendNotice(options));
    if (out.Refused()) {
        // No document at all: every input is lost, not just one.
        log.Line("Status=False");
        result.failures = result.inputs;
        OutputFailure(out, options.existing_rule, result);
        return;
    }
    int page_counter = 0;
    std::vector<CliInputOutcome> outcomes;
    outcomes.reserve(inputs.size());
    for (const auto& input : inputs) outcomes.push_back(convert(out, input, options, page_counter));
    bool any_placed = out.placed_pages() > 0;
    bool lost = false;
    bool recorded = false;
    auto records = [&](const std::string& output) {
        log.Line("Output=" + output);
        for (size_t i = 0; i < inputs.size(); ++i) {
            log.Line(IndexRecord(i));
            log.Line("Input=" + inputs[i].path);
            log.Line(outcomes[i].completed() && !lost ? "Status=Completed." : "Status=False");
        }
        log.Commit();
        recorded = true;
    };
    std::string written = FinishOutput(out, result, records);
    lost = any_placed && written.empty();
    for (size_t i = 0; i < inputs.size(); ++i) {
        InputFailure(inputs[i], outcomes[i], result);
        WatermarkFailure(options, outcomes[i], result);
        if (!outcomes[i].completed() || lost) ++result.failures;
    }
    OutputFailure(out, options.existing_rule, result);
    SecurityNotApplied(options, out, written, result);
    if (!recorded) records(options.output_path);  // the PDF is lost, or had no page
}

// One PDF per input, beside it or in the output folder.
void RunOnePdfEach(CliOptions& options, int mode, const std::vector<CliInput>& inputs,
                   jobs::JobDocumentBackend& backend, const CliInputConverter& convert,
                   jobs::JobLog& log, CliBatchResult& result) {
    // A PDF of this run is never overwritten by a later input (a.tif and a.bmp
    // both give a.pdf; two subfolders' x.tif land in one folder).
    jobs::JobWrittenOutputs outputs;
    for (size_t i = 0; i < inputs.size(); ++i) {
        const CliInput& input = inputs[i];
        log.Line(IndexRecord(i));
        log.Line("Input=" + input.path);
        std::string path = CliOutputPathFor(input, mode, options.output_path,
                                            options.include_subfolders, options.mirror_tree);
        // A PDF of this run is never overwritten by a later input: that one takes
        // the next numbered name instead.
        int rule = options.existing_rule;
        if (rule == kCliOverwrite && outputs.Contains(path)) rule = kCliNumberedName;
        jobs::JobOutputDocument out(backend, path, jobs::JobRuleFromCli(rule));
        out.SetAppendNotice(AppendNotice(options));
        bool completed = false;
        bool recorded = false;
        // The name of the file its pages went into and its status, final in the
        // step that gives the PDF its name.
        auto records = [&](const std::string& output) {
            log.Line("Output=" + output);
            log.Line(completed ? "Status=Completed" : "Status=False");
            log.Commit();
            recorded = true;
        };
        if (!out.Refused()) {
            int page_counter = 0;  // page numbers start at 1 in every document
            CliInputOutcome outcome = convert(out, input, options, page_counter);
            completed = outcome.completed();
            std::string written = FinishOutput(out, result, records);
            if (!written.empty()) outputs.Add(written);
            completed = completed && !written.empty();
            InputFailure(input, outcome, result);
            WatermarkFailure(options, outcome, result);
            SecurityNotApplied(options, out, written, result);
        }
        OutputFailure(out, rule, result);
        if (!completed) ++result.failures;
        if (!recorded) records(path);  // no PDF of this input was kept
    }
}

}  // namespace

CliBatchResult CliRunBatch(CliOptions& options, const std::vector<CliInput>& inputs,
                           jobs::JobDocumentBackend& backend, const CliInputConverter& convert,
                           jobs::JobLog& log) {
    CliBatchResult result;
    if (inputs.empty()) return result;
    result.inputs = static_cast<int>(inputs.size());
    std::string invalid;
    int mode = CliCheckOutputPath(options.output_path, &invalid);
    if (mode == kCliOutputInvalid) {
        result.error = kCliOutputPathInvalid;
        if (!invalid.empty()) result.failure_lines.push_back(invalid);
        return result;  // nothing converted, nothing logged
    }
    result.ran = true;
    log.Line("[alder]");
    log.Line("Count=" + std::to_string(inputs.size()));
    if (mode == kCliOutputOnePdf) {
        RunOnePdf(options, inputs, backend, convert, log, result);
    } else {
        RunOnePdfEach(options, mode, inputs, backend, convert, log, result);
    }
    return result;
}

std::string CliFinalMessage(const CliBatchResult& result) {
    if (result.failures >= result.inputs) return "False";
    if (CliFinalMessageIsFailure(result)) return "One or more file false";
    return "Completed";
}

bool CliFinalMessageIsFailure(const CliBatchResult& result) {
    return result.failures > 0 || result.left_out > 0;
}

int CliExitCode(const CliBatchResult& result) {
    if (!result.ran || result.written == 0) return 2;
    return CliFinalMessageIsFailure(result) ? 1 : 0;
}

}  // namespace tess::cli
