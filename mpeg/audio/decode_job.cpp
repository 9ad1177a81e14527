// MP2 to WAV, through the media library's WAV writer.
#include <algorithm>
#include <utility>

#include "bridge32/clipio32.h"
#include "mpeg/audio/audio_jobs.h"
#include "mpeg/audio/audio_progress.h"
#include "mpeg/audio/stream_decoder.h"
#include "mpeg/audio/temp_pcm.h"
#include "platform/system/pending_output.h"

namespace {

constexpr Section kWholeStream{0, kToLastFrame};
// The most samples that the WAV writer takes in one call.
constexpr size_t kWriterSamples = 1600;

// Hands samples to the WAV writer in pieces of kWriterSamples.
class PcmFifo {
  public:
    // Writes whenever the buffer is full and keeps the rest for later. With 2304 samples put into
    // an empty buffer, 1600 are written and 704 stay until the next put or Flush.
    ResultCode pcm_fifo_put(std::span<const int16_t> samples) {
        while (!samples.empty()) {
            const size_t count = std::min(samples.size(), samples_.size() - fill_);
            std::copy_n(samples.begin(), count, &samples_[fill_]);
            samples = samples.subspan(count);
            fill_ += count;
            // Short of full means that the input has run out, since count was limited by nothing
            // else.
            if (fill_ < samples_.size()) break;
            if (const ResultCode result = Flush(); result != kOk) return result;
        }
        return kOk;
    }

    ResultCode Flush() {
        // The buffer counts as empty before the write, so samples of a failed write are not sent a
        // second time.
        const auto count = static_cast<uint32_t>(std::exchange(fill_, 0));
        return count == 0 ? kOk : myWAVOutput(samples_.data(), count);
    }

  private:
    // Not initialised; the first fill_ samples are the ones that hold data.
    std::array<int16_t, kWriterSamples> samples_;
    size_t fill_ = 0;
};

ResultCode WriteWav(Job& job, AudioStreamDecoder& decoder, const std::string& path,
                    const ProgressCallback& progress) {
    // The stream's own format, in case the file has changed since it was probed.
    const MpegAudioInfo& audio = job.progress.audio;
    ResultCode result = myWAVOutputBegin(path.c_str(), &job.inputs.mp2Options.format,
                                         audio.sampleRate, audio.bits, audio.channels);
    if (result != kOk) return result;
    PcmFifo fifo;
    const auto sink = [&fifo](std::span<const int16_t> pcm) { return fifo.pcm_fifo_put(pcm); };
    // Running out of memory must come back as a result here, not as an exception, or
    // myWAVOutputEnd below would be skipped.
    result = CatchNoMemory([&] { return decoder.Run(kWholeStream, sink, progress); });
    // The last, partly filled buffer is still waiting. After a failure or a stop it is dropped.
    if (result == kOk) result = fifo.Flush();
    const ResultCode ended = myWAVOutputEnd();
    // The earlier failure wins; the result of ending the file counts when the rest went well.
    return result == kOk ? ended : result;
}

ResultCode ConvertToWav(Job& job, AudioStreamDecoder& decoder, const std::string& destination,
                        const ProgressCallback& progress) {
    PendingOutput pending(destination);
    if (!pending) return CreateFailure(job.flags, pending);
    // WriteWav has ended the writer by the time it returns, so Commit deals with a finished file.
    ResultCode result = WriteWav(job, decoder, pending.WorkingPath(), progress);
    if (result == kOk && !pending.Commit()) return CreateFailure(job.flags, pending);
    // These two results alone mark the job as a failed write; success, a stop and decoding errors
    // pass through unchanged.
    if (result != kMsgCannotWriteWav && result != kMsgDiskFull) return result;
    job.flags.bWriteFailed = true;
    return result;
}

}  // namespace

ResultCode mpa_decode_file(Job& job, const std::string& source,
                           const std::optional<std::string>& destination,
                           const AudioDecodeFormat& format, const ProgressCallback& progress) {
    return CatchNoMemory([&] {
        bit_stream bs;
        if (const ResultCode result = bs_open_read(bs, source); result != kOk) return result;
        // Looks at one byte without consuming it. No byte means an empty file unless the reader
        // has flagged a failure.
        if (bs_peek_bytes(bs, 1).empty()) return bs.failed ? kMsgCannotRead : kMsgEmptySource;
        ClearVideoProgress(job.progress);

        AudioStreamDecoder decoder(bs, job.progress);
        if (const ResultCode result = decoder.Open(); result != kOk) return result;
        // Has to follow Open, since it works from the audio format in job.progress. The encoder's
        // entry points later read this field as their PCM format.
        job.inputs.tempPcmFormat = TempPcmFormat(job.progress.audio, format);
        if (destination) return ConvertToWav(job, decoder, *destination, progress);
        // Without a destination the call is a probe: it reports position zero once and decodes
        // nothing to a file.
        return ReportAudioFrame(job.progress, progress, 0, 0, 0) ? kOk : kStopped;
    });
}
