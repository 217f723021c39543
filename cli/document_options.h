#pragma once
// The run's settings that every output document gets, sent through the
// Conversion API right after the document is opened.
#include "cli/options.h"

namespace tess::cli {

// The Producer written when -E gives none.
inline constexpr const char* kCliDefaultProducer = "Tessaline Command Line";

// Compression per colour class (only the classes with a name), JPEG quality,
// deskew, rotation, document information, security (only when a key length,
// permissions or a password was given) and the Producer. Results are not
// checked: a document refuses what does not apply to it (an appended file keeps
// its own security).
void CliApplyDocumentOptions(int handle, const CliOptions& options);

// Whether the command line asks for password security (a key length,
// permissions or a password).
bool CliSecurityAsked(const CliOptions& options);

}  // namespace tess::cli
