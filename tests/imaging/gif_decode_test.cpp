// GIF files decoded through giflib against what the codec module's GraphicsMagick
// reader made of the same bytes before: the header (size, depth, resolution, frame
// count), every frame as it stands, and the pages of an animation (depth, palette,
// alpha, resolution and pixels of each). Then the faults of that reader that are
// mended here, and damaged files.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "image_fixtures.h"
#include "imaging/codecs.h"
#include "imaging/image_library.h"
#include "support/gif_writer.h"
#include "support/run_command.h"

namespace {

using tess::imaging::CodecTable;
using tess::imaging::Image;
using tess::imaging::ImageFormat;
using tess::imaging::ImageHeader;
using tess::imaging::LastImageFailure;
using tess::test::ExpectSameImage;
using tess::test::GifColour;
using tess::test::GifFrame;
using tess::test::GifPicture;
using tess::test::ScratchDir;
using tess::test::Tool;
namespace detail = tess::imaging::detail;

const GifColour kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255},
    kBlack{0, 0, 0}, kYellow{255, 255, 0}, kTeal{0, 128, 128};

// A frame whose pixels are f(x, y), an index into its table.
GifFrame Frame(int left, int top, int width, int height,
               const std::function<int(int, int)>& index) {
    GifFrame f;
    f.left = left, f.top = top, f.width = width, f.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) f.indices.push_back(static_cast<uint8_t>(index(x, y)));
    return f;
}

GifFrame With(GifFrame f, int disposal, int transparent = -1) {
    f.disposal = disposal;
    f.transparent = transparent;
    return f;
}

std::vector<GifColour> Greys(int count) {
    std::vector<GifColour> t;
    for (int i = 0; i < count; ++i) {
        const auto v = static_cast<uint8_t>(i * 255 / (count - 1));
        t.push_back({v, v, v});
    }
    return t;
}

const std::vector<GifColour> kFour = {kRed, kGreen, kBlue, kWhite};
int Stripes(int x, int y) {
    return (x + 2 * y) % 4;
}

// Where the image descriptor of frame `n` starts, found by walking the blocks.
size_t DescriptorAt(const std::string& gif, int n) {
    auto u = [&](size_t at) { return static_cast<uint8_t>(gif[at]); };
    auto skipBlocks = [&](size_t at) {
        while (at < gif.size() && u(at) != 0) at += u(at) + 1u;
        return at + 1;
    };
    size_t at = 13 + (u(10) & 0x80 ? 3u << ((u(10) & 7) + 1) : 0);
    for (int frame = 0; at < gif.size();) {
        if (u(at) == 0x21) {
            at = skipBlocks(at + 2);
        } else if (u(at) == 0x2C) {
            if (frame++ == n) return at;
            at += 10 + (u(at + 9) & 0x80 ? 3u << ((u(at + 9) & 7) + 1) : 0);
            at = skipBlocks(at + 1);
        } else {
            break;
        }
    }
    ADD_FAILURE() << "no frame " << n;
    return 0;
}

// A GIF made by the test: written from a description, or by a tool into DIR/a.gif.
struct GifCase {
    const char* name;
    GifPicture picture;
    std::vector<std::string> tool;       // when not empty, the command that makes DIR/a.gif
    std::function<std::string()> bytes;  // when set, the file's bytes
};

std::string Made(const GifCase& c, const ScratchDir& dir) {
    if (c.bytes) return c.bytes();
    if (c.tool.empty()) return tess::test::GifBytes(c.picture);
    std::vector<std::string> argv;
    for (const std::string& a : c.tool)
        argv.push_back(a.rfind("DIR/", 0) == 0 ? dir.path() + "/" + a.substr(4) : a);
    if (!Tool(argv)) return {};
    return tess::test::ReadFile(dir / "a.gif");
}

// Every decode the library offers of one GIF, through one of the two readers.
struct Decodes {
    bool headerRead = false;
    ImageHeader header;
    std::vector<Image> frames;  // as they stand
    bool pagesRead = false;
    std::vector<Image> pages;  // as the conversion plug-in turns them into pages
};

Decodes ThroughGiflib(const std::string& data) {
    Decodes d;
    d.headerRead = detail::GifReadHeader(data, &d.header) == detail::DirectRead::kDone;
    for (int i = 0; i < std::max(d.header.frames, 1); ++i) {
        d.frames.emplace_back();
        EXPECT_NE(detail::GifLoad(data, i, &d.frames.back()), detail::DirectRead::kNotMine);
    }
    d.pagesRead = detail::GifForEachFrame(data, [&](Image& page) {
                      d.pages.push_back(std::move(page));
                      return true;
                  }) == detail::DirectRead::kDone;
    return d;
}

Decodes ThroughModule(const std::string& data) {
    Decodes d;
    d.headerRead = detail::CallCodec(&CodecTable::magick_read_header, data, "GIF", &d.header);
    for (int i = 0; i < std::max(d.header.frames, 1); ++i) {
        d.frames.emplace_back();
        detail::CallCodec(&CodecTable::magick_load, data, "GIF", i, false, &d.frames.back());
    }
    d.pagesRead = detail::CallCodec(&CodecTable::magick_load_all, data, "GIF", &d.pages);
    return d;
}

class GifDecode : public ::testing::TestWithParam<GifCase> {};

TEST_P(GifDecode, SameAsTheImageLibraryMadeBefore) {
    ScratchDir dir;
    const std::string data = Made(GetParam(), dir);
    ASSERT_FALSE(data.empty());
    const Decodes ours = ThroughGiflib(data), theirs = ThroughModule(data);
    ASSERT_TRUE(theirs.headerRead) << LastImageFailure();
    ASSERT_TRUE(ours.headerRead);
    EXPECT_EQ(ours.header.width, theirs.header.width);
    EXPECT_EQ(ours.header.height, theirs.header.height);
    EXPECT_EQ(ours.header.bits_per_pixel, theirs.header.bits_per_pixel);
    EXPECT_DOUBLE_EQ(ours.header.xdpi, theirs.header.xdpi);
    EXPECT_DOUBLE_EQ(ours.header.ydpi, theirs.header.ydpi);
    ASSERT_EQ(ours.header.frames, theirs.header.frames);
    for (size_t i = 0; i < theirs.frames.size(); ++i) {
        ExpectSameImage(ours.frames[i], theirs.frames[i], "frame " + std::to_string(i));
        EXPECT_EQ(ours.frames[i].frame_count(), theirs.header.frames);
    }
    ASSERT_TRUE(theirs.pagesRead);
    ASSERT_TRUE(ours.pagesRead);
    ASSERT_EQ(ours.pages.size(), theirs.pages.size());
    for (size_t i = 0; i < theirs.pages.size(); ++i) {
        ExpectSameImage(ours.pages[i], theirs.pages[i], "page " + std::to_string(i));
        EXPECT_EQ(ours.pages[i].frame_count(), theirs.pages[i].frame_count());
    }
    // The library's own entries take the giflib reader.
    tess::test::WriteFile(dir / "b.gif", data);
    Image loaded;
    ASSERT_TRUE(loaded.Load(dir / "b.gif", ImageFormat::kGif, ours.header.frames - 1))
        << LastImageFailure();
    ExpectSameImage(loaded, theirs.frames.back(), "through Image::Load");
}

GifCase Described(const char* name, GifPicture picture) {
    return GifCase{name, std::move(picture), {}, {}};
}

// A command line split at its spaces, 'quoted words' kept whole.
GifCase ByTool(const char* name, const std::string& command) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, any = false;
    for (char c : command) {
        if (c == '\'') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any) words.push_back(word);
    return GifCase{name, {}, words, {}};
}

// A red disc over the first layer, then a blue and a yellow square at offsets.
const char* const kTwoLayers =
    " -fill red -draw 'circle 25,20 25,5' ( -size 20x20 xc:blue -repage +5+5 ) "
    "( -size 10x10 xc:yellow -repage +30+20 ) DIR/a.gif";

INSTANTIATE_TEST_SUITE_P(
    Files, GifDecode,
    ::testing::Values(
        ByTool("one_frame", "gm convert -size 61x37 plasma:fractal DIR/a.gif"),
        ByTool("one_frame_with_density",
               "gm convert -size 30x20 plasma:fractal -density 300 -units PixelsPerInch "
               "DIR/a.gif"),
        ByTool("interlaced", "gm convert -size 61x37 plasma:fractal -interlace Line DIR/a.gif"),
        ByTool("grey_levels",
               "gm convert -size 40x30 gradient: -colorspace gray -colors 8 "
               "DIR/a.gif"),
        Described("grey_table_of_256",
                  {20,
                   6,
                   Greys(256),
                   0,
                   0,
                   {Frame(0, 0, 20, 6, [](int x, int y) { return x * 13 + y * 7; })}}),
        ByTool("black_and_white", "gm convert -size 33x21 plasma:fractal -monochrome DIR/a.gif"),
        Described("two_colours", {9,
                                  5,
                                  {kYellow, kTeal},
                                  0,
                                  0,
                                  {Frame(0, 0, 9, 5, [](int x, int y) { return (x ^ y) & 1; })}}),
        ByTool("transparent",
               "gm convert -size 40x30 xc:white -fill black -draw "
               "'rectangle 5,5 20,15' -monochrome -transparent white DIR/a.gif"),
        Described("aspect_ratio_byte", {7, 4, kFour, 0, 49, {Frame(0, 0, 7, 4, Stripes)}}),
        Described("frames_with_offsets_tables_and_disposals",
                  {12,
                   9,
                   kFour,
                   1,
                   0,
                   {With(Frame(0, 0, 12, 9, Stripes), 1),
                    [] {
                        GifFrame f = With(Frame(2, 1, 5, 4, [](int x, int) { return x % 2; }), 2);
                        f.localTable = {kYellow, kBlack};
                        return f;
                    }(),
                    With(Frame(6, 3, 4, 4, Stripes), 3, 3),
                    With(Frame(1, 5, 6, 3, [](int x, int) { return x % 3; }), 0, 0),
                    With(Frame(8, 0, 4, 9, Stripes), 3, 2),
                    [] {
                        GifFrame f = Frame(0, 4, 12, 5, [](int x, int y) { return (x + y) % 4; });
                        f.localTable = {kBlack, kTeal, kYellow, kRed};
                        f.interlaced = true;
                        return With(f, 1, 1);
                    }()}}),
        Described("transparent_first_frame_then_background",
                  {6,
                   5,
                   kFour,
                   1,
                   0,
                   {With(Frame(0, 0, 6, 5, Stripes), 0, 2),
                    With(Frame(1, 1, 3, 2, Stripes), 2, 2)}}),
        Described("first_frame_inside_a_larger_screen",
                  {20,
                   15,
                   kFour,
                   0,
                   0,
                   {With(Frame(4, 3, 6, 5, Stripes), 0),
                    With(Frame(0, 0, 3, 3, [](int, int) { return 2; }), 0)}}),
        Described("frames_past_the_canvas",
                  {6,
                   5,
                   Greys(4),
                   1,
                   0,
                   {With(Frame(0, 0, 6, 5, Stripes), 0), With(Frame(4, 3, 5, 5, Stripes), 1),
                    With(Frame(20, 20, 2, 2, Stripes), 3), With(Frame(30, 0, 2, 2, Stripes), 2)}}),
        Described("background_index_past_the_table",
                  {6,
                   5,
                   kFour,
                   200,
                   0,
                   {With(Frame(0, 0, 6, 5, Stripes), 0),
                    With(Frame(2, 2, 2, 2, [](int, int) { return 0; }), 2)}}),
        GifCase{"stray_bytes_between_blocks",
                {},
                {},
                [] {
                    // Padding after the first frame's data, and a byte that starts no block.
                    std::string g = tess::test::GifBytes({6,
                                                          5,
                                                          kFour,
                                                          0,
                                                          0,
                                                          {With(Frame(0, 0, 6, 5, Stripes), 1),
                                                           With(Frame(1, 1, 2, 2, Stripes), 1)}});
                    return g.insert(DescriptorAt(g, 1) - 8, std::string("\0\0x", 3));
                }},
        ByTool("animation",
               "gm convert -delay 5 -size 32x24 gradient:rgb(0,40,0)-rgb(0,90,255) "
               "-size 32x24 gradient:rgb(255,40,0)-rgb(0,90,0) -size 32x24 "
               "plasma:fractal -colors 64 DIR/a.gif"),
        ByTool("animation_optimised",
               "convert -size 50x40 xc:white ( -size 50x40 xc:white -fill red -draw "
               "'circle 25,20 25,5' ) ( -size 50x40 xc:white -fill red -draw 'circle 25,20 25,5' "
               "-fill blue -draw 'rectangle 30,30 45,38' ) -layers Optimize DIR/a.gif"),
        ByTool("animation_disposed_to_background",
               std::string("convert -dispose Background -size 50x40 xc:none") + kTwoLayers),
        ByTool("animation_disposed_to_previous",
               std::string("convert -dispose Previous -size 50x40 xc:gray") + kTwoLayers)),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// ---- Faults of the reader used before, mended ----

// A transparent colour is named by one frame's control block; the reader used before
// kept it for every later frame, so a later frame lost its pixels of that colour.
TEST(GifFaults, TransparencyBelongsToItsOwnFrame) {
    const std::string data =
        tess::test::GifBytes({4,
                              3,
                              kFour,
                              0,
                              0,
                              {With(Frame(0, 0, 4, 3, [](int, int) { return 0; }), 1),
                               With(Frame(1, 1, 1, 1, [](int, int) { return 2; }), 1, 3),
                               With(Frame(0, 0, 2, 1, [](int, int) { return 3; }), 1),
                               Frame(2, 0, 2, 1, [](int, int) { return 3; })}});
    ASSERT_FALSE(data.empty());
    for (int frame : {2, 3}) {
        Image image;
        ASSERT_EQ(detail::GifLoad(data, frame, &image), detail::DirectRead::kDone);
        EXPECT_TRUE(image.alpha().empty()) << "frame " << frame;
        EXPECT_EQ(image.PixelColor(0, 0), (tess::imaging::Rgb{255, 255, 255}));
    }
    std::vector<Image> pages;
    ASSERT_EQ(detail::GifForEachFrame(data,
                                      [&](Image& page) {
                                          pages.push_back(std::move(page));
                                          return true;
                                      }),
              detail::DirectRead::kDone);
    ASSERT_EQ(pages.size(), 4u);
    // The white of frames 2 and 3 over the red of the first.
    const std::string expected = std::string("\xFF\xFF\xFF", 3) + std::string("\xFF\xFF\xFF", 3) +
                                 std::string("\xFF\xFF\xFF", 3) + std::string("\xFF\xFF\xFF", 3);
    EXPECT_EQ(tess::test::ImageRgb(pages[3]).substr(0, 12), expected);
    EXPECT_TRUE(pages[3].alpha().empty());
}

// Interlaced frames of two to four rows were refused as corrupt; they decode as
// their plain twins do.
TEST(GifFaults, ShortInterlacedFramesDecode) {
    for (int height = 1; height <= 9; ++height) {
        SCOPED_TRACE(height);
        GifFrame plain = Frame(0, 0, 5, height, Stripes);
        GifFrame interlaced = plain;
        interlaced.interlaced = true;
        Image a, b;
        ASSERT_EQ(detail::GifLoad(tess::test::GifBytes({5, height, kFour, 0, 0, {plain}}), 0, &a),
                  detail::DirectRead::kDone);
        ASSERT_EQ(
            detail::GifLoad(tess::test::GifBytes({5, height, kFour, 0, 0, {interlaced}}), 0, &b),
            detail::DirectRead::kDone)
            << LastImageFailure();
        ExpectSameImage(b, a, "interlaced");
    }
}

// ---- Damaged and hostile files ----

struct DamagedCase {
    const char* name;
    std::function<std::string(const std::string& whole)> make;
    const char* reason;  // part of the failure's text
};

class GifDamaged : public ::testing::TestWithParam<DamagedCase> {};

std::string Animation() {
    return tess::test::GifBytes(
        {40,
         30,
         kFour,
         0,
         0,
         {With(Frame(0, 0, 40, 30, Stripes), 1),
          With(Frame(5, 5, 30, 20, [](int x, int y) { return (x * y) % 4; }), 1)}});
}

TEST_P(GifDamaged, FailsWithItsReason) {
    const std::string whole = Animation();
    ASSERT_FALSE(whole.empty());
    const std::string data = GetParam().make(whole);
    ScratchDir dir;
    tess::test::WriteFile(dir / "a.gif", data);
    ImageHeader header;
    const bool counted = tess::imaging::ReadImageHeader(dir / "a.gif", ImageFormat::kGif, &header);
    Image image;
    // The last frame needs every frame before it.
    EXPECT_FALSE(image.Load(dir / "a.gif", ImageFormat::kGif, std::max(header.frames, 2) - 1))
        << "header read: " << counted;
    EXPECT_NE(LastImageFailure().find(GetParam().reason), std::string::npos) << LastImageFailure();
    EXPECT_FALSE(image.valid());
    EXPECT_EQ(detail::GifForEachFrame(data, [](Image&) { return true; }),
              detail::DirectRead::kFailed);
}

std::string Cut(const std::string& s, size_t at) {
    return s.substr(0, at);
}

INSTANTIATE_TEST_SUITE_P(
    Files, GifDamaged,
    ::testing::Values(
        DamagedCase{"cut_in_the_screen", [](const std::string& g) { return Cut(g, 9); }, "GIF: "},
        DamagedCase{"cut_in_the_pixels", [](const std::string& g) { return Cut(g, g.size() - 30); },
                    "ends early"},
        DamagedCase{"cut_in_an_extension",
                    [](const std::string& g) {
                        return Cut(g, DescriptorAt(g, 1) - 8 + 4);  // its control block
                    },
                    "ends early"},
        DamagedCase{"code_size_out_of_range",
                    [](const std::string& g) {
                        std::string d = g;
                        d[DescriptorAt(d, 1) + 10] = 12;  // the frame's first code size
                        return d;
                    },
                    "GIF: "},
        DamagedCase{"frame_of_no_pixels",
                    [](const std::string& g) {
                        std::string d = g;
                        const size_t at = DescriptorAt(d, 1);
                        d[at + 5] = d[at + 6] = 0;  // width 0
                        return d;
                    },
                    "no pixels"},
        DamagedCase{"frame_too_large",
                    [](const std::string& g) {
                        std::string d = g;
                        const size_t at = DescriptorAt(d, 1);
                        for (int i = 5; i < 9; ++i) d[at + i] = '\xFF';  // 65535 x 65535
                        return d;
                    },
                    "out of range"},
        DamagedCase{
            "colour_past_the_table",
            [](const std::string&) {
                // Written with a table of four, then the table cut to two.
                std::string d = tess::test::GifBytes(
                    {4, 1, kFour, 0, 0, {Frame(0, 0, 4, 1, Stripes), Frame(0, 0, 4, 1, Stripes)}});
                d[10] = static_cast<char>(d[10] & ~7);
                return d.erase(13 + 6, 6);
            },
            "names colour"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(GifHostile, LongRunsOfExtensionsAndAMissingTrailerAreRead) {
    std::string gif = tess::test::GifBytes({4, 3, kFour, 0, 0, {Frame(0, 0, 4, 3, Stripes)}});
    ASSERT_FALSE(gif.empty());
    std::string comments;
    for (int i = 0; i < 100000; ++i) comments += std::string("\x21\xFE\x02hi\x00", 6);
    gif.insert(DescriptorAt(gif, 0), comments);
    gif.pop_back();  // no trailer
    ImageHeader header;
    ASSERT_EQ(detail::GifReadHeader(gif, &header), detail::DirectRead::kDone) << LastImageFailure();
    EXPECT_EQ(header.frames, 1);
    Image image0;
    EXPECT_EQ(detail::GifLoad(gif, 0, &image0), detail::DirectRead::kDone);
    EXPECT_EQ(image0.width(), 4);
}

TEST(GifHostile, HugeScreenIsCountedButItsPagesAreRefused) {
    // A 65535 x 65535 screen holding one small frame: its header and the frame read,
    // but drawing pages on such a screen is refused, as it always was.
    std::string gif =
        tess::test::GifBytes({65535, 65535, kFour, 0, 0, {Frame(0, 0, 4, 3, Stripes)}});
    ASSERT_FALSE(gif.empty());
    ImageHeader header;
    ASSERT_EQ(detail::GifReadHeader(gif, &header), detail::DirectRead::kDone);
    EXPECT_EQ(header.width, 4);
    EXPECT_EQ(detail::GifForEachFrame(gif, [](Image&) { return true; }),
              detail::DirectRead::kFailed);
    EXPECT_NE(LastImageFailure().find("more pixels than allowed"), std::string::npos);
}

TEST(GifHostile, FramesWithoutAnyTableAreLeftToTheCodecModule) {
    GifPicture p{4, 3, {}, 0, 0, {Frame(0, 0, 4, 3, [](int, int) { return 1; })}};
    p.frames[0].localTable = kFour;
    std::string gif = tess::test::GifBytes(p);
    ASSERT_FALSE(gif.empty());
    // The local table's flag and entries taken out of the descriptor.
    const size_t at = DescriptorAt(gif, 0);
    gif[at + 9] = static_cast<char>(gif[at + 9] & 0x40);
    gif.erase(at + 10, 12);
    Image image;
    EXPECT_EQ(detail::GifLoad(gif, 0, &image), detail::DirectRead::kNotMine);
    ImageHeader header;
    EXPECT_EQ(detail::GifReadHeader(gif, &header), detail::DirectRead::kNotMine);
    ScratchDir dir;
    tess::test::WriteFile(dir / "a.gif", gif);
    EXPECT_TRUE(image.Load(dir / "a.gif", ImageFormat::kGif)) << LastImageFailure();
}

}  // namespace
