#pragma once
// Root passes over the modes of files and folders; the suite runs as root. These
// make a test meet a folder of mode 000 as any other user does.
#include <string>
#include <vector>

namespace tess::test {

// `argv` run as the user nobody (group nogroup, no other groups) when this
// process is root; unchanged for any other user. What the program reads or
// writes must then be open to others.
std::vector<std::string> AsAnotherUser(const std::vector<std::string>& argv);

// The program at `program` as AsAnotherUser may run it. The build's folder may lie
// where that user cannot go (a checkout under a home of mode 700), so when this
// process is root this is a copy of it, with the modules and the help page it
// opens beside itself, in the new folder `folder` (which the caller has opened to
// others); for any other user it is `program` itself. Empty, with `why` telling
// the person running the tests, when that user cannot reach the copy either
// (`folder` lies in such a place too): the caller skips then.
std::string ProgramForAnotherUser(const std::string& program, const std::string& folder,
                                  std::string* why);

// While it lives, the calling thread and the threads it starts go by the modes:
// a root thread gives up the capabilities that pass over them
// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) from its effective set and takes them
// up again at the end. Nothing changes for another user.
class ModesEnforced {
  public:
    ModesEnforced();
    ~ModesEnforced();
    ModesEnforced(const ModesEnforced&) = delete;
    ModesEnforced& operator=(const ModesEnforced&) = delete;

  private:
    bool dropped_ = false;
};

// True when the calling thread can open `folder` to list it.
bool CanList(const std::string& folder);

// The folder `path`, made by the test, given `mode` (0 by default: nobody may
// list or enter it) while this lives, and its owner's rights back at the end so
// that the scratch folder holding it can be removed by any user.
class LockedFolder {
  public:
    explicit LockedFolder(std::string path, unsigned mode = 0);
    ~LockedFolder();
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace tess::test
