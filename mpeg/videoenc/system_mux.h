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

// What the multiplexer derives from the lengths before it writes: a first guess of the multiplex
// rate over the longer of the two streams, and of the start-up delay from the picture sizes.
struct MuxPlan {
    double picturePeriod = 0;  // T, in ticks
    double audioFrameTicks = 0;
    double audioFrameBytes = 0;
    int64_t videoBytes = 0;
    int64_t audioBytes = 0;
    int64_t startDelay = 0;  // D, in ticks
    int64_t packs = 0;
    int64_t videoPackets = 0;
    int64_t audioPackets = 0;
    int64_t estimatedTotal = 0;
    int64_t muxRate = 0;  // units of 50 bytes per second
};

MuxPlan PlanMux(const MuxParams& params, const FrameSizeTable& sizes, int64_t audioBytes);

// The time line of both streams, in ticks after the start-up delay D: the picture coded n-th is
// decoded at PictureTime(n), and the sound starts with the first picture, one period after D.
inline double PictureTime(const MuxPlan& plan, int64_t picture) {
    return static_cast<double>(picture) * plan.picturePeriod;
}
inline double AudioFrameTime(const MuxPlan& plan, int64_t frame) {
    return plan.picturePeriod + static_cast<double>(frame) * plan.audioFrameTicks;
}

// Where the units of the two streams start: pictures (at their start codes, with the headers that
// lead them) and audio frames.
struct MuxUnits {
    std::vector<int64_t> pictureStarts;
    std::vector<int64_t> pictureHeaders;  // where the headers that lead each picture begin
    std::vector<int64_t> frameStarts;
    int64_t videoBytes = 0;
    int64_t audioBytes = 0;
    bool constrainedVideo = false;  // the sequence header's constrained_parameters_flag
};

enum class PacketKind : uint8_t { kVideo, kAudio, kPadding };

// One packet as it will be written.
struct PlannedPacket {
    int64_t scr = 0;           // of the pack header before it, if any
    int32_t count = 0;         // payload bytes; of padding, those after its first
    int32_t stampedUnit = -1;  // the picture or audio frame whose stamps it carries
    bool pack = false;
    PacketKind kind = PacketKind::kVideo;
};

// The order of the packets and what the system header announces: a schedule under which every
// picture and audio frame is wholly in its buffer at its decoding time, neither stream runs
// further ahead than its buffer allows, and bytes arrive at the mux rate from the first to the
// last.
struct MuxSchedule {
    std::vector<PlannedPacket> packets;
    int64_t muxRate = 0;          // units of 50 bytes per second
    int64_t startDelay = 0;       // D, in ticks
    int64_t videoBufferSize = 0;  // units of 1024 bytes
    int64_t audioBufferSize = 0;  // units of 128 bytes
    bool constrained = false;     // CSPS_flag
};

MuxSchedule ScheduleMux(const MuxParams& params, const MuxPlan& plan, const FrameSizeTable& sizes,
                        const MuxUnits& units);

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
