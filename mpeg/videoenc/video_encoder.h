// The MPEG-1 video encoder: turns the frames of one source into a video elementary stream with
// groups of 12 pictures (I, P and B), held to a bit rate, and records each picture's size for the
// multiplexer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "include/job.h"
#include "include/result_code.h"

// One word per coded picture in coding order, plus one: bits 0 to 23 a byte count, bits 26 to 31
// the display number minus the coding number, signed.
using FrameSizeTable = std::vector<uint32_t>;

constexpr uint32_t kFrameSizeMask = 0xFFFFFF;
constexpr int kDisplayOffsetShift = 26;

inline uint32_t FrameSizeBytes(uint32_t word) {
    return word & kFrameSizeMask;
}
inline int DisplayOffset(uint32_t word) {
    return static_cast<int32_t>(word) >> kDisplayOffsetShift;
}

// Puts the source frame of output frame `displayNumber` into job.progress.framePixels (a 24-bit
// bottom-up frame described by job.progress.frameHeader) and names the source frame it came from.
using FrameFetch = std::function<ResultCode(int32_t displayNumber, int32_t& sourceFrame)>;

struct VideoEncodeSettings {
    int32_t width = 0;
    int32_t height = 0;
    int32_t frames = 0;
    int32_t pictureRateCode = 0;  // ISO/IEC 11172-2 picture_rate
    int32_t targetFps1000 = 0;    // pictures per second x 1000
    int64_t bitRate = 0;          // bits per second
};

// A reconstructed picture as the encoder predicts from it, for tests: Y, then Cb, then Cr at the
// coded size (width and height rounded up to 16).
struct ReconstructedPicture {
    int32_t displayNumber;
    int32_t codedWidth;
    int32_t codedHeight;
    const uint8_t* y;
    const uint8_t* cb;
    const uint8_t* cr;
};
using ReconstructionTap = std::function<void(const ReconstructedPicture&)>;

// Writes `output` and fills `sizes` (settings.frames + 1 words). On a stop (kStopped) or a failed
// write (kMsgDiskFull) the stream ends after the last whole picture, without its end code.
[[nodiscard]] ResultCode EncodeMPEGVideo(Job& job, const std::string& output,
                                         const VideoEncodeSettings& settings, FrameSizeTable& sizes,
                                         const FrameFetch& fetch, const ProgressCallback& progress,
                                         const ReconstructionTap& tap = {});
