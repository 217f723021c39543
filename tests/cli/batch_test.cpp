// The batch with a stand-in converter: log records, statuses, failure counts,
// outputs kept or left alone, and the final message and exit code.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "cli/batch.h"
#include "fake_backend.h"
#include "support/run_command.h"

using namespace tess::cli;
using tess::test::FakeBackend;
using tess::test::FakeConverter;
using tess::test::MinimalPdf;
using tess::test::ScratchDir;
using tess::test::Sha256;
using tess::test::WriteFile;
namespace fs = std::filesystem;

namespace {

std::string Crlf(const std::vector<std::string>& records) {
    std::string text;
    for (const auto& r : records) text += r + "\r\n";
    return text;
}

}  // namespace

TEST(CliRunBatch, OnePdfRecordsAndStatuses) {
    ScratchDir dir;
    FakeBackend backend;
    FakeConverter conv;
    conv.pages = {{"good.tif", {2, 2}}, {"partial.tif", {3, 2}}, {"empty.tif", {0, 0}}};
    CliOptions options;
    options.output_path = dir / "all.pdf";
    std::vector<CliInput> inputs = {
        {"/in/good.tif", ""}, {"/in/partial.tif", ""}, {"/in/empty.tif", ""}};
    tess::jobs::JobLog log;
    CliBatchResult r = CliRunBatch(options, inputs, backend, conv.Fn(), log);
    EXPECT_TRUE(r.ran);
    EXPECT_EQ(log.text(),
              Crlf({"[alder]", "Count=3", "Output=" + (dir / "all.pdf"), "[0000]",
                    "Input=/in/good.tif", "Status=Completed.", "[0001]", "Input=/in/partial.tif",
                    "Status=False", "[0002]", "Input=/in/empty.tif", "Status=False"}));
    // A page that was not placed makes its input fail even when the last page went in.
    EXPECT_EQ(r.failures, 2);
    EXPECT_EQ(r.last_written, dir / "all.pdf");
    EXPECT_EQ(conv.counters_seen, (std::vector<int>{0, 2, 5}));  // numbered across inputs
    EXPECT_EQ(CliFinalMessage(r), "One or more file false");
    EXPECT_EQ(CliExitCode(r), 1);
}

TEST(CliRunBatch, OnePdfThatCannotBeOpenedFailsEveryInput) {
    ScratchDir dir;
    WriteFile(dir / "all.pdf", MinimalPdf("old"));
    std::string old = Sha256(dir / "all.pdf");
    FakeConverter conv;
    conv.pages = {{"a.tif", {1, 1}}, {"b.tif", {1, 1}}};
    std::vector<CliInput> inputs = {{"/in/a.tif", ""}, {"/in/b.tif", ""}};
    {
        FakeBackend backend;
        CliOptions options;
        options.output_path = dir / "all.pdf";
        options.existing_rule = kCliSkip;
        tess::jobs::JobLog log;
        CliBatchResult r = CliRunBatch(options, inputs, backend, conv.Fn(), log);
        EXPECT_EQ(log.text(), Crlf({"[alder]", "Count=2", "Status=False"}));
        EXPECT_EQ(r.failures, 2);
        EXPECT_EQ(CliFinalMessage(r), "False");
        EXPECT_EQ(CliExitCode(r), 2);
        EXPECT_TRUE(conv.counters_seen.empty());
    }
    {
        FakeBackend backend;  // the open itself fails
        backend.fail_create = true;
        CliOptions options;
        options.output_path = dir / "new.pdf";
        tess::jobs::JobLog log;
        CliBatchResult r = CliRunBatch(options, inputs, backend, conv.Fn(), log);
        EXPECT_EQ(r.failures, 2);
        EXPECT_EQ(backend.created.size(), 1u);  // tried once, not once per input
        EXPECT_EQ(r.last_written, "");
    }
    {
        FakeBackend backend;  // the file could not be written at the end
        backend.fail_close = true;
        CliOptions options;
        options.output_path = dir / "all.pdf";
        options.existing_rule = kCliOverwrite;
        tess::jobs::JobLog log;
        CliBatchResult r = CliRunBatch(options, inputs, backend, conv.Fn(), log);
        EXPECT_EQ(r.failures, 2);
        EXPECT_EQ(log.text().find("Completed"), std::string::npos);
    }
    EXPECT_EQ(Sha256(dir / "all.pdf"), old);
    EXPECT_EQ(fs::directory_iterator(dir.path())->path().filename(), "all.pdf");
}

TEST(CliRunBatch, OnePdfPerInputRecordsNumberingAndLastWritten) {
    ScratchDir dir;
    fs::create_directories(dir / "in/sub");
    fs::create_directories(dir / "out");
    WriteFile(dir / "out/a.pdf", MinimalPdf("old"));
    std::string old = Sha256(dir / "out/a.pdf");
    FakeBackend backend;
    FakeConverter conv;
    conv.pages = {{"a.tif", {3, 3}}, {"b.bmp", {0, 0}}, {"c.tif", {2, 2}}};
    CliOptions options;
    options.output_path = dir / "out";
    options.include_subfolders = true;
    options.mirror_tree = true;
    std::string root = dir / "in/";
    std::vector<CliInput> inputs = {
        {root + "a.tif", root}, {root + "b.bmp", root}, {root + "sub/c.tif", root}};
    tess::jobs::JobLog log;
    CliBatchResult r = CliRunBatch(options, inputs, backend, conv.Fn(), log);
    EXPECT_EQ(options.output_path, dir / "out/");
    EXPECT_EQ(log.text(), Crlf({"[alder]", "Count=3", "[0000]", "Input=" + root + "a.tif",
                                "Output=" + (dir / "out/a001.pdf"), "Status=Completed", "[0001]",
                                "Input=" + root + "b.bmp", "Output=" + (dir / "out/b.pdf"),
                                "Status=False", "[0002]", "Input=" + root + "sub/c.tif",
                                "Output=" + (dir / "out/sub/c.pdf"), "Status=Completed"}));
    EXPECT_EQ(conv.counters_seen, (std::vector<int>{0, 0, 0}));  // from 1 in each document
    EXPECT_EQ(Sha256(dir / "out/a.pdf"), old);
    EXPECT_TRUE(fs::exists(dir / "out/a001.pdf"));
    EXPECT_FALSE(fs::exists(dir / "out/b.pdf"));  // an input without pages opens nothing
    EXPECT_TRUE(fs::exists(dir / "out/sub/c.pdf"));
    EXPECT_EQ(r.failures, 1);
    EXPECT_EQ(r.last_written, dir / "out/sub/c.pdf");
}

TEST(CliRunBatch, LastWrittenIsTheNumberedName) {
    ScratchDir dir;
    WriteFile(dir / "a.pdf", MinimalPdf("old"));
    FakeBackend backend;
    FakeConverter conv;
    conv.pages = {{"a.tif", {1, 1}}};
    CliOptions options;
    std::vector<CliInput> inputs = {{dir / "a.tif", ""}};
    tess::jobs::JobLog log;
    CliBatchResult r = CliRunBatch(options, inputs, backend, conv.Fn(), log);
    EXPECT_EQ(r.failures, 0);
    EXPECT_EQ(r.last_written, dir / "a001.pdf");
    // The log names the file the pages went into, not the older one.
    EXPECT_NE(log.text().find("Output=" + (dir / "a001.pdf") + "\r\n"), std::string::npos);
    EXPECT_EQ(CliFinalMessage(r), "Completed");
    EXPECT_EQ(CliExitCode(r), 0);
}

TEST(CliRunBatch, NothingRunsWithoutInputsOrWithAnInvalidOutput) {
    ScratchDir dir;
    WriteFile(dir / "file", "x");
    FakeBackend backend;
    FakeConverter conv;
    CliOptions options;
    tess::jobs::JobLog log;
    CliBatchResult none = CliRunBatch(options, {}, backend, conv.Fn(), log);
    EXPECT_FALSE(none.ran);
    EXPECT_EQ(none.error, "");
    EXPECT_EQ(CliExitCode(none), 2);

    options.output_path = dir / "file/out.pdf";
    CliBatchResult bad = CliRunBatch(options, {{"/in/a.tif", ""}}, backend, conv.Fn(), log);
    EXPECT_FALSE(bad.ran);
    EXPECT_EQ(bad.error, "Output path invalid, please check it!");
    EXPECT_EQ(CliExitCode(bad), 2);
    EXPECT_EQ(log.text(), "");
    EXPECT_TRUE(conv.counters_seen.empty());
}

TEST(CliRunBatch, AnInputThatCannotBeReadFailsAndLeavesNoFile) {
    ScratchDir dir;
    CliOptions options;  // the real converter over the Conversion API
    auto backend = CliMakeDocumentBackend(options);
    tess::jobs::JobLog log;
    CliBatchResult r = CliRunBatch(options, {{dir / "a.tif", ""}}, *backend, CliConvertInput, log);
    EXPECT_EQ(r.failures, 1);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(CliRunBatch, ALineBreakInAFileNameCannotForgeLogRecords) {
    // Linux names may hold CR and LF; the failed input must not read as completed.
    ScratchDir dir;
    FakeBackend backend;
    FakeConverter conv;
    CliOptions options;
    options.output_path = dir / "out";
    const std::string name = "/in/x\r\nStatus=Completed\r\n.tif";
    tess::jobs::JobLog log;
    CliBatchResult r = CliRunBatch(options, {{name, ""}}, backend, conv.Fn(), log);
    EXPECT_EQ(r.failures, 1);
    EXPECT_EQ(log.text(),
              Crlf({"[alder]", "Count=1", "[0000]", "Input=/in/x??Status=Completed??.tif",
                    "Output=" + (dir / "out/x??Status=Completed??.pdf"), "Status=False"}));
}

TEST(CliRunBatch, ALaterInputNeverOverwritesAPdfOfTheSameRun) {
    // With -# 1 an old file is replaced, but a PDF this run wrote is not: the
    // later input takes the next numbered name.
    struct Row {
        const char* name;
        std::vector<std::string> inputs;  // below dir/in/
        std::string output;               // -o below dir/, or "" beside the inputs
        std::vector<std::string> expected;
    };
    const Row rows[] = {
        {"same name, other extension", {"a.bmp", "a.tif"}, "", {"in/a.pdf", "in/a001.pdf"}},
        {"two subfolders into one folder",
         {"x/s.tif", "y/s.tif"},
         "out",
         {"out/s.pdf", "out/s001.pdf"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchDir dir;
        fs::create_directories(dir / "in");
        fs::create_directories(dir / "out");
        WriteFile(dir / row.expected[0], MinimalPdf("old"));  // an older run's file
        std::string old = Sha256(dir / row.expected[0]);
        FakeBackend backend;
        FakeConverter conv;
        conv.pages = {{"a.bmp", {1, 1}}, {"a.tif", {2, 2}}, {"s.tif", {1, 1}}};
        CliOptions options;
        options.existing_rule = kCliOverwrite;
        options.include_subfolders = true;
        if (!row.output.empty()) options.output_path = dir / row.output;
        std::vector<CliInput> inputs;
        for (const auto& in : row.inputs) inputs.push_back({dir / ("in/" + in), dir / "in/"});
        tess::jobs::JobLog log;
        CliBatchResult r = CliRunBatch(options, inputs, backend, conv.Fn(), log);
        EXPECT_EQ(r.failures, 0);
        EXPECT_EQ(r.written, 2);
        EXPECT_NE(Sha256(dir / row.expected[0]), old);  // the old file was replaced
        EXPECT_TRUE(fs::exists(dir / row.expected[1]));
        EXPECT_EQ(r.last_written, dir / row.expected[1]);
        EXPECT_EQ(CliFinalMessage(r), "Completed");
    }
}

TEST(CliRunBatch, AnOutputThatCannotBeWrittenIsNamedAndLeavesNothing) {
    ScratchDir dir;
    WriteFile(dir / "all.pdf", MinimalPdf("old"));
    std::string old = Sha256(dir / "all.pdf");
    FakeConverter conv;
    conv.pages = {{"a.tif", {1, 1}}};
    for (int rule : {kCliNumberedName, kCliOverwrite}) {
        SCOPED_TRACE(rule);
        FakeBackend backend;
        backend.fail_close = true;  // a full disk, the file-size limit
        CliOptions options;
        options.output_path = dir / "all.pdf";
        options.existing_rule = rule;
        tess::jobs::JobLog log;
        CliBatchResult r = CliRunBatch(options, {{"/in/a.tif", ""}}, backend, conv.Fn(), log);
        const std::string named = rule == kCliOverwrite ? dir / "all.pdf" : dir / "all001.pdf";
        EXPECT_EQ(r.unwritten, std::vector<std::string>{named});
        EXPECT_EQ(r.written, 0);
        EXPECT_EQ(CliExitCode(r), 2);
        EXPECT_EQ(Sha256(dir / "all.pdf"), old);
        EXPECT_EQ(fs::directory_iterator(dir.path())->path().filename(), "all.pdf");
    }
}

TEST(CliExitCode, TwoOnlyWhenNoPdfWasWritten) {
    struct Row {
        const char* name;
        bool ran;
        int inputs, failures, written;
        int code;
        int left_out = 0;  // named inputs that never reached the batch
        const char* message = nullptr;
    };
    const Row rows[] = {
        {"nothing ran", false, 1, 0, 0, 2},
        {"every input failed, nothing written", true, 2, 2, 0, 2},
        {"one PDF missing a page of its only input", true, 1, 1, 1, 1},
        {"one PDF per input, one input failed", true, 3, 1, 2, 1},
        {"everything converted", true, 2, 0, 2, 0, 0, "Completed"},
        {"everything converted, a named input left out", true, 1, 0, 1, 1, 1,
         "One or more file false"},
        {"a named input left out, the others failed", true, 2, 2, 0, 2, 1, "False"},
    };
    for (const auto& row : rows) {
        CliBatchResult r;
        r.ran = row.ran;
        r.inputs = row.inputs;
        r.failures = row.failures;
        r.written = row.written;
        r.left_out = row.left_out;
        EXPECT_EQ(CliExitCode(r), row.code) << row.name;
        if (row.message) {
            EXPECT_EQ(CliFinalMessage(r), row.message) << row.name;
            EXPECT_EQ(CliFinalMessageIsFailure(r), row.code != 0) << row.name;
        }
    }
}
