// What an AVI save is asked for, and what follows from that before the first frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "include/conversion_options.h"
#include "pixform/color_cube.h"
#include "platform/media/avi_format.h"
#include "platform/media/wave_format.h"

enum class SaveResult {
    kRateExceeded = 2,  // the file is complete all the same
    kDone = 1,
    kNoMemory = -1,
    kCannotCreate = -2,
    kCannotOpenAudio = -3,
    kCannotCompress = -4,
    kCannotConvertAudio = -5,
    kCompressorMissing = -6,
    kCannotWrite = -7,
    kTooLarge = -8,  // for the format of the file
};

struct AviSaveSource {
    // A file of bare PCM.
    struct Audio {
        std::string path;
        PCMWAVEFORMAT format;
        uint32_t bytes;
    };

    uint32_t scale;
    uint32_t rate;
    uint32_t frames;
    std::optional<Audio> audio = std::nullopt;
};

// The user's options, made to fit each other, the source and the compressor.
struct AviSaveOptions {
    int width;
    int height;
    int depth;
    FOURCC codec;
    int quality;
    int keyEvery;
    std::optional<CubePaletteType> commonPalette;

    uint32_t sourcePeriod;  // microseconds per frame
    uint32_t period;
    uint32_t fps;  // at least 1
    uint32_t totalFrames;
    uint32_t initialFrames;  // records of sound alone, by which it leads the pictures

    bool interleave;
    uint32_t packEvery;
    bool align;
    bool limit;
    uint32_t bytesPerSecond;
};

// Nothing for a size or a time base that no file can have.
std::optional<AviSaveOptions> PlanAviSave(const MpegToAviOptions& given,
                                          const AviSaveSource& source);

// The first of the file's frames that shows this source frame or a later one.
uint64_t TargetFrameOf(const AviSaveOptions& options, uint64_t sourceFrame);
// The bytes that a compressed frame should keep to; 0 without a limit.
uint32_t FrameSizeTarget(const AviSaveOptions& options, uint32_t audioBytesPerSecond);

// The lengths and buffer sizes start at 0 and grow with what is written.
MainAVIHeader BuildMainHeader(const AviSaveOptions& options, bool hasAudio);
AVISTREAMHEADER BuildVideoHeader(const AviSaveOptions& options);
AVISTREAMHEADER BuildAudioHeader(const AviSaveOptions& options, const WaveFormat& format);
