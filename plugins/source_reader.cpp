#include "plugins/source_reader.h"

#include <algorithm>
#include <vector>

#include "imaging/codecs.h"
#include "imaging/psd_reader.h"
#include "platform/files.h"
#include "plugins/raster_formats.h"

namespace tess::plugins {

namespace {

using imaging::Image;

bool IsTiff(const std::string& d) {
    return d.size() >= 4 && (d.compare(0, 4, "II*\0", 4) == 0 || d.compare(0, 4, "MM\0*", 4) == 0);
}

SourceRead Done(bool ok) {
    return ok ? SourceRead::kRead : SourceRead::kFailed;
}

}  // namespace

SourceRead ForEachFrame(const std::string& path, const std::function<bool(Image&)>& page) {
    std::optional<std::string> data = platform::ReadWholeFile(path);
    if (!data) {
        imaging::detail::Failed(platform::FileReadFailure(path));
        return SourceRead::kFailed;
    }
    if (IsTiff(*data)) {
        // One decoded page at a time, walking the directories once.
        imaging::TiffPageReader reader;
        if (!reader.Open(path)) return SourceRead::kFailed;
        for (int i = 0; i < reader.page_count(); ++i) {
            Image image;
            if (!reader.LoadPage(i, &image) || !page(image)) return SourceRead::kFailed;
        }
        return SourceRead::kRead;
    }
    // JPEG 2000, which GraphicsMagick does not read here, through our own loader.
    const bool jp2 = data->size() >= 9 && data->compare(4, 5, "jP  \r") == 0;
    const bool j2k = data->size() >= 2 && data->compare(0, 2, "\xFF\x4F") == 0;
    if (jp2 || j2k) {
        Image image;
        return Done(
            image.Load(path, jp2 ? imaging::ImageFormat::kJp2 : imaging::ImageFormat::kJpc) &&
            page(image));
    }
    if (data->compare(0, 4, "8BPS") == 0) {
        Image image;
        return Done(imaging::LoadPsdComposite(*data, &image) && page(image));
    }
    const std::string coder = RasterCoderFor(path, *data);
    if (coder.empty())
        return ExtensionIsRead(path) ? SourceRead::kNotAnImage : SourceRead::kNotSupported;
    if (coder == "GIF") {
        const imaging::detail::DirectRead read = imaging::detail::GifForEachFrame(*data, page);
        if (read != imaging::detail::DirectRead::kNotMine)
            return Done(read == imaging::detail::DirectRead::kDone);
    }
    std::vector<Image> frames;
    if (!imaging::detail::CallCodec(&imaging::CodecTable::magick_load_all, *data, coder.c_str(),
                                    &frames))
        return SourceRead::kFailed;
    for (Image& image : frames) {
        if (!page(image)) return SourceRead::kFailed;
    }
    return SourceRead::kRead;
}

bool ReadFirstFrame(const std::string& path, Image* image) {
    bool got = false;
    ForEachFrame(path, [&](Image& frame) {
        *image = std::move(frame);
        got = true;
        return false;  // stop after the first frame
    });
    return got;
}

void ChooseLosslessCompression(Image& image) {
    // A small palette of greys only (a GIF of few grey levels) is written as a grey
    // page, so the converter gives it the grey pages' compression.
    if (image.bits_per_pixel() == 4 &&
        std::all_of(image.palette().begin(), image.palette().end(),
                    [](imaging::Rgb c) { return c.r == c.g && c.g == c.b; })) {
        image.ConvertToGrey();
    }
    image.set_tiff_compression(image.IsBlackAndWhite() ? COMPRESSION_CCITTFAX4 : COMPRESSION_LZW);
}

}  // namespace tess::plugins
