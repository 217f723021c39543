#pragma once
// An output of split or merge: written into a file without a name in its own
// folder and given its name only once whole and flushed to the disk (see
// platform/new_output_file.h), so that no half-written file ever stands under any
// name, a file already there stays until it is replaced in one step, and a run
// ended by a signal, or killed outright, leaves nothing behind.
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "api/entry_guard.h"
#include "platform/new_output_file.h"

namespace tess::api {

class ConvOutputFile {
  public:
    explicit ConvOutputFile(std::string path);
    ConvOutputFile(const ConvOutputFile&) = delete;
    ConvOutputFile& operator=(const ConvOutputFile&) = delete;

    const std::string& path() const { return path_; }
    // The path to write the file through; empty when it could not be made.
    const std::string& temp_path() const { return file_.write_path(); }
    // Why the file could not be made ("cannot create: Permission denied").
    const std::string& create_failure() const { return create_failure_; }
    // Gives the complete file, which the end of its document flushed to the disk,
    // the output's name, replacing what is there. False when that fails (the file
    // is removed).
    bool Commit();

  private:
    friend class ConvOutputBatch;

    std::string path_;
    std::string create_failure_;
    tess::platform::NewOutputFile file_;  // removed unless committed
};

// Complete outputs of a split whose documents left the flush to the caller
// (PdfLeaveFlushToCaller), held without a name a batch at a time (up to 256
// outputs, each an open descriptor; fewer under a low limit of open files). A
// full batch is flushed to the disk, all its files together, while the next one
// is written; then each of its files is named and their folder is flushed once.
// Flushing one file at a time would wait for the disk once per output. A
// process killed before the naming leaves nothing of the outputs not named yet;
// outputs not committed when the batch goes are discarded.
class ConvOutputBatch {
  public:
    ConvOutputBatch();
    ~ConvOutputBatch();
    ConvOutputBatch(const ConvOutputBatch&) = delete;
    ConvOutputBatch& operator=(const ConvOutputBatch&) = delete;

    // Takes a complete output. When its batch is full, names the batch before it
    // (once flushed) and starts flushing this one. False when that naming failed.
    bool Add(std::unique_ptr<ConvOutputFile> output);
    // Flushes every output held and names every one that was flushed (replacing
    // what is there), then flushes their folders. False when an output could not
    // be flushed or named: the others are named all the same, and failure() says
    // which and why (the output and "cannot flush it: Input/output error").
    bool Commit();
    const common::Failure& failure() const { return failure_; }

  private:
    using Outputs = std::vector<std::unique_ptr<ConvOutputFile>>;
    // Moves the held outputs to the batch being flushed, in the background when
    // `background`.
    void StartFlushing(bool background);
    // Waits for the batch being flushed and names its outputs.
    bool NameFlushed();

    size_t batch_size_;
    Outputs held_;
    Outputs flushing_;
    std::thread flusher_;  // flushing `flushing_` meanwhile
    common::Failure failure_;
};

}  // namespace tess::api
