#pragma once
// The settings every output document gets, sent through the Conversion API right
// after the document is opened. Both programs fill one JobDocumentSettings from
// their own options and send it with JobApplyDocumentSettings.
#include <cstdint>
#include <optional>
#include <string>

#include "jobs/convert_settings.h"

namespace tess::jobs {

// The Producer written when the dialog program's settings give none.
inline constexpr const char* kJobDefaultProducer = "Tessaline Converter";

// Password security as CONV_ENCRYPTION takes it.
struct JobDocumentSecurity {
    int key_length = 0;   // 40, or 128 (which 0 gives too)
    int permissions = 0;  // 1 print, 2 copy, 4 modify
    std::string owner_password, user_password;
};

// What every document of a run gets.
struct JobDocumentSettings {
    // The compression name of each colour class, one CONV_COMPRESSION takes; an
    // empty name sends no choice for its class.
    std::string colour_compression, grey_compression, bw_compression;
    // None leaves the Conversion API's default, under which JPEG files pass through
    // unchanged.
    std::optional<int> jpeg_quality;
    bool deskew = false;
    int64_t rotation = 0;  // degrees
    // Texts are UTF-8: the Conversion API turns them into PDF text strings.
    std::string title, subject, author, keywords, creator;
    std::optional<JobDocumentSecurity> security;  // none: no password security
    std::optional<int> viewer_options;            // CONV_VIEWER_OPTIONS bits
    std::string producer;                         // empty: the engine's own
};

// Sends, in this order: the compression of the colour, grey and black-and-white
// classes (those with a name), the JPEG quality, deskew, rotation, the document
// information, security, viewer options and the Producer, each optional one only
// when set. Results are not checked: a document refuses what does not apply to it
// (an appended file keeps its own security).
void JobApplyDocumentSettings(int handle, const JobDocumentSettings& settings);

// The dialog program's two jobs take the same settings in two ways: the file-list
// job sends the JPEG quality and the producer setting; the watched-folder job sends
// no JPEG quality (JPEG files pass through unchanged) and always the default
// producer.
enum class JobSettingsFlavour { kFileList, kWatchedFolder };

// The document settings of a dialog job: the compression methods 1..4 of each
// class (0 and other values send none), rotation in quarter turns, security only
// when "security" is 1 (128 bits when "level" is not 0, else 40), and the viewer
// options.
JobDocumentSettings JobDocumentSettingsOf(const ConvertSettings& settings,
                                          JobSettingsFlavour flavour);

// The CONV_VIEWER_OPTIONS value of the settings: the page mode by "document"
// (1 outlines 2, 2 thumbnails 4, else 1), 64 fit page when "zoom" is not 0 else
// 128 fit width, 0x8000 resize, 0x10000 center, 8 full screen, 0x2000 hideMenu,
// 0x1000 hideTool, 0x4000 hideControl.
int JobViewerOptions(const ConvertSettings& settings);

// The CONV_ENCRYPTION permission bits: 1 print, 2 copy, 4 modify.
int JobPermissions(const ConvertSettings& settings);

}  // namespace tess::jobs
