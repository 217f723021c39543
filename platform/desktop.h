#pragma once
// Handing a file to the user's desktop (the default browser or PDF viewer), and
// running the session's own commands.
#include <string>
#include <vector>

namespace tess::platform {

// True when a graphical session is reachable (DISPLAY or WAYLAND_DISPLAY set).
bool HasDisplay();

// Runs argv[0], looked up in PATH, with the other arguments as they stand (no
// shell ever sees them) and waits for it. Standard input is /dev/null so it can
// never read ours. True when it ran and exited with 0.
bool RunProgram(const std::vector<std::string>& argv);

// Starts argv[0], looked up in PATH, with the other arguments as they stand (no
// shell), in a session of its own, and returns at once: it is reaped in the
// background whenever it ends. Its standard streams are /dev/null. True when it
// started.
bool StartProgram(const std::vector<std::string>& argv);

// Starts `xdg-open path` that way: a desktop that runs the viewer in the
// foreground never holds the caller. xdg-open knows no "--", so callers pass
// absolute paths only. True when it started.
bool StartWithDesktop(const std::string& path);

}  // namespace tess::platform
