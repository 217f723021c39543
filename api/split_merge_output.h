#pragma once
// An output of split or merge: written under a temporary name in its own folder
// and renamed to its name only once whole, so that no half-written file ever
// stands under the name, a file already there stays until it is replaced, and a
// run ended by a signal leaves no temporary file behind.
#include <string>

#include "platform/termination_cleanup.h"

namespace tess::api {

class ConvOutputFile {
  public:
    explicit ConvOutputFile(std::string path);
    ~ConvOutputFile();  // removes the temporary file unless it was committed
    ConvOutputFile(const ConvOutputFile&) = delete;
    ConvOutputFile& operator=(const ConvOutputFile&) = delete;

    // The temporary file to write; empty when it could not be made.
    const std::string& temp_path() const { return temp_; }
    // Renames the temporary file to the output's name. False when that fails (the
    // temporary file is removed).
    bool Commit();

  private:
    std::string path_;
    std::string temp_;
    tess::platform::ScopedCleanup removeTemp_;
};

}  // namespace tess::api
