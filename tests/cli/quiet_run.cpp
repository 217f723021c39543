#include "quiet_run.h"

namespace tess::test {

CommandResult RunQuietProgram(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"env",
                                     "-u",
                                     "DISPLAY",
                                     "-u",
                                     "WAYLAND_DISPLAY",
                                     std::string(TESSALINE_BIN_DIR) + "/" + program,
                                     "-M",
                                     "-L",
                                     "off"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunCommand(argv);
}

}  // namespace tess::test
