#include "fake_backend.h"

#include <filesystem>

namespace tess::test {

tess::cli::CliInputConverter FakeConverter::Fn() {
    return [this](tess::jobs::JobOutputDocument& out, const tess::cli::CliInput& input,
                  const tess::cli::CliOptions&, int& page_counter) {
        counters_seen.push_back(page_counter);
        auto it = pages.find(std::filesystem::path(input.path).filename());
        tess::cli::CliInputOutcome want =
            it == pages.end() ? tess::cli::CliInputOutcome{} : it->second;
        tess::cli::CliInputOutcome got{want.pages, 0};
        if (want.pages == 0 || !out.Open()) return got;
        for (int p = 0; p < want.pages; ++p, ++page_counter) {
            if (p < want.placed) {
                out.CountPlacedPage();
                ++got.placed;
            }
        }
        return got;
    };
}

}  // namespace tess::test
