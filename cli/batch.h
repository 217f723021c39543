#pragma once
// The batch: every input into its output document, with the run's log records
// and the final message.
#include <string>
#include <vector>

#include "cli/convert_input.h"
#include "cli/inputs.h"
#include "cli/options.h"
#include "jobs/log.h"

namespace tess::cli {

struct CliBatchResult {
    bool ran = false;   // false: no input, or the output path was invalid
    std::string error;  // why it did not run, for the user (empty for no input)
    int inputs = 0;
    int failures = 0;
    // Inputs named on the command line that never reached the batch (missing, or
    // of a kind this edition does not take): each was left out all the same.
    int left_out = 0;
    int written = 0;           // PDF files written (or appended to)
    std::string last_written;  // the last PDF actually written, for -v
    // Outputs whose file could not be written whole (a full disk, the file-size
    // limit): nothing was left under their names.
    std::vector<std::string> unwritten;
    // One line for each input or output that failed: the file and why, such as
    // "/scans/a.tif: page 3: damaged LZW data (libtiff: LZWDecode: Strip 0 not
    // terminated with EOI code)" or
    // "/out/x.pdf: cannot create: Permission denied".
    std::vector<std::string> failure_lines;
    // The image watermark's line is among them (it is given once a run).
    bool watermark_told = false;
};

// Runs the batch over `inputs`. `options.output_path` is checked and rewritten
// (made absolute). The records go to `log`.
CliBatchResult CliRunBatch(CliOptions& options, const std::vector<CliInput>& inputs,
                           jobs::JobDocumentBackend& backend, const CliInputConverter& convert,
                           jobs::JobLog& log);

// "Completed", "One or more file false" or "False".
std::string CliFinalMessage(const CliBatchResult& result);
bool CliFinalMessageIsFailure(const CliBatchResult& result);

// 0 every input converted; 1 a PDF was written but a page or an input (one of
// the list, or one named that never reached it) was left out; 2 no PDF was
// written (or nothing ran).
int CliExitCode(const CliBatchResult& result);

}  // namespace tess::cli
