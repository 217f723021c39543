#include "cli/document_options.h"

namespace tess::cli {

jobs::JobDocumentSettings CliDocumentSettings(const CliOptions& o) {
    jobs::JobDocumentSettings d;
    d.colour_compression = o.colour_compression;
    d.grey_compression = o.grey_compression;
    d.bw_compression = o.bw_compression;
    d.jpeg_quality = o.jpeg_quality;
    d.deskew = o.deskew;
    d.rotation = o.rotation;
    d.title = o.title;
    d.subject = o.subject;
    d.author = o.author;
    d.keywords = o.keywords;
    d.creator = o.creator;
    if (CliSecurityAsked(o))
        d.security = jobs::JobDocumentSecurity{o.key_length, o.permissions, o.owner_password,
                                               o.user_password};
    d.producer = o.producer.empty() ? std::string(kCliDefaultProducer) : o.producer;
    return d;
}

void CliApplyDocumentOptions(int handle, const CliOptions& options) {
    jobs::JobApplyDocumentSettings(handle, CliDocumentSettings(options));
}

bool CliSecurityAsked(const CliOptions& o) {
    return o.key_length > 0 || o.permissions > 0 || !o.user_password.empty() ||
           !o.owner_password.empty();
}

}  // namespace tess::cli
