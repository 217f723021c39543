#include <gtest/gtest.h>

#include <string>

#include "engine/md5.h"
#include "engine/rc4.h"

using namespace tess::engine;

namespace {

std::string Hex(const unsigned char* bytes, size_t n) {
    static const char kDigits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += kDigits[bytes[i] >> 4];
        s += kDigits[bytes[i] & 15];
    }
    return s;
}

// The test suite of RFC 1321, appendix A.5.
TEST(Md5, MatchesTheRfcVectors) {
    const struct {
        const char* input;
        const char* digest;
    } kCases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : kCases) {
        unsigned char digest[16];
        Md5Digest(c.input, std::string(c.input).size(), digest);
        EXPECT_EQ(Hex(digest, 16), c.digest) << '"' << c.input << '"';
    }
}

// Feeding in pieces that straddle the 64-byte blocks must give the one-shot digest.
TEST(Md5, PiecewiseUpdatesEqualOneShot) {
    std::string data;
    for (int i = 0; i < 1000; ++i) data += static_cast<char>(i * 7 + 3);
    unsigned char whole[16];
    Md5Digest(data.data(), data.size(), whole);
    for (size_t piece : {1u, 3u, 55u, 56u, 63u, 64u, 65u, 127u}) {
        Md5Context context;
        Md5Init(&context);
        for (size_t at = 0; at < data.size(); at += piece)
            Md5Update(&context, data.data() + at, std::min(piece, data.size() - at));
        unsigned char digest[16];
        Md5Final(digest, &context);
        EXPECT_EQ(Hex(digest, 16), Hex(whole, 16)) << "pieces of " << piece;
    }
}

// Well-known RC4 vectors; the key stream continues across calls.
TEST(Rc4, KnownVectorsAndContinuedKeyStream) {
    const struct {
        const char* key;
        const char* plain;
        const char* cipher;
    } kCases[] = {
        {"Key", "Plaintext", "bbf316e8d940af0ad3"},
        {"Wiki", "pedia", "1021bf0420"},
        {"Secret", "Attack at dawn", "45a01f645fc35b383552544b9bf5"},
    };
    for (const auto& c : kCases) {
        std::string plain = c.plain;
        std::string out(plain.size(), '\0');
        Rc4State state;
        Rc4SetKey(&state, reinterpret_cast<const unsigned char*>(c.key), std::string(c.key).size());
        size_t half = plain.size() / 2;
        auto* in = reinterpret_cast<const unsigned char*>(plain.data());
        auto* o = reinterpret_cast<unsigned char*>(out.data());
        Rc4Crypt(&state, in, o, half);
        Rc4Crypt(&state, in + half, o + half, plain.size() - half);
        EXPECT_EQ(Hex(o, out.size()), c.cipher) << c.key;
    }
}

}  // namespace
