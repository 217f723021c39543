#pragma once
// The Conversion API keeps program-wide state (its handle table, the bound
// plug-in, the skew analysis' working data) and is used by one thread at a time.
// Every caller in the dialog program, on the user-interface thread or on a
// worker, holds this lock around its calls.
#include <mutex>
#include <string>

namespace tess::gui {

std::mutex& ConversionApiMutex();

class ConvApiLock {
  public:
    ConvApiLock() : hold_(ConversionApiMutex()) {}

  private:
    std::lock_guard<std::mutex> hold_;
};

struct ImagePixelSize {
    int width = 0;
    int height = 0;
};

// The pixel size of the image file at `path` (its first page), asked of the
// Conversion API under the lock; false when the file is not a readable image,
// and `size` is then left as it was.
bool QueryImagePixelSize(const std::string& path, ImagePixelSize& size);

}  // namespace tess::gui
