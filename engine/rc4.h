#pragma once
// RC4 as the standard security handler needs it, from OpenSSL's libcrypto.
// Two calls: set a key, then run the key stream over bytes (in place allowed).
#include <openssl/rc4.h>

#include <cstddef>

struct Rc4State {
    RC4_KEY key;
};

void Rc4SetKey(Rc4State* state, const unsigned char* key, size_t length);
void Rc4Crypt(Rc4State* state, const unsigned char* in, unsigned char* out, size_t length);
