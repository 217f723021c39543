// Image format detection by the file's first bytes, then by its extension.
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "api/conv.h"
#include "api/entry_guard.h"
#include "api/format_detect.h"
#include "common/lower.h"
#include "engine/pdf_images.h"
#include "platform/file_identity.h"
#include "platform/files.h"

namespace tess::api {

namespace {

// Kernel file systems whose "regular" files are generated when read.
bool OnKernelFileSystem(int fd) {
    struct statfs fs {};
    if (fstatfs(fd, &fs) != 0) return true;
    switch (static_cast<unsigned long>(fs.f_type)) {
        case PROC_SUPER_MAGIC:
        case SYSFS_MAGIC:
        case DEBUGFS_MAGIC:
        case TRACEFS_MAGIC:
        case SECURITYFS_MAGIC:
        case CGROUP_SUPER_MAGIC:
        case CGROUP2_SUPER_MAGIC:
        case BPF_FS_MAGIC:
            return true;
        default:
            return false;
    }
}

// Opens a file that may be read as an image; -1 for anything else.
int OpenImageFile(const std::string& path) {
    // O_NONBLOCK keeps a FIFO from blocking the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || OnKernelFileSystem(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

namespace {

// Up to `size` bytes from the start of an image-file candidate; -1 for any other path.
ssize_t ReadCandidateHead(const std::string& path, unsigned char* head, size_t size) {
    std::memset(head, 0, size);
    int fd = OpenImageFile(path);
    if (fd < 0) return -1;
    size_t got = 0;
    while (got < size) {
        ssize_t n = ::read(fd, head + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    return static_cast<ssize_t>(got);
}

}  // namespace

bool ReadFileHead(const std::string& path, unsigned char* head, size_t size) {
    return ReadCandidateHead(path, head, size) >= 0;
}

namespace {

// The head of the file read last, kept while the file stays as it was: a program
// asks for a page's size and then adds the page, and both look at the head.
struct KeptHead {
    std::mutex lock;
    std::string path;
    tess::platform::FileIdentity identity;
    FileHead head;
};

KeptHead& TheKeptHead() {
    static KeptHead kept;
    return kept;
}

}  // namespace

bool ReadImageFileHead(const std::string& path, FileHead& head) {
    const std::optional<tess::platform::FileIdentity> id = tess::platform::IdentityOfPath(path);
    KeptHead& kept = TheKeptHead();
    if (id) {
        std::lock_guard<std::mutex> hold(kept.lock);
        if (kept.path == path && kept.identity == *id) {
            head = kept.head;
            return true;
        }
    }
    const ssize_t got = ReadCandidateHead(path, head.bytes.data(), head.bytes.size());
    head.size = got > 0 ? static_cast<size_t>(got) : 0;
    // Only a file that has stood still is kept: a rewrite within one tick of the
    // file clock would not show in its identity.
    if (got >= 0 && id && tess::platform::IdentitySettled(*id)) {
        std::lock_guard<std::mutex> hold(kept.lock);
        kept.path = path;
        kept.identity = *id;
        kept.head = head;
    }
    return got >= 0;
}

namespace {

bool Starts(const unsigned char* head, size_t at, std::initializer_list<int> bytes) {
    size_t i = at;
    for (int b : bytes)
        if (head[i++] != static_cast<unsigned char>(b)) return false;
    return true;
}

}  // namespace

int EngineImageKind(const unsigned char* head) {
    // Classic TIFF (42) and BigTIFF (43), both byte orders: libtiff reads both.
    if (Starts(head, 0, {'M', 'M', 0x00, 0x2A}) || Starts(head, 0, {'I', 'I', 0x2A, 0x00}) ||
        Starts(head, 0, {'M', 'M', 0x00, 0x2B}) || Starts(head, 0, {'I', 'I', 0x2B, 0x00}))
        return kPdfImageTiff;
    if (Starts(head, 0, {0xFF, 0xD8, 0xFF})) return kPdfImageJpeg;
    if (Starts(head, 0, {'G', 'I', 'F', '8'})) return kPdfImageGif;
    if (Starts(head, 0, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return kPdfImagePng;
    return 0;
}

int DetectImageFormat(const std::string& path) {
    FileHead head;
    if (!ReadImageFileHead(path, head)) return CONV_FORMAT_UNKNOWN;
    return DetectImageFormat(path, head);
}

int DetectImageFormat(const std::string& path, const FileHead& head) {
    const unsigned char* b = head.bytes.data();
    const int kind = EngineImageKind(b);
    auto two = [&](char x, char y) { return b[0] == x && b[1] == y; };
    if (two('B', 'A') || two('B', 'M') || two('I', 'C') || two('P', 'I') || two('C', 'I') ||
        two('C', 'P') || Starts(b, 0, {0x28, 0x00}))
        return CONV_FORMAT_BMP;
    if (kind == kPdfImageGif) return CONV_FORMAT_GIF;
    if (kind == kPdfImageJpeg) return CONV_FORMAT_JPEG;
    if (kind == kPdfImagePng) return CONV_FORMAT_PNG;
    if (common::EndsWithNoCase(path, ".ico")) return CONV_FORMAT_ICO;
    if (kind == kPdfImageTiff) return CONV_FORMAT_TIFF;
    if (common::EndsWithNoCase(path, ".tga")) return CONV_FORMAT_TGA;
    if (Starts(b, 0, {0x0A, 0x05}) || Starts(b, 0, {0x0A, 0x02})) return CONV_FORMAT_PCX;
    if (common::EndsWithNoCase(path, ".wbmp")) return CONV_FORMAT_WBMP;
    if (Starts(b, 0, {0xD7, 0xCD, 0xC6, 0x9A}) || Starts(b, 0, {0x01, 0x00, 0x09, 0x00}) ||
        Starts(b, 40, {0x20, 0x45, 0x4D, 0x46, 0x00, 0x00, 0x01, 0x00}))
        return CONV_FORMAT_WMF;
    if (Starts(b, 4, {0x6A, 0x50, 0x20, 0x20, 0x0D})) return CONV_FORMAT_JP2;
    if (Starts(b, 0, {0xFF, 0x4F})) return CONV_FORMAT_JPC;
    if (common::EndsWithNoCase(path, ".pgx")) return CONV_FORMAT_PGX;
    if (b[0] == 'P' && b[1] >= '0' && b[1] <= '9') return CONV_FORMAT_PNM;
    if (common::EndsWithNoCase(path, ".ras")) return CONV_FORMAT_RAS;
    if (Starts(b, 0, {0x8A, 0x4D, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A})) return CONV_FORMAT_MNG;
    if (common::EndsWithNoCase(path, ".ska")) return CONV_FORMAT_SKA;
    if (common::EndsWithNoCase(path, ".raw")) return CONV_FORMAT_RAW;
    if (Starts(b, 0, {'8', 'B', 'P', 'S'})) return CONV_FORMAT_PSD;
    return CONV_FORMAT_UNKNOWN;
}

std::string UnrecognisedFileReason(const std::string& path, const char* otherwise) {
    std::string why = tess::platform::FileReadFailure(path);
    if (why.empty())
        why = tess::platform::RegularFileSize(path) == 0 ? tess::platform::kFileIsEmpty : otherwise;
    return why;
}

}  // namespace tess::api

int ConvDetectImageFormat(const char* path) try {
    using tess::api::ConvRecordFailure;
    using tess::api::ConvRefused;
    ConvRecordFailure("");
    if (!path || !*path) return ConvRefused("no file named", CONV_FORMAT_UNKNOWN);
    const int format = tess::api::DetectImageFormat(path);
    if (format == CONV_FORMAT_UNKNOWN)
        ConvRecordFailure(
            tess::api::UnrecognisedFileReason(path, "not a format this program recognises")
                .c_str());
    return format;
} catch (...) {
    return ConvThrown(int{CONV_FORMAT_UNKNOWN});
}
