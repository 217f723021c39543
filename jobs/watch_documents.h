#pragma once
// The watched folder's documents through the shared conversion core: the
// existing-output rule with "(NEW001)" names, the watched folder's document
// settings (no JPEG quality, the default Producer) and the page builder's
// layout, decorations and bookmarks.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "jobs/clock.h"
#include "jobs/convert_settings.h"
#include "jobs/output_document.h"
#include "jobs/page_builder.h"
#include "jobs/watch_pass.h"

namespace tess::jobs {

class WatchJobDocuments : public WatchDocuments {
  public:
    // `settings` is this pass's own copy. `exists` is the "exists" setting.
    // `api_mutex`, when given, is held around every call into the Conversion
    // API, which serves one thread at a time.
    WatchJobDocuments(ConvertSettings settings, int exists, JobAskExisting ask = {},
                      std::mutex* api_mutex = nullptr, JobClock clock = {});
    ~WatchJobDocuments() override;

    // Told before each append begins (see JobAppendNotice).
    void SetAppendNotice(JobAppendNotice notice) { append_notice_ = std::move(notice); }

    int Open(const std::string& path) override;
    int AddImage(int document, const std::string& path) override;
    bool Close(int document, const JobKept& kept) override;
    void Discard(int document) override;
    common::Failure failure() const override { return failure_; }
    std::string failure_message() const override { return failure_message_; }
    std::vector<common::Failure> TakeNotices() override;

  private:
    std::unique_lock<std::mutex> Lock();

    ConvertSettings settings_;
    int exists_;
    JobAskExisting ask_;
    std::mutex* api_mutex_;
    std::unique_ptr<JobDocumentBackend> backend_;
    JobPageBuilder builder_;
    // One document at a time: a pass closes one before it opens the next.
    std::unique_ptr<JobOutputDocument> document_;
    int id_ = 0;
    JobAppendNotice append_notice_;
    // Why the last Open, AddImage or Close failed, and how a message box tells it.
    void Failed(common::Failure why, std::string message);
    common::Failure failure_;
    std::string failure_message_;
    std::vector<common::Failure> notices_;
    bool watermark_told_ = false;  // the builder keeps the first failure only
};

}  // namespace tess::jobs
