#include "jobs/document_settings.h"

#include <string>

#include "api/conv.h"

namespace tess::jobs {

namespace {

// The method names of a compression setting 1..4; 0 and other values send none.
const char* MethodName(int value, bool black_white) {
    static constexpr const char* kGreyColour[] = {"lzw", "zip", "packbits", "jpeg"};
    static constexpr const char* kBlackWhite[] = {"lzw", "zip", "g3", "g4"};
    if (value < 1 || value > 4) return nullptr;
    return black_white ? kBlackWhite[value - 1] : kGreyColour[value - 1];
}

void Send(int handle, int code, intptr_t a, intptr_t b = 0, const char* s = nullptr,
          const char* t = nullptr) {
    ConvSetParam(handle, code, a, b, s, t);
}

}  // namespace

int JobViewerOptions(const ConvertSettings& s) {
    int v = s.document == 1 ? 2 : s.document == 2 ? 4 : 1;
    v += s.zoom != 0 ? 64 : 128;
    if (s.resize == 1) v += 0x8000;
    if (s.center == 1) v += 0x10000;
    if (s.fullscreen == 1) v += 8;
    if (s.hideMenu == 1) v += 0x2000;
    if (s.hideTool == 1) v += 0x1000;
    if (s.hideControl == 1) v += 0x4000;
    return v;
}

int JobPermissions(const ConvertSettings& s) {
    return (s.print == 1 ? 1 : 0) + (s.copy == 1 ? 2 : 0) + (s.modify == 1 ? 4 : 0);
}

void JobApplyDocumentSettings(int handle, const ConvertSettings& s, JobSettingsFlavour flavour) {
    const bool file_list = flavour == JobSettingsFlavour::kFileList;
    const struct {
        int cls;
        int value;
        bool black_white;
    } classes[] = {
        {CONV_CLASS_COLOUR, s.colorTif, false},
        {CONV_CLASS_GREY, s.grayTif, false},
        {CONV_CLASS_BLACK_WHITE, s.bwTif, true},
    };
    for (const auto& c : classes)
        if (const char* name = MethodName(c.value, c.black_white))
            Send(handle, CONV_COMPRESSION, c.cls, 0, name);
    if (file_list) Send(handle, CONV_JPEG_QUALITY, s.quality);
    Send(handle, CONV_DESKEW, s.bSkew);
    Send(handle, CONV_PAGE_ROTATION, int64_t{s.pageRotate} * 90);
    ConvSetDocInfo(handle, s.title.c_str(), s.subject.c_str(), s.author.c_str(), s.keywords.c_str(),
                   s.creator.c_str());
    std::string producer =
        file_list && !s.producer.empty() ? s.producer : std::string(kJobDefaultProducer);
    if (file_list) Send(handle, CONV_PRODUCER, 0, 0, producer.c_str());
    if (s.security == 1)
        Send(handle, CONV_ENCRYPTION, s.level != 0 ? 128 : 40, JobPermissions(s), s.owner.c_str(),
             s.user.c_str());
    Send(handle, CONV_VIEWER_OPTIONS, JobViewerOptions(s));
    // The watched-folder job sends its Producer last.
    if (!file_list) Send(handle, CONV_PRODUCER, 0, 0, producer.c_str());
}

}  // namespace tess::jobs
