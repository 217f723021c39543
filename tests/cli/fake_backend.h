#pragma once
// A converter that stands in for the Conversion API in the batch's tests, beside
// the document backend of the jobs' tests.
#include <map>
#include <string>
#include <vector>

#include "cli/convert_input.h"
#include "jobs/fake_document_backend.h"

namespace tess::test {

// Converts by file name: how many pages each input has and how many get placed;
// a name not in the table has no pages, like a file that cannot be read.
struct FakeConverter {
    std::map<std::string, tess::cli::CliInputOutcome> pages;
    std::vector<int> counters_seen;  // the page counter at each call

    tess::cli::CliInputConverter Fn();
};

}  // namespace tess::test
