#pragma once
// The edition key fixed at build time decides which input extensions both
// programs take and which pictures the dialog program shows.
#include <string_view>

namespace tess::common {

// The edition this build was made as ("birch" unless the build chose another).
std::string_view EditionKey();

// The edition's accepted extensions as one text (".tif.tiff.bmp" for birch);
// empty for an edition that has no list of its own.
std::string_view EditionExtensions(std::string_view edition_key);

// True when the file name's extension (from its last dot, compared without case)
// is one of the entries of `extensions` (".tif.tiff.bmp") as a whole: ".ti" is
// not ".tif". A name without an extension, or ending in a dot, never matches.
bool MatchesExtensionList(std::string_view path, std::string_view extensions);

}  // namespace tess::common
