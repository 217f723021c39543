#pragma once
// Where the output PDFs go: the checked -o path and the name of each output.
#include <string>

#include "cli/inputs.h"

namespace tess::cli {

enum CliOutputMode {
    kCliOutputInvalid = -1,  // "Output path invalid, please check it!"
    kCliOutputBesideInput = 0,
    kCliOutputOnePdf = 1,  // every input into one PDF
    kCliOutputFolder = 2,
};

inline constexpr const char* kCliOutputPathInvalid = "Output path invalid, please check it!";

// Checks the -o value and rewrites it in place: made absolute; a name ending in
// ".pdf" (any case) is one PDF whose folders are created; anything else is a
// folder, given a trailing '/' and created. Invalid when the path cannot be made
// absolute or a folder on the way cannot be created; `why`, when given, then
// names the folder and the system's reason ("/out/a: exists and is not a folder").
int CliCheckOutputPath(std::string& output_path, std::string* why = nullptr);

// The output of one input in modes 0 and 2: a folder plus the input's file name
// without its extension plus ".pdf". In mode 2 with both `include_subfolders` and
// `mirror_tree`, an input found under a root keeps its place below that root,
// moved under `output_folder` (only the leading root is replaced).
std::string CliOutputPathFor(const CliInput& input, int mode, const std::string& output_folder,
                             bool include_subfolders, bool mirror_tree);

}  // namespace tess::cli
