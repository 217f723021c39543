// Memory running out inside the image library: every operation answers with a
// failure and nothing thrown leaves it. This program replaces the global allocation
// functions so that, while a test asks for it, every large request fails as it would
// on a machine without the memory for a big page.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "image_fixtures.h"
#include "imaging/image_library.h"
#include "support/run_command.h"

namespace {

std::atomic<std::size_t> g_largest_allowed{0};  // 0: no limit

void* Allocate(std::size_t size) {
    const std::size_t limit = g_largest_allowed.load();
    if (limit != 0 && size > limit) throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

// Requests above `bytes` fail while the object lives.
class AllocationLimit {
  public:
    explicit AllocationLimit(std::size_t bytes) { g_largest_allowed = bytes; }
    ~AllocationLimit() { g_largest_allowed = 0; }
};

}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using tess::imaging::Image;
using tess::imaging::ImageFormat;
using namespace tess::test;

constexpr std::size_t kLimit = 1 << 20;  // a 1200 x 900 page needs several times this

TEST(OutOfMemory, LoadsFailInsteadOfThrowing) {
    ScratchDir dir;
    ASSERT_TRUE(Tool({"gm", "convert", "-size", "1200x900", "gradient:red-blue", "-depth", "8",
                      dir / "page.tif"}));
    ASSERT_TRUE(Tool({"gm", "convert", dir / "page.tif", dir / "page.png"}));
    ASSERT_TRUE(Tool({"opj_compress", "-i", dir / "page.png", "-o", dir / "page.jp2"}));
    ASSERT_TRUE(Tool({"gm", "convert", dir / "page.tif", "BMP3:" + (dir / "page.bmp")}));
    AllocationLimit limit(kLimit);
    // The bitmap's 3 MB are read whole before its header is parsed.
    tess::imaging::ImageHeader header;
    bool read = true;
    EXPECT_NO_THROW(
        read = tess::imaging::ReadImageHeader(dir / "page.bmp", ImageFormat::kBmp, &header));
    EXPECT_FALSE(read);
    Image image;
    for (const auto& [file, format] :
         {std::pair{"page.tif", ImageFormat::kTiff}, std::pair{"page.png", ImageFormat::kPng},
          std::pair{"page.jp2", ImageFormat::kJp2}}) {
        bool loaded = true;
        EXPECT_NO_THROW(loaded = image.Load(dir / file, format)) << file;
        EXPECT_FALSE(loaded) << file;
        EXPECT_FALSE(image.valid()) << file;
    }
    tess::imaging::TiffPageReader reader;
    ASSERT_TRUE(reader.Open(dir / "page.tif"));
    bool loaded = true;
    EXPECT_NO_THROW(loaded = reader.LoadPage(0, &image));
    EXPECT_FALSE(loaded);
}

TEST(OutOfMemory, ConversionsAndSavesFailAndKeepTheImage) {
    ScratchDir dir;
    Image grey;
    ASSERT_TRUE(grey.Create(1200, 900, 8));
    Image bits;
    ASSERT_TRUE(bits.Create(4000, 3000, 1));
    AllocationLimit limit(kLimit);
    bool ok = true;
    EXPECT_NO_THROW(ok = grey.ConvertTo24());
    EXPECT_FALSE(ok);
    EXPECT_EQ(grey.bits_per_pixel(), 8);
    EXPECT_NO_THROW(ok = grey.SaveJpeg(dir / "a.jpg"));
    EXPECT_FALSE(ok);
    grey.set_tiff_compression(5);
    EXPECT_NO_THROW(ok = grey.SaveTiff(dir / "a.tif"));
    EXPECT_FALSE(ok);
    EXPECT_NO_THROW(ok = bits.ConvertToGrey());
    EXPECT_FALSE(ok);
    EXPECT_EQ(bits.bits_per_pixel(), 1);
    std::vector<uint8_t> rows;
    EXPECT_NO_THROW(rows = bits.BitonalRows());
    EXPECT_TRUE(rows.empty());
    Image big;
    EXPECT_NO_THROW(ok = big.Create(2000, 2000, 24));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(big.valid());
}

}  // namespace
