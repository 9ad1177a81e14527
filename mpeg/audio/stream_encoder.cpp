/*
 * Checks a PCM source, chooses the stream's header from it and the parameters, and encodes frame
 * by frame into a pending output. That output is committed only after the bit stream has closed
 * without error, so a stop or a failure on the way returns before the commit. The format check
 * must come first, since the later steps count on a usable rate multiplier and on one or two
 * channels.
 */
#include "mpeg/audio/stream_encoder.h"

#include <memory>

#include "mpeg/audio/audio_progress.h"
#include "mpeg/audio/frame_encoder.h"
#include "platform/system/pending_output.h"

namespace {

ResultCode CheckFormat(const PCMWAVEFORMAT& format) {
    if (format.wBitsPerSample != 8 && format.wBitsPerSample != 16) return kMsgBadSampleSize;
    if (RateMultiplier(format.nSamplesPerSec) == 0) return kMsgBadSamplingRate;
    if (format.nChannels != 1 && format.nChannels != 2) return kMsgBadChannelCount;
    return kOk;
}

mpa_header ChooseHeader(const PCMWAVEFORMAT& format, const AudioEncodeParams& params) {
    const MpaMode twoChannels = params.joint_stereo == 1 ? MpaMode::kJointStereo : MpaMode::kStereo;
    // A single channel overrides the joint stereo setting. The mode has to be known before the bit
    // rate index, which is chosen by it.
    const MpaMode mode = format.nChannels == 1 ? MpaMode::kSingleChannel : twoChannels;
    return {.layer = params.layer,
            .bitrate_index = bitrate_index_choose(params.layer, mode, params.bit_rate),
            .sampling_frequency =
                sample_rate_index(format.nSamplesPerSec * RateMultiplier(format.nSamplesPerSec)),
            .mode = mode};
}

void DescribeSource(const PcmSource& source, ProgressRecord& record) {
    record.audioLength = source.length;
    // The source's own rate, before the multiplier that the header's rate includes.
    record.audio.sampleRate = static_cast<int32_t>(source.format.nSamplesPerSec);
    record.audio.bits = source.format.wBitsPerSample;
    record.audio.channels = source.format.nChannels;
}

// Ends early, with kOk, when a write fails.
ResultCode EncodeFrames(Job& job, const PcmSource& source, const mpa_header& header, bit_stream& bs,
                        const ProgressCallback& progress) {
    const int samples = MpaFrameSamples(header.layer);
    const double duration = FrameDuration(samples, MpaSampleRate(header));
    // Rounds up to whole frames and counts from 0: at 1152 samples a frame, 2304 samples give 1
    // and 2305 give 2.
    const int64_t lastFrame =
        (source.length * RateMultiplier(source.format.nSamplesPerSec) - 1) / samples;

    PcmInput input(source);
    std::vector<int16_t> pcm_frame(samples * MpaChannels(header));
    const auto encoder = std::make_unique<FrameEncoder>(header);
    for (int64_t frame = 0; !bs.failed; ++frame) {
        const ResultCode fetched = input.pcm_fetch_frame(pcm_frame);
        // kFinished is the normal end of the input, not an error to pass on.
        if (fetched != kOk) return fetched == kFinished ? kOk : fetched;
        // A source that fits one frame has lastFrame 0, which must not become the divisor.
        const int permille =
            lastFrame == 0 ? kPermilleDone : static_cast<int>(kPermilleDone * frame / lastFrame);
        if (!ReportAudioFrame(job.progress, progress, frame, duration, permille)) return kStopped;
        encoder->Encode(pcm_frame, bs);
    }
    return kOk;
}

}  // namespace

ResultCode EncodeAudioStream(Job& job, const PcmSource& source, const std::string& output,
                             AudioEncodeParams& params, const ProgressCallback& progress) {
    if (const ResultCode result = CheckFormat(source.format); result != kOk) return result;
    // Only a damaged list file can ask for another layer.
    if (params.layer != 1 && params.layer != 2) return kMsgBadAudioData;
    const mpa_header header = ChooseHeader(source.format, params);
    // The caller gets the values that the header stands for, which may differ from the bit rate
    // asked for. They stay set even if a later step fails.
    params.bit_rate = MpaBitRate(header.layer, header.bitrate_index);
    params.sample_rate = MpaSampleRate(header);
    DescribeSource(source, job.progress);

    PendingOutput pending(output);
    if (!pending) return CreateFailure(job.flags, pending);
    bit_stream bs;
    ResultCode result = bs_open_write(bs, pending.WorkingPath());
    if (result == kOk) result = EncodeFrames(job, source, header, bs, progress);
    if (result != kOk) return result;
    // EncodeFrames returns kOk after a failed write too, so this result has to be checked before
    // the commit.
    if (!bs_close_write(bs)) {
        job.flags.bWriteFailed = true;
        return kMsgDiskFull;
    }
    return pending.Commit() ? kOk : CreateFailure(job.flags, pending);
}
