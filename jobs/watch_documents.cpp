#include "jobs/watch_documents.h"

#include <utility>

#include "api/conv.h"
#include "jobs/api_backend.h"
#include "jobs/document_settings.h"
#include "jobs/failure.h"

namespace tess::jobs {

WatchJobDocuments::WatchJobDocuments(ConvertSettings settings, int exists, JobAskExisting ask,
                                     std::mutex* api_mutex, JobClock clock)
    : settings_(std::move(settings)),
      exists_(exists),
      ask_(std::move(ask)),
      api_mutex_(api_mutex),
      backend_(std::make_unique<JobApiBackend>([this](int handle) {
          JobApplyDocumentSettings(
              handle, JobDocumentSettingsOf(settings_, JobSettingsFlavour::kWatchedFolder));
      })),
      builder_(settings_, std::move(clock)) {}

WatchJobDocuments::~WatchJobDocuments() {
    if (document_) Close(id_, {});
}

std::unique_lock<std::mutex> WatchJobDocuments::Lock() {
    return api_mutex_ ? std::unique_lock<std::mutex>(*api_mutex_) : std::unique_lock<std::mutex>();
}

void WatchJobDocuments::Failed(common::Failure why, std::string message) {
    failure_ = std::move(why);
    failure_message_ = std::move(message);
}

int WatchJobDocuments::Open(const std::string& path) {
    if (document_) Close(id_, {});
    Failed({}, {});
    auto lock = Lock();
    // The question on an output that exists is the user-interface thread's,
    // which may use the Conversion API while the worker waits for its answer.
    JobAskExisting ask;
    if (ask_) {
        ask = [this, &lock](const std::string& existing, std::string& chosen) {
            if (lock.owns_lock()) lock.unlock();
            bool answer = ask_(existing, chosen);
            if (lock.mutex() != nullptr) lock.lock();
            return answer;
        };
    }
    auto doc = std::make_unique<JobOutputDocument>(*backend_, path, JobRuleFromExists(exists_),
                                                   JobNumberStyle::kNew, std::move(ask));
    doc->SetAppendNotice(append_notice_);
    if (!doc->Open()) {
        Failed(doc->failure(), common::FailureLine(doc->failure()));
        return 0;
    }
    builder_.StartDocument(doc->handle());
    document_ = std::move(doc);
    return ++id_;
}

int WatchJobDocuments::AddImage(int document, const std::string& path) {
    Failed({}, {});
    if (!document_ || document != id_) return 0;
    auto lock = Lock();
    // The file counts as converted only when every frame went in: a source is
    // deleted or moved away on success, and a page left out would be lost.
    const JobFileResult r = builder_.BuildFile(path, *document_);
    if (!r.complete)
        Failed(
            JobInputFailure(path, r.reason.empty() ? common::Failure{.cause = r.error} : r.reason),
            JobFileMessage(r, path));
    return r.complete ? 1 : 0;
}

bool WatchJobDocuments::Close(int document, const JobKept& kept) {
    Failed({}, {});
    if (!document_ || document != id_) return false;
    auto lock = Lock();
    builder_.FinishPage();
    std::string written = document_->Finish(kept);
    bool ok = !written.empty() && !document_->write_failed();
    if (!ok && !document_->failure().empty())
        Failed(document_->failure(), common::FailureLine(document_->failure()));
    // The watermark is told with the first document closed after it was left
    // out; a discarded one tells nothing, as its sources are converted again.
    if (!watermark_told_ && !builder_.watermark_failure().empty()) {
        watermark_told_ = true;
        notices_.push_back(
            JobWatermarkNotice(settings_.imgWatermark, builder_.watermark_failure()));
    }
    if (ok && document_->appended() && settings_.security == 1)
        notices_.push_back(JobSecurityNotAppliedNotice(written));
    document_.reset();
    return ok;
}

std::vector<common::Failure> WatchJobDocuments::TakeNotices() {
    return std::exchange(notices_, {});
}

void WatchJobDocuments::Discard(int document) {
    if (!document_ || document != id_) return;
    auto lock = Lock();
    builder_.FinishPage();
    document_->Abandon();
    document_.reset();
}

}  // namespace tess::jobs
