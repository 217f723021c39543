// The conversion plug-in: turns GIF, PSD, multi-frame and other files into a
// multi-page TIFF, one page per frame.
#include <cstring>
#include <exception>

#include "plugins/source_reader.h"

namespace {

enum Result {
    kConverted = 0,
    kBadArguments = -2,
    kUnreadable = -3,
    kWriteFailed = -4,
    kFailed = -5
};

int Convert(const char* source, const char* destination) {
    tess::imaging::TiffFileWriter writer;
    if (!writer.Open(destination)) return kWriteFailed;
    bool write_failed = false;
    bool read = tess::plugins::ForEachFrame(source, [&](tess::imaging::Image& page) {
        tess::plugins::ChooseLosslessCompression(page);
        write_failed = !writer.WritePage(page);
        return !write_failed;
    });
    bool closed = writer.Close();
    if (write_failed || (read && !closed)) return kWriteFailed;
    return read ? kConverted : kUnreadable;
}

}  // namespace

// Called as a program would be: {"kestrune5.dll", "convert", source, destination}.
extern "C" __attribute__((visibility("default"))) int kestrune5(int count, char** arguments) {
    if (count != 4 || !arguments || !arguments[1] || !arguments[2] || !arguments[3] ||
        std::strcmp(arguments[1], "convert") != 0) {
        return kBadArguments;
    }
    try {
        return Convert(arguments[2], arguments[3]);
    } catch (const std::exception&) {
        return kFailed;  // nothing may leave a C entry point thrown
    }
}
