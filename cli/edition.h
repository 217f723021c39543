#pragma once
// The edition key fixed at build time decides which input extensions are taken.
#include <string>
#include <string_view>

namespace tess::cli {

// The edition this program was built as ("birch" unless the build chose another).
std::string_view CliEditionKey();

// The edition's accepted extensions as one text (".tif.tiff.bmp" for birch);
// empty for an edition that has no command-line inputs.
std::string_view CliEditionExtensions(std::string_view edition_key);

// An extension list (".tif.tiff.bmp") as words: ".tif .tiff .bmp".
std::string CliExtensionWords(std::string_view extensions);

}  // namespace tess::cli
