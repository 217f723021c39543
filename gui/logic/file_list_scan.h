#pragma once
// Which files a folder or a drop adds to the file list. Files are judged by
// stat and by their whole extension; nothing is ever opened to classify it.
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"

namespace tess::gui {

// The filter the folder picker's format index stands for: 0 every extension of
// the edition ("allsupport"), 1 ".tif", 2 ".bmp", anything else none.
std::string FolderFilterForIndex(int index);

// True when the file `path` passes `filter`: "allsupport" (any case) takes the
// edition's `extensions` (".tif.tiff.bmp"); any other filter takes the one
// extension it names, ".tiff" counting as ".tif" and ".jpeg" as ".jpg". A name
// without an extension never passes.
bool FolderFilterAccepts(std::string_view path, std::string_view filter,
                         std::string_view extensions);

// The regular files (and links to them) of `folder` that pass `filter`, in name
// order; with `subfolders`, then those of each subfolder in name order, depth
// first. Links to folders are not followed, so a loop cannot trap the walk.
// Each folder that cannot be listed adds a failure to `unlisted`, when given:
// the folder and the system's reason ("/in/locked: Permission denied").
std::vector<std::string> ScanFolderForImages(const std::string& folder, std::string_view filter,
                                             std::string_view extensions, bool subfolders,
                                             std::vector<common::Failure>* unlisted = nullptr);

// The dropped paths that are added: regular files (or links to them) whose
// extension is one of `extensions`. Folders in a drop are skipped, not searched.
std::vector<std::string> AcceptDroppedFiles(const std::vector<std::string>& paths,
                                            std::string_view extensions);

}  // namespace tess::gui
