#include "cli/cli_main.h"

int main(int argc, char** argv) {
    return tess::cli::CliMain(argc, argv);
}
