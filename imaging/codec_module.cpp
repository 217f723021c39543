// Opens the codec module on first need and reaches its decoders through its table.
#include <dlfcn.h>

#include <mutex>
#include <optional>
#include <utility>

#include "imaging/codec_module.h"
#include "imaging/codecs.h"
#include "platform/files.h"
#include "platform/paths.h"

#ifndef TESSALINE_CODEC_DIR
#define TESSALINE_CODEC_DIR ""
#endif
#ifndef TESSALINE_CODEC_INSTALL_DIR
#define TESSALINE_CODEC_INSTALL_DIR ""
#endif

namespace tess::imaging::detail {

namespace {

// What opening the module gave: its table, or why there is none.
struct Opened {
    const CodecTable* table = nullptr;
    std::string error;
};

struct ModuleState {
    std::mutex mutex;
    std::string path_override;
    std::optional<Opened> opened;
};

ModuleState& State() {
    static ModuleState state;
    return state;
}

std::string DlError() {
    const char* e = dlerror();
    return e ? e : "unknown error";
}

Opened OpenAt(const std::string& path) {
    // Kept loaded for the life of the process: GraphicsMagick, once initialised, must
    // not be unloaded under its own exit handlers.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) return {nullptr, "the image codec module could not be opened: " + DlError()};
    auto entry = reinterpret_cast<CodecTableEntry>(dlsym(handle, kCodecTableEntry));
    if (!entry) {
        return {nullptr, "the image codec module " + path + " has no codec table: " + DlError()};
    }
    const CodecTable* table = entry();
    if (!table || table->size != sizeof(CodecTable)) {
        return {nullptr, "the image codec module " + path + " comes from another build"};
    }
    return {table, {}};
}

// Beside the program first (so an installed or copied set of programs uses its own),
// then where this build puts it, then the installed library folder.
Opened Open(const std::string& path_override) {
    if (!path_override.empty()) return OpenAt(path_override);
    std::string looked;
    for (std::string folder : {platform::ProgramFolder(), std::string(TESSALINE_CODEC_DIR),
                               std::string(TESSALINE_CODEC_INSTALL_DIR)}) {
        if (folder.empty()) continue;
        if (folder.back() != '/') folder += '/';
        const std::string path = folder + kCodecModuleFile;
        if (platform::IsRegularFile(path)) return OpenAt(path);
        looked += (looked.empty() ? "" : ", ") + folder;
    }
    return {nullptr, std::string("the image codec module ") + kCodecModuleFile +
                         " was not found in " + looked};
}

// The module's table, opened on the first call; nullptr with the reason kept as the
// library's failure when it cannot be had.
const CodecTable* Codecs() {
    ModuleState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.opened) state.opened = Open(state.path_override);
    if (!state.opened->table) Failed(state.opened->error);
    return state.opened->table;
}

// Calls one entry of the table and takes over the module's reason when it fails.
template <class Entry, class... Args>
bool Call(Entry CodecTable::*entry, Args&&... args) {
    const CodecTable* table = Codecs();
    if (!table) return false;
    table->clear_failure();
    if ((table->*entry)(std::forward<Args>(args)...)) return true;
    const std::string& why = table->last_failure();
    return why.empty() ? false : Failed(why);
}

}  // namespace

void UseCodecModuleAt(const std::string& path) {
    ModuleState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.path_override = path;
    state.opened.reset();
}

bool MagickReadHeader(const std::string& data, const char* magick, ImageHeader* header) {
    return Call(&CodecTable::magick_read_header, data, magick, header);
}

bool MagickLoad(const std::string& data, const char* magick, int frame, Image* image) {
    return Call(&CodecTable::magick_load, data, magick, frame, image);
}

bool MagickLoadAll(const std::string& data, const char* magick, std::vector<Image>* frames) {
    return Call(&CodecTable::magick_load_all, data, magick, frames);
}

bool MagickEncodeJpeg(const Image& image, int quality, std::string* out) {
    return Call(&CodecTable::magick_encode_jpeg, image, quality, out);
}

bool Jpeg2000ReadHeader(const std::string& data, bool jp2, ImageHeader* header) {
    return Call(&CodecTable::jpeg2000_read_header, data, jp2, header);
}

bool Jpeg2000Load(const std::string& data, bool jp2, Image* image) {
    return Call(&CodecTable::jpeg2000_load, data, jp2, image);
}

bool RawReadHeader(const std::string& data, ImageHeader* header) {
    return Call(&CodecTable::raw_read_header, data, header);
}

bool RawLoad(const std::string& data, Image* image) {
    return Call(&CodecTable::raw_load, data, image);
}

}  // namespace tess::imaging::detail
