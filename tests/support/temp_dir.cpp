/*
 * Gives a test a directory of its own and whole-file reads and writes. The constructor makes the
 * directory and the destructor deletes it; the byte and text functions share one reader and one
 * writer.
 */
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/system/file.h"
#include "platform/system/path.h"

TempDir::TempDir() : path_(std::filesystem::temp_directory_path() / "moxan-XXXXXX") {
    // mkdtemp replaces the X's inside path_ itself, so path_ names a real directory once this has
    // succeeded.
    if (!mkdtemp(path_.data())) throw std::runtime_error("cannot create " + path_);
}

TempDir::~TempDir() {
    // With an error code remove_all reports failure instead of throwing, which in a destructor
    // would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::operator/(std::string_view name) const {
    return JoinPath(path_, name);
}

std::vector<std::string> TempDir::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        names.push_back(entry.path().filename());
    }
    // directory_iterator promises no order.
    std::ranges::sort(names);
    return names;
}

Bytes ReadBytes(const std::string& path) {
    const std::string text = ReadText(path);
    return {text.begin(), text.end()};
}

std::string ReadText(const std::string& path) {
    auto text = ReadWholeFile(path, INT64_MAX);
    if (!text) throw std::runtime_error("cannot read " + path);
    return std::move(*text);
}

void WriteBytes(const std::string& path, std::span<const uint8_t> bytes) {
    File file = File::Create(path);
    if (!file || !file.Write(bytes) || !file.Close()) {
        throw std::runtime_error("cannot write " + path);
    }
}

void WriteText(const std::string& path, std::string_view text) {
    WriteBytes(path, BytesOfText(text));
}
