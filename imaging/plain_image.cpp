// What the readers of our own (JPEG, PNG, GIF, BMP) share: the size check, the header
// they answer and the buffer they decode into.
#include "imaging/codecs.h"

namespace tess::imaging::detail {

namespace {

bool SizeAcceptable(const PlainFacts& f) {
    return f.width > 0 && f.height > 0 && f.width <= 0x7FFFFFFF && f.height <= 0x7FFFFFFF &&
           f.width * f.height <= static_cast<uint64_t>(kMaxPixels);
}

}  // namespace

int PaletteDepth(size_t colours) {
    return colours <= 2 ? 1 : colours <= 16 ? 4 : 8;
}

void StoreIndexRow(const uint8_t* indices, size_t width, int depth, const Rgb* greys,
                   uint8_t* row) {
    for (size_t x = 0; x < width; ++x) {
        const uint8_t i = indices[x];
        if (depth == 8) {
            row[x] = greys ? greys[i].r : i;
        } else if (depth == 4) {
            row[x / 2] |= static_cast<uint8_t>(x % 2 ? i : i << 4);
        } else if (i) {
            row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
}

DirectRead HeaderFromFacts(const PlainFacts& facts, ImageHeader* header) {
    if (!SizeAcceptable(facts)) {
        Failed(SizeOutOfRange(facts.width, facts.height));
        return DirectRead::kFailed;
    }
    header->width = static_cast<int>(facts.width);
    header->height = static_cast<int>(facts.height);
    header->xdpi = facts.xdpi;
    header->ydpi = facts.ydpi;
    header->bits_per_pixel = facts.depth;
    header->frames = 1;
    return DirectRead::kDone;
}

bool AllocateForFacts(const PlainFacts& facts, Image* image) {
    if (!SizeAcceptable(facts)) return Failed(SizeOutOfRange(facts.width, facts.height));
    return image->Allocate(static_cast<int>(facts.width), static_cast<int>(facts.height),
                           facts.depth);
}

}  // namespace tess::imaging::detail
