#pragma once
// The file-list job's tests: a job over TIFFs written in a scratch folder, run
// through the real Conversion API with what its callbacks say remembered.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "api/fixtures.h"
#include "job_test_util.h"
#include "jobs/file_list_job.h"
#include "support/run_command.h"

namespace tess::jobs {

// 15 September 2014, 9:05:07, two hours east of Greenwich.
inline platform::LocalTime FixedClock() {
    return test::At(2014, 9, 15, 9, 5, 7, 120);
}

// The settings file's defaults.
inline ConvertSettings Defaults() {
    ConvertSettings s;
    s.colorTif = s.grayTif = s.bwTif = 4;
    s.quality = 75;
    s.tpos = s.imgpos = 4;
    s.tsize = 12;
    s.imgWidth = s.imgHeight = 100;
    s.xdpi = s.ydpi = 72;
    s.layout = 1;
    return s;
}

class FileListJobTest : public ::testing::Test {
  protected:
    // A black-and-white TIFF of `frames` frames, each w x h (or the sizes given).
    std::string Tiff(const std::string& name, int w, int h, int frames = 1) {
        std::vector<test::TiffPage> pages;
        for (int i = 0; i < frames; ++i) {
            test::TiffPage p;
            p.kind = test::PageKind::kBilevel;
            p.width = w;
            p.height = h;
            p.compression = 4;  // CCITT G4: passed through as it is
            p.seed = i;
            pages.push_back(p);
        }
        return TiffPages(name, pages);
    }
    std::string TiffPages(const std::string& name, const std::vector<test::TiffPage>& pages) {
        std::string path = dir_ / name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(test::WriteTiff(path, pages));
        return path;
    }
    std::string Corrupt(const std::string& name) {
        std::string path = dir_ / name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        test::WriteFile(path, std::string("II*\0\xff\xff\xff\x7f", 8) + "not an image");
        return path;
    }

    FileListJob Job(int mode, const std::vector<std::string>& paths) {
        FileListJob job;
        job.settings = Defaults();
        for (const auto& p : paths) job.rows.push_back({p});
        job.mode = mode;
        job.out_path0 = dir_ / "out/out.pdf";
        job.out_path1 = dir_ / "out1/";
        job.out_path2 = dir_ / "out2/";
        job.clock = FixedClock;
        job.stop = &stop_;
        return job;
    }

    // How a file changes while it is read: `other` renamed over it, or written
    // over it where it lies with its times put back (both then end in zero bytes,
    // which no reader looks at, to be of one size), where only its change time moves.
    enum class Change { kRenamedOver, kRewrittenInPlace };

    // Changes `path` into `other` when row `row` ends its `page_end`-th page (from
    // 1), a file replaced while it is read: the page-number bookmarks and the
    // header set here read the page clock once per page end.
    void ReplaceAtPageEnd(FileListJob& job, size_t row, int page_end, const std::string& other,
                          const std::string& path, Change how = Change::kRenamedOver) {
        job.settings.bookmark = 1;
        job.settings.header = 1;
        job.settings.hWatermark = "page";
        if (how == Change::kRewrittenInPlace) {
            std::string bytes = test::ReadFile(path), replacing = test::ReadFile(other);
            const size_t size = std::max(bytes.size(), replacing.size());
            bytes.resize(size, '\0');
            replacing.resize(size, '\0');
            test::WriteFile(path, bytes);
            test::WriteFile(other, replacing);
        }
        auto ended_in_row = std::make_shared<int>(0);
        auto in_row = std::make_shared<bool>(false);
        on_row_started_ = [=](size_t started) { *in_row = started == row; };
        job.clock = [=] {
            if (*in_row && ++*ended_in_row == page_end) {
                if (how == Change::kRenamedOver)
                    std::filesystem::rename(other, path);
                else
                    EXPECT_TRUE(test::RewriteInPlaceKeepingTimes(path, test::ReadFile(other)));
            }
            return FixedClock();
        };
    }

    // Runs the job, remembering what the callbacks said.
    FileListJobResult Run(FileListJob& job) {
        FileListJobCallbacks cb;
        cb.row_status = [this](size_t row, const std::string& s, const std::string& why) {
            statuses_[row] = s;
            reasons_[row] = why;
        };
        cb.log_record = [this](const std::string& r) { records_ += r; };
        cb.output_opened = [this](const std::string& p) { opened_.push_back(p); };
        cb.row_started = [this](size_t row) {
            started_.push_back(row);
            if (on_row_started_) on_row_started_(row);
        };
        cb.ask_existing = ask_;
        cb.progress = [this](size_t handled, size_t total) {
            progress_.push_back({handled, total});
        };
        cb.after_conversion = [this](int action, const std::string& target) {
            after_.push_back({action, target});
            if (on_after_) on_after_();
        };
        return JobRunFileList(job, cb);
    }

    std::vector<std::string> Statuses(const FileListJob& job) {
        std::vector<std::string> out;
        for (const auto& r : job.rows) out.push_back(r.status);
        return out;
    }

    test::ScratchDir dir_;
    std::atomic<bool> stop_{false};
    std::map<size_t, std::string> statuses_;
    std::map<size_t, std::string> reasons_;
    std::string records_;
    std::vector<std::string> opened_;
    std::vector<size_t> started_;
    std::vector<std::pair<size_t, size_t>> progress_;
    std::vector<std::pair<int, std::string>> after_;
    std::function<void(size_t)> on_row_started_;
    std::function<void()> on_after_;
    std::function<bool(const std::string&, std::string&)> ask_;
};

}  // namespace tess::jobs
