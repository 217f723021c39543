#include "api/tiff_file.h"

#include "api/format_detect.h"

namespace tess::api {

namespace {

int Quiet(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

constexpr tmsize_t kMaxSingleAlloc = tmsize_t{512} << 20;

}  // namespace

TiffPtr OpenTiffForReading(const std::string& path) {
    unsigned char head[4];
    if (!ReadFileHead(path, head, sizeof head)) return nullptr;
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    if (!opts) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(opts, Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, Quiet, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts, kMaxSingleAlloc);
    // "m": no memory mapping, so a file truncated under us gives errors, not SIGBUS.
    TIFF* tif = TIFFOpenExt(path.c_str(), "rm", opts);
    TIFFOpenOptionsFree(opts);
    return TiffPtr(tif);
}

}  // namespace tess::api
