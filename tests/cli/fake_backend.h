#pragma once
// A document backend that stands in for the Conversion API: it records what it
// was asked and writes a small valid one-page PDF when a document is closed.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli/convert_input.h"
#include "jobs/output_document.h"

namespace tess::test {

// A complete one-page PDF whose page shows `marker` in its content stream.
std::string MinimalPdf(const std::string& marker);

// sha256 of a file as printed by sha256sum; empty when it cannot be read.
std::string Sha256(const std::string& path);

class FakeBackend : public tess::jobs::JobDocumentBackend {
  public:
    int Create(const std::string& path) override;
    int Append(const std::string& path) override;
    bool Close(int handle) override;

    bool fail_create = false;
    bool fail_close = false;
    std::vector<std::string> created;   // paths given to Create
    std::vector<std::string> appended;  // paths given to Append

  private:
    std::map<int, std::string> open_;
    std::set<int> appending_;
    int next_ = 1;
};

// Converts by file name: how many pages each input has and how many get placed;
// a name not in the table has no pages, like a file that cannot be read.
struct FakeConverter {
    std::map<std::string, tess::cli::CliInputOutcome> pages;
    std::vector<int> counters_seen;  // the page counter at each call

    tess::cli::CliInputConverter Fn();
};

}  // namespace tess::test
