// The placement fallback: converts the first frame of a file into a JPEG (when the
// destination ends in ".jpg") or a TIFF.
#include <cstring>
#include <exception>
#include <string>

#include "plugins/source_reader.h"

extern "C" __attribute__((visibility("default"))) int cvidll_convert(const char* source,
                                                                     const char* destination) {
    if (!source || !destination) return 0;
    try {
        tess::imaging::Image image;
        if (!tess::plugins::ReadFirstFrame(source, &image)) return 0;
        std::string out = destination;
        if (out.size() >= 4 && out.compare(out.size() - 4, 4, ".jpg") == 0) {
            return image.SaveJpeg(out) ? 1 : 0;
        }
        tess::plugins::ChooseLosslessCompression(image);
        return image.SaveTiff(out) ? 1 : 0;
    } catch (const std::exception&) {
        return 0;
    }
}
