// Runs a decoder over a range of frames: what is decoded, what is shown, and how the callback's
// answers steer that.
#pragma once

#include <cstdint>
#include <functional>

#include "include/progress.h"
#include "include/result_code.h"
#include "mpeg/videodec/video_decoder.h"

namespace videodec {

// Takes a frame of the range, counted from the first.
using FrameSink = std::function<ResultCode(const uint8_t* pixels, int64_t index)>;

struct PlayPlan {
    int64_t first = 0;
    int64_t last = INT32_MAX;
    // The progress is measured against these frames; without any, against the file's bytes.
    int64_t progressFirst = 0;
    int64_t progressCount = 0;
    // The decoder was not brought near `first`, so a stop on the way shows how far it came.
    bool approaches = false;
    bool withhold = false;
    FrameSink write;  // empty when frames are only shown
};

BITMAPINFOHEADER FrameHeaderOf(const SequenceHeader& sequence);

// kOk after the last frame of the range, kFinished when the file ends first, kStopped, or a
// failure.
[[nodiscard]] ResultCode PlayFrames(VideoDecoder& decoder, const PlayPlan& plan,
                                    ProgressRecord& record, const ProgressCallback& callback);

}  // namespace videodec
