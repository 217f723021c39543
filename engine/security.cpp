// Standard security handler: keys, O and U, per-object keys, the /Encrypt
// dictionary and the password checks of an opened file.
#include "engine/security.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/document.h"

using namespace tess::engine;

const unsigned char kPdfPasswordPadding[32] = {
    0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
    0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

namespace {

bool ValidKeyLength(int n) {
    return n == 5 || n == 16;
}

// The key length may come from an existing file: never trust it as a size.
size_t KeyBytes(const PdfSecurity& s) {
    return static_cast<size_t>(std::clamp(s.keyLength, 0, 16));
}

void Pad(const unsigned char* password, size_t length, unsigned char out[32]) {
    length = std::min<size_t>(length, 32);
    std::memcpy(out, password, length);
    std::memcpy(out + length, kPdfPasswordPadding, 32 - length);
}

void Rc4Once(const unsigned char* key, size_t keyLength, unsigned char* data, size_t length) {
    Rc4State state;
    Rc4SetKey(&state, key, keyLength);
    Rc4Crypt(&state, data, data, length);
}

// Passes 1 to 19 of revision 3: the key with every byte XORed with the pass number.
void Rc4Passes(const unsigned char* key, size_t keyLength, unsigned char* data, size_t length,
               int from, int to) {
    unsigned char xored[16];
    int step = from <= to ? 1 : -1;
    for (int i = from; i != to + step; i += step) {
        for (size_t k = 0; k < keyLength; ++k) xored[k] = key[k] ^ static_cast<unsigned char>(i);
        Rc4Once(xored, keyLength, data, length);
    }
}

// The RC4 key made from the owner password (or the user password when it is empty).
void OwnerRc4Key(const PdfSecurity& s, unsigned char key[16]) {
    unsigned char padded[32];
    if (s.ownerLength > 0)
        Pad(s.ownerPassword, static_cast<size_t>(s.ownerLength), padded);
    else
        Pad(s.userPassword, static_cast<size_t>(s.userLength), padded);
    unsigned char digest[16];
    Md5Digest(padded, 32, digest);
    if (s.keyLength == 16)
        for (int i = 0; i < 50; ++i) Md5Digest(digest, 16, digest);
    std::memcpy(key, digest, 16);
}

void ComputeOwner(PdfSecurity& s) {
    unsigned char key[16];
    OwnerRc4Key(s, key);
    size_t n = KeyBytes(s);
    Pad(s.userPassword, static_cast<size_t>(s.userLength), s.O);
    Rc4Once(key, n, s.O, 32);
    if (n == 16) Rc4Passes(key, n, s.O, 32, 1, 19);
}

void ComputeFileKey(PdfSecurity& s, const unsigned char* password, size_t length) {
    unsigned char padded[32];
    Pad(password, length, padded);
    Md5Context md5;
    Md5Init(&md5);
    Md5Update(&md5, padded, 32);
    Md5Update(&md5, s.O, 32);
    unsigned char p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(static_cast<uint32_t>(s.permissions) >> (8 * i));
    Md5Update(&md5, p, 4);
    Md5Update(&md5, s.fileId, 16);
    unsigned char digest[16];
    Md5Final(digest, &md5);
    if (s.keyLength == 16)
        for (int i = 0; i < 50; ++i) Md5Digest(digest, 16, digest);
    std::memset(s.fileKey, 0, sizeof s.fileKey);
    std::memcpy(s.fileKey, digest, KeyBytes(s));
}

void ComputeUser(PdfSecurity& s) {
    size_t n = KeyBytes(s);
    ComputeFileKey(s, s.userPassword, static_cast<size_t>(s.userLength));
    if (n == 5) {
        std::memcpy(s.U, kPdfPasswordPadding, 32);
        Rc4Once(s.fileKey, n, s.U, 32);
        return;
    }
    Md5Context md5;
    Md5Init(&md5);
    Md5Update(&md5, kPdfPasswordPadding, 32);
    Md5Update(&md5, s.fileId, 16);
    std::memset(s.U, 0, 32);
    Md5Final(s.U, &md5);
    Rc4Once(s.fileKey, n, s.U, 16);
    Rc4Passes(s.fileKey, n, s.U, 16, 1, 19);
}

int CheckUser(PdfDocument* document, const unsigned char* password, size_t length) {
    PdfSecurity scratch = document->security;
    if (!ValidKeyLength(scratch.keyLength)) return 0;
    std::memcpy(scratch.userPassword, password, std::min<size_t>(length, 32));
    scratch.userLength = static_cast<int32_t>(std::min<size_t>(length, 32));
    ComputeUser(scratch);
    size_t compare = scratch.keyLength == 16 ? 16 : 32;
    // Revision 3 defines only the first 16 bytes of U; revision 2 all 32. The first
    // key-length bytes identify the password either way, but comparing what the
    // algorithm defines rejects more wrong passwords.
    if (std::memcmp(scratch.U, document->security.U, compare) != 0) return 0;
    std::memcpy(document->security.fileKey, scratch.fileKey, sizeof scratch.fileKey);
    return 1;
}

}  // namespace

void PdfComputeFileId(PdfDocument* document) {
    Md5Context md5;
    Md5Init(&md5);
    const PdfInfoFields& info = document->info;
    for (const std::string* text :
         {&info.keywords, &info.subject, &info.title, &info.creator, &info.author}) {
        if (!text->empty()) Md5Update(&md5, text->data(), text->size());
    }
    PdfFeedRunIdentity(document, &md5);
    Md5Final(document->security.fileId, &md5);
}

void PdfComputeOwnerKey(PdfDocument* document) {
    ComputeOwner(document->security);
}

void PdfComputeFileKey(PdfDocument* document, const unsigned char* password, size_t length) {
    ComputeFileKey(document->security, password, length);
}

void PdfComputeUserKeyR2(PdfDocument* document) {
    ComputeUser(document->security);
}
void PdfComputeUserKeyR3(PdfDocument* document) {
    ComputeUser(document->security);
}

int PdfSetSecurity(PdfDocument* document, int enable, int permissions, int keyLength,
                   const char* ownerPassword, const char* userPassword) try {
    if (!PdfIsValid(document)) return 0;
    if (!enable && !document->security.encrypt) return 1;  // nothing to switch off
    // Objects already written would stay in clear text inside an encrypted file (or,
    // switching off, encrypted inside a plain one).
    if (document->objects.last > 0 || document->openMode != PdfOpenMode::kNew) {
        PdfErrorHook(
            document, kPdfErrState,
            "security must be set before the first object is written, and only on a new file");
        return 0;
    }
    PdfSecurity& s = document->security;
    if (!enable) {
        s.encrypt = 0;
        return 1;
    }
    if (!ValidKeyLength(keyLength)) {
        PdfErrorHook(document, kPdfErrArgument,
                     "key length %d refused: 5 (40-bit) or 16 (128-bit) bytes", keyLength);
        return 0;
    }
    // Without RC4 the file would be written in clear text under an encryption
    // dictionary.
    std::string why;
    if (!Rc4Available(&why)) {
        PdfErrorHook(document, kPdfErrInternal, "%s", why.c_str());
        return 0;
    }
    s = PdfSecurity{};
    s.keyLength = keyLength;
    s.encrypt = 1;
    s.permissions = PdfPermissionValue(permissions);
    auto copy = [](const char* text, unsigned char* out, int32_t* length) {
        size_t n = text ? std::min<size_t>(std::strlen(text), 32) : 0;
        if (n) std::memcpy(out, text, n);
        *length = static_cast<int32_t>(n);
    };
    copy(ownerPassword, s.ownerPassword, &s.ownerLength);
    copy(userPassword, s.userPassword, &s.userLength);
    PdfComputeFileId(document);
    ComputeOwner(s);
    ComputeUser(s);
    // 128-bit keys came with PDF 1.4.
    if (keyLength == 16 && document->compatibility < kPdf14) PdfSetCompatibility(document, kPdf14);
    return 1;
} catch (...) {
    return PdfThrown(document, 0);
}

void PdfSetObjectKey(PdfDocument* document) {
    unsigned char key[16];
    size_t length = 0;
    PdfObjectKey(document, document->output.objectNumber, document->output.generation, key,
                 &length);
    Rc4SetKey(&document->output.rc4, key, length);
}

void PdfCryptObjectData(PdfDocument* document, const unsigned char* bytes, size_t length,
                        unsigned char* output) {
    Rc4Crypt(&document->output.rc4, bytes, output, length);
}

void PdfWriteEncryptDict(PdfDocument* document) {
    PdfSecurity& s = document->security;
    s.encryptObject = PdfBeginObject(document, 0);
    PdfWriteString(document, " <<");
    PdfWriteString(document, "/Filter /Standard ");
    PdfWriteString(document, "/V 2 ");
    PdfPrintf(document, "/Length %d ", s.keyLength * 8);
    PdfWriteString(document, s.keyLength == 16 ? "/R 3 " : "/R 2 ");
    PdfPrintf(document, "/P %d ", s.permissions);
    PdfWriteString(document, "/O<");
    PdfWriteHex(document, s.O, 32);
    PdfWriteString(document, "> /U<");
    PdfWriteHex(document, s.U, 32);
    PdfWriteString(document, "> >> endobj ");
}

int PdfCheckUserPassword(PdfDocument* document) {
    const PdfSecurity& s = document->security;
    return CheckUser(document, s.userPassword, static_cast<size_t>(s.userLength));
}

void PdfRecoverUserPassword(PdfDocument* document, unsigned char padded[32]) {
    const PdfSecurity& s = document->security;
    if (!ValidKeyLength(s.keyLength)) {
        std::memset(padded, 0, 32);
        return;
    }
    unsigned char key[16];
    PdfSecurity ownerOnly = s;
    // The owner key comes from the owner password alone here, even when it is empty.
    ownerOnly.userLength = 0;
    if (ownerOnly.ownerLength == 0) std::memset(ownerOnly.userPassword, 0, 32);
    OwnerRc4Key(ownerOnly, key);
    size_t n = KeyBytes(s);
    std::memcpy(padded, s.O, 32);
    if (n == 16) Rc4Passes(key, n, padded, 32, 19, 1);
    Rc4Once(key, n, padded, 32);
}

int PdfCheckOwnerPassword(PdfDocument* document) {
    if (!ValidKeyLength(document->security.keyLength)) return 0;
    unsigned char padded[32];
    PdfRecoverUserPassword(document, padded);
    // The password ends where the rest of the 32 bytes is the start of the padding.
    size_t length = 32;
    for (size_t cut = 0; cut <= 32; ++cut) {
        if (std::memcmp(padded + cut, kPdfPasswordPadding, 32 - cut) == 0) {
            length = cut;
            break;
        }
    }
    return CheckUser(document, padded, length);
}

int PdfAuthenticate(PdfDocument* document) {
    if (!PdfIsValid(document)) return 0;
    std::string why;
    if (!Rc4Available(&why)) {
        PdfErrorHook(document, kPdfErrInternal, "%s", why.c_str());
        return 0;
    }
    return PdfCheckUserPassword(document) || PdfCheckOwnerPassword(document) ? 1 : 0;
}

namespace tess::engine {

int32_t PdfPermissionValue(int bits) {
    return static_cast<int32_t>((static_cast<uint32_t>(bits) & 0x0F3Cu) | 0xFFFFF0C0u);
}

void PdfObjectKey(const PdfDocument* document, int32_t objectNumber, int32_t generation,
                  unsigned char key[16], size_t* keyLength) {
    const PdfSecurity& s = document->security;
    size_t n = KeyBytes(s);
    unsigned char input[16 + 5];
    std::memcpy(input, s.fileKey, n);
    input[n] = static_cast<unsigned char>(objectNumber);
    input[n + 1] = static_cast<unsigned char>(objectNumber >> 8);
    input[n + 2] = static_cast<unsigned char>(objectNumber >> 16);
    input[n + 3] = static_cast<unsigned char>(generation);
    input[n + 4] = static_cast<unsigned char>(generation >> 8);
    unsigned char digest[16];
    Md5Digest(input, n + 5, digest);
    *keyLength = std::min<size_t>(n + 5, 16);
    std::memcpy(key, digest, *keyLength);
}

}  // namespace tess::engine
