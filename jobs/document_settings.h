#pragma once
// The settings every document of a dialog job gets, sent through the Conversion
// API right after the document is opened.
#include "jobs/convert_settings.h"

namespace tess::jobs {

// The Producer written when the settings give none.
inline constexpr const char* kJobDefaultProducer = "Tessaline Converter";

// The two jobs send the same settings in two ways: the file-list job sends the
// JPEG quality and the producer setting; the watched-folder job sends no JPEG
// quality (JPEG files pass through unchanged) and always the default producer.
enum class JobSettingsFlavour { kFileList, kWatchedFolder };

// Compression per colour class (only classes with a method), JPEG quality
// (file list only), deskew, rotation, document information, security (only when
// "security" is 1), viewer options and the Producer. Results are not checked: a
// document refuses what does not apply to it (an appended file keeps its own
// security).
void JobApplyDocumentSettings(int handle, const ConvertSettings& settings,
                              JobSettingsFlavour flavour);

// The CONV_VIEWER_OPTIONS value of the settings: the page mode by "document"
// (1 outlines 2, 2 thumbnails 4, else 1), 64 fit page when "zoom" is not 0 else
// 128 fit width, 0x8000 resize, 0x10000 center, 8 full screen, 0x2000 hideMenu,
// 0x1000 hideTool, 0x4000 hideControl.
int JobViewerOptions(const ConvertSettings& settings);

// The CONV_ENCRYPTION permission bits: 1 print, 2 copy, 4 modify.
int JobPermissions(const ConvertSettings& settings);

}  // namespace tess::jobs
