#include "gui/logic/update_answer.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tess::gui {

std::string UpdateServerBase() {
    const char* env = std::getenv("TESSALINE_UPDATE_BASE");
    std::string base = env != nullptr && *env != '\0' ? env : std::string(kDefaultServerBase);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

UpdateAnswer JudgeUpdateReply(bool transfer_ok, int http_status, std::string_view body) {
    UpdateAnswer answer;
    if (!transfer_ok || http_status != 200 || body.size() > kUpdateBodyLimit) return answer;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t first = 0, last = body.size();
    while (first < last && blank(body[first])) ++first;
    while (last > first && blank(body[last - 1])) --last;
    std::string_view number = body.substr(first, last - first);
    // Digits, at most one '.', at least one digit: "6.9", "7", "7.0".
    size_t digits = 0, dots = 0;
    for (char c : number) {
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.') {
            ++dots;
        } else {
            return answer;
        }
    }
    if (digits == 0 || dots > 1) return answer;
    // from_chars, unlike strtof, ignores the locale the toolkit has set.
    float value = 0.0f;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
        return answer;
    answer.ok = true;
    answer.latest = value;
    return answer;
}

std::string VersionLabel(float version) {
    // "v %0.1f" without the locale's decimal comma.
    std::array<char, 64> digits{};
    auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(),
                                   static_cast<double>(version), std::chars_format::fixed, 1);
    if (ec != std::errc()) return "v 0.0";
    return "v " + std::string(digits.data(), end);
}

}  // namespace tess::gui
