// The engine's own formatter. Numbers are written digit by digit, so the output
// never depends on the C locale (no decimal comma) and a real number never prints
// as NaN, Inf or "-0".
#include <cmath>
#include <cstdint>

#include "engine/document.h"

namespace {

// Widths beyond this are taken as this: no directive may grow without bound.
constexpr int kMaxWidth = 64;

int64_t PowerOfTen(int digits) {
    int64_t p = 1;
    while (digits-- > 0) p *= 10;
    return p;
}

}  // namespace

void PdfFormatInteger(std::string& out, int64_t value, int width, char fill, int radix) {
    char digits[24];
    int n = 0;
    uint64_t magnitude;
    if (radix == 16) {
        magnitude = static_cast<uint64_t>(value);
    } else {
        radix = 10;
        if (value < 0) {
            out += '-';
            magnitude = 0 - static_cast<uint64_t>(value);
        } else {
            magnitude = static_cast<uint64_t>(value);
        }
    }
    do {
        digits[n++] = "0123456789ABCDEF"[magnitude % static_cast<unsigned>(radix)];
        magnitude /= static_cast<unsigned>(radix);
    } while (magnitude != 0);
    width = std::min(width, kMaxWidth);
    for (int i = n; i < width; ++i) out += fill;
    while (n > 0) out += digits[--n];
}

void PdfFormatReal(PdfDocument* document, std::string& out, double x) {
    int decimals = document ? document->floatDigits : 4;
    if (decimals < 1 || decimals > 9) decimals = 4;
    if (!std::isfinite(x)) {
        PdfErrorHook(document, kPdfErrArgument, "number %f is not finite: written as 0", x);
        out += '0';
        return;
    }
    if (std::fabs(x) < 0.000015) {
        out += '0';
        return;
    }
    bool negative = x < 0;
    if (negative) x = -x;
    if (x >= 32768) {
        double rounded = std::floor(x + 0.5);
        if (rounded > 2147483647.0)
            PdfErrorHook(document, kPdfErrArgument, "number %f too large for a PDF integer", x);
        // Beyond what a 64-bit integer holds no PDF number makes sense; keep it finite.
        if (rounded > 9.0e18) rounded = 9.0e18;
        if (negative) out += '-';
        PdfFormatInteger(out, static_cast<int64_t>(rounded), 0, ' ', 10);
        return;
    }
    double integral;
    double fraction = std::modf(x, &integral);
    int64_t whole = static_cast<int64_t>(integral);
    const int64_t scale = PowerOfTen(decimals);
    int64_t m = static_cast<int64_t>(std::floor(fraction * static_cast<double>(scale) + 0.5));
    if (m >= scale) {
        ++whole;
        m = 0;
    }
    if (whole == 0 && m == 0) {
        out += '0';
        return;
    }
    if (negative) out += '-';
    PdfFormatInteger(out, whole, 0, ' ', 10);
    if (m != 0) {
        std::string tail;
        PdfFormatInteger(tail, m, decimals, '0', 10);
        while (!tail.empty() && tail.back() == '0') tail.pop_back();
        out += '.';
        out += tail;
    }
}

size_t PdfFormatText(PdfDocument* document, std::string& out, const char* format, va_list args) {
    size_t start = out.size();
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        ++p;
        char fill = ' ';
        int width = 0;
        if (*p == '0') {
            fill = '0';
            ++p;
        }
        while (*p >= '0' && *p <= '9') {
            width = std::min(width * 10 + (*p - '0'), kMaxWidth);
            ++p;
        }
        int longs = 0;
        while (*p == 'l' && longs < 2) {
            ++longs;
            ++p;
        }
        switch (*p) {
            case 'd':
            case 'X': {
                int64_t value;
                if (longs == 2) {
                    value = va_arg(args, long long);
                } else {
                    int v = va_arg(args, int);
                    // Hexadecimal takes a 32-bit value as unsigned.
                    value = *p == 'X' ? static_cast<int64_t>(static_cast<uint32_t>(v)) : v;
                }
                PdfFormatInteger(out, value, width, fill, *p == 'X' ? 16 : 10);
                break;
            }
            case 'c':
                out += static_cast<char>(va_arg(args, int));
                break;
            case 's': {
                const char* text = va_arg(args, const char*);
                if (text) out += text;
                break;
            }
            case 'f':
                PdfFormatReal(document, out, va_arg(args, double));
                break;
            case '%':
                out += '%';
                break;
            case '\0':
                PdfErrorHook(document, kPdfErrInternal, "format text ends in a lone %%");
                return out.size() - start;
            default:
                PdfErrorHook(document, kPdfErrInternal, "unknown directive %%%c in a format text",
                             *p);
                if (longs == 2)
                    (void)va_arg(args, long long);
                else if (longs == 1)
                    (void)va_arg(args, int);
                break;
        }
    }
    return out.size() - start;
}

void PdfPrintf(PdfDocument* document, const char* format, ...) {
    if (!document || document->output.failed) return;
    std::string text;
    va_list args;
    va_start(args, format);
    PdfFormatText(document, text, format, args);
    va_end(args);
    PdfWriteString(document, text);
}

std::string PdfLongToText(int32_t value, int radix) {
    std::string text;
    PdfFormatInteger(text, radix == 16 ? int64_t{static_cast<uint32_t>(value)} : value, 0, ' ',
                     radix);
    return text;
}
