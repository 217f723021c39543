#pragma once
// The conversion settings every job works from: one field per key of the
// settings file, copied whole into each job page and each settings page.
#include "jobs/convert_settings.h"

namespace tess::gui {

// The record itself is shared with the conversion jobs, which need no window.
using jobs::ConvertSettings;

// Fills every field from the settings file, each key with its default when it is
// absent. Values are taken as they stand: nothing is checked or clamped here.
ConvertSettings LoadConvertSettings();

}  // namespace tess::gui
