#pragma once
// Reading back what the engine wrote, through tools we did not write: qpdf's
// JSON view and decoded streams, and mutool renders.
#include <string>
#include <vector>

#include "support/qpdf_json.h"

namespace tess::test {

// The decoded content of a page (1-based): its content streams in order,
// concatenated.
std::string PageContent(const std::string& pdf, int page = 1, const std::string& password = "");

// A grey render of a page at the given pixel size by mutool; row-major bytes.
struct GrayImage {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    unsigned char at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
GrayImage RenderGray(const std::string& pdf, int width, int height, int page = 1);

// An RGB render; three bytes per pixel.
struct RgbImage {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    const unsigned char* at(int x, int y) const {
        return &pixels[(static_cast<size_t>(y) * width + x) * 3];
    }
};
RgbImage RenderRgb(const std::string& pdf, int width, int height, int page = 1);

}  // namespace tess::test
