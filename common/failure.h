#pragma once
// Why something failed, carried as its parts from where it happened to where a
// person is told (a line on standard error, a row's tooltip, a message box, a
// status line), so that no layer takes another's text apart; and that failure
// told in one line.
#include <string>

namespace tess::common {

// Who is at fault: an input (an image, a folder of inputs, or what was written on
// an input's way, such as a temporary file), or an output being written (a PDF
// that cannot be created, appended to or written whole).
enum class FailureKind { kInput, kOutput };

struct Failure {
    // The file it is about when that is not the one it is told for: a temporary
    // file written on the way, an output, or the input a line is about. Empty
    // otherwise.
    std::string file = {};
    // The page of the file it is told for, from 1; 0 for none in particular.
    int page = 0;
    // What went wrong, in a few words ("damaged LZW data (libtiff: ...)"); empty
    // while nothing did.
    std::string cause = {};
    FailureKind kind = FailureKind::kInput;

    bool empty() const { return cause.empty(); }
    bool output() const { return kind == FailureKind::kOutput; }
    bool operator==(const Failure&) const = default;
};

// "file: page N: cause", the file and the page only where they are known (a file
// that is not empty, a page from 1); empty when there is no cause.
std::string FailureLine(const Failure& failure);

}  // namespace tess::common
