#pragma once
// The file-list page's own keys of the settings file: the output mode and the
// three output paths, read at every show and written at every hide.
#include "gui/logic/file_list.h"

namespace tess::gui {

// "outMode" (0 when missing; a value other than 0, 1 or 2 counts as 0, so the
// page always has a mode) and "outPath0" to "outPath2"; empty paths give the
// default output folder (created here) and "MyPDF.pdf" in it.
OutputPaths LoadOutputSettings();
void SaveOutputSettings(const OutputPaths& out);

}  // namespace tess::gui
