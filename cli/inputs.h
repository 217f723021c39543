#pragma once
// Turning the -i values into the list of input files.
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"

namespace tess::cli {

struct CliInput {
    std::string path;  // absolute
    // The folder whose scan found the file, with a trailing '/'; empty when the
    // file was named directly.
    std::string root;
};

// 1 when the file name's extension (from its last dot, compared without case) is
// one of the entries of `extensions` (".tif.tiff.bmp"), as a whole. A name
// without an extension, or ending in a dot, is never accepted.
int CliMatchesInputFilter(std::string_view path, std::string_view extensions);

// The accepted regular files directly in `folder` (links to files included,
// folders, FIFOs, devices and dangling links not), sorted by name. A folder
// that cannot be listed adds a failure to `unlisted`, when given: the folder and
// the system's reason ("/in/locked: Permission denied").
void CliScanFolder(const std::string& folder, const std::string& root, std::string_view extensions,
                   std::vector<CliInput>& out, std::vector<common::Failure>* unlisted = nullptr);

// As CliScanFolder, then the same for each subfolder in name order, depth first.
// Links to folders are not followed.
void CliScanFolderTree(const std::string& folder, const std::string& root,
                       std::string_view extensions, std::vector<CliInput>& out,
                       std::vector<common::Failure>* unlisted = nullptr);

// Adds the inputs that one -i value names: an accepted regular file, or the
// accepted files of a folder (its whole tree with `include_subfolders`).
// Anything else, and a folder without any such file, adds nothing and, when
// `refused` is given, one failure there: the path and why ("/a/x.jpg: not a file
// this edition takes (accepted: .tif .tiff .bmp)", "/a/none.tif: No such file or
// directory"). So does each folder of the scan that cannot be listed
// ("/a/tree/locked: Permission denied"), beside the files found elsewhere.
// Duplicates are kept.
void CliExpandInput(const std::string& value, bool include_subfolders, std::string_view extensions,
                    std::vector<CliInput>& out, std::vector<common::Failure>* refused = nullptr);

}  // namespace tess::cli
