#include "mpeg/audio/temp_pcm.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "mpeg/audio/audio_jobs.h"
#include "mpeg/audio/stream_decoder.h"
#include "platform/system/pending_output.h"

namespace {

// The caller works the divisor out from two rates, so it can be anything. The AVI save converts
// whatever is left.
int RateDivisor(const AudioDecodeFormat& format) {
    return format.rate_divisor >= 4 ? 4 : (format.rate_divisor >= 2 ? 2 : 1);
}

// Turns decoded samples into those of the temporary file: each the mean of `divisor` decoded
// ones, taken from the first sample given.
class TempPcmWriter {
  public:
    TempPcmWriter(int divisor, const PCMWAVEFORMAT& format)
        : divisor_(divisor),
          wide_(format.wBitsPerSample == 16),
          group_(static_cast<size_t>(format.nChannels) * divisor) {}

    void Put(std::span<const int16_t> samples, std::vector<uint8_t>& bytes) {
        if (!rest_.empty()) {
            const size_t count = std::min(group_ - rest_.size(), samples.size());
            rest_.insert(rest_.end(), samples.begin(), samples.begin() + count);
            samples = samples.subspan(count);
            if (rest_.size() < group_) return;
            pcm_temp_write(rest_, bytes);
            rest_.clear();
        }
        const size_t whole = samples.size() - samples.size() % group_;
        pcm_temp_write(samples.first(whole), bytes);
        rest_.assign(samples.begin() + whole, samples.end());
    }

  private:
    // Whole groups of `divisor` samples of each channel.
    void pcm_temp_write(std::span<const int16_t> samples, std::vector<uint8_t>& bytes) const {
        const size_t channels = group_ / divisor_;
        const size_t start = bytes.size();
        bytes.resize(start + samples.size() / divisor_ * (wide_ ? 2 : 1));
        uint8_t* out = &bytes[start];
        if (wide_ && divisor_ == 1) {
            std::memcpy(out, samples.data(), samples.size_bytes());
            return;
        }
        for (size_t group = 0; group < samples.size(); group += group_) {
            for (size_t ch = 0; ch < channels; ++ch) {
                int sum = 0;
                for (int i = 0; i < divisor_; ++i) sum += samples[group + i * channels + ch];
                const int mean = sum / divisor_;
                if (wide_) *out++ = static_cast<uint8_t>(mean);
                *out++ = static_cast<uint8_t>((mean >> 8) + (wide_ ? 0 : 128));
            }
        }
    }

    const int divisor_;
    const bool wide_;
    const size_t group_;
    std::vector<int16_t> rest_;  // of a group that the next samples complete
};

// The sample of the pictures' time line on which the stream's first sample falls.
int64_t FirstSampleOnTimeLine(const SoundTiming& timing, const AudioFrame& first) {
    const int frameSamples = MpaFrameSamples(first.header.layer);
    // The time stamp is that of the first frame to begin in its packet. Frames are near enough the
    // same length to count them by their bytes.
    const int64_t frameBytes = std::max<int64_t>(std::ssize(first.bytes), 1);
    const int64_t framesBefore =
        std::max<int64_t>(timing.payloadOffset - first.offset + frameBytes - 1, 0) / frameBytes;
    return std::llround(static_cast<double>(timing.delay) * MpaSampleRate(first.header) /
                        kSystemClockRate) -
           framesBefore * frameSamples;
}

AudioPassResult WriteTempFile(Job& job, AudioStreamDecoder& decoder, const AudioPass& pass,
                              const ProgressCallback& progress) {
    constexpr size_t kWriteSize = 65536;
    PendingOutput pending(pass.tempPath);
    if (!pending) return {CreateFailure(job.flags, pending, kMsgCannotCreateTemp)};
    File file = File::Create(pending.WorkingPath());
    if (!file) return {kMsgCannotCreateTemp};

    std::vector<uint8_t> bytes;
    TempPcmWriter writer(RateDivisor(pass.format), job.inputs.tempPcmFormat);
    const auto sink = [&](std::span<const int16_t> samples) {
        writer.Put(samples, bytes);
        if (bytes.size() < kWriteSize) return kOk;
        const bool written = file.Write(bytes);
        bytes.clear();
        return written ? kOk : kMsgDiskFull;
    };
    const ResultCode result = decoder.Run({pass.firstFrame, pass.lastFrame}, sink, progress,
                                          FirstSampleOnTimeLine(pass.timing, decoder.First()));
    if (result != kOk && result != kMsgDiskFull) return {result};
    const int64_t length = file.Position() + std::ssize(bytes);
    if (result == kOk && file.Write(bytes) && file.Close() && pending.Commit())
        return {kOk, length};
    job.flags.bWriteFailed = true;
    return {kMsgDiskFull};
}

}  // namespace

PCMWAVEFORMAT TempPcmFormat(const MpegAudioInfo& audio, const AudioDecodeFormat& format) {
    return MakePcmFormat<PCMWAVEFORMAT>(audio.sampleRate / RateDivisor(format),
                                        format.bits == 8 ? 8 : 16, audio.channels);
}

AudioPassResult mpa_decode_run(Job& job, ByteSource& payload, const AudioPass& pass,
                               const ProgressCallback& progress) {
    AudioPassResult outcome;
    outcome.code = CatchNoMemory([&] {
        bit_stream bs;
        bs_open_read(bs, payload);
        AudioStreamDecoder decoder(bs, job.progress);
        if (const ResultCode result = decoder.Open(); result != kOk) return result;
        job.inputs.tempPcmFormat = TempPcmFormat(job.progress.audio, pass.format);
        if (!pass.describeOnly) outcome = WriteTempFile(job, decoder, pass, progress);
        return outcome.code;
    });
    return outcome;
}
