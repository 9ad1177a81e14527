// The user's choices for each kind of conversion. List files store these records byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/system/media_formats.h"

struct AviToMpegOptions {
    int32_t reserved;
    int32_t dataRate;  // KB/s, video and audio together
    int32_t layer;
    int32_t jointStereo;
    int32_t bitRate;         // of the audio, kbit/s
    int32_t frameRateIndex;  // 30, 29.97, 25, 24, 23.976
    int32_t width;
    int32_t height;
};
static_assert(sizeof(AviToMpegOptions) == 32);

struct WavToMp2Options {
    int32_t layer;
    int32_t jointStereo;
    int32_t bitRate;  // kbit/s
};
static_assert(sizeof(WavToMp2Options) == 12);

// An audio format with room for its extra bytes.
template <size_t kSize>
struct AudioFormatBlock {
    WAVEFORMATEX format;
    uint8_t extra[kSize - sizeof(WAVEFORMATEX)];
};

struct MpegToAviOptions {
    int32_t packedRate;  // the rate in the high half, the scale in the low half
    int32_t scale;
    int32_t rate;
    int32_t width;
    int32_t height;
    int32_t interleave;
    int32_t packEvery;  // frames per audio chunk
    int32_t targetDrive;
    int32_t dataRate;   // KB/s
    int32_t pad;        // align records for CD-ROM
    FOURCC compressor;  // 0: none
    int32_t quality;    // up to 10000
    int32_t keyFrameEvery;
    int32_t dataType;  // bits per pixel
    int32_t palette;   // 6-6-6, 3-3-2, 6-7-6
    int32_t rateLimit;
    int32_t commonPalette;
    AudioFormatBlock<512> audio;
};
static_assert(sizeof(MpegToAviOptions) == 580 && offsetof(MpegToAviOptions, audio) == 68);

using Mp2ToWavOptions = AudioFormatBlock<148>;
static_assert(sizeof(Mp2ToWavOptions) == 148);
