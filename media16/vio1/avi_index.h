// Reading the "idx1" chunk of an AVI file without the AVI file library.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/avi_format.h"
#include "platform/media/mmio.h"

// Looks from the current position on. Empty when there is none, or it cannot be read.
std::vector<AVIINDEXENTRY> ReadAviIndex(const HMMIO& file, const MMCKINFO& form);

struct AviDataSizes {
    uint64_t video = 0;
    uint64_t audio = 0;
};

// Nothing unless the file has an index that lists some video.
std::optional<AviDataSizes> AVIGETAVSIZE(const std::string& path);
