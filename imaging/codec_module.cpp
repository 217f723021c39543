// Opens the codec module on first need and reaches its decoders through its table.
#include <dlfcn.h>

#include <mutex>
#include <optional>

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

}  // namespace

const CodecTable* CodecModule() {
    ModuleState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.opened) state.opened = Open(state.path_override);
    if (!state.opened->table) Failed(state.opened->error);
    return state.opened->table;
}

void UseCodecModuleAt(const std::string& path) {
    ModuleState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.path_override = path;
    state.opened.reset();
}

}  // namespace tess::imaging::detail
