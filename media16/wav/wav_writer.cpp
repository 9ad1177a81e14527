#include "media16/wav/wav_writer.h"

#include <memory>

#include "include/media_records.h"
#include "media16/caudio/audio_encoder.h"
#include "media16/caudio/mpeg_rates.h"
#include "media16/misc/saturate.h"
#include "platform/media/mmio.h"
#include "platform/media/wave_file.h"
#include "platform/system/file.h"
#include "platform/system/pending_output.h"
#include "platform/system/text.h"

namespace {

struct Writer {
    Writer(const std::string& path, AudioEncoder audioEncoder)
        : output(path), encoder(std::move(audioEncoder)) {}

    PendingOutput output;
    AudioEncoder encoder;
    HMMIO file;
    MMCKINFO form;
    MMCKINFO data;
    int64_t frameCountOffset = 0;
    ResultCode failure = kOk;
};

std::unique_ptr<Writer> writer;

// The codec's own format, with the block size and extra bytes that the caller cannot know.
std::optional<WaveFormat> FindAcmTargetFormat(const WAVEFORMATEX& wanted) {
    if (wanted.wFormatTag == WAVE_FORMAT_PCM) return WaveFormat{wanted};
    const bool anyBits = wanted.wBitsPerSample == 0 || wanted.wBitsPerSample == UINT16_MAX;
    std::optional<WaveFormat> found;
    for (const WaveFormat& format : acmFormatEnum(wanted.wFormatTag, +wanted.nSamplesPerSec)) {
        if (format.nChannels == wanted.nChannels &&
            (anyBits || format.wBitsPerSample == wanted.wBitsPerSample)) {
            found = format;
        }
    }
    return found;
}

bool WriteHeader(Writer& open, const WaveFormat& format) {
    open.form = mmioCreateChunk(open.file, FOURCC_RIFF, kWaveForm);
    mmioWriteChunk(open.file, kWaveFormatChunk, BytesOf(format));
    open.frameCountOffset = mmioTell(open.file) + kChunkHeaderSize;
    const bool written = mmioWriteChunk(open.file, kWaveFactChunk, BytesOf(uint32_t{0}));
    open.data = mmioCreateChunk(open.file, kWaveDataChunk);
    return written;
}

ResultCode WavOutputConvert(Writer& open, std::span<const uint8_t> pcm, bool isLast) {
    if (open.failure != kOk) return open.failure;
    open.failure = CatchNoMemory([&] {
        const ConvertedAudio bytes = open.encoder.Encode(pcm, isLast);
        if (!bytes) return kMsgAudioConversionFailed;
        return mmioWrite(open.file, *bytes) ? kOk : kMsgCannotWriteWav;
    });
    return open.failure;
}

bool CompleteFile(Writer& open) {
    mmioAscend(open.file, open.data);
    mmioAscend(open.file, open.form);
    mmioSeek(open.file, open.frameCountOffset);
    mmioWrite(open.file, BytesOf(Saturate<uint32_t>(open.encoder.SampleFrames())));
    return mmioClose(open.file) && open.output.Commit();
}

}  // namespace

ResultCode WAVOUTPUTBEGIN(const std::string& path, WAVEFORMATEX& target,
                          const WAVEFORMATEX& source) {
    writer.reset();
    if ((target.nChannels != 1 && target.nChannels != 2) || target.nSamplesPerSec == 0 ||
        target.nSamplesPerSec > kMpegSampleRates.back()) {
        return kMsgBadTargetFormat;
    }
    const uint16_t tag = target.wFormatTag;
    target = MakePcmFormat(target.nSamplesPerSec, target.wBitsPerSample, target.nChannels);
    target.wFormatTag = tag;

    const std::optional<WaveFormat> format = FindAcmTargetFormat(target);
    const auto intermediate = format ? IntermediateFormat(*format) : std::nullopt;
    if (!intermediate) return kMsgUnsupportedAudioType;
    if (!IsConvertiblePcm(source)) return kMsgResampleFailed;
    auto encoder = AudioEncoder::Open(source, *intermediate, *format);
    if (!encoder) return kMsgNoAudioConverter;

    auto open = std::make_unique<Writer>(path, std::move(*encoder));
    if (!open->output) {
        return IsOutOfRoom(open->output.Error()) ? kMsgCannotWriteWav : kMsgCannotCreate;
    }
    open->file = mmioOpen(open->output.WorkingPath(), MMIO_CREATE);
    if (!open->file) return kMsgCannotCreate;
    if (!WriteHeader(*open, *format)) return kMsgCannotWriteWav;
    writer = std::move(open);
    return kOk;
}

ResultCode WAVOUTPUT(std::span<const uint8_t> pcm) {
    return writer ? WavOutputConvert(*writer, pcm, false) : kMsgCannotWriteWav;
}

ResultCode WAVOUTPUTEND() {
    const std::unique_ptr<Writer> open = std::move(writer);
    if (!open) return kOk;
    if (const ResultCode result = WavOutputConvert(*open, {}, true)) return result;
    return CompleteFile(*open) ? kOk : kMsgCannotWriteWav;
}

void MYGETWAVECODECNAME(uint16_t tag, char* name) {
    const auto details = acmFormatTagDetails(tag);
    CopyToField({name, kCodecNameSize}, details ? details->szFormatTag : "");
}
