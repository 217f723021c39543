#include "support/page_render.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "support/run_command.h"

namespace tess::test {

RenderedPage RenderPageAt72(const std::string& path, int page) {
    ScratchDir dir;
    const std::string out = dir / "page.ppm";
    CommandResult r =
        RunCommand({"mutool", "draw", "-r", "72", "-o", out, path, std::to_string(page)});
    EXPECT_EQ(r.status, 0) << r.err;
    RenderedPage rendered;
    const std::string bytes = ReadFile(out);
    int max = 0, used = 0;
    if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &rendered.width, &rendered.height, &max,
                    &used) == 3 &&
        bytes.size() > static_cast<size_t>(used))
        rendered.rgb = bytes.substr(static_cast<size_t>(used) + 1);
    if (rendered.rgb.size() != static_cast<size_t>(rendered.width) * rendered.height * 3) {
        ADD_FAILURE() << "no page " << page << " of " << path;
        rendered = RenderedPage{};
    }
    return rendered;
}

}  // namespace tess::test
