// The conversion plug-in: turns GIF, PSD, multi-frame and other files into a
// multi-page TIFF, one page per frame.
#include <cerrno>
#include <cstring>
#include <exception>
#include <string>

#include "imaging/codecs.h"
#include "plugins/plugin_results.h"
#include "plugins/source_reader.h"

namespace {

using namespace tess::plugins;
using tess::plugins::SourceRead;

// Why the last conversion failed, in the image library's words; empty after one
// that succeeded or failed without a reason.
std::string& Reason() {
    static std::string reason;
    return reason;
}

// A destination the system refused to write leaves the system's error number in
// errno for the caller, which names the file and says why (0: no such refusal).
int WriteFailed(const tess::imaging::TiffFileWriter& writer) {
    errno = writer.system_error();
    return kPluginWriteFailed;
}

int Convert(const char* source, const char* destination) {
    tess::imaging::detail::ClearFailure();
    tess::imaging::TiffFileWriter writer;
    if (!writer.Open(destination)) return WriteFailed(writer);
    bool write_failed = false;
    const SourceRead read = tess::plugins::ForEachFrame(source, [&](tess::imaging::Image& page) {
        tess::plugins::ChooseLosslessCompression(page);
        write_failed = !writer.WritePage(page);
        return !write_failed;
    });
    bool closed = writer.Close();
    if (write_failed || (read == SourceRead::kRead && !closed)) return WriteFailed(writer);
    switch (read) {
        case SourceRead::kRead:
            return kPluginConverted;
        case SourceRead::kNotAnImage:
            return kPluginNotAnImage;
        case SourceRead::kNotSupported:
            return kPluginNotSupported;
        case SourceRead::kFailed:
            break;
    }
    Reason() = tess::imaging::LastImageFailure();
    return kPluginUnreadable;
}

}  // namespace

// Called as a program would be: {"kestrune5.dll", "convert", source, destination}.
extern "C" __attribute__((visibility("default"))) int kestrune5(int count, char** arguments) {
    if (count != 4 || !arguments || !arguments[1] || !arguments[2] || !arguments[3] ||
        std::strcmp(arguments[1], "convert") != 0) {
        return kPluginBadArguments;
    }
    try {
        Reason().clear();
        return Convert(arguments[2], arguments[3]);
    } catch (const std::exception&) {
        return kPluginFailed;  // nothing may leave a C entry point thrown
    }
}

// The reason for the last call's negative answer ("" when it has none), valid
// until the next call.
extern "C" __attribute__((visibility("default"))) const char* kestrune5_reason() {
    return Reason().c_str();
}
