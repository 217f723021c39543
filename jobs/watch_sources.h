#pragma once
// Where the outputs of a watched folder go, and what becomes of a source once
// its PDF is written: deleted, or moved into "_converted" or "_failed" beside
// it without ever replacing a file already there.
#include <string>

namespace tess::jobs {

// The output folder of a file in one-PDF-per-image mode. With `keep_subfolders`
// the file's folder keeps its place below the watched folder, moved under
// `output_folder`: only the leading watched-folder part is replaced, so a
// subfolder that happens to repeat its text is left alone.
std::string WatchPerImageFolder(const std::string& file, const std::string& watched_folder,
                                const std::string& output_folder, bool keep_subfolders);

enum class SourceFate { kKeep, kDelete, kToConverted, kToFailed };

// What a finished source becomes: `succeeded` means its last frame went in and
// the PDF holding it was closed and written whole.
SourceFate WatchSourceFate(bool succeeded, bool delete_on_success, bool interval_mode);

// Carries out `fate` on `source`. A move goes into the result folder inside the
// source's own folder (created when missing) under the source's name, or the
// first free numbered name when that is taken. True when done (kKeep always).
bool WatchDisposeSource(const std::string& source, SourceFate fate);

}  // namespace tess::jobs
