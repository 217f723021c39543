#pragma once
// An output of split or merge: written into a file without a name in its own
// folder and given its name only once whole and flushed to the disk (see
// platform/new_output_file.h), so that no half-written file ever stands under any
// name, a file already there stays until it is replaced in one step, and a run
// ended by a signal, or killed outright, leaves nothing behind.
#include <string>

#include "platform/new_output_file.h"

namespace tess::api {

class ConvOutputFile {
  public:
    explicit ConvOutputFile(std::string path);
    ConvOutputFile(const ConvOutputFile&) = delete;
    ConvOutputFile& operator=(const ConvOutputFile&) = delete;

    // The path to write the file through; empty when it could not be made.
    const std::string& temp_path() const { return file_.write_path(); }
    // Gives the complete file the output's name, replacing what is there. False
    // when that fails (the file is removed).
    bool Commit();

  private:
    std::string path_;
    tess::platform::NewOutputFile file_;  // removed unless committed
};

}  // namespace tess::api
