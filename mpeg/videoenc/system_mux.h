// The system stream multiplexer: joins the encoder's video stream and an MPEG audio stream into an
// MPEG-1 system stream (ISO/IEC 11172-1) with one stream of each, timed from the pictures' sizes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "include/job.h"
#include "include/result_code.h"
#include "mpeg/videoenc/video_encoder.h"
#include "platform/system/file.h"

struct MuxParams {
    int32_t rate;  // pictures per second, as rate / scale
    int32_t scale;
    int32_t frames;
    int32_t audioLayer;
    int32_t audioBitRate;  // kbit/s
    int32_t audioSampleRate;
};

constexpr int kMuxClock = 90000;
constexpr int kMaxPayload = 2048;

// What the multiplexer derives from the picture sizes before it writes: buffer sizes, the
// start-up delay and the multiplex rate.
struct MuxPlan {
    double picturePeriod = 0;  // T, in ticks
    double audioFrameTicks = 0;
    double audioFrameBytes = 0;
    int64_t videoBytes = 0;
    int64_t audioBytes = 0;
    int64_t videoBufferSize = 0;  // units of 1024 bytes
    int64_t audioBufferSize = 0;  // units of 128 bytes
    int64_t startDelay = 0;       // D, in ticks
    int64_t packs = 0;
    int64_t videoPackets = 0;
    int64_t audioPackets = 0;
    int64_t estimatedTotal = 0;
    int64_t muxRate = 0;  // units of 50 bytes per second
    double interleaveRatio = 0;
};

MuxPlan PlanMux(const MuxParams& params, const FrameSizeTable& sizes, int64_t audioBytes);

// Where each whole audio frame of a stream file starts, found by the frames' lengths, and where
// the last one ends.
struct AudioFrames {
    std::vector<int64_t> starts;
    int64_t end = 0;
};
AudioFrames ScanAudioFrames(const File& file);

// kMsgBadStructure when an input is missing or shorter than it was; kMsgDiskFull when a write
// failed. After a stop or a failed write the stream still ends with its end code.
[[nodiscard]] ResultCode MpegSysMux(Job& job, const std::string& output,
                                    const std::string& videoPath, const std::string& audioPath,
                                    const MuxParams& params, const FrameSizeTable& sizes,
                                    const ProgressCallback& progress);
