#include "cli/cli_main.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "api/conv.h"
#include "cli/batch.h"
#include "cli/convert_input.h"
#include "cli/edition.h"
#include "cli/help.h"
#include "cli/inputs.h"
#include "cli/log.h"
#include "cli/options.h"
#include "common/edition.h"
#include "common/failure.h"
#include "jobs/log.h"
#include "platform/desktop.h"
#include "platform/files.h"
#include "platform/local_time.h"
#include "platform/temp_dir.h"
#include "platform/termination_cleanup.h"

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
    if (!page.empty() && platform::HasDisplay()) platform::StartWithDesktop(page);
}

// One line naming what the run looked for, so that a mistyped name or a file of
// another kind is not met with silence.
std::string NoInputMessage(std::string_view extensions) {
    if (extensions.empty()) return "No input file found: this edition takes none";
    return "No input file found (accepted: " + CliExtensionWords(extensions) + ")";
}

}  // namespace

int CliMain(int argc, char** argv) {
    // An interrupted run removes what it was writing and its temporary folder.
    platform::InstallTerminationCleanup();
    // What earlier runs killed outright left in the temporary folder goes.
    platform::RemoveTempFoldersOfEndedRuns();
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
    // Each option whose value was not read, before anything else is said.
    for (const auto& line : parsed.dropped) std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    if (parsed.help_requested) ShowHelp();
    if (!parsed.go_on) {
        if (parsed.error.empty()) return 0;  // only the help was asked for
        Say(true, parsed.error);
        return 2;
    }

    // Folders are expanded only now, so -% counts wherever it stands.
    std::vector<CliInput> inputs;
    std::vector<common::Failure> refused;
    std::string_view extensions = common::EditionExtensions(common::EditionKey());
    for (const auto& value : options.input_values)
        CliExpandInput(value, options.include_subfolders, extensions, inputs, &refused);
    // Each named input that is left out, with its reason.
    for (const common::Failure& why : refused)
        std::fprintf(stderr, "%s\n", common::FailureLine(why).c_str());
    std::fflush(stderr);
    if (inputs.empty()) {
        // -? alone asked for the help only.
        if (parsed.help_requested && options.input_values.empty()) return 0;
        Say(true, NoInputMessage(extensions));
        return 2;
    }

    auto backend = make_backend(options);
    jobs::JobLog log;
    // A run ended by a signal still logs the inputs whose PDF it had written.
    if (options.write_log)
        log.KeepOnTermination(
            [&options] { return CliLogFilePath(options.log_path, platform::Now()); });
    CliBatchResult result = CliRunBatch(options, inputs, *backend, convert, log);
    result.left_out = static_cast<int>(refused.size());
    // Each input or output that failed (or the output path refused), with its
    // reason, before the summary.
    for (const auto& line : result.failure_lines) std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    if (!result.ran) {
        Say(true, result.error);
        return 2;
    }

    bool failed = CliFinalMessageIsFailure(result);
    if (failed || options.show_message) Say(failed, CliFinalMessage(result));
    int status = CliExitCode(result);
    if (options.write_log) {
        std::string file = CliLogFilePath(options.log_path, platform::Now());
        bool written = false;
        std::string why;
        log.WriteOut(
            [&](const std::string& text) { written = jobs::JobWriteLogFile(file, text, &why); });
        if (!written) {
            Say(true, file.empty()  ? std::string("Could not write the log: no folder for it")
                      : why.empty() ? "Could not write the log file " + file
                                    : "Could not write the log file " + file + ": " + why);
            if (status == 0) status = 1;  // 2 still tells that no PDF was written
        }
    }

    // Only a file that was really written, under the name it was given.
    if (options.open_output && !result.last_written.empty() &&
        platform::IsRegularFile(result.last_written) && platform::HasDisplay()) {
        platform::StartWithDesktop(result.last_written);
    }
    return status;
}

}  // namespace tess::cli
