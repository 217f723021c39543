#pragma once
// The file-list page's rows without any widget: which files may be added, the
// texts of each row's columns, the output names of the three output modes and
// how selected rows are removed and moved. The page only shows this state.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/file_list_job.h"

namespace tess::gui {

// Where the page's output goes: mode 0 all rows into `path0` (a PDF file),
// mode 1 one PDF per image into the folder `path1`, mode 2 one PDF per source
// folder into the folder `path2`. Both folders end with '/'.
struct OutputPaths {
    int mode = 0;
    std::string path0, path1, path2;
    // The text of the output box: the file of mode 0, else the mode's folder.
    const std::string& Shown() const { return mode == 0 ? path0 : mode == 1 ? path1 : path2; }
};

// One row of the list: its five column texts and the done flag that the
// one-PDF-per-image job uses to resume.
struct FileListRow {
    std::string path;
    std::string size_text;
    std::string type;
    // The PDF column: the PDF planned for the row under the output settings,
    // until a job has dealt with it; then the PDF its pages went into, or empty
    // when none of them is in one.
    std::string output;
    std::string status = "-";
    std::string reason;  // why the row "Failed", shown as the status's tooltip
    int done = 0;
    // A job has dealt with the row: `output` is what it wrote, which no change
    // of the output settings alters.
    bool converted = false;
};

// "%d KB" of the size rounded down, except that 1 to 1023 bytes show 1 KB.
std::string FileSizeText(int64_t bytes);
// The extension without its dot, upper-cased ("TIF"); empty without one.
std::string FileTypeText(std::string_view path);
// The PDF a row with the image `path` is written to under `out`.
std::string MakeOutputName(std::string_view path, const OutputPaths& out);
// The first column's heading for `rows` rows, "Image Files (3)": the column
// lists the images, so the count keeps its name ("PDF Files" heads the column of
// the outputs).
std::string CountHeading(size_t rows);
// The folder part of `path` with its trailing '/' ("" when it has none).
std::string FolderOf(std::string_view path);
// A folder with a trailing '/' (an empty text stays empty).
std::string WithTrailingSlash(std::string folder);
// A chosen PDF name: ".pdf" appended unless it already ends so (any case).
std::string WithPdfExtension(std::string path);

class FileList {
  public:
    // Adds a row when `path` names a regular file (or a link to one); anything
    // else (a folder, a FIFO, a device, a missing or dangling name) adds nothing.
    // Only stat is used, so a FIFO can never block the caller.
    bool AddFile(const std::string& path, const OutputPaths& out);

    size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    const FileListRow& row(size_t i) const { return rows_[i]; }
    const std::vector<FileListRow>& rows() const { return rows_; }

    // Deletes the given rows (any order, repeats ignored). Returns the row to
    // select afterwards: the one before the lowest removed row, row 0 when that
    // was row 0, -1 when the list is empty.
    int Remove(std::vector<int> selected);
    // Each selected row moves one place up (down), taken from the top (bottom);
    // when the first (last) row is among them nothing moves. Returns the moved
    // rows' new places, or the selection unchanged when nothing moved.
    std::vector<int> MoveUp(std::vector<int> selected);
    std::vector<int> MoveDown(std::vector<int> selected);
    void Clear() { rows_.clear(); }

    // The rows no job has dealt with name the PDF planned for them under `out`;
    // a converted row keeps naming the PDF it was written to.
    void RefreshOutputs(const OutputPaths& out);
    void SetStatus(size_t row, std::string status, std::string reason = {});
    // A job has dealt with the row: its pages went into `pdf` (empty: into none).
    void SetWritten(size_t row, std::string pdf);

    // The rows as the conversion job takes them (path, done flag, status, the PDF
    // a converted row went into), and their done flags, statuses and written
    // PDFs taken back from the job's copy. A row whose copy names no PDF at all
    // (reset for a new job, or never converted) counts as not converted again:
    // RefreshOutputs plans its name.
    std::vector<jobs::JobRow> JobRows() const;
    void TakeJobRows(const std::vector<jobs::JobRow>& rows);
    // Puts the rows in the order `order` lists their present places (a
    // permutation of 0..size-1; anything else leaves the rows as they are).
    void Reorder(const std::vector<size_t>& order);

  private:
    std::vector<FileListRow> rows_;
};

// Selected row numbers sorted and without repeats or places outside the list.
std::vector<int> NormaliseSelection(std::vector<int> selected, size_t rows);

}  // namespace tess::gui
