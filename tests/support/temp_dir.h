// A directory for one test's files, and whole-file access to them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Removed with all that it holds.
class TempDir {
  public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const std::string& Path() const { return path_; }
    std::string operator/(std::string_view name) const;
    // Sorted.
    std::vector<std::string> Names() const;

  private:
    std::string path_;
};

// These throw when they fail, which fails the test.
Bytes ReadBytes(const std::string& path);
std::string ReadText(const std::string& path);
void WriteBytes(const std::string& path, std::span<const uint8_t> bytes);
void WriteText(const std::string& path, std::string_view text);
