// GIF through giflib. A frame decodes to what it holds: its own rectangle, its
// colour table (local, else global) at the depth the table's size gives, an 8-bit
// table of greys becoming grey values, and its transparent colour as alpha. A
// transparent colour belongs to the frame whose control block names it, never to
// the frames after it.
//
// The pages of an animation are the ones the image library has always made of it
// (through GraphicsMagick's coalescing), so converted files keep their pages: the
// first page is the first frame as it stands, and that frame's size is the canvas
// (the logical screen and the first frame's offset play no part). Each later frame
// is drawn at its offset, clipped to the canvas, on a canvas its own disposal
// chooses: with none or an unspecified one, the last page; with "background", the
// whole canvas in the background colour (see Background); with any other value,
// the last page whose frame had none or an unspecified one (else the first page).
// Drawn pages are 24-bit, or grey where the canvas is grey (see Canvas).
//
// Counting frames skips their pixel data. Frames without any colour table are left
// to the codec module's reader.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "imaging/codecs.h"
#include "imaging/memory_cursor.h"

namespace tess::imaging::detail {

namespace {

int ReadFromMemory(GifFileType* gif, GifByteType* out, int length) {
    auto* in = static_cast<MemoryCursor*>(gif->UserData);
    return static_cast<int>(in->Read(out, length > 0 ? static_cast<size_t>(length) : 0));
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
    }
};

// One frame as its descriptor and control block give it.
struct Frame {
    int left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    std::vector<Rgb> colours;  // the table in use, all its entries
    bool local_table = false;
    int transparent = -1;   // index of the transparent colour, or -1
    unsigned disposal = 0;  // the control block's bits above the transparency flag
};

enum class Step { kFrame, kEnd, kFailed, kNotMine };

// Walks the records of a GIF held in memory, one frame at a time.
class GifReader {
  public:
    explicit GifReader(const std::string& data) : input_(data) {
        std::string why;
        if (!GiflibAvailable(&why)) {
            Failed("GIF: giflib could not be loaded: " + why);
            return;
        }
        int error = 0;
        gif_.reset(DGifOpen(&input_, ReadFromMemory, &error));
        if (!gif_) Fail(error);
    }

    bool ok() const { return gif_ != nullptr; }
    int screen_width() const { return gif_->SWidth; }
    int screen_height() const { return gif_->SHeight; }
    // What disposing of a frame to the background leaves: when the first frame has a
    // transparent colour, that colour, transparent; else, if the first frame uses
    // the global table, the colour the background index names there (the table's
    // last for an index beyond it); else white.
    void Background(const Frame& first, Rgb* colour, uint8_t* alpha) const {
        *alpha = 255;
        *colour = {255, 255, 255};
        if (first.transparent >= 0) {
            *colour = first.colours[static_cast<size_t>(first.transparent)];
            *alpha = 0;
        } else if (!first.local_table) {
            const int index =
                std::clamp(gif_->SBackGroundColor, 0, static_cast<int>(first.colours.size()) - 1);
            *colour = first.colours[static_cast<size_t>(index)];
        }
    }

    // Reads up to the next frame's descriptor. The data may end without its trailer,
    // and bytes that start no block (stray padding some writers leave between
    // blocks) are passed over.
    Step Next(Frame* frame) {
        *frame = Frame{};
        for (;;) {
            for (int c = input_.Peek(); c >= 0 && c != ',' && c != '!' && c != ';';
                 c = input_.Peek())
                input_.Skip(1);
            if (input_.remaining() == 0) return Step::kEnd;
            GifRecordType type = UNDEFINED_RECORD_TYPE;
            if (DGifGetRecordType(gif_.get(), &type) == GIF_ERROR) return Fail();
            if (type == TERMINATE_RECORD_TYPE) return Step::kEnd;
            if (type == EXTENSION_RECORD_TYPE) {
                if (!ReadExtension(frame)) return Fail();
                continue;
            }
            if (type != IMAGE_DESC_RECORD_TYPE) return Fail();
            if (DGifGetImageDesc(gif_.get()) == GIF_ERROR) return FailDescriptor();
            const GifImageDesc& d = gif_->Image;
            frame->left = d.Left;
            frame->top = d.Top;
            frame->width = d.Width;
            frame->height = d.Height;
            frame->interlaced = d.Interlace;
            frame->local_table = d.ColorMap != nullptr;
            const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif_->SColorMap;
            if (!map || map->ColorCount <= 0 || map->ColorCount > 256) return Step::kNotMine;
            for (int i = 0; i < map->ColorCount; ++i)
                frame->colours.push_back(
                    {map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
            if (frame->transparent >= map->ColorCount) frame->transparent = -1;
            return Step::kFrame;
        }
    }

    // Passes over the frame's compressed data without decoding it.
    bool SkipPixels() {
        int codeSize = 0;
        GifByteType* block = nullptr;
        bool ok = DGifGetCode(gif_.get(), &codeSize, &block) != GIF_ERROR;
        while (ok && block) ok = DGifGetCodeNext(gif_.get(), &block) != GIF_ERROR;
        if (!ok) Fail();
        return ok;
    }

    // The frame's colour indices, one byte a pixel, top row first.
    bool ReadIndices(const Frame& f, std::vector<uint8_t>* indices) {
        const auto w = static_cast<size_t>(f.width);
        indices->assign(w * static_cast<size_t>(f.height), 0);
        auto line = [&](int y) {
            return DGifGetLine(gif_.get(), indices->data() + w * static_cast<size_t>(y), f.width) !=
                   GIF_ERROR;
        };
        // Interlaced rows arrive in four passes: every 8th row from 0, every 8th
        // from 4, every 4th from 2, every 2nd from 1.
        static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
        const int passes = f.interlaced ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            const int start = f.interlaced ? kStart[pass] : 0,
                      step = f.interlaced ? kStep[pass] : 1;
            for (int y = start; y < f.height; y += step) {
                if (!line(y)) {
                    Fail();
                    return false;
                }
            }
        }
        const auto count = static_cast<uint8_t>(f.colours.size() - 1);
        for (uint8_t i : *indices) {
            if (i > count) {
                return Failed("a GIF pixel names colour " + std::to_string(i) + " of a table of " +
                              std::to_string(f.colours.size()));
            }
        }
        return true;
    }

  private:
    // The control block sets the next frame's disposal and transparent colour.
    bool ReadExtension(Frame* frame) {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif_.get(), &code, &block) == GIF_ERROR) return false;
        if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
            frame->disposal = block[1] >> 2;
            if (block[1] & 1) frame->transparent = block[4];
        }
        while (block) {
            if (DGifGetExtensionNext(gif_.get(), &block) == GIF_ERROR) return false;
        }
        return true;
    }

    // giflib reads a frame's LZW minimum code size last of its descriptor, and
    // refuses one above 8 as if the file could not be read: that byte, just read,
    // tells what the file is.
    Step FailDescriptor() {
        if (gif_->Error == D_GIF_ERR_READ_FAILED && !input_.short_read() && input_.Skip(-1) == -1) {
            const int codeSize = input_.Peek();
            input_.Skip(1);
            if (codeSize > 8) {
                const char* text = GifErrorString(gif_->Error);
                Failed("GIF: its LZW minimum code size is " + std::to_string(codeSize) +
                       ", above the 8 that giflib reads (giflib: " + (text ? text : "error") + ")");
                return Step::kFailed;
            }
        }
        return Fail();
    }

    Step Fail(int code = -1) {
        if (code < 0 && gif_) code = gif_->Error;
        const char* text = GifErrorString(code);
        Failed("GIF: " + Cause(code) + " (giflib: " + (text ? text : "error") + ")");
        return Step::kFailed;
    }

    // What giflib's error code says of the file, in plain words: a file cut short
    // makes giflib fail in the middle of whatever it was reading.
    std::string Cause(int code) const {
        if (input_.short_read()) return "the file ends early";
        switch (code) {
            case D_GIF_ERR_NOT_GIF_FILE:
                return "not a GIF file";
            case D_GIF_ERR_NO_COLOR_MAP:
                return "no colour table";
            case D_GIF_ERR_DATA_TOO_BIG:
                return "damaged image data: more pixels than the frame's size";
            case D_GIF_ERR_EOF_TOO_SOON:
                return "the image data ends before the frame's last pixel";
            case D_GIF_ERR_NOT_ENOUGH_MEM:
                return "out of memory";
            case D_GIF_ERR_WRONG_RECORD:
            case D_GIF_ERR_NO_SCRN_DSCR:
            case D_GIF_ERR_NO_IMAG_DSCR:
                return "damaged GIF structure";
            default:
                return "damaged GIF data";
        }
    }

    MemoryCursor input_;
    std::unique_ptr<GifFileType, GifCloser> gif_;
};

// What walking every frame without decoding found.
struct Walk {
    int frames = 0;
    Frame first;
    bool fits = true;  // the frames up to the one asked for may be decoded together
};

bool SizeAcceptable(const Frame& f) {
    if (f.width <= 0 || f.height <= 0)
        return Failed("a GIF frame has no pixels (" + std::to_string(f.width) + " x " +
                      std::to_string(f.height) + ")");
    if (int64_t{f.width} * f.height > kMaxPixels)
        return Failed(
            SizeOutOfRange(static_cast<uint64_t>(f.width), static_cast<uint64_t>(f.height)));
    return true;
}

// Reads every frame's descriptor. Frames 0 to `last` (all when negative) must add up
// to no more than twice the pixel limit, each counted at least at the size of the
// larger of the screen and the first frame, as drawing them on the canvas costs.
DirectRead WalkFrames(const std::string& data, int last, Walk* walk) {
    GifReader reader(data);
    if (!reader.ok()) return DirectRead::kFailed;
    Frame f;
    uint64_t canvas = 0, total = 0;
    for (;;) {
        const Step step = reader.Next(&f);
        if (step == Step::kEnd) break;
        if (step == Step::kNotMine) return DirectRead::kNotMine;
        if (step == Step::kFailed || !SizeAcceptable(f)) return DirectRead::kFailed;
        const uint64_t own = static_cast<uint64_t>(f.width) * static_cast<uint64_t>(f.height);
        if (walk->frames == 0) {
            walk->first = f;
            canvas = std::max(own, static_cast<uint64_t>(reader.screen_width()) *
                                       static_cast<uint64_t>(reader.screen_height()));
        }
        if (last < 0 || walk->frames <= last) {
            total += std::max(own, canvas);
            if (total > 2 * static_cast<uint64_t>(kMaxPixels)) walk->fits = false;
        }
        ++walk->frames;
        if (!reader.SkipPixels()) return DirectRead::kFailed;
    }
    if (walk->frames == 0) {
        Failed("the GIF holds no image");
        return DirectRead::kFailed;
    }
    return DirectRead::kDone;
}

bool AllGrey(const std::vector<Rgb>& colours) {
    return std::all_of(colours.begin(), colours.end(),
                       [](Rgb c) { return c.r == c.g && c.g == c.b; });
}

// A frame's own picture: its palette at the depth the table's size gives (8-bit
// grey tables as grey values) and its transparent pixels as alpha.
bool FrameImage(const Frame& f, const std::vector<uint8_t>& indices, Image* image) {
    PlainFacts facts;
    facts.width = static_cast<uint64_t>(f.width);
    facts.height = static_cast<uint64_t>(f.height);
    facts.depth = PaletteDepth(f.colours.size());
    if (!AllocateForFacts(facts, image)) return false;
    const bool greyValues = facts.depth == 8 && AllGrey(f.colours);
    if (!greyValues) {
        std::vector<Rgb> palette = f.colours;
        palette.resize(size_t{1} << facts.depth);
        image->set_palette(std::move(palette));
    }
    const auto w = static_cast<size_t>(f.width);
    for (int y = 0; y < f.height; ++y)
        StoreIndexRow(indices.data() + w * static_cast<size_t>(y), w, facts.depth,
                      greyValues ? f.colours.data() : nullptr, image->row(y));
    if (f.transparent >= 0 &&
        std::find(indices.begin(), indices.end(), f.transparent) != indices.end()) {
        std::vector<uint8_t> alpha(indices.size());
        for (size_t i = 0; i < indices.size(); ++i)
            alpha[i] = indices[i] == f.transparent ? 0 : 255;
        image->set_alpha(std::move(alpha));
    }
    return true;
}

// The canvas the frames of an animation are drawn on, RGB and alpha. It is grey (its
// pages grey images when every pixel is grey) from a first frame whose table is all
// greys, or once filled with a grey, until a frame is drawn over any part of it.
struct Canvas {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb, alpha;
    bool grey = false;

    // The first frame as it stands, transparent pixels keeping their colour.
    void Start(const Frame& f, const Image& first) {
        grey = AllGrey(f.colours);
        width = first.width();
        height = first.height();
        rgb.resize(static_cast<size_t>(width) * height * 3);
        alpha.assign(static_cast<size_t>(width) * height, 255);
        if (!first.alpha().empty()) alpha = first.alpha();
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Rgb c = first.PixelColor(x, y);
                const size_t at = (static_cast<size_t>(y) * width + x) * 3;
                rgb[at] = c.r, rgb[at + 1] = c.g, rgb[at + 2] = c.b;
            }
        }
    }
    void Draw(const Frame& f, const std::vector<uint8_t>& indices) {
        if (f.left < width && f.top < height) grey = false;
        for (int y = 0; y < f.height && f.top + y < height; ++y) {
            const uint8_t* in = indices.data() + static_cast<size_t>(y) * f.width;
            const size_t row = static_cast<size_t>(f.top + y) * width;
            for (int x = 0; x < f.width && f.left + x < width; ++x) {
                if (in[x] == f.transparent) continue;
                const size_t at = row + static_cast<size_t>(f.left + x);
                const Rgb c = f.colours[in[x]];
                rgb[at * 3] = c.r, rgb[at * 3 + 1] = c.g, rgb[at * 3 + 2] = c.b;
                alpha[at] = 255;
            }
        }
    }
    void Fill(Rgb c, uint8_t a) {
        grey = c.r == c.g && c.g == c.b;
        for (size_t at = 0; at < alpha.size(); ++at)
            rgb[at * 3] = c.r, rgb[at * 3 + 1] = c.g, rgb[at * 3 + 2] = c.b;
        std::fill(alpha.begin(), alpha.end(), a);
    }
    bool ToImage(Image* image) const {
        bool greyPixels = grey;
        for (size_t at = 0; greyPixels && at < alpha.size(); ++at)
            greyPixels = rgb[at * 3] == rgb[at * 3 + 1] && rgb[at * 3 + 1] == rgb[at * 3 + 2];
        if (!image->Allocate(width, height, greyPixels ? 8 : 24)) return false;
        const auto line = static_cast<size_t>(width) * 3;
        for (int y = 0; y < height; ++y) {
            const uint8_t* in = rgb.data() + line * static_cast<size_t>(y);
            uint8_t* out = image->row(y);
            if (!greyPixels) {
                std::memcpy(out, in, line);
                continue;
            }
            for (int x = 0; x < width; ++x) out[x] = in[x * 3];
        }
        if (std::any_of(alpha.begin(), alpha.end(), [](uint8_t a) { return a != 255; }))
            image->set_alpha(alpha);
        return true;
    }
};

// Decodes frame `index` alone, skipping the data of those before it.
DirectRead LoadFrame(const std::string& data, int index, Image* image) {
    GifReader reader(data);
    if (!reader.ok()) return DirectRead::kFailed;
    Frame f;
    for (int i = 0;; ++i) {
        const Step step = reader.Next(&f);
        if (step == Step::kNotMine) return DirectRead::kNotMine;
        if (step == Step::kEnd) Failed("the GIF has no frame " + std::to_string(index + 1));
        if (step != Step::kFrame || !SizeAcceptable(f)) return DirectRead::kFailed;
        if (i == index) break;
        if (!reader.SkipPixels()) return DirectRead::kFailed;
    }
    std::vector<uint8_t> indices;
    if (!reader.ReadIndices(f, &indices) || !FrameImage(f, indices, image)) {
        image->Clear();
        return DirectRead::kFailed;
    }
    return DirectRead::kDone;
}

}  // namespace

DirectRead GifReadHeader(const std::string& data, ImageHeader* header) {
    Walk walk;
    const DirectRead read = WalkFrames(data, -1, &walk);
    if (read != DirectRead::kDone) return read;
    PlainFacts facts;
    facts.width = static_cast<uint64_t>(walk.first.width);
    facts.height = static_cast<uint64_t>(walk.first.height);
    facts.depth = PaletteDepth(walk.first.colours.size());
    if (HeaderFromFacts(facts, header) != DirectRead::kDone) return DirectRead::kFailed;
    header->frames = walk.frames;
    return DirectRead::kDone;
}

DirectRead GifLoad(const std::string& data, int frame, Image* image) {
    image->Clear();
    if (frame < 0) return DirectRead::kFailed;
    // The first frame is decoded whatever follows it; a later one only when the
    // frames up to it could all be decoded together.
    Walk walk;
    const DirectRead walked = WalkFrames(data, frame, &walk);
    if (walked == DirectRead::kNotMine) return walked;
    if (frame > 0 && walked != DirectRead::kDone) return DirectRead::kFailed;
    if (frame > 0 && (!walk.fits || frame >= walk.frames)) {
        Failed(walk.fits ? "the GIF has no frame " + std::to_string(frame + 1)
                         : "the GIF's frames add up to more pixels than allowed");
        return DirectRead::kFailed;
    }
    const DirectRead read = LoadFrame(data, frame, image);
    if (read == DirectRead::kDone) {
        ClearFailure();
        image->set_source(walked == DirectRead::kDone ? walk.frames : 1, 0);
    }
    return read;
}

DirectRead GifForEachFrame(const std::string& data, const std::function<bool(Image&)>& page) {
    Walk walk;
    const DirectRead walked = WalkFrames(data, -1, &walk);
    if (walked != DirectRead::kDone) return walked;
    if (!walk.fits) {
        Failed("the GIF's frames add up to more pixels than allowed");
        return DirectRead::kFailed;
    }
    GifReader reader(data);
    if (!reader.ok()) return DirectRead::kFailed;
    Canvas canvas, previous;
    std::vector<uint8_t> indices;
    Frame f;
    Rgb background;
    uint8_t backgroundAlpha = 255;
    for (int i = 0; i < walk.frames; ++i) {
        if (reader.Next(&f) != Step::kFrame || !reader.ReadIndices(f, &indices))
            return DirectRead::kFailed;
        Image image;
        if (i == 0) {
            if (!FrameImage(f, indices, &image)) return DirectRead::kFailed;
            if (walk.frames > 1) {
                canvas.Start(f, image);
                previous = canvas;
                reader.Background(f, &background, &backgroundAlpha);
            }
        } else {
            if (f.disposal == 2) {
                canvas.Fill(background, backgroundAlpha);
            } else if (f.disposal > 1) {
                canvas = previous;
            }
            canvas.Draw(f, indices);
            if (f.disposal <= 1) previous = canvas;
            if (!canvas.ToImage(&image)) return DirectRead::kFailed;
        }
        image.set_source(walk.frames, 0);
        if (!page(image)) return DirectRead::kFailed;
    }
    return DirectRead::kDone;
}

}  // namespace tess::imaging::detail
