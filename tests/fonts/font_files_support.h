#pragma once
// What the tests of font files share: the resource file named through the
// environment, the Debian Type1 fonts, and the facts outside tools read of fonts.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/run_command.h"

namespace tess::test {

// The URW Type1 fonts (fonts-urw-base35): .t1 programs with their AFM metrics.
inline const std::string kUrwFonts = "/usr/share/fonts/type1/urw-base35/";

// Names the resource file through the environment while it lives.
class ResourceFileVariable {
  public:
    explicit ResourceFileVariable(const std::string& path) { ::setenv(" ", path.c_str(), 1); }
    ~ResourceFileVariable() { ::unsetenv(" "); }
    ResourceFileVariable(const ResourceFileVariable&) = delete;
    ResourceFileVariable& operator=(const ResourceFileVariable&) = delete;
};

// Standard output of a program that must succeed.
inline std::string ToolOutput(const std::vector<std::string>& argv) {
    CommandResult r = RunCommand(argv);
    EXPECT_EQ(r.status, 0) << argv[0] << ": " << r.err;
    return r.out;
}

// What tests/fonts/font_facts.py prints for `args`, as JSON.
inline nlohmann::json FontFacts(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {
        "/usr/bin/python3", std::string(TESSALINE_SOURCE_DIR) + "/tests/fonts/font_facts.py"};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string out = ToolOutput(argv);
    return out.empty() ? nlohmann::json() : nlohmann::json::parse(out);
}

}  // namespace tess::test
