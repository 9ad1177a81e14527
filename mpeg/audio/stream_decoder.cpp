#include "mpeg/audio/stream_decoder.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "mpeg/audio/audio_progress.h"
#include "mpeg/audio/frame_decoder.h"

namespace {

// Both ends included.
struct FrameRange {
    int64_t first = 0;
    int64_t last = std::numeric_limits<int64_t>::max();
};

FrameRange AudioFramesFor(const Section& video, const ProgressRecord& record,
                          const mpa_header& header) {
    FrameRange range;
    if (record.rate <= 0) return range;
    const auto samplesBefore = [&](int64_t videoFrame) {
        return static_cast<int64_t>(static_cast<double>(videoFrame) * record.scale *
                                    MpaSampleRate(header) / record.rate);
    };
    const int frameSamples = MpaFrameSamples(header.layer);
    range.first = samplesBefore(video.first) / frameSamples;
    if (video.last >= 0) range.last = (samplesBefore(int64_t{video.last} + 1) - 1) / frameSamples;
    return range;
}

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
                                   const ProgressCallback& progress, int64_t firstOnTimeLine) {
    const mpa_header first = frame_->header;
    const FrameRange range = AudioFramesFor(videoFrames, record_, first);
    const double duration = FrameDuration(MpaFrameSamples(first.layer), MpaSampleRate(first));
    const std::vector<int16_t> silence(static_cast<size_t>(MpaFrameSamples(first.layer)) *
                                       MpaChannels(first));
    for (int64_t line = range.first; line < firstOnTimeLine && line <= range.last; ++line) {
        if (const ResultCode result = sink(silence); result != kOk) return result;
        if (!ReportAudioFrame(record_, progress, line, duration, bs_permille(bs_))) {
            return kStopped;
        }
    }
    FrameDecoder decoder;
    for (int64_t number = 0; frame_ && number + firstOnTimeLine <= range.last; ++number) {
        const int64_t line = number + firstOnTimeLine;
        const bool wanted = line >= range.first;
        if (wanted) {
            if (const ResultCode result = sink(decoder.Decode(*frame_)); result != kOk) {
                return result;
            }
        }
        if (!ReportAudioFrame(record_, progress, std::max<int64_t>(line, 0), wanted ? duration : 0,
                              bs_permille(bs_))) {
            return kStopped;
        }
        frame_ = finder_.Next();
    }
    return bs_.failed ? kMsgCannotRead : kOk;
}
