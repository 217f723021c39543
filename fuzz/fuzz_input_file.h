#pragma once
// A fuzz input written to a private temporary file, removed again afterwards.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

class FuzzInputFile {
  public:
    FuzzInputFile(const uint8_t* data, size_t size) {
        char name[] = "/tmp/tessaline-fuzz-XXXXXX";
        int fd = ::mkstemp(name);
        if (fd < 0) return;
        const uint8_t* p = data;
        size_t left = size;
        while (left > 0) {
            ssize_t n = ::write(fd, p, left);
            if (n <= 0) break;
            p += n;
            left -= static_cast<size_t>(n);
        }
        ::close(fd);
        if (left == 0)
            path_ = name;
        else
            ::unlink(name);
    }
    ~FuzzInputFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    FuzzInputFile(const FuzzInputFile&) = delete;
    FuzzInputFile& operator=(const FuzzInputFile&) = delete;
    const std::string& path() const { return path_; }
    bool ok() const { return !path_.empty(); }

  private:
    std::string path_;
};

// The bytes of a file; empty when it cannot be read.
inline std::string FuzzReadFile(const std::string& path) {
    std::string out;
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return out;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) out.append(buffer, size_t(n));
    ::close(fd);
    return out;
}
