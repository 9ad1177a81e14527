// Counts the frames of an MPEG file without decoding them.
#pragma once

#include <cstdint>
#include <string>

// Exactly the frames that the decoder will deliver; 0 for a file that cannot be read.
int32_t CountMpegFrames(const std::string& path);
