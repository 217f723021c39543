#pragma once
// MD5 message digest (RFC 1321). The standard security handler and the file
// identifier need it; it is small enough to keep in the engine.
#include <cstddef>
#include <cstdint>

struct Md5Context {
    uint32_t state[4];
    uint64_t bitCount;
    unsigned char block[64];
};

void Md5Init(Md5Context* context);
void Md5Update(Md5Context* context, const void* bytes, size_t length);
// Writes the 16-byte digest and wipes the context.
void Md5Final(unsigned char digest[16], Md5Context* context);

namespace tess::engine {

// One-shot helper for short inputs.
void Md5Digest(const void* bytes, size_t length, unsigned char digest[16]);

}  // namespace tess::engine
