// What the fuzz targets share: the input as a file, for the readers that take a path.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// A file in memory-backed storage that holds one input while it lives.
class FuzzFile {
  public:
    FuzzFile(const uint8_t* data, size_t size, const char* extension) {
        path_ = "/dev/shm/moxan-fuzz-" + std::to_string(getpid()) + extension;
        if (FILE* file = std::fopen(path_.c_str(), "wb")) {
            if (size > 0) std::fwrite(data, 1, size, file);
            std::fclose(file);
        }
    }
    FuzzFile(const FuzzFile&) = delete;
    FuzzFile& operator=(const FuzzFile&) = delete;
    ~FuzzFile() { std::remove(path_.c_str()); }

    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};
