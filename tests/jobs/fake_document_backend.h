#pragma once
// A document backend that stands in for the Conversion API: it records what it
// was asked and writes a small valid one-page PDF when a document is closed.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "jobs/output_document.h"

namespace tess::test {

// A complete one-page PDF whose page shows `marker` in its content stream.
std::string MinimalPdf(const std::string& marker);

class FakeBackend : public tess::jobs::JobDocumentBackend {
  public:
    int Create(const std::string& path) override;
    int Append(const std::string& path) override;
    bool Close(int handle) override;
    bool DiscardAppend(int handle) override;

    bool fail_create = false;
    bool fail_close = false;
    std::vector<std::string> created;   // paths given to Create
    std::vector<std::string> appended;  // paths given to Append

  private:
    std::map<int, std::string> open_;
    std::set<int> appending_;
    int next_ = 1;
};

}  // namespace tess::test
