#include "jobs/file_list_job.h"

#include <algorithm>
#include <numeric>

namespace tess::jobs {

namespace {

// "/a/b/c.tif" -> {"/a/b/", "c.tif"}.
std::pair<std::string, std::string> FolderAndName(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {std::string(), path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

std::string StemOf(const std::string& name) {
    size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The last folder of `folder` ("/a/b/" -> "b"); "root" for "/".
std::string LastFolderName(const std::string& folder) {
    std::string f = folder;
    while (!f.empty() && f.back() == '/') f.pop_back();
    size_t slash = f.rfind('/');
    std::string name = slash == std::string::npos ? f : f.substr(slash + 1);
    return name.empty() ? std::string("root") : name;
}

}  // namespace

std::string JobOutputNameFor(const std::string& path, int mode, const std::string& out_path0,
                             const std::string& out_path1, const std::string& out_path2) {
    auto [folder, name] = FolderAndName(path);
    switch (mode) {
        case kJobOnePdf:
            return out_path0;
        case kJobPdfPerImage:
            return out_path1 + StemOf(name) + ".pdf";
        case kJobPdfPerFolder:
            return out_path2 + LastFolderName(folder) + ".pdf";
        default:
            return {};
    }
}

bool JobNeedsResumeQuestion(const std::vector<JobRow>& rows, int mode) {
    if (mode != kJobPdfPerImage) return false;
    size_t done = std::count_if(rows.begin(), rows.end(), [](const JobRow& r) { return r.done; });
    return done > 0 && done < rows.size();
}

void JobResetRows(std::vector<JobRow>& rows) {
    for (auto& r : rows) {
        r.status = kJobStatusNone;
        r.done = false;
    }
}

std::vector<size_t> JobFolderModeOrder(const std::vector<JobRow>& rows) {
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return FolderAndName(rows[a].path) < FolderAndName(rows[b].path);
    });
    return order;
}

FileListJobResult JobRunFileList(FileListJob& job, const FileListJobCallbacks& callbacks) {
    // Not built yet: every row fails.
    FileListJobResult result;
    for (size_t i = 0; i < job.rows.size(); ++i) {
        job.rows[i].status = kJobStatusFailed;
        if (callbacks.row_status) callbacks.row_status(i, kJobStatusFailed);
        ++result.failed;
    }
    return result;
}

}  // namespace tess::jobs
