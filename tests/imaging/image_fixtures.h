#pragma once
// Test images made at test time by outside tools (gm, opj_compress, ImageMagick) or
// by small generators, and reference decodings by those same outside tools.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/image_library.h"

namespace tess::test {

// Runs a tool and reports whether it succeeded (its stderr goes into the failure).
::testing::AssertionResult Tool(const std::vector<std::string>& argv);

// The pixels of frame `frame` of any file GraphicsMagick reads, as 8-bit RGB triples
// ("" on failure).
std::string GmRgb(const std::string& path, int frame = 0);
// The pixels of an Image as 8-bit RGB triples.
std::string ImageRgb(const imaging::Image& image);
// Largest difference of two equally long byte strings (256 when the lengths differ).
int MaxDifference(const std::string& a, const std::string& b);

// Expects two decodes of one file to agree: size, depth, palette, grey ramp, alpha,
// resolution and every pixel.
void ExpectSameImage(const imaging::Image& ours, const imaging::Image& theirs,
                     const std::string& what);

// Small generators of formats our tools cannot write.
void WriteIco24(const std::string& path, int width, int height);  // colour = f(x, y)
imaging::Rgb IcoColor(int x, int y);
void WriteWmfRectangle(const std::string& path);  // red rectangle on 100 x 50 units
void WriteLinearDng(const std::string& path, int width, int height);

// Names of the files in the process's private temporary folder.
std::vector<std::string> PrivateTempFiles();

}  // namespace tess::test
