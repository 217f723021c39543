#pragma once
// The settings of a split source and of a merge target (codes 170 to 176).
#include <cstdint>
#include <string>
#include <vector>

#include "api/conv.h"

namespace tess::api {

struct ConvMergeInput {
    std::string path;
    std::string pageList;  // empty: every page
};

struct ConvCopySettings {
    int splitMode = 0;  // 1 by pages; 2 and 3 are kept, nothing acts on them
    int splitKind = 0;  // 1 one page per file, 2 by page list
    std::string pageList;
    std::string prefix;  // empty: the source path less its ".xxx"
    std::vector<ConvMergeInput> inputs;
    std::string logPath;  // empty: no log
    ConvProgressProc progress = nullptr;
    intptr_t progressData = 0;
    int progressNumber = 0;
    const int* cancel = nullptr;  // the caller's flag: 1 or 2 stops
    std::string passwords[2];     // kept; no decryption is done
    std::string path;             // the split source or the merge target as given
};

}  // namespace tess::api
