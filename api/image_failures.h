#pragma once
// Why an image file could not be added: a temporary file the page was re-encoded
// into, or the document's own file, is named as the file that failed, so that a
// full disk is not taken for a fault of the image.
#include <string>

#include "api/conv_document.h"
#include "platform/temp_dir.h"

namespace tess::api {

// A temporary file that could not be made: the folder it was to be made in.
void ConvRecordTempFileFailure(const tess::platform::TempFile& temp);
// The image library's last failure after a save into `temp` failed: a write the
// system refused names the temporary file, anything else is the cause alone.
void ConvRecordSaveFailure(const tess::platform::TempFile& temp);
// The engine's reason for refusing an image that `doc` was to draw: a failed
// write of the document's own file names that file (of kind kOutput: every later
// page fails the same way, whatever its image), anything else is the cause.
void ConvRecordEngineFailure(ConvDocument& doc);

}  // namespace tess::api
