// Opens the audio of a WAV file, an AVI file or the temporary PCM file for the encoder.
#include <algorithm>

#include "bridge32/clipio32.h"
#include "mpeg/audio/audio_jobs.h"
#include "mpeg/audio/audio_progress.h"
#include "mpeg/audio/stream_encoder.h"
#include "platform/system/file.h"

namespace {

using Encode = std::function<ResultCode(const PcmSource&)>;

// Size of one sample frame: two channels of 16 bits give 4 bytes.
int BlockBytes(const PCMWAVEFORMAT& format) {
    return format.nChannels * format.wBitsPerSample / 8;
}

ResultCode ReadWavPcm(std::span<uint8_t> buffer, size_t& bytesRead) {
    uint32_t count = 0;
    const ResultCode result = ReadWave(buffer.data(), static_cast<uint32_t>(buffer.size()), &count);
    bytesRead = count;
    // A count beyond the buffer is turned into a read error, so the caller does not take bytes
    // that lie outside it. bytesRead is set even on failure and means something only with kOk.
    return result == kOk && count > buffer.size() ? kMsgCannotRead : result;
}

ResultCode EncodeWav(const std::string& path, const Encode& encode) {
    WaveReadInfo info{};
    if (const ResultCode result = OpenWaveFile(path.c_str(), &info); result != kOk) return result;
    const WAVEFORMATEX& format = info.deliveredFormat;
    // A compressed file may be delivered at a multiple of its own rate.
    const int64_t factor = format.nSamplesPerSec / std::max(+info.fileFormat.nSamplesPerSec, 1u);
    // The length has to be in delivered frames: a 22050 Hz file delivered at 44100 Hz has factor
    // 2, so 1000 frames become 2000. A stated rate of 0 is divided as 1.
    const ResultCode result =
        encode({MakePcmFormat<PCMWAVEFORMAT>(format.nSamplesPerSec, format.wBitsPerSample,
                                             format.nChannels),
                info.sampleFrames * factor, ReadWavPcm});
    CloseWaveFile();
    return result;
}

// A scale of 0 stands for no section. Both ends of a section are included, so video frames 50 to
// 99 of 250 give start 50, length 50 and scale 250.
AviTiming RangeRequest(const JobInputs& inputs) {
    if (!inputs.section) return {};
    return {.scale = inputs.nAviFrames,
            .start = static_cast<uint32_t>(inputs.section->first),
            .length = static_cast<uint32_t>(inputs.section->last - inputs.section->first + 1)};
}

ResultCode EncodeAviAudio(JobInputs& inputs, const std::string& path, const Encode& encode) {
    PCMWAVEFORMAT& format = inputs.tempPcmFormat;
    AviTiming range = RangeRequest(inputs);
    // The format and the range go in by address, and both are used again below: the format for the
    // block size, range.length as the length of the source.
    if (const ResultCode result = RAVIAudioOpen(&format, &range, path.c_str()); result != kOk) {
        return result;
    }
    const auto read = [&format](std::span<uint8_t> buffer, size_t& bytesRead) {
        // RAVIAudioRead counts in sample frames, not bytes. A 4096-byte buffer with 4-byte blocks
        // asks for 1024, and the count that comes back is turned into bytes again.
        auto frames = static_cast<uint32_t>(buffer.size() / BlockBytes(format));
        const ResultCode result = RAVIAudioRead(buffer.data(), &frames);
        bytesRead = size_t{frames} * BlockBytes(format);
        return result;
    };
    const ResultCode result = encode({format, range.length, read});
    RAVIAudioClose();
    return result;
}

ResultCode EncodeTempPcm(const JobInputs& inputs, const Encode& encode) {
    File file = File::Open(inputs.szTempPcm);
    if (!file) return kMsgNoAudio;
    int64_t length = inputs.dwTempPcmFrames;
    if (const AviTiming range = RangeRequest(inputs); range.scale != 0) {
        // The section is taken as a share of the file: with 480000 sample frames, start 50 of 250
        // seeks to frame 96000. Dividing before the multiplication by nBlockAlign keeps the
        // position on a block boundary. The seek needs the full length, so it comes before the
        // next line shortens it.
        file.Seek(length * range.start / range.scale * inputs.tempPcmFormat.nBlockAlign);
        length = length * range.length / range.scale;
    }
    const auto read = [&file](std::span<uint8_t> buffer, size_t& bytesRead) {
        const int64_t count = file.Read(buffer);
        // A negative count signals an error and must not reach the unsigned bytesRead, where it
        // would become a huge size.
        bytesRead = std::max<int64_t>(count, 0);
        return count < 0 ? kMsgCannotRead : kOk;
    };
    return encode({inputs.tempPcmFormat, length, read});
}

}  // namespace

ResultCode wav_to_mpa_encode(Job& job, const std::string& source, const std::string& output,
                             AudioEncodeParams& params, const ProgressCallback& progress) {
    ClearVideoProgress(job.progress);
    return mpa_encode_run(job, source, output, params, AudioSourceKind::kWav, progress);
}

ResultCode mpa_encode_run(Job& job, const std::string& source, const std::string& output,
                          AudioEncodeParams& params, AudioSourceKind kind,
                          const ProgressCallback& progress) {
    // Caught in here, so that the source is closed whatever happens.
    const auto encode = [&](const PcmSource& pcm) {
        return CatchNoMemory([&] { return EncodeAudioStream(job, pcm, output, params, progress); });
    };
    // This outer catch covers allocations made while a source is being opened, before encode runs.
    return CatchNoMemory([&] {
        if (kind == AudioSourceKind::kWav) return EncodeWav(source, encode);
        // The temporary PCM file takes precedence over the AVI file, and source is then not read.
        if (job.inputs.bTempPcm) return EncodeTempPcm(job.inputs, encode);
        return EncodeAviAudio(job.inputs, source, encode);
    });
}
