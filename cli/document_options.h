#pragma once
// The run's settings that every output document gets, sent through the
// Conversion API right after the document is opened.
#include "cli/options.h"
#include "jobs/document_settings.h"

namespace tess::cli {

// The Producer written when -E gives none.
inline constexpr const char* kCliDefaultProducer = "Tessaline Command Line";

// The document settings of the command line: compression per colour class (only
// the classes with a name), JPEG quality, deskew, rotation, document information,
// security (only when a key length, permissions or a password was given; a key
// length of 0, no -l, is taken as 128 bits) and the Producer; no viewer options.
jobs::JobDocumentSettings CliDocumentSettings(const CliOptions& options);

// Sends CliDocumentSettings to the document.
void CliApplyDocumentOptions(int handle, const CliOptions& options);

// Whether the command line asks for password security (a key length,
// permissions or a password).
bool CliSecurityAsked(const CliOptions& options);

}  // namespace tess::cli
