#pragma once
// A system library bound on first use instead of at start-up: the programs link
// none of the libraries that only some runs need (fontconfig, HarfBuzz and with them
// FreeType and glib; libcrypto), so a run that draws no installed font and encrypts
// nothing never loads them. The library is opened by its soname with dlopen the
// first time one of its functions is called, and each function is looked up once.
//
// A file of forwarders per library defines the library's functions under their own
// names (hidden, so nothing else in the process binds to them), each calling the
// real one through LAZY_FORWARD below. When the library cannot be opened the
// forwarders answer a zero value (a null handle, 0, nothing), which the callers
// already take as failure; LazyLibrary::Available says why.
#include <string>

namespace tess::platform {

class LazyLibrary {
  public:
    explicit LazyLibrary(const char* soname) : soname_(soname) {}
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // The function `name` of the library, opening the library on first need;
    // nullptr when the library or the function is missing.
    void* Symbol(const char* name);
    // Whether the library can be opened; otherwise `*why` (when given) says why.
    bool Available(std::string* why = nullptr);

  private:
    void* Handle();

    const char* soname_;
    void* handle_ = nullptr;
    bool tried_ = false;
    std::string error_;
};

}  // namespace tess::platform

// Defines `name` (declared by the library's header) as a forwarder to the library's
// own function, answering `fallback` when the library cannot be opened. `params` is
// the parenthesised parameter list, `args` the names.
#define LAZY_FORWARD_OR(library, result, name, params, args, fallback)                    \
    extern "C" __attribute__((visibility("hidden"))) result name params {                 \
        using Result = result;                                                            \
        using Function = Result(*) params;                                                \
        static const Function real = reinterpret_cast<Function>((library).Symbol(#name)); \
        if (!real) return fallback;                                                       \
        return real args;                                                                 \
    }
// The same answering a zero value (null, 0, or nothing for a void function).
#define LAZY_FORWARD(library, result, name, params, args) \
    LAZY_FORWARD_OR(library, result, name, params, args, Result())
