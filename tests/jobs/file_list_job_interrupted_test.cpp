// The file-list job leaves a row off midway: a file renamed over an input or
// rewritten in place while its pages are read, and Stop, also while the job waits for its turn on
// the PDF it appends to or replaces. Nothing of the row stays in any PDF, and the rows and the log
// say what happened.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "api/fixtures.h"
#include "file_list_job_fixture.h"
#include "job_test_util.h"
#include "support/file_locks.h"
#include "support/pdf_check.h"
#include "support/qpdf_json.h"
#include "support/run_command.h"

namespace tess::jobs {
namespace {

using test::PdfIsClean;
using test::PdfPageCount;

// A file renamed over an input while its pages are read (a scanner writing the
// next batch under the same name), or written over where it lies with its times
// put back (cp -p): the pages already taken from it may belong to two files, so
// the row fails with that reason and none of its pages stays; the other rows'
// pages and page numbers are as if it had never been there.
TEST_F(FileListJobTest, AFileReplacedWhileReadFailsAndLeavesNoPage) {
    struct Case {
        int mode;
        int pages;  // of out/out.pdf in mode 0
        Change how;
    };
    const Case cases[] = {{kJobOnePdf, 3, Change::kRenamedOver},
                          {kJobPdfPerImage, 0, Change::kRenamedOver},
                          {kJobOnePdf, 3, Change::kRewrittenInPlace},
                          {kJobPdfPerImage, 0, Change::kRewrittenInPlace}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "mode " << c.mode
                     << (c.how == Change::kRenamedOver ? ", renamed over"
                                                       : ", rewritten in place"));
        std::string one = Tiff("in/one.tif", 64, 48, 2);
        std::string changing = Tiff("in/changing.tif", 64, 48, 12);
        std::string other = Tiff("next/changing.tif", 80, 60, 12);
        std::string three = Tiff("in/three.tif", 64, 48);
        FileListJob job = Job(c.mode, {one, changing, three});
        // The third page of the second row ends when the file is replaced.
        ReplaceAtPageEnd(job, 1, 3, other, changing, c.how);
        FileListJobResult result = Run(job);
        EXPECT_EQ(Statuses(job), (std::vector<std::string>{"Succeed", "Failed", "Succeed"}));
        EXPECT_EQ(result.message, "The file changed while it was read:\n" + changing);
        if (c.mode == kJobOnePdf) {
            const std::string kept = test::TestPdfPath("jobs-input-replaced");
            std::filesystem::copy_file(dir_ / "out/out.pdf", kept,
                                       std::filesystem::copy_options::overwrite_existing);
            ASSERT_TRUE(PdfIsClean(kept));
            EXPECT_EQ(PdfPageCount(kept), c.pages);
            EXPECT_EQ(test::PdfFacts(kept)["outlines"].get<std::vector<std::string>>(),
                      (std::vector<std::string>{"1", "2", "3"}));
        } else {
            EXPECT_TRUE(PdfIsClean(dir_ / "out1/one.pdf"));
            EXPECT_TRUE(PdfIsClean(dir_ / "out1/three.pdf"));
            EXPECT_FALSE(std::filesystem::exists(dir_ / "out1/changing.pdf"));
        }
        std::filesystem::remove_all(dir_ / "out");
        std::filesystem::remove_all(dir_ / "out1");
        on_row_started_ = nullptr;
    }
}

// No byte of a file replaced while its pages are read stays in any PDF: a new PDF
// holds no object of its pages, referenced or not, an append keeps only the other
// rows' pages, and an append that gets none of its pages is its old file byte for
// byte.
TEST_F(FileListJobTest, AFileReplacedWhileReadLeavesNoByteBehind) {
    struct Case {
        const char* name;
        int exists;
        bool others;  // rows before and after the one replaced
        Change how;
    };
    const Case cases[] = {
        {"a new PDF", kJobExistsNumbered, true, Change::kRenamedOver},
        {"an append, with other rows", kJobExistsAppend, true, Change::kRenamedOver},
        {"an append of that row alone", kJobExistsAppend, false, Change::kRenamedOver},
        {"a new PDF, rewritten in place", kJobExistsNumbered, true, Change::kRewrittenInPlace},
        {"an append, with other rows, rewritten in place", kJobExistsAppend, true,
         Change::kRewrittenInPlace},
        {"an append of that row alone, rewritten in place", kJobExistsAppend, false,
         Change::kRewrittenInPlace},
    };
    const std::string old_images = Tiff("old/old.tif", 40, 30, 2);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string case_dir = "case" + std::to_string(n++) + "/";
        std::string one = Tiff(case_dir + "in/one.tif", 64, 48, 2);
        std::string changing = Tiff(case_dir + "in/changing.tif", 72, 48, 12);
        std::string other = Tiff(case_dir + "next/changing.tif", 80, 60, 12);
        std::string three = Tiff(case_dir + "in/three.tif", 64, 48);
        std::vector<std::string> strips = test::TiffRawStrips(changing);
        for (const auto& s : test::TiffRawStrips(other)) strips.push_back(s);
        ASSERT_EQ(strips.size(), 24u);

        const std::string out = dir_ / (case_dir + "out/out.pdf");
        int old_pages = 0;
        std::string before;
        if (c.exists == kJobExistsAppend) {
            FileListJob first = Job(kJobOnePdf, {old_images});
            first.out_path0 = out;
            ASSERT_EQ(Run(first).succeeded, 1);
            old_pages = 2;
            before = test::Sha256(out);
        }
        FileListJob job = Job(kJobOnePdf, c.others ? std::vector<std::string>{one, changing, three}
                                                   : std::vector<std::string>{changing});
        job.out_path0 = out;
        job.exists = c.exists;
        const size_t changing_row = c.others ? 1 : 0;
        // The third page of the row ends when the file is replaced.
        ReplaceAtPageEnd(job, changing_row, 3, other, changing, c.how);
        FileListJobResult result = Run(job);
        on_row_started_ = nullptr;
        EXPECT_EQ(job.rows[changing_row].status, "Failed");
        EXPECT_EQ(result.message, "The file changed while it was read:\n" + changing);
        if (!c.others) {
            EXPECT_EQ(test::Sha256(out), before);
            continue;
        }
        const std::string kept =
            test::TestPdfPath("jobs-input-replaced-bytes-" + std::to_string(n));
        std::filesystem::copy_file(out, kept, std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(PdfIsClean(kept));
        EXPECT_EQ(PdfPageCount(kept), old_pages + 3);
        EXPECT_EQ(test::UnreferencedObjects(kept), std::vector<std::string>{});
        const std::string bytes = test::ReadFile(kept);
        for (size_t s = 0; s < strips.size(); ++s)
            EXPECT_EQ(bytes.find(strips[s]), std::string::npos) << "strip " << s;
    }
}

// Four images to a page: a file replaced while read whose first images went into
// the cells of a page that an earlier row began takes them back with it; that
// page keeps the earlier row's image and then the next row's, in the cells they
// had, with its bookmark, and the PDF holds no byte of the replaced file.
TEST_F(FileListJobTest, AFileReplacedWhileReadLeavesNoImageOnAPageItShared) {
    struct Case {
        const char* name;
        int replaced_at_page_end;  // of the replaced row's page ends (the first: the shared page)
    };
    const Case cases[] = {{"on the shared page", 1}, {"on a page of its own", 2}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string case_dir = "nup" + std::to_string(n++) + "/";
        std::string one = Tiff(case_dir + "in/one.tif", 100, 100);
        std::string changing = Tiff(case_dir + "in/changing.tif", 104, 100, 12);
        std::string other = Tiff(case_dir + "next/changing.tif", 120, 90, 12);
        std::string three = Tiff(case_dir + "in/three.tif", 100, 100);
        std::vector<std::string> strips = test::TiffRawStrips(changing);
        for (const auto& s : test::TiffRawStrips(other)) strips.push_back(s);
        ASSERT_EQ(strips.size(), 24u);

        FileListJob job = Job(kJobOnePdf, {one, changing, three});
        job.out_path0 = test::TestPdfPath("jobs-input-replaced-four-up-" + std::to_string(n));
        std::filesystem::remove(job.out_path0);
        job.settings.pageSize = 2;
        job.settings.layout = 4;
        ReplaceAtPageEnd(job, 1, c.replaced_at_page_end, other, changing);
        FileListJobResult result = Run(job);
        on_row_started_ = nullptr;
        EXPECT_EQ(Statuses(job), (std::vector<std::string>{"Succeed", "Failed", "Succeed"}));
        EXPECT_EQ(result.message, "The file changed while it was read:\n" + changing);

        ASSERT_TRUE(PdfIsClean(job.out_path0));
        auto pages = test::TracePdf(job.out_path0);
        ASSERT_EQ(pages.size(), 1u);
        ASSERT_EQ(pages[0].images.size(), 2u);
        // Cells 0 and 1 of the A4 page's two columns.
        EXPECT_EQ(pages[0].images[0].x, 0);
        EXPECT_EQ(pages[0].images[1].x, 297);
        EXPECT_EQ(pages[0].images[0].y, pages[0].images[1].y);
        EXPECT_EQ(test::PdfFacts(job.out_path0)["outlines"].get<std::vector<std::string>>(),
                  (std::vector<std::string>{"1"}));
        EXPECT_EQ(test::UnreferencedObjects(job.out_path0), std::vector<std::string>{});
        const std::string bytes = test::ReadFile(job.out_path0);
        for (size_t s = 0; s < strips.size(); ++s)
            EXPECT_EQ(bytes.find(strips[s]), std::string::npos) << "strip " << s;
    }
}

// Stop also ends a job that waits for its turn on the PDF it appends to, or that
// its new PDF replaces (the rule "Overwrite", or "Ask" answered with that file),
// while another run writes it: the job ends at once, the file is as it was and
// nothing of a new one is left, a row of its own PDF, or whose pages went into
// the one discarded, says it was stopped and why, in its status and in the log,
// and rows not begun stay as they were.
TEST_F(FileListJobTest, StopEndsAWaitForAnotherRunWritingThePdf) {
    struct Case {
        const char* name;
        int mode;
        int exists;
        std::vector<std::string> statuses;
    };
    const Case cases[] = {
        {"append, one PDF", kJobOnePdf, kJobExistsAppend, {"-", "-"}},
        {"append, one PDF per image", kJobPdfPerImage, kJobExistsAppend, {"Stopped", "-"}},
        {"append, one PDF per folder", kJobPdfPerFolder, kJobExistsAppend, {"-", "-"}},
        {"overwrite, one PDF", kJobOnePdf, kJobExistsOverwrite, {"Stopped", "Stopped"}},
        {"overwrite, one PDF per image", kJobPdfPerImage, kJobExistsOverwrite, {"Stopped", "-"}},
        {"overwrite, one PDF per folder",
         kJobPdfPerFolder,
         kJobExistsOverwrite,
         {"Stopped", "Stopped"}},
        {"the file chosen to replace, one PDF", kJobOnePdf, kJobExistsAsk, {"Stopped", "Stopped"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string case_dir = "wait" + std::to_string(n++) + "/";
        const std::string first = Tiff(case_dir + "in/x/first.tif", 100, 100);
        const std::string second = Tiff(case_dir + "in/x/second.tif", 100, 100);
        FileListJob job = Job(c.mode, {first, second});
        const std::string out = dir_ / (case_dir + "out/");
        job.out_path0 = out + "out.pdf";
        job.out_path1 = job.out_path2 = out;
        job.exists = c.exists;
        job.log = 1;
        job.log_path = dir_ / (case_dir + "logs");
        const std::string name = c.mode == kJobOnePdf        ? "out.pdf"
                                 : c.mode == kJobPdfPerImage ? "first.pdf"
                                                             : "x.pdf";
        const std::string target = out + name;
        FileListJob earlier = Job(kJobOnePdf, {Tiff(case_dir + "old/old.tif", 40, 30)});
        earlier.out_path0 = target;
        ASSERT_EQ(Run(earlier).succeeded, 1);
        const std::string before = test::Sha256(target);
        ask_ = [](const std::string& existing, std::string& chosen) {
            chosen = existing;
            return true;
        };
        statuses_.clear();
        reasons_.clear();
        stop_ = false;

        FileListJobResult r;
        const test::StoppedWait wait = test::StoppedWhileHeld(
            target, [&] { r = Run(job); }, [&] { stop_ = true; },
            [&] { EXPECT_EQ(test::Sha256(target), before); });
        EXPECT_TRUE(wait.waited) << "the job did not wait for the run writing the PDF";
        EXPECT_TRUE(wait.ended) << "Stop did not end the wait";
        stop_ = false;
        ask_ = nullptr;

        EXPECT_TRUE(r.stopped);
        EXPECT_FALSE(r.final_output_written);
        EXPECT_EQ(Statuses(job), c.statuses);
        // An append had not begun; a replacement was converted, and discarded.
        const bool append = c.exists == kJobExistsAppend;
        const std::string why =
            append ? "Stopped before its first page, while another run was writing " + target
                   : "Stopped before replacing " + target +
                         ", while another run was writing it; none of its pages was kept";
        if (c.statuses[0] == "Stopped") {
            EXPECT_EQ(reasons_[0], why);
            EXPECT_FALSE(job.rows[0].done) << "a resumed job converts it again";
        }
        EXPECT_TRUE(r.output_failure.empty())  // no failure to tell
            << tess::common::FailureLine(r.output_failure);
        EXPECT_TRUE(r.message.empty()) << r.message;
        EXPECT_NE(r.log_text.find("[Output]: " + target + "\r\n"), std::string::npos) << r.log_text;
        EXPECT_NE(r.log_text.find((append ? "" : "[State]: Failed\r\n") + std::string("[State]: ") +
                                  why + "\r\n"),
                  std::string::npos)
            << r.log_text;
        if (append) {
            EXPECT_EQ(r.log_text.find(second), std::string::npos) << r.log_text;
        }
        EXPECT_EQ(test::Sha256(target), before);
        EXPECT_EQ(test::FolderNames(out), std::vector<std::string>{name});
        EXPECT_TRUE(PdfIsClean(target));
    }
}

// Stop, asked while a six-page file is converted, ends the job before that
// file's next page. Nothing of the file stays in any PDF (a new one is never
// written, an append is its old file byte for byte, a PDF shared with earlier
// rows keeps theirs and not a byte of it), its row says it was stopped and is
// converted again on resume, the rows after it are not touched, and no action
// follows.
TEST_F(FileListJobTest, StopEndsBeforeTheNextPageAndKeepsNothingOfTheFile) {
    struct Case {
        const char* name;
        int mode;
        int layout;
        bool append;     // to an existing PDF (the stopped row's own, or the one PDF)
        bool others;     // a row before the stopped one and one after
        int stop_at;     // the page end of the stopped row that asks for the stop
        int next_page;   // the page the row stops before
        int pages_left;  // of the PDF the stopped row went into; 0: none written
    };
    const Case cases[] = {
        {"one PDF per image", kJobPdfPerImage, 1, false, true, 2, 3, 0},
        {"one PDF per image, appended to", kJobPdfPerImage, 1, true, true, 2, 3, 0},
        {"one PDF", kJobOnePdf, 1, false, true, 2, 3, 1},
        {"one PDF appended to, the row alone", kJobOnePdf, 1, true, false, 2, 3, 0},
        {"four to a page, the page shared", kJobOnePdf, 4, false, true, 1, 4, 1},
        {"one PDF per folder", kJobPdfPerFolder, 1, false, true, 1, 2, 1},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string case_dir = "stop" + std::to_string(n++) + "/";
        const std::string one = Tiff(case_dir + "in/x/one.tif", 100, 100);
        const std::string six = Tiff(case_dir + "in/x/six.tif", 104, 100, 6);
        const std::string last = Tiff(case_dir + "in/y/last.tif", 100, 100);
        const std::vector<std::string> strips = test::TiffRawStrips(six);
        ASSERT_EQ(strips.size(), 6u);
        FileListJob job = Job(c.mode, c.others ? std::vector<std::string>{one, six, last}
                                               : std::vector<std::string>{six});
        job.out_path0 = dir_ / (case_dir + "out/out.pdf");
        job.out_path1 = dir_ / (case_dir + "out/");
        job.out_path2 = dir_ / (case_dir + "out/");
        job.settings.pageSize = 2;
        job.settings.layout = c.layout;
        job.settings.border = 1;
        job.log = 1;
        job.log_path = dir_ / (case_dir + "logs");
        job.after = 6;
        // The PDF the stopped row goes into.
        const std::string target = c.mode == kJobOnePdf        ? job.out_path0
                                   : c.mode == kJobPdfPerImage ? job.out_path1 + "six.pdf"
                                                               : job.out_path2 + "x.pdf";
        std::string before;
        if (c.append) {
            FileListJob first = Job(kJobOnePdf, {Tiff(case_dir + "old/old.tif", 40, 30, 2)});
            first.out_path0 = target;
            ASSERT_EQ(Run(first).succeeded, 1);
            before = test::Sha256(target);
            job.exists = kJobExistsAppend;
        }
        const size_t row = c.others ? 1 : 0;
        stop_ = false;
        // The page clock is read as each page ends (its header); in one PDF per
        // image also before the row's pages, for its "[Time]" record and for the
        // log record of an append.
        job.settings.header = 1;
        job.settings.hWatermark = "page";
        const int reads = c.stop_at + (c.mode == kJobPdfPerImage ? 1 + (c.append ? 1 : 0) : 0);
        auto read = std::make_shared<int>(0);
        auto in_row = std::make_shared<bool>(false);
        on_row_started_ = [=](size_t started) { *in_row = started == row; };
        job.clock = [=, this] {
            if (*in_row && !stop_ && ++*read == reads) stop_ = true;
            return FixedClock();
        };
        statuses_.clear();
        reasons_.clear();
        after_.clear();
        FileListJobResult r = Run(job);
        on_row_started_ = nullptr;
        stop_ = false;

        EXPECT_TRUE(r.stopped);
        EXPECT_TRUE(after_.empty());
        std::vector<std::string> expected = {"Stopped"};
        if (c.others) expected = {"Succeed", "Stopped", "-"};
        EXPECT_EQ(Statuses(job), expected);
        const std::string why = "Stopped before page " + std::to_string(c.next_page) +
                                " of 6; none of its pages was kept";
        EXPECT_EQ(reasons_[row], why);
        EXPECT_EQ(job.rows[row].reason, why);
        EXPECT_FALSE(job.rows[row].done) << "a resumed job converts it again";
        EXPECT_TRUE(r.message.empty()) << r.message;  // the user's own stop is no failure
        EXPECT_NE(r.log_text.find("[Input]: " + six + "\r\n"), std::string::npos) << r.log_text;
        EXPECT_NE(r.log_text.find("[State]: Failed\r\n[State]: " + why + "\r\n"), std::string::npos)
            << r.log_text;
        EXPECT_EQ(r.log_text.find(last), std::string::npos) << r.log_text;

        if (c.append && c.pages_left == 0) {
            EXPECT_EQ(test::Sha256(target), before);
        } else if (c.pages_left == 0) {
            EXPECT_FALSE(std::filesystem::exists(target));
        } else {
            const std::string kept = test::TestPdfPath("jobs-stopped-" + std::to_string(n));
            std::filesystem::copy_file(target, kept,
                                       std::filesystem::copy_options::overwrite_existing);
            ASSERT_TRUE(PdfIsClean(kept));
            auto pages = test::TracePdf(kept);
            ASSERT_EQ(pages.size(), static_cast<size_t>(c.pages_left));
            EXPECT_EQ(pages[0].images.size(), 1u);  // the row before it
            if (c.layout == 4) {
                EXPECT_EQ(pages[0].strokes.size(), 6u);
            }
            EXPECT_EQ(test::UnreferencedObjects(kept), std::vector<std::string>{});
            const std::string bytes = test::ReadFile(kept);
            for (size_t s = 0; s < strips.size(); ++s)
                EXPECT_EQ(bytes.find(strips[s]), std::string::npos) << "strip " << s;
        }
        // Nothing half-made is left beside the outputs either.
        for (const auto& e : std::filesystem::directory_iterator(dir_ / (case_dir + "out"))) {
            const std::string name = e.path().filename().string();
            EXPECT_NE(name.front(), '.') << name;
            if (c.mode == kJobPdfPerImage && !c.append) {
                EXPECT_EQ(name, "one.pdf");
            }
        }
    }
}

}  // namespace
}  // namespace tess::jobs
