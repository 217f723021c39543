#include "platform/session.h"

#include <cstdlib>
#include <string>

#include "platform/desktop.h"

namespace tess::platform {

bool SessionPowerOff() {
    return RunProgram({"systemctl", "poweroff"});
}

bool SessionSuspend() {
    return RunProgram({"systemctl", "suspend"});
}

bool SessionReboot() {
    return RunProgram({"systemctl", "reboot"});
}

bool SessionLogOff() {
    const char* id = std::getenv("XDG_SESSION_ID");
    if (id == nullptr || *id == '\0') return false;
    return RunProgram({"loginctl", "terminate-session", id});
}

}  // namespace tess::platform
