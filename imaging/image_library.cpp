// Chooses the decoder for each format id, and the two savers.
#include <cstdio>
#include <memory>
#include <optional>

#include "image_readers/jpeg_scan.h"
#include "imaging/codecs.h"
#include "imaging/image_library.h"
#include "platform/c_file.h"
#include "platform/file_identity.h"
#include "platform/files.h"

namespace tess::imaging {

namespace {

// GraphicsMagick's coder for the formats it reads for us; nullptr for the others.
const char* MagickCoder(ImageFormat format) {
    switch (format) {
        case ImageFormat::kBmp:
            return "BMP";
        case ImageFormat::kGif:
            return "GIF";
        case ImageFormat::kJpeg:
            return "JPEG";
        case ImageFormat::kPng:
            return "PNG";
        case ImageFormat::kIco:
            return "ICO";
        case ImageFormat::kTga:
            return "TGA";
        case ImageFormat::kPcx:
            return "PCX";
        case ImageFormat::kWbmp:
            return "WBMP";
        case ImageFormat::kWmf:
            return "WMF";
        case ImageFormat::kPnm:
            return "PNM";
        case ImageFormat::kRas:
            return "SUN";
        case ImageFormat::kMng:
            return "MNG";
        default:
            return nullptr;
    }
}

// A CMYK JPEG without Adobe's APP14 marker stores its ink amounts as they are;
// with the marker (Photoshop and most other writers) they are stored inverted.
bool IsPlainCmykJpeg(const std::string& data) {
    platform::CFile file(::fmemopen(const_cast<char*>(data.data()), data.size(), "rb"));
    image_readers::JpegInfo info;
    std::string error;
    return file && image_readers::ScanJpeg(file.get(), true, info, error) && info.components == 4 &&
           !info.adobe;
}

bool IsEnhancedMetafile(const std::string& data) {
    static const char kEmf[] = {0x20, 0x45, 0x4D, 0x46, 0x00, 0x00, 0x01, 0x00};
    return data.size() >= 48 && data.compare(40, 8, std::string(kEmf, 8)) == 0;
}

// The bytes a coder is given: a headerless DIB gets its BMP file header.
std::optional<std::string> ReadInput(const std::string& path, ImageFormat format) {
    std::optional<std::string> data = platform::ReadWholeFile(path);
    if (!data || data->empty()) return std::nullopt;
    if (format == ImageFormat::kBmp && data->size() >= 2 && (*data)[0] == 0x28 && (*data)[1] == 0) {
        std::string bmp = detail::DibToBmp(*data);
        if (bmp.empty()) return std::nullopt;
        return bmp;
    }
    // EMF is not supported on Linux.
    if (format == ImageFormat::kWmf && IsEnhancedMetafile(*data)) return std::nullopt;
    return data;
}

}  // namespace

namespace {

// Our own readers of the plain kinds of JPEG, PNG and BMP files (one image each) and
// of GIF files (every frame): pages of these need no codec module. kNotMine for the
// other formats and kinds.
detail::DirectRead DirectHeader(ImageFormat format, const std::string& data, ImageHeader* header) {
    switch (format) {
        case ImageFormat::kJpeg:
            return detail::JpegReadHeader(data, header);
        case ImageFormat::kPng:
            return detail::PngReadHeader(data, header);
        case ImageFormat::kBmp:
            return detail::BmpReadHeader(data, header);
        case ImageFormat::kGif:
            return detail::GifReadHeader(data, header);
        default:
            return detail::DirectRead::kNotMine;
    }
}

detail::DirectRead DirectLoad(ImageFormat format, const std::string& data, int frame,
                              Image* image) {
    if (format == ImageFormat::kGif) return detail::GifLoad(data, frame, image);
    if (frame != 0) return detail::DirectRead::kNotMine;
    switch (format) {
        case ImageFormat::kJpeg:
            return detail::JpegLoad(data, image);
        case ImageFormat::kPng:
            return detail::PngLoad(data, image);
        case ImageFormat::kBmp:
            return detail::BmpLoad(data, image);
        default:
            return detail::DirectRead::kNotMine;
    }
}

bool ReadHeader(const std::string& path, ImageFormat format, ImageHeader* header) {
    bool ok = false;
    if (format == ImageFormat::kTiff) {
        ok = detail::TiffReadHeader(path, header);
    } else if (format == ImageFormat::kJp2 || format == ImageFormat::kJpc ||
               format == ImageFormat::kPgx || format == ImageFormat::kRaw || MagickCoder(format)) {
        std::optional<std::string> data = ReadInput(path, format);
        if (!data) return false;
        switch (format) {
            case ImageFormat::kJp2:
            case ImageFormat::kJpc:
                ok = detail::CallCodec(&CodecTable::jpeg2000_read_header, *data,
                                       format == ImageFormat::kJp2, header);
                break;
            case ImageFormat::kPgx:
                ok = detail::PgxReadHeader(*data, header);
                break;
            case ImageFormat::kRaw:
                ok = detail::CallCodec(&CodecTable::raw_read_header, *data, header);
                break;
            default:
                if (const auto read = DirectHeader(format, *data, header);
                    read != detail::DirectRead::kNotMine) {
                    ok = read == detail::DirectRead::kDone;
                    break;
                }
                ok = detail::CallCodec(&CodecTable::magick_read_header, *data, MagickCoder(format),
                                       header);
        }
    }
    return ok;
}

bool LoadImage(Image* image, const std::string& path, ImageFormat format, int frame);

// The header last read, kept while its file is unchanged: the programs ask for the
// size of each frame of a multi-frame file in turn, and reading the header of an
// animation decodes all of its frames.
struct KeptHeader {
    std::string path;
    ImageFormat format = ImageFormat::kUnknown;
    platform::FileIdentity identity;
    ImageHeader header;
};

std::optional<KeptHeader>& Kept() {
    static std::optional<KeptHeader> kept;
    return kept;
}

bool ReadHeaderOnce(const std::string& path, ImageFormat format, ImageHeader* header) {
    // TIFF keeps a directory index of its own.
    if (format == ImageFormat::kTiff) return ReadHeader(path, format, header);
    std::optional<platform::FileIdentity> id = platform::IdentityOfPath(path);
    std::optional<KeptHeader>& kept = Kept();
    if (id && kept && kept->path == path && kept->format == format && kept->identity == *id) {
        *header = kept->header;
        return true;
    }
    kept.reset();
    if (!ReadHeader(path, format, header)) return false;
    if (id && platform::IdentitySettled(*id)) kept = KeptHeader{path, format, *id, *header};
    return true;
}

}  // namespace

bool ReadImageHeader(const std::string& path, ImageFormat format, ImageHeader* header) {
    if (!header) return false;
    *header = ImageHeader{};
    detail::ClearFailure();
    const bool ok = detail::Guarded([&] { return ReadHeaderOnce(path, format, header); });
    if (!ok) *header = ImageHeader{};
    return ok;
}

int TiffPageCount(const std::string& path, TiffChainBreak* cut_short) {
    return detail::TiffCountPages(path, cut_short);
}

bool ReadTiffPageTags(const std::string& path, int page_index, image_readers::TiffPageTags* tags) {
    return tags && detail::TiffPageTagsAt(path, page_index, tags);
}

bool Image::Load(const std::string& path, ImageFormat format, int frame) {
    Clear();
    detail::ClearFailure();
    const bool ok = detail::Guarded([&] { return LoadImage(this, path, format, frame); });
    if (!ok) Clear();
    return ok;
}

namespace {

bool LoadImage(Image* image, const std::string& path, ImageFormat format, int frame) {
    if (frame < 0) return false;
    if (format == ImageFormat::kTiff) return detail::TiffLoad(path, frame, image);
    const bool single = format == ImageFormat::kJp2 || format == ImageFormat::kJpc ||
                        format == ImageFormat::kPgx || format == ImageFormat::kRaw;
    if (!single && !MagickCoder(format)) return false;
    if (single && frame != 0) return false;
    std::optional<std::string> data = ReadInput(path, format);
    if (!data) return false;
    bool ok = false;
    switch (format) {
        case ImageFormat::kJp2:
        case ImageFormat::kJpc:
            ok = detail::CallCodec(&CodecTable::jpeg2000_load, *data, format == ImageFormat::kJp2,
                                   image);
            break;
        case ImageFormat::kPgx:
            ok = detail::PgxLoad(*data, image);
            break;
        case ImageFormat::kRaw:
            ok = detail::CallCodec(&CodecTable::raw_load, *data, image);
            break;
        default: {
            if (const auto read = DirectLoad(format, *data, frame, image);
                read != detail::DirectRead::kNotMine) {
                ok = read == detail::DirectRead::kDone;
                break;
            }
            const bool plain_cmyk = format == ImageFormat::kJpeg && IsPlainCmykJpeg(*data);
            ok = detail::CallCodec(&CodecTable::magick_load, *data, MagickCoder(format), frame,
                                   plain_cmyk, image);
            if (ok) {
                ImageHeader header;
                int frames = detail::CallCodec(&CodecTable::magick_read_header, *data,
                                               MagickCoder(format), &header)
                                 ? header.frames
                                 : 1;
                image->set_source(frames > 0 ? frames : 1, 0);
            }
        }
    }
    return ok;
}

}  // namespace

bool Image::SaveTiff(const std::string& path) const {
    detail::ClearFailure();
    return detail::Guarded([&] {
        TiffFileWriter writer;
        bool ok = writer.Open(path) && writer.WritePage(*this);
        return writer.Close() && ok;
    });
}

bool Image::SaveJpeg(const std::string& path) const {
    detail::ClearFailure();
    return detail::Guarded([&] {
        if (!valid()) return false;
        const bool direct =
            !detail::HasTranslucency(*this) && (bpp_ == 24 || (bpp_ == 8 && IsGreyRamp()));
        if (direct) return detail::JpegEncodeFile(*this, jpeg_quality_, path);
        Image copy(*this);
        if (!detail::FlattenOverWhite(&copy)) return false;
        if (!(copy.bpp_ == 8 && copy.IsGreyRamp()) && !copy.ConvertTo24()) return false;
        return detail::JpegEncodeFile(copy, jpeg_quality_, path);
    });
}

TiffPageReader::TiffPageReader() = default;

TiffPageReader::~TiffPageReader() {
    Close();
}

bool TiffPageReader::Open(const std::string& path) {
    Close();
    file_ = detail::TiffOpenForRead(path);
    if (!file_) return false;
    pages_ = file_->index().chained;
    return pages_ > 0;
}

void TiffPageReader::Close() {
    file_.reset();
    pages_ = 0;
}

bool TiffPageReader::LoadPage(int index, Image* image) {
    detail::ClearFailure();
    return detail::Guarded([&] {
        image->Clear();
        if (!file_ || index < 0 || index >= pages_) return detail::Failed("no such page");
        if (!file_->SelectPage(index)) return detail::Failed(file_->last_error());
        return detail::TiffLoadCurrent(*file_, image);
    });
}

TiffFileWriter::TiffFileWriter() : target_(std::make_unique<TiffWriteTarget>()) {}

TiffFileWriter::~TiffFileWriter() {
    Close();
}

bool TiffFileWriter::Fail(const char* fallback) {
    failed_ = true;
    // The system's words name the file written: a full disk is no fault of the
    // image's.
    if (target_->error != 0)
        return detail::FailedWriting(path_, tiff_ ? "cannot write" : "cannot create",
                                     target_->error);
    return detail::Failed(target_->errors.empty() ? fallback : target_->errors);
}

bool TiffFileWriter::Open(const std::string& path) {
    Close();
    failed_ = false;
    path_ = path;
    *target_ = TiffWriteTarget{};
    tiff_ = detail::TiffOpenForWrite(path, target_.get());
    return tiff_ != nullptr || Fail("the file could not be created");
}

bool TiffFileWriter::WritePage(const Image& image) {
    return detail::Guarded([&] {
        if (!tiff_ || failed_) return false;
        return detail::TiffWriteDirectory(tiff_, image) || Fail("the page could not be written");
    });
}

bool TiffFileWriter::Close() {
    if (tiff_) {
        const bool flushed = detail::TiffCloseWritten(tiff_);
        // A failure already kept stays the reason.
        if ((!flushed || target_->error != 0) && !failed_) Fail("the file could not be written");
        tiff_ = nullptr;
    }
    return !failed_;
}

}  // namespace tess::imaging
