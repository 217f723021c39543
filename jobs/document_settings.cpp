#include "jobs/document_settings.h"

#include <utility>

#include "api/conv.h"

namespace tess::jobs {

namespace {

// The compression name of a setting 1..4, in the order the Conversion API lists
// them; "" for 0 and other values.
std::string MethodName(int value, bool black_white) {
    if (value < 1 || value > 4) return {};
    const auto& names = black_white ? CONV_BLACK_WHITE_COMPRESSIONS : CONV_GREY_COLOUR_COMPRESSIONS;
    return names[static_cast<size_t>(value - 1)];
}

void Send(int handle, int code, intptr_t a, intptr_t b = 0, const char* s = nullptr,
          const char* t = nullptr) {
    ConvSetParam(handle, code, a, b, s, t);
}

}  // namespace

void JobApplyDocumentSettings(int handle, const JobDocumentSettings& s) {
    const std::pair<int, const std::string*> classes[] = {
        {CONV_CLASS_COLOUR, &s.colour_compression},
        {CONV_CLASS_GREY, &s.grey_compression},
        {CONV_CLASS_BLACK_WHITE, &s.bw_compression},
    };
    for (const auto& [cls, name] : classes)
        if (!name->empty()) Send(handle, CONV_COMPRESSION, cls, 0, name->c_str());
    if (s.jpeg_quality) Send(handle, CONV_JPEG_QUALITY, *s.jpeg_quality);
    Send(handle, CONV_DESKEW, s.deskew ? 1 : 0);
    Send(handle, CONV_PAGE_ROTATION, s.rotation);
    ConvSetDocInfo(handle, s.title.c_str(), s.subject.c_str(), s.author.c_str(), s.keywords.c_str(),
                   s.creator.c_str());
    if (const auto& k = s.security)
        Send(handle, CONV_ENCRYPTION, k->key_length, k->permissions, k->owner_password.c_str(),
             k->user_password.c_str());
    if (s.viewer_options) Send(handle, CONV_VIEWER_OPTIONS, *s.viewer_options);
    Send(handle, CONV_PRODUCER, 0, 0, s.producer.c_str());
}

JobDocumentSettings JobDocumentSettingsOf(const ConvertSettings& s, JobSettingsFlavour flavour) {
    const bool file_list = flavour == JobSettingsFlavour::kFileList;
    JobDocumentSettings d;
    d.colour_compression = MethodName(s.colorTif, false);
    d.grey_compression = MethodName(s.grayTif, false);
    d.bw_compression = MethodName(s.bwTif, true);
    if (file_list) d.jpeg_quality = s.quality;
    d.deskew = s.bSkew >= 1;
    d.rotation = int64_t{s.pageRotate} * 90;
    d.title = s.title;
    d.subject = s.subject;
    d.author = s.author;
    d.keywords = s.keywords;
    d.creator = s.creator;
    if (s.security == 1)
        d.security =
            JobDocumentSecurity{s.level != 0 ? 128 : 40, JobPermissions(s), s.owner, s.user};
    d.viewer_options = JobViewerOptions(s);
    d.producer = file_list && !s.producer.empty() ? s.producer : std::string(kJobDefaultProducer);
    return d;
}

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

}  // namespace tess::jobs
