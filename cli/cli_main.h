#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/convert_input.h"

namespace tess::cli {

// Makes the document backend for the options of the run.
using CliBackendFactory =
    std::function<std::unique_ptr<jobs::JobDocumentBackend>(const CliOptions&)>;

// CliMain with the arguments after the program name and the conversion made
// through the given backend and converter.
int CliRun(const std::vector<std::string>& args, const CliBackendFactory& make_backend,
           const CliInputConverter& convert);

// The whole program: options, inputs, batch, final line, log, exit code
// (0 every input converted or only help shown; 1 a PDF was written but a page or
// an input was left out, or the log could not be written; 2 no PDF was written:
// no input, the command line refused, or every output failed). SIGINT, SIGTERM
// and SIGHUP end it with 128 + the signal, leaving no partial file behind.
int CliMain(int argc, char** argv);

}  // namespace tess::cli
