#include "api/split_merge_output.h"

#include <sys/resource.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <system_error>

#include "platform/paths.h"

namespace tess::api {

namespace {

// Outputs per batch: two batches are open at once, one written while the other
// is flushed, and together they take at most half of the open files allowed.
size_t BatchSize() {
    constexpr size_t kMost = 256;  // more gains little
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kMost;
    return std::clamp<size_t>(static_cast<size_t>(limit.rlim_cur / 4), 1, kMost);
}

}  // namespace

ConvOutputFile::ConvOutputFile(std::string path) : path_(std::move(path)) {
    // Beside the output, so that naming it stays within one file system.
    if (!file_.Create(tess::platform::FolderOf(path_)))
        create_failure_ = std::string("cannot create: ") + std::strerror(errno);
}

bool ConvOutputFile::Commit() {
    if (file_.write_path().empty()) return false;
    file_.ContentsFlushed();
    if (file_.NameReplacing(path_)) return true;
    file_.Discard();
    return false;
}

ConvOutputBatch::ConvOutputBatch() : batch_size_(BatchSize()) {}

ConvOutputBatch::~ConvOutputBatch() {
    if (flusher_.joinable()) flusher_.join();
}

bool ConvOutputBatch::Add(std::unique_ptr<ConvOutputFile> output) {
    held_.push_back(std::move(output));
    if (held_.size() < batch_size_) return true;
    const bool named = NameFlushed();
    StartFlushing(true);
    return named;
}

bool ConvOutputBatch::Commit() {
    const bool named = NameFlushed();
    StartFlushing(false);
    return NameFlushed() && named;
}

void ConvOutputBatch::StartFlushing(bool background) {
    flushing_ = std::move(held_);
    held_.clear();
    std::vector<tess::platform::NewOutputFile*> files;
    for (const auto& output : flushing_) files.push_back(&output->file_);
    // A file whose flush failed is flushed again by its naming, which fails it
    // with the reason when that fails too.
    auto flush = [files] { tess::platform::NewOutputFile::FlushTogether(files); };
    if (background) {
        try {
            flusher_ = std::thread(flush);
            return;
        } catch (const std::system_error&) {
            // no thread to spare: flushed here and now
        }
    }
    flush();
}

bool ConvOutputBatch::NameFlushed() {
    if (flusher_.joinable()) flusher_.join();
    bool ok = true;
    auto fail = [&](const std::string& subject, const char* what) {
        if (ok && failure_.cause.empty())
            failure_ = {.file = subject,
                        .cause = std::string(what) + ": " + std::strerror(errno),
                        .kind = common::FailureKind::kOutput};
        ok = false;
    };
    using FolderFlush = tess::platform::NewOutputFile::FolderFlush;
    std::set<std::string> folders;
    for (const auto& output : flushing_) {
        tess::platform::NewOutputFile& file = output->file_;
        if (file.NameReplacing(output->path(), FolderFlush::kLater))
            folders.insert(tess::platform::FolderOf(output->path()));
        else
            fail(output->path(), file.flushed() ? "cannot put it in place" : "cannot flush it");
    }
    for (const std::string& folder : folders)
        if (!tess::platform::SyncFolder(folder)) fail(folder, "cannot flush the folder");
    flushing_.clear();  // whatever was not named goes
    return ok;
}

}  // namespace tess::api
