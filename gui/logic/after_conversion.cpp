#include "gui/logic/after_conversion.h"

#include "platform/desktop.h"
#include "platform/session.h"

namespace tess::gui {

void SessionActions::PowerOff() {
    platform::SessionPowerOff();
}
void SessionActions::Suspend() {
    platform::SessionSuspend();
}
void SessionActions::Reboot() {
    platform::SessionReboot();
}
void SessionActions::LogOff() {
    platform::SessionLogOff();
}
void SessionActions::Open(const std::string& path) {
    // Never waited for: a viewer run in the foreground must not hold the job.
    platform::StartWithDesktop(path);
}

AfterConversionRunner::AfterConversionRunner(SystemActions& actions,
                                             std::function<void()> request_quit)
    : actions_(actions), request_quit_(std::move(request_quit)) {}

void AfterConversionRunner::Arm(int action, std::string path) {
    action_ = action;
    path_ = std::move(path);
    armed_ = true;
}

void AfterConversionRunner::LogsWritten() {
    if (!armed_) return;
    armed_ = false;
    switch (static_cast<AfterAction>(action_)) {
        case AfterAction::kShutDown:
            actions_.PowerOff();
            break;
        case AfterAction::kStandBy:
            actions_.Suspend();
            break;
        case AfterAction::kRestart:
            actions_.Reboot();
            break;
        case AfterAction::kLogOff:
            actions_.LogOff();
            break;
        case AfterAction::kExitProgram:
            if (request_quit_) request_quit_();
            break;
        case AfterAction::kOpenOutput:
            if (!path_.empty()) actions_.Open(path_);
            break;
        default:
            break;
    }
}

}  // namespace tess::gui
