// The progress report that encoder and decoder make for every frame.
#pragma once

#include <cstdint>

#include "include/progress.h"

// In tenths of a second.
inline double FrameDuration(int frameSamples, int sampleRate) {
    return frameSamples * 10.0 / sampleRate;
}

// Whether the job is to go on.
[[nodiscard]] inline bool ReportAudioFrame(ProgressRecord& record, const ProgressCallback& progress,
                                           int64_t frame, double duration, int permille) {
    const auto tenths = static_cast<int64_t>(static_cast<double>(frame) * duration + 0.5);
    record.time = MakeTimeCode(tenths / 10, tenths % 10);
    record.frameNumber = static_cast<int32_t>(frame);
    record.pictureType = PictureType::kNone;
    record.frameHeader = nullptr;
    record.framePixels = nullptr;
    return progress(record, ProgressKind::kAudio, permille) != ProgressAnswer::kStop;
}

// For a job that has no video.
inline void ClearVideoProgress(ProgressRecord& record) {
    record.frameHeader = nullptr;
    record.framePixels = nullptr;
    record.totalFrames = record.rate = record.scale = 0;
}
