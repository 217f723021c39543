// dlopen/dlsym binding of the outside converter libraries.
#include "api/plugin_binding.h"

#include <dlfcn.h>

#include <sys/stat.h>

#include <vector>

#include "api/entry_guard.h"
#include "common/lower.h"
#include "platform/paths.h"

namespace tess::api {

namespace {

std::string& FolderOverride() {
    static std::string folder;
    return folder;
}

using PluginEntry = int (*)(int, char**);
using PluginReasonEntry = const char* (*)();

// The plug-in is bound by ConvLoadPlugin and opened on its first conversion.
struct Plugin {
    bool bound = false;
    bool opened = false;
    void* module = nullptr;
    PluginEntry entry = nullptr;
    PluginReasonEntry reason = nullptr;  // may be missing
};

int64_t& Conversions() {
    static int64_t count = 0;
    return count;
}

Plugin& ThePlugin() {
    static Plugin plugin;
    return plugin;
}

void* OpenLibrary(const char* file) {
    try {
        std::string folder = PluginFolder();
        if (folder.empty()) return nullptr;
        return dlopen((folder + file).c_str(), RTLD_NOW | RTLD_LOCAL);
    } catch (...) {
        return nullptr;  // out of memory: as if the library were missing
    }
}

}  // namespace

void SetPluginFolder(const std::string& folder) {
    FolderOverride() = folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

int64_t PluginConversionCount() {
    return Conversions();
}

std::string PluginFolder() {
    return FolderOverride().empty() ? platform::ProgramFolder() : FolderOverride();
}

}  // namespace tess::api

using namespace tess::api;

namespace {

bool IsLibraryFile(const char* file) {
    try {
        const std::string folder = PluginFolder();
        struct stat st {};
        return !folder.empty() && ::stat((folder + file).c_str(), &st) == 0 && S_ISREG(st.st_mode);
    } catch (...) {
        return false;
    }
}

// Opens the bound plug-in on first use; its entry, or nullptr.
PluginEntry PluginEntryPoint() {
    Plugin& plugin = ThePlugin();
    if (plugin.bound && !plugin.opened) {
        plugin.opened = true;
        plugin.module = OpenLibrary(kPluginFile);
        if (plugin.module) {
            plugin.entry = reinterpret_cast<PluginEntry>(dlsym(plugin.module, kPluginEntry));
            plugin.reason =
                reinterpret_cast<PluginReasonEntry>(dlsym(plugin.module, kPluginReasonEntry));
        }
    }
    return plugin.entry;
}

}  // namespace

int ConvLoadPlugin() try {
    ConvRecordFailure("");
    Plugin& plugin = ThePlugin();
    if (plugin.bound) return 0;  // loaded already: nothing failed
    if (!IsLibraryFile(kPluginFile))
        return ConvRefused(
            ("the outside converter " + PluginFolder() + kPluginFile + " is not there").c_str());
    plugin.bound = true;
    return 1;
} catch (...) {
    return ConvThrown(0);
}

void ConvFreePlugin() try {
    Plugin& plugin = ThePlugin();
    if (plugin.module) dlclose(plugin.module);
    plugin = Plugin{};
} catch (...) {
    ConvThrown();
}

int ConvPluginConvertToTiff(const std::string& source, const std::string& destination,
                            std::string* reason) {
    if (reason) reason->clear();
    const PluginEntry entry = PluginEntryPoint();
    if (!entry) return -1;
    ++Conversions();
    // The entry takes writable texts, as a program's argument vector would be.
    std::vector<std::string> texts;
    std::vector<char*> arguments;
    try {
        texts = {"kestrune5.dll", "convert", source, destination};
        for (std::string& t : texts) arguments.push_back(t.data());
        arguments.push_back(nullptr);
    } catch (...) {
        return -1;
    }
    const int result = entry(4, arguments.data());
    const PluginReasonEntry words = ThePlugin().reason;
    if (result < 0 && reason && words) {
        const char* text = words();
        try {
            if (text) *reason = text;
        } catch (...) {
            reason->clear();  // out of memory: the answer alone still tells of the failure
        }
    }
    return result;
}

ConvCviLibrary::~ConvCviLibrary() {
    ConvFreeCviLibrary(*this);
}

int ConvLoadCviLibrary(ConvCviLibrary& cvi) {
    if (cvi.module) return 1;
    cvi.module = OpenLibrary(kCviFile);
    if (!cvi.module) return 0;
    cvi.convert = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(cvi.module, kCviEntry));
    if (!cvi.convert) {
        ConvFreeCviLibrary(cvi);
        return 0;
    }
    return 1;
}

void ConvFreeCviLibrary(ConvCviLibrary& cvi) {
    if (cvi.module) dlclose(cvi.module);
    cvi.module = nullptr;
    cvi.convert = nullptr;
}

namespace {

int CviConvert(ConvCviLibrary& cvi, std::string& path, tess::platform::TempFile& converted) {
    if (!ConvLoadCviLibrary(cvi)) return 0;
    // A private name: the converted file can never overwrite a user's file.
    tess::platform::TempFile destination(
        "cvi", tess::common::EndsWithNoCase(path, ".gif") ? ".jpg" : ".tif");
    int result = destination.ok() && cvi.convert(path.c_str(), destination.path().c_str()) ? 1 : 0;
    ConvFreeCviLibrary(cvi);
    if (!result) return 0;
    path = destination.path();
    converted = std::move(destination);
    return 1;
}

}  // namespace

int ConvCviConvert(ConvCviLibrary& cvi, std::string& path, tess::platform::TempFile& converted) {
    try {
        return CviConvert(cvi, path, converted);
    } catch (...) {
        ConvFreeCviLibrary(cvi);
        return 0;
    }
}
