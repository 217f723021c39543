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

}  // namespace tess::common
