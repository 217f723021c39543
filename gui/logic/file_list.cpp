#include "gui/logic/file_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "common/lower.h"

namespace tess::gui {

namespace {

std::string_view NameOf(std::string_view path) {
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The position of the extension's dot in `name`, npos without one. A leading
// dot ("." files) starts the name, not an extension.
size_t ExtensionDot(std::string_view name) {
    size_t dot = name.rfind('.');
    return dot == 0 ? std::string_view::npos : dot;
}

}  // namespace

std::string FileSizeText(int64_t bytes) {
    int64_t kb = bytes / 1024;
    if (bytes > 0 && kb == 0) kb = 1;
    return std::to_string(kb) + " KB";
}

std::string FileTypeText(std::string_view path) {
    std::string_view name = NameOf(path);
    size_t dot = ExtensionDot(name);
    if (dot == std::string_view::npos) return {};
    return common::Upper(name.substr(dot + 1));
}

std::string FolderOf(std::string_view path) {
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string WithTrailingSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder.push_back('/');
    return folder;
}

std::string WithPdfExtension(std::string path) {
    if (!common::EndsWithNoCase(path, ".pdf")) path += ".pdf";
    return path;
}

std::string MakeOutputName(std::string_view path, const OutputPaths& out) {
    return jobs::JobOutputNameFor(std::string(path), out.mode, out.path0, out.path1, out.path2);
}

std::string CountHeading(size_t rows) {
    return "Image Files (" + std::to_string(rows) + ")";
}

bool FileList::AddFile(const std::string& path, const OutputPaths& out) {
    struct stat st {};
    // stat follows a link to its target and never opens anything, so a FIFO or
    // a device is turned away without blocking; readability is asked the same way,
    // for the ids and rights the program reads with (AT_EACCESS).
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0) return false;
    FileListRow row;
    row.path = path;
    row.size_text = FileSizeText(static_cast<int64_t>(st.st_size));
    row.type = FileTypeText(path);
    row.output = MakeOutputName(path, out);
    rows_.push_back(std::move(row));
    return true;
}

std::vector<int> NormaliseSelection(std::vector<int> selected, size_t rows) {
    std::erase_if(selected, [rows](int r) { return r < 0 || static_cast<size_t>(r) >= rows; });
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    return selected;
}

int FileList::Remove(std::vector<int> selected) {
    selected = NormaliseSelection(std::move(selected), rows_.size());
    if (selected.empty()) return rows_.empty() ? -1 : 0;
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) rows_.erase(rows_.begin() + *it);
    if (rows_.empty()) return -1;
    return std::max(selected.front() - 1, 0);
}

std::vector<int> FileList::MoveUp(std::vector<int> selected) {
    selected = NormaliseSelection(std::move(selected), rows_.size());
    if (selected.empty() || selected.front() == 0) return selected;
    for (int& r : selected) {
        std::swap(rows_[r], rows_[r - 1]);
        --r;
    }
    return selected;
}

std::vector<int> FileList::MoveDown(std::vector<int> selected) {
    selected = NormaliseSelection(std::move(selected), rows_.size());
    if (selected.empty() || static_cast<size_t>(selected.back()) + 1 == rows_.size())
        return selected;
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        std::swap(rows_[*it], rows_[*it + 1]);
        ++*it;
    }
    return selected;
}

void FileList::RefreshOutputs(const OutputPaths& out) {
    // What a converted row names was written under the settings of its job; the
    // file is where it is whatever the settings say now.
    for (FileListRow& row : rows_)
        if (!row.converted) row.output = MakeOutputName(row.path, out);
}

void FileList::SetStatus(size_t row, std::string status, std::string reason) {
    if (row >= rows_.size()) return;
    rows_[row].status = std::move(status);
    rows_[row].reason = std::move(reason);
}

void FileList::SetWritten(size_t row, std::string pdf) {
    if (row >= rows_.size()) return;
    rows_[row].output = std::move(pdf);
    rows_[row].converted = true;
}

std::vector<jobs::JobRow> FileList::JobRows() const {
    std::vector<jobs::JobRow> out;
    out.reserve(rows_.size());
    for (const FileListRow& row : rows_) {
        out.push_back({row.path, row.done != 0, row.status, row.reason});
        if (row.converted) out.back().written = row.output;
    }
    return out;
}

void FileList::TakeJobRows(const std::vector<jobs::JobRow>& rows) {
    for (size_t i = 0; i < rows.size() && i < rows_.size(); ++i) {
        rows_[i].done = rows[i].done ? 1 : 0;
        rows_[i].status = rows[i].status;
        rows_[i].reason = rows[i].reason;
        // A converted row names the file its pages went into, which the
        // existing-output rule may have numbered, or none.
        if (rows[i].written)
            SetWritten(i, *rows[i].written);
        else
            rows_[i].converted = false;
    }
}

void FileList::Reorder(const std::vector<size_t>& order) {
    if (order.size() != rows_.size()) return;
    std::vector<bool> seen(rows_.size());
    for (size_t i : order) {
        if (i >= rows_.size() || seen[i]) return;
        seen[i] = true;
    }
    std::vector<FileListRow> sorted;
    sorted.reserve(rows_.size());
    for (size_t i : order) sorted.push_back(std::move(rows_[i]));
    rows_ = std::move(sorted);
}

}  // namespace tess::gui
