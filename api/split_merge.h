#pragma once
// Split and merge of existing PDFs through the object copier: the page-list
// syntax, the logs and the work done when a split source or merge target closes.
#include <string>
#include <vector>

#include "api/conv_document.h"
#include "platform/local_time.h"

namespace tess::api {

// Page list: page numbers in order, -1 where a new output file starts. "per N"
// makes groups of N pages; otherwise "," separates pages, "a-b" is a range (b
// missing or 0: the last page), ";" starts a new file and anything else before a
// number is skipped. A list of one page gets a -1 after it. A range whose start
// is above its end ("5-3") selects nothing and sets `*backwards`: the caller
// refuses such a list.
std::vector<int> ConvParsePageList(const std::string& text, int pageCount,
                                   bool* backwards = nullptr);
// True when the page list holds a range whose start is above its end; the reason
// is recorded as the API's last failure.
bool ConvPageListRunsBackwards(const std::string& text);

// Appends `text` to the log file, or to "Error.log" in the program folder (the
// state folder of the logs when that is not writable) when no log is given.
bool ConvAppendErrorLog(const std::string& text, const std::string& logPath);
// The text of a result for the logs: "Parameter error." for 0, "Open the PDF file
// failed." for -1, "Encrypted PDF file." for -2, "Version too low (must above
// PDF-1.1)." for -3, "Abnormity." for other negative results.
const char* ConvResultText(int result);
// The result of a split or a merge input whose work failed after the settings
// were accepted: an output that could not be written, a page that could not be
// copied. Logged as "Abnormity.".
inline constexpr int kConvCopyFailed = -4;
// The log's time: "%02d-%02d-%04d %02d:%02d:%02d" (month, day, year, time).
std::string ConvLogTime();
// Tests fix the clock of the logs; null restores the machine's.
void ConvSetLogClock(tess::platform::LocalTime (*clock)());

// Opens `path` for reading as a copy source: 1, or -1 open failed, -2 encrypted,
// -3 version not accepted (the reason recorded as the last failure); the
// document in `*source` on success.
int ConvOpenCopySource(const std::string& path, PdfDocument** source);
// True when the caller's cancel flag asks to stop.
bool ConvCancelled(const ConvCopySettings& settings);

// The work of ConvCloseDocument for a split source and a merge target: 1, or the
// failure result (0 for settings that cannot be carried out, kConvCopyFailed).
int ConvRunSplit(ConvDocument& doc);
int ConvRunMerge(ConvDocument& doc);

// Codes 170 to 176.
int ConvSetCopyParam(ConvDocument& doc, int code, intptr_t a, intptr_t b, const char* s,
                     const char* t);

}  // namespace tess::api
