#pragma once
// Stand-ins for the session's commands (systemctl, loginctl, xdg-open,
// sensible-browser): scripts first on PATH that append their name and
// arguments to one record file, so no test ever reaches the real commands.
#include <string>

#include "support/run_command.h"

namespace tess::test {

class FakeCommands {
  public:
    // `failing` names commands that record and then exit with 1; `missing` names
    // commands left out, and then PATH holds nothing but the fakes; `slow` names
    // commands that, once recorded, go on for ten seconds (as a viewer run in the
    // foreground would) unless Release() ends them, and then record "<name> done".
    explicit FakeCommands(const std::string& failing = "", const std::string& missing = "",
                          const std::string& slow = "");
    ~FakeCommands();
    FakeCommands(const FakeCommands&) = delete;
    FakeCommands& operator=(const FakeCommands&) = delete;

    std::string Record() const;
    void Clear() const;
    // Lets the slow commands end now.
    void Release() const;
    const std::string& folder() const { return dir_.path(); }

  private:
    ScratchDir dir_;
    std::string saved_path_;
};

}  // namespace tess::test
