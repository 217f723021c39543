#include "gui/logic/sheet_values.h"

#include "common/lower.h"
#include "common/read_int.h"

namespace tess::gui {

namespace {

bool StartsWithIgnoringCase(std::string_view item, std::string_view prefix) {
    return prefix.size() <= item.size() &&
           common::Lower(item.substr(0, prefix.size())) == common::Lower(prefix);
}

}  // namespace

const std::vector<std::string>& DpiItems() {
    static const std::vector<std::string> items = {
        "Remain unchanged", "72(Reader)", "96", "120", "150", "200", "300", "600", "1200"};
    return items;
}

std::string DpiText(int dpi) {
    if (dpi == 0) return DpiItems()[0];
    if (dpi == 72) return DpiItems()[1];
    return std::to_string(dpi);
}

int DpiFromText(std::string_view text) {
    int dpi = common::ReadLeadingInt(text);
    if (dpi == 0) return 0;
    if (dpi < kMinDpi) return kMinDpi;
    if (dpi > kMaxDpi) return kMaxDpi;
    return dpi;
}

int FindItemByPrefix(const std::vector<std::string>& items, std::string_view text) {
    for (size_t i = 0; i < items.size(); ++i)
        if (StartsWithIgnoringCase(items[i], text)) return static_cast<int>(i);
    return -1;
}

bool CustomPageSideValid(std::string_view text) {
    if (text.empty()) return true;
    if (text.size() > 5) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    int side = common::ReadLeadingInt(text);
    return side >= kMinCustomPageSide && side <= kMaxCustomPageSide;
}

std::string AppendMacro(std::string_view text, std::string_view macro, size_t limit) {
    std::string result(text);
    if (text.size() + macro.size() <= limit) result.append(macro);
    return result;
}

}  // namespace tess::gui
