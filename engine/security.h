#pragma once
// Standard security handler, RC4 revisions 2 (40-bit) and 3 (128-bit).
#include <cstddef>
#include <cstdint>

struct PdfDocument;

struct PdfSecurity {
    int32_t encrypt = 0;        // 1 while the document is encrypted
    int32_t encryptObject = 0;  // number of the /Encrypt dictionary
    unsigned char ownerPassword[32] = {};
    int32_t ownerLength = 0;
    unsigned char userPassword[32] = {};
    int32_t userLength = 0;
    int32_t permissions = -4;  // /P
    int32_t keyLength = 5;     // bytes of the file key: 5 or 16
    unsigned char O[32] = {};
    unsigned char U[32] = {};
    unsigned char fileKey[16] = {};
    unsigned char fileId[16] = {};
};

extern const unsigned char kPdfPasswordPadding[32];

void PdfComputeFileId(PdfDocument* document);
void PdfComputeOwnerKey(PdfDocument* document);
void PdfComputeFileKey(PdfDocument* document, const unsigned char* password, size_t length);
void PdfComputeUserKeyR2(PdfDocument* document);
void PdfComputeUserKeyR3(PdfDocument* document);
void PdfSetObjectKey(PdfDocument* document);
void PdfCryptObjectData(PdfDocument* document, const unsigned char* bytes, size_t length,
                        unsigned char* output);
void PdfWriteEncryptDict(PdfDocument* document);

// Authentication of an existing file whose P, key length, O, U and file ID were read.
int PdfCheckUserPassword(PdfDocument* document);
void PdfRecoverUserPassword(PdfDocument* document, unsigned char padded[32]);
int PdfCheckOwnerPassword(PdfDocument* document);
int PdfAuthenticate(PdfDocument* document);

namespace tess::engine {

// P from the caller's permission bits: the bits of 0x0F3C kept, 0xFFFFF0C0 set.
int32_t PdfPermissionValue(int bits);

// The RC4 key of one object (number already shifted by the object-number offset).
void PdfObjectKey(const PdfDocument* document, int32_t objectNumber, int32_t generation,
                  unsigned char key[16], size_t* keyLength);

}  // namespace tess::engine
