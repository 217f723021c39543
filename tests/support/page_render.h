#pragma once
// A page as mutool renders it, for tests that look at where drawing landed.
#include <algorithm>
#include <string>

namespace tess::test {

// RGB pixels of one page rendered at 72 dpi (a pixel a point), as the page is shown
// (its rotation applied).
struct RenderedPage {
    int width = 0, height = 0;
    std::string rgb;
    const unsigned char* At(int x, int y) const {
        return reinterpret_cast<const unsigned char*>(rgb.data()) +
               (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    }
    bool SameAt(const RenderedPage& other, int x, int y) const {
        return std::equal(At(x, y), At(x, y) + 3, other.At(x, y));
    }
};

// Page `page` (from 1) of the file; empty pixels when mutool fails (reported).
RenderedPage RenderPageAt72(const std::string& path, int page);

}  // namespace tess::test
