// How a job tells the program where it stands.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "include/source_info.h"
#include "platform/system/media_formats.h"

enum class PictureType { kNone, kIntra, kPredicted, kBidirectional };

struct TimeCode {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int frames = 0;  // tenths of a second for audio

    bool operator==(const TimeCode&) const = default;
};

struct ProgressRecord {
    TimeCode time;
    int32_t frameNumber = 0;
    PictureType pictureType = PictureType::kNone;
    // The frame to show, or null. Valid only during the callback.
    const BITMAPINFOHEADER* frameHeader = nullptr;
    const uint8_t* framePixels = nullptr;

    int32_t totalFrames = 0;
    int32_t rate = 0;
    int32_t scale = 0;

    int64_t audioLength = 0;  // sample frames
    MpegAudioInfo audio{};    // the encoder fills only the rate, bits and channels
};

enum class ProgressKind { kVideo, kAudio, kInterleaving };
enum class ProgressAnswer {
    kGoOn,
    kStop,
    kIntraOnly,  // to the MPEG decoder: show only I pictures for now
};

constexpr int kPermilleDone = 1000;

using ProgressCallback =
    std::function<ProgressAnswer(const ProgressRecord&, ProgressKind, int permille)>;

constexpr TimeCode MakeTimeCode(int64_t seconds, int64_t frames) {
    return {static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
            static_cast<int>(seconds % 60), static_cast<int>(frames)};
}

struct TimeCodeRate {
    float exact = 1;
    int whole = 1;
};

// Every rate but the NTSC ones is cut to hundredths.
inline TimeCodeRate SetTimeCodeRate(int32_t rate, int32_t scale) {
    constexpr int32_t kNtscScale = 1001;
    if (rate <= 0 || scale <= 0) return {};
    auto exact = static_cast<float>(static_cast<double>(rate) / scale);
    if (scale != kNtscScale) exact = static_cast<float>(std::trunc(exact * 100.0) * 0.01);
    return {std::max(exact, 0.01f), std::max(static_cast<int>(exact + 0.5), 1)};
}

// The time at which the frame ends.
inline TimeCode FrameToTimeCode(const TimeCodeRate& rate, int64_t frame) {
    const int64_t count = frame + 1;
    return MakeTimeCode(static_cast<int64_t>(static_cast<double>(count) / rate.exact),
                        count % rate.whole);
}
