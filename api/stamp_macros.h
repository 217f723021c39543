#pragma once
// The macros of stamp texts: dates, page numbers, Bates numbers and the document's
// information and file name.
#include <ctime>
#include <string>

namespace tess::api {

struct ConvStampContext {
    int page = 1;                        // the page being stamped, from 1
    int pageCount = 1;                   // pages of the document
    std::string title, author, subject;  // UTF-8
    std::string path;                    // the document's file
    std::tm now{};                       // local time
};

// `text` with its macros expanded (a backslash and one character, see the README);
// any other backslash pair stays as it is. The result grows as needed.
std::string ConvExpandStampMacros(const std::string& text, const ConvStampContext& context);

// A PDF text string (PDFDocEncoding, or FE FF and UTF-16BE) as UTF-8.
std::string ConvTextStringToUtf8(const std::string& bytes);

}  // namespace tess::api
