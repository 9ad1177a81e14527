// The multiplexer's pre-scan: a decoder buffer filled at the average rate and emptied by each
// picture gives the video buffer and the start-up delay; the rest follows from the lengths.
#include <algorithm>
#include <array>
#include <cmath>

#include "mpeg/audio/frame_header.h"
#include "mpeg/videoenc/system_mux.h"
#include "platform/system/file.h"

namespace {

constexpr int64_t kVideoBufferUnit = 1024;
constexpr int64_t kAudioBufferUnit = 128;
constexpr int kPacketHeaderBytes = 9;
constexpr int kPackAllowance = 25;
constexpr int kSystemHeaderBytes = 18;
constexpr int kPacksPerSecond = 2;
constexpr double kMuxRateUnit = 50.0;

int64_t Ceil(double value) {
    return static_cast<int64_t>(std::ceil(value));
}

}  // namespace

MuxPlan PlanMux(const MuxParams& params, const FrameSizeTable& sizes, int64_t audioBytes) {
    MuxPlan plan;
    const int frames = std::max(params.frames, 1);
    plan.picturePeriod = double{kMuxClock} * params.scale / params.rate;
    plan.audioBytes = audioBytes;
    for (const uint32_t word : sizes) plan.videoBytes += FrameSizeBytes(word);
    if (params.audioSampleRate > 0) {
        const double samples = MpaFrameSamples(params.audioLayer);
        plan.audioFrameTicks = samples / params.audioSampleRate * kMuxClock;
        plan.audioFrameBytes = plan.audioFrameTicks * params.audioBitRate / 720.0;
    }

    const double average = static_cast<double>(plan.videoBytes) / frames;
    double fill =
        average - FrameSizeBytes(sizes[0]) - (sizes.size() > 1 ? FrameSizeBytes(sizes[1]) : 0);
    double lowest = fill;
    double highest = fill;
    for (size_t k = 2; k < sizes.size(); ++k) {
        fill += average - FrameSizeBytes(sizes[k]);
        lowest = std::min(lowest, fill);
        highest = std::max(highest, fill);
    }
    plan.videoBufferSize = Ceil((highest - lowest) / kVideoBufferUnit);
    const double exactDelay = average > 0 ? -lowest / average * plan.picturePeriod : 0.0;
    plan.startDelay = Ceil(exactDelay);
    if (plan.audioFrameTicks > 0) {
        plan.audioBufferSize =
            Ceil(exactDelay / plan.audioFrameTicks * plan.audioFrameBytes / kAudioBufferUnit);
    }

    const double duration = plan.picturePeriod * frames / kMuxClock;
    plan.packs = Ceil(duration * kPacksPerSecond);
    plan.videoPackets = Ceil(static_cast<double>(plan.videoBytes) / kMaxPayload);
    plan.audioPackets = Ceil(static_cast<double>(audioBytes) / kMaxPayload);
    // Each pack is counted with room for a packet's time stamps.
    plan.estimatedTotal = kPacketHeaderBytes * (plan.videoPackets + plan.audioPackets) +
                          kSystemHeaderBytes + kPackAllowance * plan.packs + plan.videoBytes +
                          audioBytes;
    plan.muxRate = Ceil(static_cast<double>(plan.estimatedTotal) / duration / kMuxRateUnit);
    plan.interleaveRatio = plan.videoPackets > 0 ? static_cast<double>(plan.audioPackets) /
                                                       static_cast<double>(plan.videoPackets)
                                                 : 0.0;
    return plan;
}

AudioFrames ScanAudioFrames(const File& file) {
    AudioFrames frames;
    const int64_t size = file.Size();
    std::array<uint8_t, kMpaHeaderBytes> bytes{};
    while (file.ReadAt(frames.end, bytes) == kMpaHeaderBytes) {
        const uint32_t word = uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 |
                              uint32_t{bytes[2]} << 8 | bytes[3];
        if (word >> (32 - kMpaSyncBits) != kMpaSyncWord) break;
        const mpa_header header = frame_header_read(word);
        const int length = IsDecodable(header) ? MpaFrameBytes(header) : 0;
        if (length <= 0 || frames.end + length > size) break;
        frames.starts.push_back(frames.end);
        frames.end += length;
    }
    return frames;
}
