#include "fake_commands.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace tess::test {

namespace {
bool Named(const std::string& list, const char* name) {
    return (" " + list + " ").find(std::string(" ") + name + " ") != std::string::npos;
}
}  // namespace

FakeCommands::FakeCommands(const std::string& failing, const std::string& missing,
                           const std::string& slow) {
    const char* path = std::getenv("PATH");
    saved_path_ = path != nullptr ? path : "";
    for (const char* name : {"systemctl", "loginctl", "xdg-open", "sensible-browser"}) {
        if (Named(missing, name)) continue;
        bool fails = Named(failing, name);
        // The line is appended in one write, so that two commands run at once (two
        // clicks) never interleave their records.
        std::string script = "#!/bin/sh\nline='" + std::string(name) +
                             "'\nfor a in \"$@\"; do line=\"$line $a\"; done\n"
                             "printf '%s\\n' \"$line\" >> '" +
                             (dir_ / "record") + "'\n";
        if (Named(slow, name)) {
            script += "i=0\nwhile [ ! -e '" + (dir_ / "release") + "' ] && [ $i -lt 100 ]; do\n" +
                      "  sleep 0.1; i=$((i+1))\ndone\necho '" + name + " done' >> '" +
                      (dir_ / "record") + "'\n";
        }
        script += fails ? "exit 1\n" : "exit 0\n";
        WriteFile(dir_ / name, script);
        chmod((dir_ / name).c_str(), 0700);
    }
    std::string search = missing.empty() ? dir_.path() + ":" + saved_path_ : dir_.path();
    setenv("PATH", search.c_str(), 1);
}

FakeCommands::~FakeCommands() {
    Release();  // no slow command outlives its folder for long
    setenv("PATH", saved_path_.c_str(), 1);
}

std::string FakeCommands::Record() const {
    std::error_code ec;
    if (!std::filesystem::exists(dir_ / "record", ec)) return "";
    return ReadFile(dir_ / "record");
}

void FakeCommands::Release() const {
    WriteFile(dir_ / "release", "");
}

void FakeCommands::Clear() const {
    std::error_code ec;
    std::filesystem::remove(dir_ / "record", ec);
}

}  // namespace tess::test
