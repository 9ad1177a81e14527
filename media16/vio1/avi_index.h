// The sizes of an AVI file's video and sound from its "idx1" chunk, and past its first form from
// the indexes of the further forms, read without the AVI file library.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct AviDataSizes {
    uint64_t video = 0;
    uint64_t audio = 0;
};

// Nothing unless the file has an index that lists some video.
std::optional<AviDataSizes> AVIGETAVSIZE(const std::string& path);
