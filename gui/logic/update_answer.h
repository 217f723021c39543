#pragma once
// The update check's answer, judged apart from the network: what the server said
// and what the version-check dialog shows for it.
#include <cstddef>
#include <string>
#include <string_view>

namespace tess::gui {

inline constexpr float kOwnVersion = 6.8f;
inline constexpr std::string_view kVersionText = "Version: 6.8";
inline constexpr std::string_view kUpdatePath = "/update/tessaline.txt";
inline constexpr std::string_view kDownloadPath = "/bin/tessaline.exe";
inline constexpr std::string_view kHomePagePath = "/tessaline.html";
// The maker's server; TESSALINE_UPDATE_BASE names another (tests use a local one).
inline constexpr std::string_view kDefaultServerBase = "http://www.kestrune.example";
inline constexpr std::string_view kSupportMail = "support@kestrune.example";
// A version file is a few bytes; anything longer is not one.
inline constexpr size_t kUpdateBodyLimit = 64 * 1024;

// The server base address in use, without a trailing '/'.
std::string UpdateServerBase();

struct UpdateAnswer {
    bool ok = false;      // the server answered with a version number
    float latest = 0.0f;  // that number, as a 32-bit float
    bool newer() const { return ok && latest > kOwnVersion; }
};

// The answer for a finished request: `transfer_ok` false for a failed, refused,
// stalled or over-long transfer. Only a 200 answer whose body is a decimal number
// (blanks and line ends around it allowed) counts; an error page, a portal's
// HTML page or any other text is a failed check, never "the latest version".
UpdateAnswer JudgeUpdateReply(bool transfer_ok, int http_status, std::string_view body);

// "v %0.1f" of a version.
std::string VersionLabel(float version);

}  // namespace tess::gui
