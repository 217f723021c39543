#pragma once

namespace tess::cli {

// The whole program: options, inputs, batch, final line, log, exit code
// (0 every input converted or only help shown, 1 some inputs failed,
// 2 nothing converted or the command line refused).
int CliMain(int argc, char** argv);

}  // namespace tess::cli
