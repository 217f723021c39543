// Camera raw files through LibRaw, demosaiced into 8-bit RGB.
#include <libraw.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "imaging/codec_module.h"
#include "imaging/codecs.h"

namespace tess::imaging::codecs {

namespace {

void QuietData(void*, const char*, const int) {}

class RawFile {
  public:
    explicit RawFile(const std::string& data)
        : raw_(std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE)), copy_(data.begin(), data.end()) {
        raw_->set_dataerror_handler(QuietData, nullptr);
        ok_ = !copy_.empty() && raw_->open_buffer(copy_.data(), copy_.size()) == LIBRAW_SUCCESS;
    }
    ~RawFile() { raw_->recycle(); }
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    bool ok() const { return ok_; }
    LibRaw& raw() { return *raw_; }

    // Output size after the orientation LibRaw applies.
    bool Size(int* width, int* height) const {
        const auto& s = raw_->imgdata.sizes;
        uint64_t w = s.width, h = s.height;
        if (s.flip & 4) std::swap(w, h);
        if (w == 0 || h == 0 || w * h > static_cast<uint64_t>(kMaxPixels)) return false;
        *width = static_cast<int>(w);
        *height = static_cast<int>(h);
        return true;
    }

  private:
    std::unique_ptr<LibRaw> raw_;
    std::vector<char> copy_;
    bool ok_ = false;
};

}  // namespace

bool RawReadHeader(const std::string& data, ImageHeader* header) {
    RawFile file(data);
    int w = 0, h = 0;
    if (!file.ok() || !file.Size(&w, &h)) return false;
    header->width = w;
    header->height = h;
    header->xdpi = header->ydpi = 0;
    header->bits_per_pixel = 24;
    header->frames = 1;
    return true;
}

bool RawLoad(const std::string& data, Image* image) {
    image->Clear();
    RawFile file(data);
    int w = 0, h = 0;
    if (!file.ok() || !file.Size(&w, &h)) return false;
    LibRaw& raw = file.raw();
    raw.imgdata.params.output_bps = 8;
    if (raw.unpack() != LIBRAW_SUCCESS || raw.dcraw_process() != LIBRAW_SUCCESS) return false;
    int error = 0;
    libraw_processed_image_t* out = raw.dcraw_make_mem_image(&error);
    if (!out) return false;
    std::unique_ptr<libraw_processed_image_t, void (*)(libraw_processed_image_t*)> holder(
        out, [](libraw_processed_image_t* p) { LibRaw::dcraw_clear_mem(p); });
    if (out->type != LIBRAW_IMAGE_BITMAP || out->bits != 8 ||
        (out->colors != 1 && out->colors != 3) || out->width == 0 || out->height == 0) {
        return false;
    }
    const size_t line = size_t{out->width} * out->colors;
    if (out->data_size < line * out->height) return false;
    if (!image->Allocate(out->width, out->height, out->colors == 3 ? 24 : 8)) return false;
    for (int y = 0; y < image->height(); ++y) {
        std::memcpy(image->row(y), out->data + line * y, line);
    }
    return true;
}

}  // namespace tess::imaging::codecs
