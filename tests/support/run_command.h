#pragma once
#include <string>
#include <vector>

namespace tess::test {

struct CommandResult {
    int status = -1;  // exit code, or -1 when the program could not run or was killed
    std::string out;
    std::string err;
};

// Runs argv[0] (looked up in PATH) with the given arguments, without a shell,
// and captures both output streams. `input` is fed to its standard input.
CommandResult RunCommand(const std::vector<std::string>& argv, const std::string& input = "");

// A fresh empty folder for one test, removed by the caller's ScratchDir destructor.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

std::string ReadFile(const std::string& path);
// Why this process cannot create the file `path` (the system's words), or empty
// when it can (the file made to find out is removed again).
std::string CreateFailure(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
// The text of `path` once it holds `lines` whole lines, written by a process that
// runs on its own (a detached opener); what it holds when a generous limit passes.
std::string WaitForLines(const std::string& path, size_t lines, int limit_ms = 20000);

}  // namespace tess::test
