// The page-list syntax of split and merge.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "api/entry_guard.h"
#include "api/split_merge.h"
#include "common/lower.h"

namespace tess::api {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The number at `pos` (saturated far above any page count); `pos` moves past it.
int64_t ReadNumber(const std::string& text, size_t* pos) {
    int64_t value = 0;
    while (*pos < text.size() && IsDigit(text[*pos])) {
        value = std::min<int64_t>(value * 10 + (text[*pos] - '0'), INT32_MAX);
        ++*pos;
    }
    return value;
}

size_t SkipBlanks(const std::string& text, size_t pos) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    return pos;
}

std::vector<int> Groups(int64_t size, int pageCount) {
    std::vector<int> list;
    if (pageCount < 1) return list;
    const int n = static_cast<int>(std::clamp<int64_t>(size, 1, pageCount));
    for (int page = 1; page <= pageCount; ++page) {
        list.push_back(page);
        if (page % n == 0) list.push_back(-1);
    }
    return list;
}

}  // namespace

std::vector<int> ConvParsePageList(const std::string& text, int pageCount, bool* backwards) {
    if (backwards) *backwards = false;
    size_t pos = SkipBlanks(text, 0);
    if (tess::common::StartsWithNoCase(std::string_view(text).substr(pos), "per ")) {
        pos += 4;
        while (pos < text.size() && !IsDigit(text[pos])) ++pos;
        return Groups(ReadNumber(text, &pos), pageCount);
    }
    std::vector<int> list;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == ';') {
            list.push_back(-1);
            ++pos;
            continue;
        }
        if (!IsDigit(c)) {
            ++pos;
            continue;
        }
        int64_t first = ReadNumber(text, &pos);
        size_t dash = SkipBlanks(text, pos);
        if (dash < text.size() && text[dash] == '-') {
            pos = SkipBlanks(text, dash + 1);
            int64_t last = ReadNumber(text, &pos);
            // "5-3" is no range at all: most likely a typing error, never nothing.
            if (last != 0 && first > last && backwards) *backwards = true;
            if (last == 0) last = pageCount;
            // Pages beyond the file are skipped anyway: a range never runs past it,
            // so "1-999999999" costs no more than the file's pages.
            last = std::min<int64_t>(last, pageCount);
            for (int64_t page = std::max<int64_t>(first, 1); page <= last; ++page)
                list.push_back(static_cast<int>(page));
        } else if (first >= 1) {
            list.push_back(static_cast<int>(first));
        }
    }
    if (list.size() == 1) list.push_back(-1);
    return list;
}

bool ConvPageListRunsBackwards(const std::string& text) {
    bool backwards = false;
    ConvParsePageList(text, 0, &backwards);
    if (backwards)
        ConvRecordFailure(
            ("the page list \"" + text + "\" has a range that runs backwards").c_str());
    return backwards;
}

}  // namespace tess::api
