// The first video and audio streams of an AVI file, as the AVI file library reads them.
#pragma once

#include <optional>
#include <string>

#include "platform/media/avi_file.h"

// Either stream may be missing.
struct AviSource {
    PAVISTREAM video;
    PAVISTREAM audio;
};

std::optional<AviSource> OpenAviSource(const std::string& path);

// The audio format that was last described or given to the writer. A re-save converts to it.
WaveFormat& AudioInfo();
