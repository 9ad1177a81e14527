#include "mpeg/audio/stream_decoder.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "mpeg/audio/audio_progress.h"
#include "mpeg/audio/frame_decoder.h"

namespace {

// Samples of the time line on which the video frames are counted: from the first to the end.
struct SampleRange {
    int64_t first = 0;
    int64_t end = std::numeric_limits<int64_t>::max();
};

SampleRange SamplesFor(const Section& video, const ProgressRecord& record,
                       const mpa_header& header) {
    SampleRange range;
    if (record.rate <= 0) return range;
    const auto samplesBefore = [&](int64_t videoFrame) {
        return static_cast<int64_t>(static_cast<double>(videoFrame) * record.scale *
                                    MpaSampleRate(header) / record.rate);
    };
    range.first = samplesBefore(video.first);
    if (video.last >= 0) range.end = samplesBefore(int64_t{video.last} + 1);
    return range;
}

// The synthesis filter gives the samples of an unbroken decode once this many have passed
// through it.
constexpr int64_t kFilterSettling = 512;

}  // namespace

ResultCode AudioStreamDecoder::Open() {
    frame_ = finder_.Next();
    if (bs_.failed) return kMsgCannotRead;
    if (!frame_ || frame_->header.id == 0) return kMsgBadAudioData;
    if (frame_->header.layer == 3) return kMsgLayer3;
    record_.audioLength = 1;
    record_.audio = DescribeAudio(frame_->header);
    return kOk;
}

ResultCode AudioStreamDecoder::Run(const Section& videoFrames, const PcmSink& sink,
                                   const ProgressCallback& progress, int64_t streamStart) {
    const mpa_header first = frame_->header;
    const SampleRange wanted = SamplesFor(videoFrames, record_, first);
    const int64_t frameSamples = MpaFrameSamples(first.layer);
    const auto channels = static_cast<size_t>(MpaChannels(first));
    const double duration = FrameDuration(static_cast<int>(frameSamples), MpaSampleRate(first));
    // Which frame of the time line a sample falls in, for the time that the progress shows.
    const auto lineFrame = [&](int64_t sample) {
        return std::max<int64_t>(sample, 0) / frameSamples;
    };

    const std::vector<int16_t> silence(frameSamples * channels);
    for (int64_t at = wanted.first; at < std::min(streamStart, wanted.end); at += frameSamples) {
        const int64_t count = std::min({frameSamples, streamStart - at, wanted.end - at});
        if (const ResultCode result = sink(std::span(silence).first(count * channels));
            result != kOk) {
            return result;
        }
        if (!ReportAudioFrame(record_, progress, lineFrame(at), duration, bs_permille(bs_))) {
            return kStopped;
        }
    }
    // Frames that end before the filter has to settle are not decoded. The last frame heard is
    // kept whole.
    FrameDecoder decoder;
    for (int64_t start = streamStart; frame_ && start < wanted.end; start += frameSamples) {
        const int64_t end = start + frameSamples;
        const bool heard = end > wanted.first;
        if (end > wanted.first - kFilterSettling) {
            const std::span<const int16_t> pcm = decoder.Decode(*frame_);
            const auto before = static_cast<size_t>(std::max<int64_t>(wanted.first - start, 0));
            if (heard) {
                if (const ResultCode result = sink(pcm.subspan(before * channels)); result != kOk) {
                    return result;
                }
            }
        }
        if (!ReportAudioFrame(record_, progress, lineFrame(start), heard ? duration : 0,
                              bs_permille(bs_))) {
            return kStopped;
        }
        frame_ = finder_.Next();
    }
    return bs_.failed ? kMsgCannotRead : kOk;
}
