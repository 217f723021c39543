#pragma once
// Binding of the two outside converter libraries, which live as shared objects in
// the program's folder (the folder of /proc/self/exe) and may be missing:
//
//   kestrune5.so  the conversion plug-in: symbol "kestrune5",
//                 int kestrune5(int count, char** arguments), called with
//                 {"kestrune5.dll", "convert", source, destination}; it writes a
//                 (multi-page) TIFF and answers 0 or more, or a negative failure.
//                 Where it also has "kestrune5_reason", const char* kestrune5_reason(),
//                 that gives the reason for the last negative answer ("" for none).
//   cvidll.so     symbol "cvidll_convert" (the library's first export),
//                 int cvidll_convert(const char* source, const char* destination),
//                 writes a JPEG or a TIFF and answers non-zero on success.
//
// The conversion plug-in is bound once per run (program-wide, not locked: bind and
// free it on the main thread) and opened only when a file first needs it, so a run
// that converts only TIFF never loads it and the libraries it pulls in; cvidll is
// loaded for one conversion call only.
#include <cstdint>
#include <string>

#include "api/conv.h"
#include "platform/temp_dir.h"

// The plug-in's result for converting `source` into the TIFF file `destination`;
// -1 when there is no entry. After a negative answer `reason`, when given, holds
// the plug-in's own words on why (empty when it gives none).
int ConvPluginConvertToTiff(const std::string& source, const std::string& destination,
                            std::string* reason = nullptr);

// The per-document cvidll binding (the document's cviModule and cviConvert).
struct ConvCviLibrary {
    void* module = nullptr;
    int (*convert)(const char*, const char*) = nullptr;
    ConvCviLibrary() = default;
    ~ConvCviLibrary();
    ConvCviLibrary(const ConvCviLibrary&) = delete;
    ConvCviLibrary& operator=(const ConvCviLibrary&) = delete;
};

// 1 when the library is (already) loaded with its entry; 0, with nothing left loaded,
// when the library or the entry is missing.
int ConvLoadCviLibrary(ConvCviLibrary& cvi);
void ConvFreeCviLibrary(ConvCviLibrary& cvi);
// Converts `path` through cvidll into a new file of the process's private temporary
// folder (never beside the source): a ".gif" source (letter case ignored) becomes a
// JPEG, anything else a TIFF. On success returns 1, `converted` owns the new file
// (removed when it goes out of scope) and `path` names it; otherwise returns 0 and
// leaves `path` as it was. The library is freed after the call, whatever the result.
int ConvCviConvert(ConvCviLibrary& cvi, std::string& path, tess::platform::TempFile& converted);

namespace tess::api {

// Where the two libraries are looked for; the program folder unless set (tests
// point it at the build's bin folder). An empty folder restores the default.
void SetPluginFolder(const std::string& folder);
std::string PluginFolder();

// Conversions the plug-in was asked for so far, for tests that prove a file is
// converted once.
int64_t PluginConversionCount();

inline constexpr const char* kPluginFile = "kestrune5.so";
inline constexpr const char* kPluginEntry = "kestrune5";
inline constexpr const char* kPluginReasonEntry = "kestrune5_reason";
inline constexpr const char* kCviFile = "cvidll.so";
inline constexpr const char* kCviEntry = "cvidll_convert";

}  // namespace tess::api
