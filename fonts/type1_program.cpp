// Type1 font programs for embedding. The whole file is read and checked when the
// font is asked for, so a file that cannot be read or is no program fails that
// request, with why, rather than a PDF with a broken or missing font file.
#include "fonts/type1_program.h"

#include <cstdio>
#include <memory>

#include "engine/document.h"
#include "fonts/font_file_bytes.h"

using namespace tess::engine;

namespace {

// Font programs are a few hundred kilobytes; this is no font.
constexpr int64_t kMaxProgram = 64LL << 20;

bool ReadWhole(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    tess::platform::CFile file = PdfOpenRegularFile(path.c_str(), &error);
    if (!file) return false;
    if (!PdfReadFontFileBytes(file.get(), kMaxProgram, bytes)) {
        error = "cannot be read whole or too large for a font program";
        return false;
    }
    return true;
}

uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// PFB: segments of 0x80, a type and a 32-bit length: clear text (type 1), binary
// (type 2), an optional trailer (type 1), the end (type 3). Runs of segments of one
// type are one part, as some makers split the binary part.
bool ReadPfb(const std::vector<uint8_t>& file, PdfType1Program& p, std::string& error) {
    int part = 0;  // 0 clear text, 1 binary, 2 trailer
    size_t at = 0;
    int64_t* lengths[3] = {&p.length1, &p.length2, &p.length3};
    for (;;) {
        if (file.size() - at < 2 || file[at] != 0x80) {
            error = "PFB segment header missing";
            return false;
        }
        const int type = file[at + 1];
        if (type == 3) break;
        if (file.size() - at < 6) {
            error = "PFB segment header cut short";
            return false;
        }
        const uint64_t length = Le32(&file[at + 2]);
        at += 6;
        if (length > file.size() - at) {
            error = "PFB segment longer than the file";
            return false;
        }
        if (type == 1 && part == 1) part = 2;  // the trailer after the binary part
        if (type == 2 && part == 0 && p.length1 > 0) part = 1;
        if ((type == 1 && part == 1) || (type == 2 && part != 1) || (type != 1 && type != 2)) {
            error = "PFB segments out of order";
            return false;
        }
        p.bytes.insert(p.bytes.end(), file.begin() + static_cast<long>(at),
                       file.begin() + static_cast<long>(at + length));
        *lengths[part] += static_cast<int64_t>(length);
        at += length;
    }
    if (p.length1 == 0 || p.length2 == 0) {
        error = "PFB without clear text or binary part";
        return false;
    }
    return true;
}

int HexValue(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// PFA: clear text up to and including the line beginning "currentfile eexec",
// then lines of hexadecimal digits (the binary part), then from the first line of
// nothing but "0" the trailer. Line ends become LF.
bool ReadPfa(const std::vector<uint8_t>& file, PdfType1Program& p, std::string& error) {
    int part = 0;
    int pending = -1;  // a high nibble waiting for its pair across a line end
    size_t at = 0;
    while (at < file.size()) {
        size_t end = at;
        while (end < file.size() && file[end] != '\r' && file[end] != '\n') ++end;
        const std::string_view line(reinterpret_cast<const char*>(file.data() + at), end - at);
        at = end;
        if (at < file.size() && file[at] == '\r') ++at;
        if (at < file.size() && file[at] == '\n') ++at;

        if (part == 1 && !line.empty() && line.find_first_not_of('0') == std::string_view::npos)
            part = 2;
        if (part == 1) {
            for (char c : line) {
                const int v = HexValue(static_cast<uint8_t>(c));
                if (v < 0) {
                    error = "not a PFA file: binary data after eexec";
                    return false;
                }
                if (pending < 0) {
                    pending = v;
                } else {
                    p.bytes.push_back(static_cast<uint8_t>(pending << 4 | v));
                    ++p.length2;
                    pending = -1;
                }
            }
            continue;
        }
        p.bytes.insert(p.bytes.end(), line.begin(), line.end());
        p.bytes.push_back('\n');
        (part == 0 ? p.length1 : p.length3) += static_cast<int64_t>(line.size()) + 1;
        if (part == 0 && line.starts_with("currentfile eexec")) part = 1;
    }
    if (part == 0 || p.length2 == 0 || pending >= 0) {
        error = "PFA without a whole binary part";
        return false;
    }
    return true;
}

}  // namespace

namespace tess::engine {

bool PdfReadType1Program(const std::string& path, PdfType1Program& program, std::string& error) {
    program = {};
    std::vector<uint8_t> file;
    if (!ReadWhole(path, file, error)) return false;
    if (file.empty()) {
        error = "empty file";
        return false;
    }
    const bool ok = file[0] == 0x80 ? ReadPfb(file, program, error) : ReadPfa(file, program, error);
    if (!ok) program = {};
    return ok;
}

void PdfWriteType1FontFile(PdfDocument* document, const PdfType1Program& program,
                           int32_t objectNumber) {
    int32_t lengths[4];
    for (int32_t& n : lengths) n = PdfAllocObjectNumber(document);
    PdfBeginObject(document, objectNumber);
    PdfPrintf(document, " <</Length %ld 0 R /Length1 %ld 0 R /Length2 %ld 0 R /Length3 %ld 0 R ",
              PdfWrittenNumber(document, lengths[0]), PdfWrittenNumber(document, lengths[1]),
              PdfWrittenNumber(document, lengths[2]), PdfWrittenNumber(document, lengths[3]));
    // CR LF: a lone CR would let a first data byte 0x0A pass for part of the line end.
    PdfWriteString(document, ">>  stream\r\n");
    const int64_t start = PdfOutputPosition(document);
    PdfBeginStreamData(document, objectNumber, 0, 0);  // encrypted, not compressed
    PdfWriteBytes(document, program.bytes.data(), program.bytes.size());
    PdfEndCompression(document);
    const int64_t length = PdfOutputPosition(document) - start;
    PdfWriteString(document, "\rendstream endobj ");
    const int64_t values[4] = {length, program.length1, program.length2, program.length3};
    for (int i = 0; i < 4; ++i) {
        PdfBeginObject(document, lengths[i]);
        PdfPrintf(document, "%lld endobj ", static_cast<long long>(values[i]));
    }
}

}  // namespace tess::engine
