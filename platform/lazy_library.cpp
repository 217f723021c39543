#include "platform/lazy_library.h"

#include <dlfcn.h>

#include <mutex>

namespace tess::platform {

namespace {

// One lock for every lazy library: the first calls may come from several threads
// (the dialog program's jobs), and opening happens once per library.
std::mutex& OpenLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

void* LazyLibrary::Handle() {
    std::lock_guard<std::mutex> lock(OpenLock());
    if (!tried_) {
        tried_ = true;
        // Kept for the life of the process, like a library linked at start-up.
        handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!handle_) {
            const char* e = dlerror();
            error_ = std::string(soname_) + " could not be loaded: " + (e ? e : "unknown error");
        }
    }
    return handle_;
}

void* LazyLibrary::Symbol(const char* name) {
    void* handle = Handle();
    return handle ? dlsym(handle, name) : nullptr;
}

bool LazyLibrary::Available(std::string* why) {
    const bool ok = Handle() != nullptr;
    if (!ok && why) *why = error_;
    return ok;
}

}  // namespace tess::platform
