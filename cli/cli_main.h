#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/convert_input.h"

namespace tess::cli {

// Makes the document backend for the options of the run.
using CliBackendFactory = std::function<std::unique_ptr<CliDocumentBackend>(const CliOptions&)>;

// CliMain with the arguments after the program name and the conversion made
// through the given backend and converter.
int CliRun(const std::vector<std::string>& args, const CliBackendFactory& make_backend,
           const CliInputConverter& convert);

// The whole program: options, inputs, batch, final line, log, exit code
// (0 every input converted or only help shown, 1 some inputs failed,
// 2 nothing converted or the command line refused).
int CliMain(int argc, char** argv);

}  // namespace tess::cli
