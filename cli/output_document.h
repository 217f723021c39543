#pragma once
// One output PDF of the batch: the rule for an output that already exists, and a
// file that is only left behind when at least one page went into it.
#include <string>

#include "jobs/output_document.h"

namespace tess::cli {

// What the batch needs from the Conversion API to make one document.
using CliDocumentBackend = jobs::JobDocumentBackend;

// Existing-output rules of -#.
enum CliExistingRule {
    kCliNumberedName = 0,
    kCliOverwrite = 1,
    kCliAppend = 2,
    kCliSkip = 3,
};

// The output document of the jobs' core under -#'s numbers, with numbered names
// such as a001.pdf.
class CliOutputDocument : public jobs::JobOutputDocument {
  public:
    CliOutputDocument(CliDocumentBackend& backend, std::string path, int rule)
        : JobOutputDocument(backend, std::move(path), jobs::JobRuleFromCli(rule)) {}
};

}  // namespace tess::cli
