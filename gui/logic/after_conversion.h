#pragma once
// What happens when a conversion has finished: nothing, shut down, stand by,
// restart, log off, end the program, or open the output.
#include <functional>
#include <string>

namespace tess::gui {

enum class AfterAction {
    kDoNothing = 0,
    kShutDown = 1,
    kStandBy = 2,
    kRestart = 3,
    kLogOff = 4,
    kExitProgram = 5,
    kOpenOutput = 6,
};

// The session and desktop behind the actions; tests give fakes.
class SystemActions {
  public:
    virtual ~SystemActions() = default;
    virtual void PowerOff() = 0;
    virtual void Suspend() = 0;
    virtual void Reboot() = 0;
    virtual void LogOff() = 0;
    virtual void Open(const std::string& path) = 0;
};

// systemctl, loginctl and xdg-open, each run without a shell; xdg-open is
// started and left to run, never waited for.
class SessionActions : public SystemActions {
  public:
    void PowerOff() override;
    void Suspend() override;
    void Reboot() override;
    void LogOff() override;
    void Open(const std::string& path) override;
};

// Runs the chosen action of a finished job. A job arms it when its conversion
// ends without being stopped and releases it once its log is written, so a shut
// down or an exit never loses the log. "Exit Program" asks the user-interface
// thread to quit (`request_quit`), which closes the window the normal way.
class AfterConversionRunner {
  public:
    AfterConversionRunner(SystemActions& actions, std::function<void()> request_quit);

    // Remembers the action (the "after" value) and the output it concerns.
    void Arm(int action, std::string path);
    // The caller's logs are written (or could not be): runs the armed action once.
    void LogsWritten();

  private:
    SystemActions& actions_;
    std::function<void()> request_quit_;
    int action_ = 0;
    std::string path_;
    bool armed_ = false;
};

}  // namespace tess::gui
