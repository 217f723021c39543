#include "cli/document_options.h"

#include "api/conv.h"

namespace tess::cli {

void CliApplyDocumentOptions(int handle, const CliOptions& o) {
    const std::pair<int, const std::string*> classes[] = {
        {CONV_CLASS_COLOUR, &o.colour_compression},
        {CONV_CLASS_GREY, &o.grey_compression},
        {CONV_CLASS_BLACK_WHITE, &o.bw_compression},
    };
    for (const auto& [cls, name] : classes)
        if (!name->empty()) ConvSetParam(handle, CONV_COMPRESSION, cls, 0, name->c_str(), nullptr);
    ConvSetParam(handle, CONV_JPEG_QUALITY, o.jpeg_quality, 0, nullptr, nullptr);
    ConvSetParam(handle, CONV_DESKEW, o.deskew ? 1 : 0, 0, nullptr, nullptr);
    ConvSetParam(handle, CONV_PAGE_ROTATION, o.rotation, 0, nullptr, nullptr);
    // The texts stay UTF-8: the Conversion API turns them into PDF text strings.
    ConvSetDocInfo(handle, o.title.c_str(), o.subject.c_str(), o.author.c_str(), o.keywords.c_str(),
                   o.creator.c_str());
    if (CliSecurityAsked(o)) {
        // A key length of 0 (no -l) is taken as 128 bits.
        ConvSetParam(handle, CONV_ENCRYPTION, o.key_length, o.permissions, o.owner_password.c_str(),
                     o.user_password.c_str());
    }
    std::string producer = o.producer.empty() ? std::string(kCliDefaultProducer) : o.producer;
    ConvSetParam(handle, CONV_PRODUCER, 0, 0, producer.c_str(), nullptr);
}

bool CliSecurityAsked(const CliOptions& o) {
    return o.key_length > 0 || o.permissions > 0 || !o.user_password.empty() ||
           !o.owner_password.empty();
}

}  // namespace tess::cli
