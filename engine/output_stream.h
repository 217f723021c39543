#pragma once
// The document's output buffer and the write primitives every writer uses: bytes,
// texts, the engine's formatter, strings and names. While a stream's data is being
// written the same primitives deflate it and, in an encrypted document, RC4-encrypt it
// in place.
#include <zlib.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/rc4.h"

struct PdfDocument;

struct PdfOutputStream {
    int32_t objectNumber = 0;  // written number of the object whose key RC4 uses
    int32_t generation = 0;
    Rc4State rc4{};
    std::vector<unsigned char> buffer;  // its size is the capacity
    size_t used = 0;                    // bytes held, not yet flushed
    int64_t flushed = 0;                // bytes already handed to the write callback
    bool inStream = false;              // between PdfBeginCompression and PdfEndCompression
    bool compressing = false;           // deflating the stream being written
    bool encrypting = false;            // RC4 over the stream being written
    bool deflateReady = false;          // `deflate` holds an initialised stream
    int deflateLevel = 0;               // the level `deflate` was set up with
    z_stream deflate{};                 // kept from stream to stream; it points back at this record
    bool failed = false;                // a write failed: every later write does nothing
    // Number of the object being written, so that strings inside it are encrypted
    // with its key (already shifted by the object-number offset).
    int32_t currentObject = 0;
};

inline constexpr size_t kPdfOutputBufferSize = 65536;

// zlib's memory comes from the document's allocator and goes back through its free
// callback (output_stream.cpp), so that a caller's allocator sees every block of
// the document.
voidpf PdfZlibAlloc(voidpf document, uInt items, uInt size);

void PdfNewOutputStream(PdfDocument* document);
void PdfResetOutputBuffer(PdfDocument* document);
void PdfFreeOutputStream(PdfDocument* document);

int64_t PdfOutputPosition(const PdfDocument* document);
int PdfOutputPending(const PdfDocument* document);
// Hands the buffer to the write callback; false once a write has failed.
bool PdfFlushOutput(PdfDocument* document);
bool PdfEnsureOutputRoom(PdfDocument* document, size_t count);

void PdfWriteBytes(PdfDocument* document, const void* bytes, size_t count);
void PdfWriteString(PdfDocument* document, const char* text);
void PdfWriteString(PdfDocument* document, const std::string& text);
void PdfWriteChar(PdfDocument* document, int byte);
// The engine's formatter: %d %ld (int32), %lld (int64), %X %lX (hex), %c, %s,
// %f (double, the real-number rule), %%; an optional "0" fill flag and a width.
void PdfPrintf(PdfDocument* document, const char* format, ...);
size_t PdfFormatText(PdfDocument* document, std::string& out, const char* format, va_list args);
void PdfFormatInteger(std::string& out, int64_t value, int width, char fill, int radix);
void PdfFormatReal(PdfDocument* document, std::string& out, double value);
// A 32-bit integer as text in radix 10, or 16 taking it as unsigned (the integer rule).
std::string PdfLongToText(int32_t value, int radix);

// Stream data: deflate at the document's level (0 = none) and, in an encrypted
// document, RC4 with the key of (object number + offset, generation). Every byte
// written between the begin and PdfEndCompression is encrypted here: callers never
// encrypt stream data themselves. Nothing is flushed while a stream is open.
void PdfBeginCompression(PdfDocument* document, int32_t objectNumber, int32_t generation);
void PdfEndCompression(PdfDocument* document);

// Strings and names.
void PdfWriteLiteral(PdfDocument* document, const void* bytes, size_t count);
// A text string (8-bit, or UTF-16BE with its FE FF mark, without the terminator); in
// an encrypted document, outside a stream, encrypted as PdfWriteObjectString does.
void PdfWriteTextString(PdfDocument* document, const char* text);
// The same for a text held in a std::string: exactly its bytes, with no search for a
// terminator, so that a UTF-16BE text with zero bytes inside is written whole and
// nothing past the string is read.
void PdfWriteTextString(PdfDocument* document, const std::string& text);
// An owned copy of a text: its bytes up to its terminator (a UTF-16BE text's first
// 0x0000 code unit), without it; empty for null.
std::string PdfStrDup(const char* text);
// `count` bytes exactly when the document is encrypted (the bytes are RC4 output and
// may hold zeros); otherwise as PdfWriteTextString.
void PdfWriteTextStringN(PdfDocument* document, const void* bytes, size_t count);
void PdfWriteNameChars(PdfDocument* document, const void* bytes, size_t count);
// The text (up to its terminator, UTF-16BE aware) encrypted with the key of
// (object number + offset, generation 0), as hexadecimal digits without "<" ">".
void PdfWriteEncryptedHex(PdfDocument* document, int32_t objectNumber, const char* text);

// Text helpers. A text beginning FE FF is UTF-16BE and ends at its first 0x0000 code
// unit; any other text ends at its first NUL.
size_t PdfUtf16Length(const char* text);
size_t PdfTextSize(const char* text);  // length including the terminator
int PdfCompareNoCase(const char* a, const char* b);
int PdfCompareNoCaseN(const char* a, const char* b, size_t count);
const char* PdfGetEnv(const char* name);

namespace tess::engine {

// A flush point of the given flushMode bit (1 page, 2 image/annotations/font).
void PdfFlushPoint(PdfDocument* document, int flushBit);

// The same with an explicit level: 0 copies the bytes as they are (still encrypted).
void PdfBeginStreamData(PdfDocument* document, int32_t objectNumber, int32_t generation, int level);

// A string of the object being written: a literal, or in an encrypted document
// "<hex>" of the bytes encrypted with that object's key.
void PdfWriteObjectString(PdfDocument* document, const void* bytes, size_t count);

void PdfWriteEncryptedHexN(PdfDocument* document, int32_t objectNumber, const void* bytes,
                           size_t count);
void PdfWriteHex(PdfDocument* document, const void* bytes, size_t count);

}  // namespace tess::engine
