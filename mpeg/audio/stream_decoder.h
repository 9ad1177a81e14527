// Decodes an MPEG audio stream, or the stretch of it that goes with a range of video frames.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "include/job.h"
#include "mpeg/audio/frame_finder.h"

// Takes one frame's samples, the channels interleaved.
using PcmSink = std::function<ResultCode(std::span<const int16_t>)>;

class AudioStreamDecoder {
  public:
    AudioStreamDecoder(bit_stream& bs, ProgressRecord& record)
        : bs_(bs), record_(record), finder_(bs) {}

    // Finds the first frame and describes it in the progress record.
    [[nodiscard]] ResultCode Open();

    // The one that Open found, until Run.
    const AudioFrame& First() const { return *frame_; }

    // Gives the sound of the video frames, counted at the record's rate and scale if it has any,
    // from the sample of the first frame on. A negative last frame stands for the end. The
    // stream's first sample falls on sample `streamStart` of the time line on which the video
    // frames are counted: before it the sound is silent, and what lies before the first video
    // frame is left out.
    [[nodiscard]] ResultCode Run(const Section& videoFrames, const PcmSink& sink,
                                 const ProgressCallback& progress, int64_t streamStart = 0);

  private:
    bit_stream& bs_;
    ProgressRecord& record_;
    FrameFinder finder_;
    std::optional<AudioFrame> frame_;
};
