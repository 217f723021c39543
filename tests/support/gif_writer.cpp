#include "support/gif_writer.h"

#include <gif_lib.h>

#include <memory>

namespace tess::test {

namespace {

int Append(GifFileType* gif, const GifByteType* bytes, int length) {
    static_cast<std::string*>(gif->UserData)
        ->append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
    return length;
}

struct MapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using MapPtr = std::unique_ptr<ColorMapObject, MapDeleter>;

MapPtr MakeMap(const std::vector<GifColour>& colours) {
    if (colours.empty()) return nullptr;
    std::vector<GifColorType> entries;
    for (const GifColour& c : colours) entries.push_back({c[0], c[1], c[2]});
    return MapPtr(GifMakeMapObject(static_cast<int>(entries.size()), entries.data()));
}

int BitsOf(const std::vector<GifColour>& colours) {
    int bits = 1;
    while ((size_t{1} << bits) < colours.size()) ++bits;
    return bits;
}

bool WriteFrame(GifFileType* gif, const GifFrame& f) {
    if (f.disposal >= 0) {
        const GifByteType control[4] = {
            static_cast<GifByteType>(f.disposal << 2 | (f.transparent >= 0 ? 1 : 0)), 0, 0,
            static_cast<GifByteType>(f.transparent >= 0 ? f.transparent : 0)};
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_ERROR) return false;
    }
    MapPtr local = MakeMap(f.localTable);
    if (!f.localTable.empty() && !local) return false;
    if (EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, local.get()) ==
        GIF_ERROR)
        return false;
    // Interlaced rows go out in their four passes.
    std::vector<int> rows;
    if (f.interlaced) {
        for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
            for (int y = start; y < f.height; y += step) rows.push_back(y);
    } else {
        for (int y = 0; y < f.height; ++y) rows.push_back(y);
    }
    std::vector<GifPixelType> line(static_cast<size_t>(f.width));
    for (int y : rows) {
        for (int x = 0; x < f.width; ++x)
            line[static_cast<size_t>(x)] = f.indices[static_cast<size_t>(y) * f.width + x];
        if (EGifPutLine(gif, line.data(), f.width) == GIF_ERROR) return false;
    }
    // giflib's encoder forgets (without freeing) a frame's local table when the next
    // frame has none: it is freed here, once the frame is written.
    if (gif->Image.ColorMap) {
        GifFreeMapObject(gif->Image.ColorMap);
        gif->Image.ColorMap = nullptr;
    }
    return true;
}

}  // namespace

std::string GifBytes(const GifPicture& p) {
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, Append, &error);
    if (!gif) return {};
    EGifSetGifVersion(gif, true);
    gif->AspectByte = static_cast<GifByteType>(p.aspect);
    MapPtr global = MakeMap(p.globalTable);
    bool ok = p.globalTable.empty() || global;
    int bits = BitsOf(p.globalTable);
    for (const GifFrame& f : p.frames) bits = std::max(bits, BitsOf(f.localTable));
    ok = ok &&
         EGifPutScreenDesc(gif, p.width, p.height, bits, p.background, global.get()) != GIF_ERROR;
    for (const GifFrame& f : p.frames) ok = ok && WriteFrame(gif, f);
    if (EGifCloseFile(gif, &error) == GIF_ERROR) ok = false;
    return ok ? out : std::string();
}

}  // namespace tess::test
