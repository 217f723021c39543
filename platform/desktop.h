#pragma once
// Handing a file to the user's desktop (the default browser or PDF viewer).
#include <string>

namespace tess::platform {

// True when a graphical session is reachable (DISPLAY or WAYLAND_DISPLAY set).
bool HasDisplay();

// Runs `xdg-open path` and waits for it; false when it could not be started or
// reported a failure. Standard input is /dev/null so it can never read ours.
bool OpenWithDesktop(const std::string& path);

}  // namespace tess::platform
