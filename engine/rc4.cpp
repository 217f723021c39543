// The low-level RC4 calls are deprecated in OpenSSL 3 but remain the only way to
// use RC4 without loading the legacy provider.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "engine/rc4.h"

void Rc4SetKey(Rc4State* state, const unsigned char* key, size_t length) {
    RC4_set_key(&state->key, static_cast<int>(length), key);
}

void Rc4Crypt(Rc4State* state, const unsigned char* in, unsigned char* out, size_t length) {
    // RC4() takes a size_t, so any length is handled in one call.
    if (length > 0) RC4(&state->key, length, in, out);
}
