#include "cli/convert_input.h"

namespace tess::cli {

namespace {

class NoDocumentBackend final : public CliDocumentBackend {
  public:
    int Create(const std::string&) override { return 0; }
    int Append(const std::string&) override { return 0; }
    bool Close(int) override { return false; }
};

}  // namespace

CliInputOutcome CliConvertInput(CliOutputDocument&, const CliInput&, const CliOptions&, int&) {
    return {};
}

std::unique_ptr<CliDocumentBackend> CliMakeDocumentBackend(const CliOptions&) {
    return std::make_unique<NoDocumentBackend>();
}

}  // namespace tess::cli
