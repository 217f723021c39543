#include "cli/cli_main.h"

#include <cstdio>
#include <string>
#include <vector>

#include "api/conv.h"
#include "cli/batch.h"
#include "cli/convert_input.h"
#include "cli/edition.h"
#include "cli/help.h"
#include "cli/inputs.h"
#include "cli/log.h"
#include "cli/options.h"
#include "platform/desktop.h"
#include "platform/files.h"
#include "platform/local_time.h"

namespace tess::cli {

namespace {

void Say(bool failure, const std::string& message) {
    std::FILE* stream = failure ? stderr : stdout;
    std::fprintf(stream, "%s: %s\n", kCliMessageTitle, message.c_str());
    std::fflush(stream);
}

void ShowHelp() {
    std::fputs(CliUsageText().c_str(), stdout);
    std::string page = CliHelpPath();
    if (!page.empty()) std::printf("More help: %s\n", page.c_str());
    std::fflush(stdout);
    // Without a display a browser would take over the terminal or fail: the
    // usage text is all there is then.
    if (!page.empty() && platform::HasDisplay()) platform::OpenWithDesktop(page);
}

}  // namespace

int CliMain(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // A missing outside converter is no error: only the files it alone reads fail.
    ConvLoadPlugin();
    int status = CliRun(args, CliMakeDocumentBackend, CliConvertInput);
    ConvFreePlugin();
    return status;
}

int CliRun(const std::vector<std::string>& args, const CliBackendFactory& make_backend,
           const CliInputConverter& convert) {
    CliOptions options;
    CliParseResult parsed = CliParseOptions(args, options);
    if (parsed.help_requested) ShowHelp();
    if (!parsed.go_on) {
        if (parsed.error.empty()) return 0;  // only the help was asked for
        Say(true, parsed.error);
        return 2;
    }

    // Folders are expanded only now, so -% counts wherever it stands.
    std::vector<CliInput> inputs;
    std::string_view extensions = CliEditionExtensions(CliEditionKey());
    for (const auto& value : options.input_values)
        CliExpandInput(value, options.include_subfolders, extensions, inputs);
    if (inputs.empty()) return parsed.help_requested ? 0 : 2;

    auto backend = make_backend(options);
    CliLog log;
    CliBatchResult result = CliRunBatch(options, inputs, *backend, convert, log);
    if (!result.ran) {
        Say(true, result.error);
        return 2;
    }

    bool failed = CliFinalMessageIsFailure(result);
    if (failed || options.show_message) Say(failed, CliFinalMessage(result));
    if (options.write_log)
        CliWriteLogFile(CliLogFilePath(options.log_path, platform::Now()), log.text());

    // Only a file that was really written, under the name it was given.
    if (options.open_output && !result.last_written.empty() &&
        platform::IsRegularFile(result.last_written) && platform::HasDisplay()) {
        platform::OpenWithDesktop(result.last_written);
    }
    return CliExitCode(result);
}

}  // namespace tess::cli
