/*
 * Holds the fixed table of audio formats, looks drivers up in it and builds the format headers for
 * those that can be written. The lookup by tag only finds the row, while the one by format also
 * checks the numbers that decoding later divides by or loops on. The makeFormat functions work out
 * block and sample counts, let BlockFormat fill the common fields, and add format-specific words
 * through WithExtraWords where needed.
 */
#include "platform/media/codecs/audio_drivers.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr uint32_t kMaxReadRate = 384'000;
constexpr int kAdpcmBits = 4;

WaveFormat BlockFormat(uint16_t tag, uint32_t rate, int channels, int bits, int blockSize,
                       int samplesPerBlock) {
    // Half the divisor is added to round to the nearest: 22050 Hz with 512 bytes for 1012 samples
    // gives 11156 bytes per second.
    const uint32_t bytesPerSecond = (rate * blockSize + samplesPerBlock / 2) / samplesPerBlock;
    return {{.wFormatTag = tag,
             .nChannels = static_cast<uint16_t>(channels),
             .nSamplesPerSec = rate,
             .nAvgBytesPerSec = std::max(bytesPerSecond, 1u),
             .nBlockAlign = static_cast<uint16_t>(blockSize),
             .wBitsPerSample = static_cast<uint16_t>(bits)}};
}

WaveFormat WithExtraWords(WaveFormat format, std::initializer_list<int> words) {
    for (const int word : words) {
        // Words are stored low byte first, and cbSize serves as the write position, so it ends as
        // the count of extra bytes. -256 is stored as 00 FF.
        format.extra[format.cbSize++] = static_cast<uint8_t>(word);
        format.extra[format.cbSize++] = static_cast<uint8_t>(word >> 8);
    }
    return format;
}

// The customary sizes, which keep a block near 45 ms.
int AdpcmBlockSize(uint32_t rate, int channels) {
    return channels * (rate < 22050 ? 256 : rate < 44100 ? 512 : 1024);
}

WaveFormat MsAdpcmFormat(uint32_t rate, int channels) {
    constexpr int kHeaderSize = 7;  // per channel; holds two samples
    constexpr int kPredictors = 7;  // a pair of coefficients each
    const int blockSize = AdpcmBlockSize(rate, channels);
    // Each byte after the header holds two 4-bit samples. Mono at 22050 Hz gives (512 - 7) * 2 + 2
    // = 1012.
    const int samples = (blockSize / channels - kHeaderSize) * 2 + 2;
    return WithExtraWords(
        BlockFormat(WAVE_FORMAT_ADPCM, rate, channels, kAdpcmBits, blockSize, samples),
        {samples, kPredictors, 256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232});
}

WaveFormat ImaAdpcmFormat(uint32_t rate, int channels) {
    constexpr int kHeaderSize = 4;  // per channel; holds one sample
    const int blockSize = AdpcmBlockSize(rate, channels);
    // For stereo at 44100 Hz, 2048 bytes leave 1024 for each channel, and (1024 - 4) * 2 + 1 =
    // 2041 samples.
    const int samples = (blockSize / channels - kHeaderSize) * 2 + 1;
    return WithExtraWords(
        BlockFormat(WAVE_FORMAT_IMA_ADPCM, rate, channels, kAdpcmBits, blockSize, samples),
        {samples});
}

// makeFormat receives only rate and channels, so the tag is a template argument, which gives each
// format a function of its own to point to.
template <uint16_t kTag>
WaveFormat CompandedFormat(uint32_t rate, int channels) {
    return BlockFormat(kTag, rate, channels, 8, channels, 1);
}

WaveFormat GsmFormat(uint32_t rate, int channels) {
    // The block does not grow with the channels, which fits the table's limit of one channel for
    // this format.
    constexpr int kBlockSize = 65;
    constexpr int kSamples = 320;
    return WithExtraWords(BlockFormat(WAVE_FORMAT_GSM610, rate, channels, 0, kBlockSize, kSamples),
                          {kSamples});
}

constexpr AcmSupport kCodec = ACMDRIVERDETAILS_SUPPORTF_CODEC;

// The framing chosen in a row decides which Take method of AudioDecoder cuts the stream. Rows with
// a null makeFormat can't be used to build a format, so callers must test it first.
constexpr AudioDriver kDrivers[] = {
    {WAVE_FORMAT_PCM, "PCM", ACMDRIVERDETAILS_SUPPORTF_CONVERTER, AV_CODEC_ID_NONE,
     AudioFraming::kSamples, 2, nullptr},
    {WAVE_FORMAT_ADPCM, "Microsoft ADPCM", kCodec, AV_CODEC_ID_ADPCM_MS, AudioFraming::kBlocks, 2,
     MsAdpcmFormat},
    {WAVE_FORMAT_IMA_ADPCM, "IMA ADPCM", kCodec, AV_CODEC_ID_ADPCM_IMA_WAV, AudioFraming::kBlocks,
     2, ImaAdpcmFormat},
    {WAVE_FORMAT_ALAW, "A-law", kCodec, AV_CODEC_ID_PCM_ALAW, AudioFraming::kSamples, 2,
     CompandedFormat<WAVE_FORMAT_ALAW>},
    {WAVE_FORMAT_MULAW, "µ-law", kCodec, AV_CODEC_ID_PCM_MULAW, AudioFraming::kSamples, 2,
     CompandedFormat<WAVE_FORMAT_MULAW>},
    {WAVE_FORMAT_GSM610, "GSM 6.10", kCodec, AV_CODEC_ID_GSM_MS, AudioFraming::kBlocks, 1,
     GsmFormat},
    {WAVE_FORMAT_MPEGLAYER3, "MP3", kAcmSupportDecodeOnly, AV_CODEC_ID_MP3,
     AudioFraming::kMp3Frames, 2, nullptr},
    {WAVE_FORMAT_AC3, "AC-3", kAcmSupportDecodeOnly, AV_CODEC_ID_AC3, AudioFraming::kAc3Frames, 6,
     nullptr},
};

}  // namespace

std::span<const AudioDriver> AudioDrivers() {
    return kDrivers;
}

const AudioDriver* FindAudioDriver(uint16_t tag) {
    const auto* driver = std::ranges::find(kDrivers, tag, &AudioDriver::tag);
    return driver == std::end(kDrivers) ? nullptr : driver;
}

const AudioDriver* FindAudioDriver(const WaveFormat& format) {
    const AudioDriver* driver = FindAudioDriver(format.wFormatTag);
    if (!driver || format.nChannels == 0 || format.nChannels > driver->maxChannels) return nullptr;
    if (format.nSamplesPerSec == 0 || format.nSamplesPerSec > kMaxReadRate) return nullptr;
    // TakeBlocks moves on by nBlockAlign, and a zero there would keep its loop from ever ending.
    if (driver->framing == AudioFraming::kBlocks && format.nBlockAlign == 0) return nullptr;
    const bool hasPcmDepth = format.wBitsPerSample == 8 || format.wBitsPerSample == 16;
    // The depth matters for PCM alone: 24-bit PCM is refused, while A-law passes whatever its
    // depth field says.
    return format.wFormatTag != WAVE_FORMAT_PCM || hasPcmDepth ? driver : nullptr;
}

int SampleFrameSize(const WaveFormat& format) {
    // A-law and µ-law take one byte for each channel, like 8-bit PCM. 16-bit stereo PCM gives 2 *
    // 2 = 4.
    const bool isWide = format.wFormatTag == WAVE_FORMAT_PCM && format.wBitsPerSample == 16;
    return format.nChannels * (isWide ? 2 : 1);
}
