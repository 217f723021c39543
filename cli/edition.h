#pragma once
// How the edition's accepted extensions are shown to the user.
#include <string>
#include <string_view>

namespace tess::cli {

// An extension list (".tif.tiff.bmp") as words: ".tif .tiff .bmp".
std::string CliExtensionWords(std::string_view extensions);

}  // namespace tess::cli
