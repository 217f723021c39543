// Format detection: signatures first, in a fixed order, then extensions; only
// regular files are read.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "api/api_test_util.h"
#include "api/conv.h"
#include "support/run_command.h"

namespace {

using tess::test::ReadCalls;
using tess::test::ScratchDir;
using tess::test::WriteFile;

struct DetectCase {
    const char* name;  // file name, extension included
    std::string head;  // first bytes
    int format;
};

std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s.push_back(static_cast<char>(v));
    return s;
}

std::string Emf() {
    std::string s(40, '\1');
    return s + Bytes({0x20, 0x45, 0x4D, 0x46, 0x00, 0x00, 0x01, 0x00});
}

TEST(DetectImageFormat, SignaturesThenExtensionsInOrder) {
    const DetectCase cases[] = {
        {"a.bin", "BM\x10\x20", CONV_FORMAT_BMP},
        {"a.bin", "BA", CONV_FORMAT_BMP},
        {"a.bin", Bytes({0x28, 0x00, 0x00, 0x00}), CONV_FORMAT_BMP},
        {"a.ico", "BMxx", CONV_FORMAT_BMP},  // signatures win over extensions
        {"a.ico", "\0\0\1\0", CONV_FORMAT_ICO},
        {"a.bin", "GIF89a", CONV_FORMAT_GIF},
        {"a.bin", Bytes({0xFF, 0xD8, 0xFF, 0xE0}), CONV_FORMAT_JPEG},
        {"a.bin", Bytes({0xFF, 0xD8, 0x00}), CONV_FORMAT_UNKNOWN},
        {"a.bin", Bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}), CONV_FORMAT_PNG},
        {"a.bin", Bytes({'I', 'I', 0x2A, 0x00}), CONV_FORMAT_TIFF},
        {"a.bin", Bytes({'M', 'M', 0x00, 0x2A}), CONV_FORMAT_TIFF},
        {"a.bin", Bytes({'I', 'I', 0x2B, 0x00}), CONV_FORMAT_TIFF},  // BigTIFF
        {"a.bin", Bytes({'M', 'M', 0x00, 0x2B}), CONV_FORMAT_TIFF},
        {"a.bin", Bytes({'I', 'I', 0x00, 0x2B}), CONV_FORMAT_UNKNOWN},  // mixed byte order
        {"a.TGA", "\0\0\2\0", CONV_FORMAT_TGA},
        {"a.bin", Bytes({0x0A, 0x05, 0x01}), CONV_FORMAT_PCX},
        {"a.wbmp", "\0\0", CONV_FORMAT_WBMP},
        {"a.bin", Bytes({0xD7, 0xCD, 0xC6, 0x9A}), CONV_FORMAT_WMF},
        {"a.bin", Emf(), CONV_FORMAT_WMF},
        {"a.bin", Bytes({0, 0, 0, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D}), CONV_FORMAT_JP2},
        {"a.bin", Bytes({0xFF, 0x4F, 0xFF, 0x51}), CONV_FORMAT_JPC},
        {"a.pgx", "PG ML", CONV_FORMAT_PGX},
        {"a.bin", "P6\n", CONV_FORMAT_PNM},
        {"a.pgx", "P5\n", CONV_FORMAT_PGX},  // the extension test comes first
        {"a.ras", "\x59\xA6", CONV_FORMAT_RAS},
        {"a.bin", Bytes({0x8A, 'M', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}), CONV_FORMAT_MNG},
        {"a.ska", "xx", CONV_FORMAT_SKA},
        {"a.RAW", "xx", CONV_FORMAT_RAW},
        {"a.bin", "8BPS\0\1", CONV_FORMAT_PSD},
        {"a.bin", "hello", CONV_FORMAT_UNKNOWN},
        {"a.bin", "", CONV_FORMAT_UNKNOWN},
        {"dir.d/noext", "P", CONV_FORMAT_UNKNOWN},  // "P" then a zero byte
    };
    ScratchDir dir;
    int n = 0;
    for (const DetectCase& c : cases) {
        std::string sub = dir / std::to_string(n++);
        mkdir(sub.c_str(), 0700);
        std::string path = sub + "/" + c.name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteFile(path, c.head);
        EXPECT_EQ(ConvDetectImageFormat(path.c_str()), c.format) << c.name << " #" << n - 1;
    }
}

// The head of a file that stands still is read once for the page-size query and the
// page itself; any change to the file (rewritten, replaced, turned into a pipe) is
// read as the file is now.
TEST(DetectImageFormat, AnUnchangedFileIsReadOnceAChangedOneAgain) {
    ScratchDir dir;
    std::string path = dir / "scan.tif";
    WriteFile(path, Bytes({'I', 'I', 0x2A, 0x00, 8, 0, 0, 0}));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the file settles
    ASSERT_EQ(ConvDetectImageFormat(path.c_str()), CONV_FORMAT_TIFF);
    // Reading the count is a read of its own.
    const int64_t first = ReadCalls();
    const int64_t own = ReadCalls() - first;
    ASSERT_GE(first, 0);
    const int64_t before = ReadCalls();
    EXPECT_EQ(ConvDetectImageFormat(path.c_str()), CONV_FORMAT_TIFF);
    EXPECT_EQ(ReadCalls() - before, own);

    WriteFile(path, Bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
    EXPECT_EQ(ConvDetectImageFormat(path.c_str()), CONV_FORMAT_PNG);
    std::string other = dir / "other.bmp";
    WriteFile(other, "BM\x10\x20");
    ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
    EXPECT_EQ(ConvDetectImageFormat(path.c_str()), CONV_FORMAT_BMP);
    ASSERT_EQ(std::remove(path.c_str()), 0);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(ConvDetectImageFormat(path.c_str()), CONV_FORMAT_UNKNOWN);
}

TEST(DetectImageFormat, OnlyRegularFilesAreRead) {
    ScratchDir dir;
    std::string fifo = dir / "pipe.tif";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string folder = dir / "folder.ico";
    mkdir(folder.c_str(), 0700);
    // None of these may block or be taken for an image by its name.
    EXPECT_EQ(ConvDetectImageFormat(fifo.c_str()), CONV_FORMAT_UNKNOWN);
    EXPECT_EQ(ConvDetectImageFormat(folder.c_str()), CONV_FORMAT_UNKNOWN);
    EXPECT_EQ(ConvDetectImageFormat("/proc/self/status"), CONV_FORMAT_UNKNOWN);
    EXPECT_EQ(ConvDetectImageFormat((dir / "missing.ico").c_str()), CONV_FORMAT_UNKNOWN);
    EXPECT_EQ(ConvDetectImageFormat(nullptr), CONV_FORMAT_UNKNOWN);
    EXPECT_EQ(ConvDetectImageFormat(""), CONV_FORMAT_UNKNOWN);
}

}  // namespace
