// The low-level RC4 calls are deprecated in OpenSSL 3 but remain the only way to
// use RC4 without loading the legacy provider.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "engine/rc4.h"

#include "platform/lazy_library.h"

using namespace tess::engine;

#ifndef TESSALINE_CRYPTO_SONAME
#define TESSALINE_CRYPTO_SONAME "libcrypto.so.3"
#endif

namespace {

// libcrypto is loaded by the first document that encrypts or reads an encrypted
// file, not at start-up (see platform/lazy_library.h).
tess::platform::LazyLibrary& Crypto() {
    static tess::platform::LazyLibrary crypto(TESSALINE_CRYPTO_SONAME);
    return crypto;
}

struct Rc4Functions {
    decltype(&RC4_set_key) setKey = nullptr;
    decltype(&RC4) crypt = nullptr;
};

const Rc4Functions& Functions() {
    static const Rc4Functions functions{
        reinterpret_cast<decltype(&RC4_set_key)>(Crypto().Symbol("RC4_set_key")),
        reinterpret_cast<decltype(&RC4)>(Crypto().Symbol("RC4"))};
    return functions;
}

}  // namespace

namespace tess::engine {

bool Rc4Available(std::string* why) {
    if (!Crypto().Available(why)) return false;
    const Rc4Functions& f = Functions();
    if (f.setKey && f.crypt) return true;
    if (why) *why = std::string(TESSALINE_CRYPTO_SONAME) + " has no RC4 functions";
    return false;
}

void Rc4SetKey(Rc4State* state, const unsigned char* key, size_t length) {
    if (Functions().setKey) Functions().setKey(&state->key, static_cast<int>(length), key);
}

void Rc4Crypt(Rc4State* state, const unsigned char* in, unsigned char* out, size_t length) {
    // RC4() takes a size_t, so any length is handled in one call.
    if (length > 0 && Functions().crypt) Functions().crypt(&state->key, length, in, out);
}

}  // namespace tess::engine
