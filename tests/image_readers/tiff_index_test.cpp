// Pages of a TIFF file reached through its directory index, in any order and in each
// byte order and offset size: always the page asked for, and the file walked once.
#include "image_readers/tiff_index.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "image_readers/tiff_file.h"
#include "support/run_command.h"
#include "support/tiff_fixture.h"

namespace tess::image_readers {
namespace {

constexpr int kPages = 6;

// Page i is 10 + i pixels wide, so a page tells which one it is.
uint32_t Width(TiffFile& file) {
    uint32_t w = 0;
    TIFFGetField(file.get(), TIFFTAG_IMAGEWIDTH, &w);
    return w;
}

TEST(TiffIndex, EveryPageIsTheOneAskedForInAnyOrder) {
    test::ScratchDir dir;
    std::vector<test::TiffSpec> pages(kPages);
    for (int i = 0; i < kPages; ++i) pages[i].width = 10 + i;
    const std::string plain = dir / "plain.tif";
    ASSERT_TRUE(test::WriteTiff(plain, pages));
    const struct {
        const char* name;
        std::vector<std::string> tiffcp;  // how the file is rewritten; empty: as written
    } cases[] = {{"little-endian", {}},
                 {"big-endian", {"tiffcp", "-B", plain}},
                 {"BigTIFF", {"tiffcp", "-8", plain}}};
    std::vector<std::string> paths;
    for (const auto& c : cases) {
        paths.push_back(c.tiffcp.empty() ? plain : dir / (std::string(c.name) + ".tif"));
        if (c.tiffcp.empty()) continue;
        std::vector<std::string> argv = c.tiffcp;
        argv.push_back(paths.back());
        ASSERT_EQ(test::RunCommand(argv).status, 0) << c.name;
    }
    // Only a file that has stood still for a moment is indexed for good.
    std::this_thread::sleep_for(std::chrono::nanoseconds(platform::kSettledNs) * 3 / 2);

    for (size_t n = 0; n < paths.size(); ++n) {
        SCOPED_TRACE(cases[n].name);
        const std::string& path = paths[n];
        const TiffIndexCounters before = GetTiffIndexCounters();
        for (int k = 0; k < kPages; ++k) {
            auto file = TiffFile::Open(path, k);
            ASSERT_TRUE(file) << k;
            EXPECT_EQ(Width(*file), 10u + k);
            EXPECT_EQ(file->CountPages(), kPages);
        }
        EXPECT_FALSE(TiffFile::Open(path, kPages));
        // From a handle opened deep in the file: the next page, pages before it, the
        // same page again, the last one, and one past the end.
        auto file = TiffFile::Open(path, 3);
        ASSERT_TRUE(file);
        for (int k : {4, 0, 1, 1, 5, 2}) {
            ASSERT_TRUE(file->SelectPage(k)) << k;
            EXPECT_EQ(Width(*file), 10u + k) << k;
        }
        EXPECT_FALSE(file->SelectPage(kPages));
        const TiffIndexCounters after = GetTiffIndexCounters();
        EXPECT_EQ(after.builds - before.builds, 1);
        EXPECT_EQ(after.walkedPages - before.walkedPages, kPages);
        // Only the two asks past the last page are left to libtiff.
        EXPECT_EQ(after.slowSelects - before.slowSelects, 2);
        EXPECT_EQ(after.refusedDirect - before.refusedDirect, 0);
    }
}

}  // namespace
}  // namespace tess::image_readers
