// What stands behind a compressor handle.
#pragma once

#include <memory>

#include "platform/media/codecs/video_drivers.h"

struct Compressor {
    const VideoDriver* driver;
    CompressorSettings settings;
    std::unique_ptr<FrameEncoder> encoder;  // during a run of frames
    size_t frameSize = 0;
};

// What the user last confirmed for a driver, kept until the program ends.
CompressorSettings& DefaultSettings(const VideoDriver& driver);
