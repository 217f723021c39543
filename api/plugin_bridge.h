#pragma once
// The outside converters as the image paths use them.
#include <string>

#include "platform/temp_dir.h"

namespace tess::api {

// A file that an outside converter wrote; removed when the object goes.
class ConvertedFile {
public:
    ConvertedFile() = default;
    ~ConvertedFile() { Remove(); }
    ConvertedFile(const ConvertedFile&) = delete;
    ConvertedFile& operator=(const ConvertedFile&) = delete;
    void Adopt(std::string path) {
        Remove();
        path_ = std::move(path);
    }
    const std::string& path() const { return path_; }
    void Remove();

private:
    std::string path_;
};

// Converts a file that placement cannot read (a GIF, or anything that is neither
// TIFF, JPEG nor PNG) into a JPEG or TIFF file through the per-document converter.
bool ConvConvertForPlacement(const std::string& source, ConvertedFile& converted);

// Asks the conversion plug-in to turn `source` into the TIFF file `destination`
// (which must not exist). The plug-in's result: 0 or more converted, negative failed
// (-1 when no plug-in is loaded).
int ConvPluginToTiff(const std::string& source, const std::string& destination);

}  // namespace tess::api
