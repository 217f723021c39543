#pragma once
// Font collections ('ttcf' files, .ttc and .otc): several TrueType or OpenType
// faces in one file, each with a table directory of its own over tables the faces
// may share. A face is taken out as a font file of its own, so that what reads,
// subsets or embeds a font file serves it as it is.
#include <cstdint>
#include <string>
#include <vector>

namespace tess::engine {

// Whether the bytes begin with the collection header.
bool TtfIsCollection(const std::vector<uint8_t>& bytes);

// Face `index` of the collection as a font file of its own: the face's tables
// under a directory of their own (its checksum adjustment made for the new file).
// False, with the reason in `error`, for a face that is not in the collection or
// whose directory or tables lie outside it.
bool TtfCollectionFace(const std::vector<uint8_t>& collection, uint32_t index,
                       std::vector<uint8_t>* face, std::string* error);

// The first face one of whose names (family, full name, PostScript name or
// typographic family, in any language) is `name`, letter case aside; -1 with the
// reason in `error` when no face has it, or when the collection holds more tables
// and names than any real one (a hostile file) before a face with it is found.
int TtfCollectionFaceNamed(const std::vector<uint8_t>& collection, const std::string& name,
                           std::string* error);

}  // namespace tess::engine
