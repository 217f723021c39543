#pragma once
#include <functional>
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

// Starts argv[0] (looked up in PATH) without waiting for it, its standard
// streams on /dev/null (standard error into `err_file` when one is named), with
// `env` as its environment (the test's own when null). Its process id, or -1.
int StartProcess(const std::vector<std::string>& argv,
                 const std::vector<std::string>* env = nullptr, const std::string& err_file = "");

// Waits for process `pid` (started by StartProcess or forked) to end: its exit
// code, or -1 when a signal ended it or it cannot be waited for.
int WaitForExit(int pid);

// Waits until `done` holds while process `pid` still runs: true then; false when
// the process ended first (its wait status in `status`) or after ten minutes.
bool WaitWhileRunning(int pid, const std::function<bool()>& done, int& status);

// True when process `pid` holds a file open inside `folder` (not below it),
// named or not: a file made with O_TMPFILE shows as "folder/#123 (deleted)".
bool ProcessHasFileOpenIn(int pid, const std::string& folder);

// The names in `folder`, sorted.
std::vector<std::string> FolderNames(const std::string& folder);

std::string ReadFile(const std::string& path);
// sha256 of a file as printed by sha256sum; empty when it cannot be read.
std::string Sha256(const std::string& path);
// Why this process cannot create the file `path` (the system's words), or empty
// when it can (the file made to find out is removed again).
std::string CreateFailure(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
// Writes `bytes`, no longer than the file, over the start of the file at `path`
// where it lies (dd conv=notrunc: neither cut nor replaced) and puts its access and
// modification times back (touch -r with its own old times), as cp -p or rsync
// --inplace -t do: only the change time, which nothing can set back, tells of the
// rewrite. It begins once the clock has passed the file's change time, so that the
// rewrite moves it. False when any step failed or the size changed.
bool RewriteInPlaceKeepingTimes(const std::string& path, const std::string& bytes);
// The text of `path` once it holds `lines` whole lines, written by a process that
// runs on its own (a detached opener); what it holds when a generous limit passes.
std::string WaitForLines(const std::string& path, size_t lines, int limit_ms = 20000);

}  // namespace tess::test
