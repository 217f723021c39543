// giflib, bound on the first GIF read (see platform/lazy_library.h): the functions
// gif_codec.cpp calls. A run that reads no GIF never loads it; without the library
// a GIF fails with the loader's reason.
#include <gif_lib.h>

#include "imaging/codecs.h"
#include "platform/lazy_library.h"

#ifndef TESSALINE_GIFLIB_SONAME
#define TESSALINE_GIFLIB_SONAME "libgif.so.7"
#endif

namespace {
tess::platform::LazyLibrary giflib(TESSALINE_GIFLIB_SONAME);
}  // namespace

bool tess::imaging::detail::GiflibAvailable(std::string* why) {
    return giflib.Available(why);
}

LAZY_FORWARD(giflib, GifFileType*, DGifOpen, (void* userPtr, InputFunc readFunc, int* Error),
             (userPtr, readFunc, Error))
LAZY_FORWARD(giflib, int, DGifCloseFile, (GifFileType * GifFile, int* ErrorCode),
             (GifFile, ErrorCode))
LAZY_FORWARD(giflib, int, DGifGetRecordType, (GifFileType * GifFile, GifRecordType* GifType),
             (GifFile, GifType))
LAZY_FORWARD(giflib, int, DGifGetImageDesc, (GifFileType * GifFile), (GifFile))
LAZY_FORWARD(giflib, int, DGifGetExtension,
             (GifFileType * GifFile, int* GifExtCode, GifByteType** GifExtension),
             (GifFile, GifExtCode, GifExtension))
LAZY_FORWARD(giflib, int, DGifGetExtensionNext, (GifFileType * GifFile, GifByteType** GifExtension),
             (GifFile, GifExtension))
LAZY_FORWARD(giflib, int, DGifGetCode,
             (GifFileType * GifFile, int* GifCodeSize, GifByteType** GifCodeBlock),
             (GifFile, GifCodeSize, GifCodeBlock))
LAZY_FORWARD(giflib, int, DGifGetCodeNext, (GifFileType * GifFile, GifByteType** GifCodeBlock),
             (GifFile, GifCodeBlock))
LAZY_FORWARD(giflib, int, DGifGetLine,
             (GifFileType * GifFile, GifPixelType* GifLine, int GifLineLen),
             (GifFile, GifLine, GifLineLen))
LAZY_FORWARD(giflib, const char*, GifErrorString, (int ErrorCode), (ErrorCode))
