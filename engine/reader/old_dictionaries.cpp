// The old encryption and information dictionaries of an existing file.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/document.h"
#include "engine/reader/pdf_string.h"
#include "engine/reader/reader.h"
#include "engine/reader/scanner.h"
#include "engine/reader/window.h"

using namespace tess::engine;

namespace {

bool IntegerValue(std::string_view dict, std::string_view key, int64_t* value) {
    std::string_view text;
    return PdfDictValue(dict, key, &text) && PdfParseWholeInteger(text, value);
}

bool PasswordHash(std::string_view dict, std::string_view key, unsigned char out[32]) {
    std::string_view text;
    std::string bytes;
    if (!PdfDictValue(dict, key, &text) || !PdfDecodeString(text, &bytes) || bytes.size() != 32)
        return false;
    std::memcpy(out, bytes.data(), 32);
    return true;
}

// The bytes of a string of old object (number, generation), decrypted when the
// file is encrypted.
void PdfDecryptOldString(PdfDocument* document, int32_t number, int32_t generation,
                         std::string* bytes) {
    if (!document->security.encrypt || bytes->empty()) return;
    unsigned char key[16];
    size_t keyLength = 0;
    PdfObjectKey(document, number, generation, key, &keyLength);
    Rc4State state;
    Rc4SetKey(&state, key, keyLength);
    auto* data = reinterpret_cast<unsigned char*>(bytes->data());
    Rc4Crypt(&state, data, data, bytes->size());
}

}  // namespace

namespace tess::engine {

std::string PdfRekeyStrings(PdfDocument* document, const std::string& t, int32_t fromNumber,
                            int32_t fromGeneration, int32_t toNumber, int32_t toGeneration) {
    if (!document->security.encrypt || (fromNumber == toNumber && fromGeneration == toGeneration))
        return t;
    std::string out;
    size_t i = 0;
    while (i < t.size()) {
        const bool literal = t[i] == '(';
        const bool hex = t[i] == '<' && (i + 1 >= t.size() || t[i + 1] != '<');
        if (t[i] == '%') {
            const size_t end = PdfSkipBlank(t, i);
            out.append(t, i, end - i);
            i = end;
            continue;
        }
        if (t[i] == '<' && !hex) {
            out += "<<";
            i += 2;
            continue;
        }
        if (!literal && !hex) {
            out += t[i++];
            continue;
        }
        const size_t end = PdfValueEnd(t, i);
        std::string bytes;
        if (end == kPdfNoPos || !PdfDecodeString(std::string_view(t).substr(i, end - i), &bytes))
            return t;
        // RC4 both ways: decrypting with the first object's key, then encrypting with
        // the second's.
        PdfDecryptOldString(document, fromNumber, fromGeneration, &bytes);
        PdfDecryptOldString(document, toNumber, toGeneration, &bytes);
        static const char kHex[] = "0123456789ABCDEF";
        out += '<';
        for (unsigned char c : bytes) {
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
        out += '>';
        i = end;
    }
    return out;
}

}  // namespace tess::engine

int PdfReadEncryptDict(PdfDocument* document) {
    const PdfExistingFile& existing = document->existing;
    auto it = existing.objects.find(existing.encryptNumber);
    if (it == existing.objects.end() || it->second.generation != existing.encryptGeneration)
        return 0;
    std::string text;
    if (!PdfLoadObjectText(document, existing.encryptNumber, &text)) return 0;
    std::string_view body = PdfObjectBody(text);
    std::string_view filter;
    if (!PdfDictValue(body, "/Filter", &filter) || filter != "/Standard") return 0;
    // Crypt filters (and AES) are not ours to write.
    std::string_view ignored;
    if (PdfDictValue(body, "/CF", &ignored)) return 0;
    int64_t v = 0, r = 0, length = 40, p = 0;
    if (!IntegerValue(body, "/V", &v) || v < 1 || v > 2) return 0;
    if (!IntegerValue(body, "/R", &r) || r < 2 || r > 3) return 0;
    if (PdfDictValue(body, "/Length", &ignored) && !IntegerValue(body, "/Length", &length))
        return 0;
    if (!IntegerValue(body, "/P", &p) || p < INT32_MIN || p > UINT32_MAX) return 0;
    // Revision 2 is the 40-bit key and revision 3 the 128-bit key here.
    const int keyLength = static_cast<int>(length / 8);
    if (length % 8 != 0 || (r == 2 && keyLength != 5) || (r == 3 && keyLength != 16)) return 0;
    PdfSecurity& s = document->security;
    s.keyLength = keyLength;
    s.permissions = static_cast<int32_t>(static_cast<uint32_t>(p));
    s.userLength = s.ownerLength = 0;
    if (!PasswordHash(body, "/U", s.U) || !PasswordHash(body, "/O", s.O)) return 0;
    return 1;
}

void PdfReadInfo(PdfDocument* document) {
    PdfExistingFile& existing = document->existing;
    if (existing.infoNumber == 0) return;
    auto it = existing.objects.find(existing.infoNumber);
    std::string text;
    if (it == existing.objects.end() || it->second.generation != existing.infoGeneration ||
        !PdfLoadObjectText(document, existing.infoNumber, &text))
        return;
    std::string_view body = PdfObjectBody(text);
    std::vector<std::string_view> keys;
    if (!PdfDictKeys(body, 0, &keys)) return;
    // A trailer may name any object as its Info. A stream, or an object typed as
    // something else (a page, a font, the catalog), is no information dictionary:
    // its entries are not taken, and an update must not write over it.
    const size_t after =
        PdfSkipBlank(text, static_cast<size_t>(body.data() - text.data()) + body.size());
    std::string_view type;
    if (text.compare(after, 6, "stream") == 0 ||
        (PdfDictValue(body, "/Type", &type) && type != "/Info"))
        return;
    existing.infoIsDictionary = true;
    PdfInfoFields& info = document->info;
    std::vector<PdfInfoEntry> custom;
    for (std::string_view key : keys) {
        std::string_view value;
        if (!PdfDictValue(body, key, &value)) continue;
        std::string name = PdfNameChars(key);
        // A value in an object of its own is read there, and its strings are
        // encrypted with that object's key.
        int32_t number = existing.infoNumber, generation = existing.infoGeneration;
        std::string object;
        std::string_view direct = value;
        int32_t n = 0, g = 0;
        if (PdfParseReference(value, &n, &g) && PdfOldGeneration(document, n) == g &&
            PdfLoadObjectText(document, n, &object) && !PdfObjectBody(object).empty()) {
            direct = PdfObjectBody(object);
            number = n;
            generation = g;
        }
        std::string bytes;
        if (!PdfDecodeString(direct, &bytes)) {
            // Names, numbers and the like stand as they are; Trapped is a name.
            if (name == "Trapped" && !direct.empty() && direct[0] == '/')
                custom.push_back(PdfInfoEntry{name, PdfNameChars(direct)});
            else if (name != "Producer" && name != "CreationDate" && name != "ModDate")
                custom.push_back(PdfInfoEntry{name, std::string(value), true});
            continue;
        }
        PdfDecryptOldString(document, number, generation, &bytes);
        if (name == "Title") {
            info.title = bytes;
        } else if (name == "Author") {
            info.author = bytes;
        } else if (name == "Subject") {
            info.subject = bytes;
        } else if (name == "Keywords") {
            info.keywords = bytes;
        } else if (name == "Creator") {
            info.creator = bytes;
        } else if (name == "Producer") {
            info.producer = bytes;
        } else if (name == "CreationDate") {
            info.oldCreationDate = bytes;
        } else if (name == "ModDate") {
            info.oldModDate = bytes;
        } else {
            custom.push_back(PdfInfoEntry{name, bytes});
        }
    }
    // Custom entries are kept newest first: the old ones keep their order behind.
    info.custom = std::move(custom);
}
