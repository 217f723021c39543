#pragma once
// RC4 as the standard security handler needs it, from OpenSSL's libcrypto, which
// is loaded only when a document first needs RC4.
// Two calls: set a key, then run the key stream over bytes (in place allowed).
#include <openssl/rc4.h>

#include <cstddef>
#include <string>

struct Rc4State {
    RC4_KEY key;
};

namespace tess::engine {

// Whether RC4 can be used (libcrypto is loaded on first need); otherwise `*why`
// says why. Rc4SetKey and Rc4Crypt do nothing without it: ask first.
bool Rc4Available(std::string* why);
void Rc4SetKey(Rc4State* state, const unsigned char* key, size_t length);
void Rc4Crypt(Rc4State* state, const unsigned char* in, unsigned char* out, size_t length);

}  // namespace tess::engine
