#pragma once
// The session's power and log-off commands, run through systemd and logind.
// Each runs its command without a shell and reports whether it succeeded; the
// system may still refuse, which leaves the program running as it was.
namespace tess::platform {

bool SessionPowerOff();  // systemctl poweroff
bool SessionSuspend();   // systemctl suspend
bool SessionReboot();    // systemctl reboot
// loginctl terminate-session $XDG_SESSION_ID; false without a session id, since
// terminating "no session" would mean the caller's own, whichever that is.
bool SessionLogOff();

}  // namespace tess::platform
