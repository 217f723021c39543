// Multi-page TIFF: each page is given the compression of its colour class. A page
// that already has that compression, and whose strips the engine copies as they are,
// goes to the engine untouched; any other page is decoded by the image library, saved
// as a one-page TIFF or JPEG, and placed.
//
// Photometric contract with the engine's loader: every page renders by its own
// photometric interpretation (white-is-zero data gets an inverting /Decode, CCITT
// data its /BlackIs1), and the image library writes a 1-bit page's photometric from
// its palette. So no side ever inverts pixel data to make up for the other, and a
// lossless page renders like its source whatever its class name and compression.
#include "api/tiff_pages.h"

#include <cstdint>
#include <optional>
#include <string>

#include "api/conv.h"
#include "api/entry_guard.h"
#include "api/image_failures.h"
#include "api/place_image.h"
#include "api/tiff_probe.h"
#include "common/lower.h"
#include "imaging/deskew/deskew.h"
#include "imaging/image_library.h"
#include "platform/temp_dir.h"

namespace tess::api {

namespace {

using tess::imaging::Image;
using tess::imaging::ImageFormat;

constexpr int kNone = COMPRESSION_NONE, kG3 = COMPRESSION_CCITTFAX3, kG4 = COMPRESSION_CCITTFAX4,
              kLzw = COMPRESSION_LZW, kOldJpeg = COMPRESSION_OJPEG, kJpeg = COMPRESSION_JPEG,
              kDeflate = COMPRESSION_DEFLATE, kPackBits = COMPRESSION_PACKBITS;

// Compression for a black-and-white page by the class-1 name; `own` when none fits.
int BlackWhiteCompression(const std::string& name, int own) {
    if (tess::common::StartsWithNoCase(name, "lzw")) return kLzw;
    if (tess::common::StartsWithNoCase(name, "zip")) return kDeflate;
    if (tess::common::StartsWithNoCase(name, "g3")) return kG3;
    if (tess::common::StartsWithNoCase(name, "g4")) return kG4;
    return own;
}

// Compression for a grey or colour page by its class name; `own` when none fits.
int GreyColourCompression(const std::string& name, int own) {
    if (tess::common::StartsWithNoCase(name, "zip")) return kDeflate;
    if (tess::common::StartsWithNoCase(name, "packbits")) return kPackBits;
    if (tess::common::StartsWithNoCase(name, "jpeg") || tess::common::StartsWithNoCase(name, "jpg"))
        return kJpeg;
    if (tess::common::StartsWithNoCase(name, "lzw")) return kLzw;
    return own;
}

// Deflate is the same filter under both of its TIFF codes.
int SameCodec(int code) {
    return code == COMPRESSION_ADOBE_DEFLATE ? kDeflate : code;
}

struct Choice {
    int compression = kLzw;
    bool jpeg = false;  // saved as a JPEG file
};

// The compression a page keeps when its chosen compression equals its own and the
// engine takes it as it is: decided from the directory alone.
bool ChooseWithoutDecoding(const tess::image_readers::TiffPageTags& p, const std::string names[3],
                           int& chosen) {
    int own = SameCodec(p.compression);
    if (p.bits == 1 && p.samples == 1)
        chosen = SameCodec(BlackWhiteCompression(names[0], own));
    else if (p.bits == 8 && p.samples == 1 && p.photometric != PHOTOMETRIC_PALETTE)
        chosen = SameCodec(GreyColourCompression(names[1], own));
    else if (p.bits == 8 && p.samples == 3 && p.photometric == PHOTOMETRIC_RGB)
        chosen = SameCodec(GreyColourCompression(names[2], own));
    else if ((p.bits == 2 || p.bits == 4) && p.samples == 1)
        chosen = kLzw;  // no class: such pages are always LZW
    else
        return false;
    return chosen == own;
}

// A page cut into very many small strips (some scanners write one row a strip) would
// become one image object, one resource entry and one drawing per strip: the PDF
// grows far past the file and every viewer slows down. Such a page is decoded once
// and written as one image in its chosen compression instead: more than 1,000 strips,
// or more than 64 strips of fewer than 16 rows each on average.
constexpr uint32_t kMostPassedStrips = 1000;
constexpr uint32_t kManyStrips = 64;
constexpr uint32_t kFewestAverageRows = 16;

bool TooManySmallStrips(const tess::image_readers::TiffPageTags& t) {
    if (t.stripCount > kMostPassedStrips) return true;
    return t.stripCount > kManyStrips && t.height < uint64_t{kFewestAverageRows} * t.stripCount;
}

// Chooses the compression of a decoded page by its depth and class, converting the
// page first where its class asks for it.
Choice ChooseForDecoded(Image& image, const std::string names[3]) {
    const int own = SameCodec(image.compression());
    Choice c;
    switch (image.bits_per_pixel()) {
        case 1:
            if (!image.IsBlackAndWhite()) {
                // Two colours that are not black and white keep their colours.
                image.ConvertTo24();
                c.compression = kJpeg;
                break;
            }
            c.compression = BlackWhiteCompression(names[0], own);
            break;
        case 8:
            if (image.IsGreyRamp()) {
                c.compression = GreyColourCompression(names[1], own);
            } else {
                if (image.width() > 10000 || image.height() > 10000)
                    image.ConvertToGrey();
                else
                    image.ConvertTo24();
                c.compression = kJpeg;
            }
            break;
        case 24:
            c.compression = GreyColourCompression(names[2], own);
            break;
        default:
            c.compression = kLzw;
            break;
    }
    c.jpeg = c.compression == kJpeg || c.compression == kOldJpeg;
    return c;
}

// Decodes page `page` into `image`, re-encodes it into `temp` and places it. The
// caller keeps `image` from page to page: its buffer is then allocated once for the
// whole file instead of once a page.
int ReencodePage(ConvDocument& doc, const std::string& path, int page,
                 const tess::platform::TempFile& temp, const std::string names[3], Image& image) {
    if (!image.Load(path, ImageFormat::kTiff, page - 1) || !image.valid()) {
        // The decoder's words, where it said why.
        if (!tess::imaging::LastImageFailure().empty())
            ConvRecordFailure(tess::imaging::LastImageFailure().c_str());
        return 0;
    }
    Choice c = ChooseForDecoded(image, names);
    image.set_jpeg_quality(doc.jpegQuality >= 1 && doc.jpegQuality <= 100
                               ? doc.jpegQuality
                               : CONV_DEFAULT_JPEG_QUALITY);
    // Only black-and-white pages are straightened; a page the deskew cannot take
    // goes on as it was.
    if (doc.deskewEnabled) tess::imaging::ConvDeskewImage(image);
    bool saved = false;
    if (c.jpeg) {
        saved = image.SaveJpeg(temp.path());
    } else {
        // The page's own compression may be one libtiff cannot write (or one the
        // engine cannot read); the library then falls back to Group 4 or LZW.
        const bool own = c.compression == SameCodec(image.compression());
        image.set_tiff_compression(own && c.compression != kNone ? 0 : c.compression);
        saved = image.SaveTiff(temp.path());
    }
    image.Clear();
    if (!saved) {
        ConvRecordSaveFailure(temp);
        return 0;
    }
    return ConvPlaceImageFile(doc, temp.path(), 1);
}

// Keeps why page `page` of `count` was not placed, as the way there recorded it;
// a reason about another file (a temporary file, the document's own) stays that
// file's.
void RecordPageFailure(int page, int count) {
    common::Failure why = ConvLastFailureRecord();
    if (why.cause.empty()) why.cause = "the page could not be placed";
    if (why.file.empty() && count > 1) why.page = page;
    ConvRecordFailure(std::move(why));
}

}  // namespace

int ConvAddTiffPages(int handle, ConvDocument& doc, const std::string& path, const FileHead* head) {
    // The temporary file is made for the first page that is re-encoded: a page that
    // goes to the engine as it is needs none.
    std::optional<tess::platform::TempFile> temp;
    tess::imaging::TiffChainBreak cut_short;
    const int count = tess::imaging::TiffPageCount(path, &cut_short);
    if (count <= 0) return 0;
    int64_t first = doc.imageFirstPage, last = count;
    const bool ranged = doc.imageFirstPage > 0 && doc.imagePageCount > 0;
    if (ranged) {
        last = first + doc.imagePageCount - 1;
        if (last > count) return -1;
    } else {
        first = 1;
    }
    TiffProbe probe(path);
    Image pageImage;  // the buffer of every page decoded, reused from page to page
    int result = 1;
    for (int64_t i = first; i <= last; ++i) {
        const int page = static_cast<int>(i);
        std::string names[3];
        for (int k = 0; k < 3; ++k) names[k] = doc.compressionName[k];
        TiffPageLayout layout;
        int chosen = 0;
        int placed = -1;
        const bool deskewing = doc.deskewEnabled != 0;
        if (probe.Read(page, layout) && layout.enginePassesThrough &&
            ChooseWithoutDecoding(layout.tags, names, chosen) &&
            !(deskewing && layout.tags.bits == 1) && !TooManySmallStrips(layout.tags)) {
            placed = ConvPlaceImageFile(doc, path, page, head);
            // The engine refused it after all (a damaged page): try the decoder,
            // unless it is the document's file that could not be written.
            if (placed != 1) placed = ConvLastFailureRecord().output() ? 0 : -1;
        }
        if (placed < 0) {
            if (!temp) temp.emplace(std::to_string(handle) + "abp");
            if (temp->ok())
                placed = ReencodePage(doc, path, page, *temp, names, pageImage);
            else
                ConvRecordTempFileFailure(*temp);
            if (placed < 0) placed = 0;
        }
        if (placed != 1) {
            result = 0;
            RecordPageFailure(page, count);
        }
    }
    // Every page of a file cut short was asked for, and not every one is there.
    if (!ranged && result == 1 && cut_short.page > 0) {
        result = 0;
        ConvRecordFailure({.page = cut_short.page, .cause = cut_short.cause});
    }
    return result;
}

}  // namespace tess::api
