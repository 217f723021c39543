#include "api/plugin_bridge.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "api/entry_guard.h"
#include "api/image_failures.h"
#include "api/plugin_binding.h"
#include "platform/file_identity.h"
#include "platform/files.h"
#include "plugins/plugin_results.h"

namespace tess::api {

bool ConvConvertForPlacement(ConvDocument& doc, std::string& path,
                             tess::platform::TempFile& converted) {
    return ConvCviConvert(doc.cvi, path, converted) == 1;
}

namespace {

using namespace tess::plugins;

// The source's identity and times; empty when it cannot be examined or changed too
// recently for a later change to show.
std::optional<tess::platform::FileIdentity> Stamp(const std::string& path) {
    std::optional<tess::platform::FileIdentity> id = tess::platform::IdentityOfPath(path);
    if (id && !tess::platform::IdentitySettled(*id)) id.reset();
    return id;
}

// Why the plug-in's negative answer `result` left the file unconverted: the
// plug-in's own words where it gave them (its image library's reason for a file
// it took and could not read), else what the answer stands for.
std::string PluginFailure(int result, const std::string& reason) {
    if (!reason.empty() && result != -1 && result != kPluginWriteFailed) return reason;
    switch (result) {
        case -1:  // also the answer when no plug-in is there to ask
            return "not a format read here, and the conversion plug-in is missing or refused it";
        case kPluginNotAnImage:
            return "not an image file this program reads";
        case kPluginNotSupported:
            return "its format is not supported";
        default:
            return "the conversion plug-in could not convert it (it answered " +
                   std::to_string(result) + ")";
    }
}

}  // namespace

int ConvPluginTiffOf(int handle, ConvDocument& doc, const std::string& source, std::string& tiff) {
    tiff.clear();
    const std::optional<tess::platform::FileIdentity> stamp = Stamp(source);
    ConvPluginTiff* kept = doc.pluginTiff.get();
    if (kept && stamp && kept->stamp && kept->source == source && *kept->stamp == *stamp) {
        if (kept->result < 0) {
            ConvRecordFailure(kept->failure);
            return kept->result;
        }
        tiff = kept->tiff.path();
        return kept->result;
    }
    doc.pluginTiff.reset();
    auto made = std::make_unique<ConvPluginTiff>(
        tess::platform::TempFile(std::to_string(handle) + "acp", ".tif"));
    if (!made->tiff.ok()) {
        ConvRecordTempFileFailure(made->tiff);
        return 0;
    }
    // The plug-in is promised a destination that does not exist yet; the name stays
    // ours because the folder is private.
    tess::platform::RemoveFile(made->tiff.path());
    errno = 0;
    std::string reason;
    made->result = ConvPluginConvertToTiff(source, made->tiff.path(), &reason);
    const int refused = errno;
    if (made->result == kPluginWriteFailed) {
        // The converted file was to go into the private temporary folder: a full
        // disk there is no fault of the source's.
        const std::string& path = made->tiff.path();
        ConvRecordFailure(
            {.file = path.substr(0, path.rfind('/')),
             .cause = refused != 0 ? std::string("cannot write: ") + std::strerror(refused)
                                   : "the conversion plug-in could not write its converted pages"});
        return made->result;
    }
    if (made->result < 0) {
        ConvRecordFailure(PluginFailure(made->result, reason).c_str());
        // What the plug-in found in the source's data stays true for each of its
        // pages: kept, so that a file of many damaged frames, added a page at a
        // time, is not read whole once per page.
        const int result = made->result;
        if (result == kPluginUnreadable || result == kPluginNotAnImage ||
            result == kPluginNotSupported) {
            made->tiff.Remove();
            made->source = source;
            made->stamp = stamp;
            made->failure = ConvLastFailureRecord();
            doc.pluginTiff = std::move(made);
        }
        return result;
    }
    tiff = made->tiff.path();
    made->source = source;
    made->stamp = stamp;  // none: used for this call only, never reused
    doc.pluginTiff = std::move(made);
    return doc.pluginTiff->result;
}

}  // namespace tess::api
