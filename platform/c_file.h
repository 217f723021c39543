#pragma once
// A C stream that is closed when it goes out of scope, for the libraries that
// read through a FILE* (libjpeg, libpng, our font and image scanners).
#include <cstdio>
#include <memory>

namespace tess::platform {

struct CFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using CFile = std::unique_ptr<std::FILE, CFileCloser>;

}  // namespace tess::platform
