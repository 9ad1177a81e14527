/*
 * Writes the last audio stream of an AVI file as raw PCM. Convert opens both files and settles
 * three formats: the stored one, the decoded one and the one to write. Conversion then takes the
 * stream block by block through decoder and resampler into the output, with progress and Esc
 * handled after each block. The entry point clears the count beforehand and deletes the output
 * when the result is not kOk.
 */
#include "media16/vio1/convert_to_pcm.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "media16/caudio/audio_encoder.h"
#include "media16/caudio/mpeg_rates.h"
#include "media16/misc/status_panels.h"
#include "platform/media/avi_file.h"
#include "platform/media/mmio.h"
#include "platform/system/file.h"

namespace {

constexpr char kConvertingText[] = "Converting File To PCM Format";
// Each read fits one segment, and ends on a block boundary.
constexpr int64_t kReadBytes = 65536;
constexpr uint32_t kLowestMpegRate = kMpegSampleRates[0];

// The last audio stream that the file lists.
PAVISTREAM LastAudioStream(const PAVIFILE& file) {
    PAVISTREAM last;
    // Counts up until there is no further stream; with no audio stream at all the result stays
    // null.
    for (int i = 0; PAVISTREAM stream = AVIFileGetStream(file, streamtypeAUDIO, i); ++i) {
        last = std::move(stream);
    }
    return last;
}

// PCM that the conversions cannot take would come out as noise.
ResultCode CheckPcm(const WaveFormat& format) {
    if (format.wBitsPerSample != 8 && format.wBitsPerSample != 16) return kMsgBadSampleSize;
    if (format.nChannels != 1 && format.nChannels != 2) return kMsgBadChannelCount;
    return format.nSamplesPerSec == 0 ? kMsgBadSamplingRate : kOk;
}

class Conversion {
  public:
    Conversion(PAVISTREAM stream, CodecStream decoder, const WaveFormat& decoded,
               const WaveFormat& output, HMMIO file)
        : stream_(std::move(stream)),
          decoder_(std::move(decoder)),
          resampler_(decoded, output),
          outputBlock_(output.nBlockAlign),
          file_(std::move(file)) {}

    ResultCode Run(uint32_t& sampleFrames) {
        const AVISTREAMHEADER header = AVIStreamInfo(stream_);
        const int64_t end = int64_t{header.dwStart} + header.dwLength;
        // Four-byte samples are read 16384 at a time. A sample size of 0 means that sizes vary, so
        // they are read one by one.
        const int64_t perRead =
            header.dwSampleSize == 0 ? 1 : std::max<int64_t>(1, kReadBytes / header.dwSampleSize);
        for (int64_t position = header.dwStart; position < end;) {
            const int64_t samples = std::min(perRead, end - position);
            const AviReadCount size = AVIStreamRead(stream_, position, samples);
            if (size.samples == 0) return kMsgCannotRead;
            buffer_.resize(static_cast<size_t>(size.bytes));
            const auto read = AVIStreamRead(stream_, position, size.samples, buffer_);
            // The first call gave the size of these samples, so getting fewer means that the read
            // failed.
            if (!read || read->samples != size.samples) return kMsgCannotRead;
            position += read->samples;
            // The last block is marked so that decoder and resampler can give out what they still
            // hold.
            if (const ResultCode result = Write(buffer_, position == end, sampleFrames);
                result != kOk) {
                return result;
            }
            const int64_t done = position - header.dwStart;
            // Counted after the block, so the last call reports 1000. The length is not 0, or the
            // loop would not have been entered.
            if (SAVECALLBACK(static_cast<int>(done * 1000 / header.dwLength))) return kStopped;
        }
        // Closing can still fail to write, which is reported as a full disk.
        return mmioClose(file_) ? kOk : kMsgDiskFull;
    }

  private:
    ResultCode Write(std::span<const uint8_t> coded, bool isLast, uint32_t& sampleFrames) {
        const ConvertedAudio decoded = decoder_.Convert(coded, isLast);
        if (!decoded) return kMsgCannotRead;
        const std::span<const uint8_t> pcm = resampler_.Convert(*decoded, isLast);
        if (!mmioWrite(file_, pcm)) return kMsgDiskFull;
        // Counts written frames, not single samples: 4000 bytes of 16-bit stereo add 1000.
        sampleFrames += static_cast<uint32_t>(pcm.size() / outputBlock_);
        return kOk;
    }

    PAVISTREAM stream_;
    CodecStream decoder_;
    PcmStream resampler_;
    uint16_t outputBlock_;
    HMMIO file_;
    std::vector<uint8_t> buffer_;
};

ResultCode Convert(const std::string& aviPath, const std::string& pcmPath, PCMWAVEFORMAT* format,
                   uint32_t& sampleFrames) {
    // The output is created before the source is looked at; later failures leave it to the caller
    // to delete.
    HMMIO output = mmioOpen(pcmPath, MMIO_CREATE);
    if (!output) return kMsgCannotCreate;
    if (!GetFileStatus(aviPath)) return kMsgCannotOpen;
    const PAVIFILE file = AVIFileOpen(aviPath, OF_READ);
    if (!file) return kMsgBadStructure;
    PAVISTREAM stream = LastAudioStream(file);
    if (!stream || AVIStreamInfo(stream).dwLength == 0) return kMsgNoAudio;
    const std::optional<WaveFormat> stored = ParseWaveFormat(AVIStreamReadFormat(stream));
    if (!stored) return kMsgNoAudio;

    const bool isPcm = stored->wFormatTag == WAVE_FORMAT_PCM;
    if (isPcm) {
        if (const ResultCode result = CheckPcm(*stored); result != kOk) return result;
    }
    const std::optional<WaveFormat> decoded = isPcm ? stored : acmFormatSuggest(*stored);
    if (!decoded) return kMsgNotSupported;
    std::optional<CodecStream> decoder = CodecStream::Open(*stored, *decoded);
    if (!decoder) return kMsgCannotReadVideoFormat;

    WaveFormat written = *decoded;
    // With a format the output has an MPEG sampling rate and 16 bits, and the caller learns which;
    // without one the decoded format is written as it is.
    if (format) {
        PCMWAVEFORMAT chosen = PcmFormatOf(*decoded);
        ChooseMpegSampleRate(chosen);
        written = WaveFormat{MakePcmFormat(chosen.nSamplesPerSec, 16, chosen.nChannels)};
        *format = chosen;
    }
    BeginPanelProgress(kConvertingText);
    Conversion conversion(std::move(stream), std::move(*decoder), *decoded, written,
                          std::move(output));
    const ResultCode result = conversion.Run(sampleFrames);
    EndPanelProgress();
    return result;
}

}  // namespace

// Yields 16 bits and keeps the channels. With MPEG rates of 32000, 44100 and 48000, 11025 becomes
// 44100, its first multiple; 0 or 9000 becomes the lowest, 32000; 37800 becomes 44100; and 96000
// becomes 48000.
void ChooseMpegSampleRate(PCMWAVEFORMAT& format) {
    uint32_t rate = format.nSamplesPerSec;
    if (IsMpegSampleRate(rate)) {
        // The encoder takes it as it is.
    } else if (rate < kLowestMpegRate) {
        // A whole multiple needs no interpolation.
        const auto* multiple = std::ranges::find_if(
            kMpegSampleRates, [rate](uint32_t mpeg) { return rate != 0 && mpeg % rate == 0; });
        rate = multiple == kMpegSampleRates.end() ? kLowestMpegRate : *multiple;
    } else {
        rate = rate < kMpegSampleRates[1] ? kMpegSampleRates[1] : kMpegSampleRates[2];
    }
    format = MakePcmFormat<PCMWAVEFORMAT>(rate, 16, format.nChannels);
}

ResultCode CONVERTFILETOPCM(const std::string& aviPath, const std::string& pcmPath,
                            PCMWAVEFORMAT* format, uint32_t& sampleFrames) {
    // Run only adds to the count, so it has to start from 0.
    sampleFrames = 0;
    const ResultCode result =
        CatchNoMemory([&] { return Convert(aviPath, pcmPath, format, sampleFrames); });
    if (result != kOk) DeleteFile(pcmPath);
    return result;
}
