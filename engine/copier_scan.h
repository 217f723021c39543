#pragma once
// The walk of one raw object text for the copier: where the object ends and which
// indirect references it holds, with stream data, strings and comments passed over.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

// One "N G R" of an object text: its bytes [at, end) and whether it is the value of
// a /Parent or /B key (a back-pointer the copier does not follow, but for a form
// field's /Parent), and which of the two.
struct PdfCopiedReference {
    size_t at = 0;
    size_t end = 0;
    int32_t number = 0;
    int32_t generation = 0;
    bool parentKey = false;
    bool parent = false;  // the value of /Parent
};

struct PdfObjectWalk {
    size_t bodyStart = 0;  // just past "obj"
    // The object's value; empty (valueEnd 0) when it cannot be read.
    size_t valueStart = 0, valueEnd = 0;
    // A stream's data, without the line end before "endstream".
    bool stream = false;
    size_t dataStart = 0, dataEnd = 0;
    // Just past "endobj"; where that keyword is missing, just past the value or its
    // stream, so that the object never takes in the one after it.
    size_t end = 0;
    std::vector<PdfCopiedReference> references;
};

enum class PdfWalkResult {
    kComplete,
    kNeedMore,  // the bytes end before the object does
    kBroken,    // no "N G obj" of this object at the start
};

// The value of an indirect /Length (number, generation), or -1 when unknown.
using PdfStreamLengthLookup = std::function<int64_t(int32_t, int32_t)>;

namespace tess::engine {

// Walks the object text at the start of `bytes`, which must begin "number generation
// obj"; `toEnd` tells that the bytes run to the end of the file, `pageObject` that
// the object is a page (whose /B key holds its article beads). On kNeedMore,
// `*needed` is how many bytes from the start would do when that is known (a stream
// whose length was read), else 0.
PdfWalkResult PdfWalkObjectText(std::string_view bytes, bool toEnd, bool pageObject, int32_t number,
                                int32_t generation, const PdfStreamLengthLookup& lengthOf,
                                PdfObjectWalk* walk, size_t* needed);

}  // namespace tess::engine
