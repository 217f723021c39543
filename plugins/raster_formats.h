#pragma once
// Which GraphicsMagick coder the converter libraries give a file that is neither
// TIFF, PSD nor JPEG 2000. The coder comes from a list of ours, chosen by the file's
// content (its signature), or by its extension for the few formats that carry none.
// Only plain raster coders are on the list: none that runs another program or reads
// other files (vector and script formats such as MVG, MSL, SVG or TXT, or Word
// Perfect graphics with their embedded PostScript).
#include <string>

namespace tess::plugins {

// The coder for the file; empty when nothing on the list takes it. The formats
// added for the general edition's extensions (XPM, XBM, FITS, ...) are taken only
// from files that carry one of those extensions.
std::string RasterCoderFor(const std::string& path, const std::string& data);

// Whether the file's extension names a format that some reader here takes: data
// that nothing recognises is then no image of that format, while a file of any
// other extension is of a format that is not supported.
bool ExtensionIsRead(const std::string& path);

}  // namespace tess::plugins
