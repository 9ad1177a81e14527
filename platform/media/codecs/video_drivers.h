// The table of installed video compressors and decompressors.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/media/codecs/frame_encoder.h"
#include "platform/media/codecs/libav.h"

struct VideoDriver {
    FOURCC handler;
    const char* description;
    // The further codes that it answers to. The first is the biCompression that it writes.
    std::array<FOURCC, 4> codes;
    AVCodecID decoder;
    bool intraOnly = false;  // no frame leans on another, whatever a file's index says

    // The rest is for those that compress.
    EncoderFactory newEncoder = nullptr;
    int bitCount = 0;
    int sizeStep = 1;  // width and height must be multiples of it
    uint32_t flags = 0;
    int defaultQuality = ICQUALITY_HIGH;
    int defaultKeyFrameRate = 1;
    bool hasSettings = false;
    const char* about = nullptr;
};

std::span<const VideoDriver> VideoDrivers();
// By handler or compression code, in any case.
const VideoDriver* FindVideoDriver(FOURCC code);
