/*
 * Reads a WAV file as a stream of PCM bytes, decoding compressed sound on the way. OpenWaveFile
 * checks the file, picks the format to deliver and sets up the one shared reader; ReadWave then
 * fills the caller's buffers from it until CloseWaveFile. Encoded data is read in blocks, and
 * decoded bytes that a buffer cannot take wait in the reader for the next call. Opening another
 * file or a failed read closes the current one.
 */
#include "media16/wav/wav_reader.h"

#include "media16/caudio/audio_encoder.h"
#include "media16/caudio/mpeg_rates.h"
#include "media16/misc/saturate.h"
#include "platform/media/mmio.h"
#include "platform/media/wave_file.h"
#include "platform/system/file.h"

namespace wav {
namespace {

constexpr size_t kReadSize = 65536;
// There is one reader, so its handles only tell that something is open.
constexpr uint16_t kOpenHandle = 1;

// bytesLeft counts encoded bytes of the data chunk not yet read. leftOver is a view of decoded
// bytes that it does not own, so it is used up before the decoder runs again.
struct Reader {
    HMMIO file;
    CodecStream decoder;
    ResultCode failure;  // the code for a read that fails
    size_t bytesLeft;
    std::vector<uint8_t> block = std::vector<uint8_t>(kReadSize);
    std::span<const uint8_t> leftOver = {};
};

std::optional<Reader> reader;

uint32_t CountSampleFrames(const WaveChunks& chunks) {
    constexpr uint64_t kMostFramesPerByte = 64;  // more than any codec packs
    const WaveFormat& format = chunks.format;
    const uint64_t bytes = chunks.data.cksize;
    // The size of PCM tells its length exactly, while its "fact" is often stale.
    const bool isPcm = format.wFormatTag == WAVE_FORMAT_PCM;
    if (!isPcm && chunks.statedFrames != 0) {
        // The stated length is capped by what the data could hold, so an absurd "fact" cannot
        // inflate it: 1000 bytes give at most 64000 frames.
        return Saturate<uint32_t>(
            std::min<uint64_t>(chunks.statedFrames, bytes * kMostFramesPerByte));
    }
    // Codecs that work on whole frames state no sample size, or that of the decoded sound.
    if (format.wBitsPerSample != 0 && (isPcm || format.wBitsPerSample <= 8)) {
        // 176400 bytes of 16-bit stereo give 176400 * 8 / (2 * 16) = 44100 frames.
        return Saturate<uint32_t>(bytes * 8 / (uint64_t{format.nChannels} * format.wBitsPerSample));
    }
    if (format.nAvgBytesPerSec == 0) return 0;
    // An estimate from the average byte rate: 32000 bytes at 16000 a second and a rate of 44100
    // give 88200 frames.
    return Saturate<uint32_t>(bytes * format.nSamplesPerSec / format.nAvgBytesPerSec);
}

// The factor that raises the rate to an MPEG rate, or 0.
uint32_t FindMpegRateMultiple(uint32_t rate) {
    // The smallest factor that fits wins. The product is taken in 64 bits, so a huge rate cannot
    // wrap round to a valid one.
    for (const uint32_t factor : {1, 2, 4}) {
        if (IsMpegSampleRate(uint64_t{rate} * factor)) return factor;
    }
    return 0;
}

WaveReadInfo Describe(const WaveChunks& chunks, const WaveFormat& delivered) {
    const uint32_t frames = CountSampleFrames(chunks);
    // PCM may be opened at a rate without a factor; it is then 0, and so is samplesToDeliver. With
    // a factor of 2, 1000 stereo frames make 4000 samples.
    const uint64_t factor = FindMpegRateMultiple(chunks.format.nSamplesPerSec);
    return {
        .deliveredFormat = delivered,
        .fileFormat = chunks.format,
        .dataBytes = chunks.data.cksize,
        .sampleFrames = frames,
        .samplesToDeliver = Saturate<uint32_t>(factor * delivered.nChannels * frames),
        .fileHandle = kOpenHandle,
        .streamHandle = chunks.format.wFormatTag == WAVE_FORMAT_PCM ? uint16_t{0} : kOpenHandle};
}

bool ReadNextBlock(Reader& open) {
    const auto block = std::span(open.block).first(std::min(open.bytesLeft, kReadSize));
    if (!mmioReadAll(open.file, block)) return false;
    open.bytesLeft -= block.size();
    // bytesLeft is lowered first, so that the last block is marked as the end of the stream.
    const ConvertedAudio pcm = open.decoder.Convert(block, open.bytesLeft == 0);
    if (pcm) open.leftOver = *pcm;
    return pcm.has_value();
}

}  // namespace

ResultCode OpenWaveFile(const std::string& path, WaveReadInfo& info) {
    // Whatever was open is closed even if this open fails, and info stays cleared on each failure.
    reader.reset();
    info = {};
    const HMMIO file = mmioOpen(path, MMIO_READ);
    if (!file) return kMsgCannotOpen;
    const auto form = mmioDescend(file, nullptr, MMIO_FINDRIFF, kWaveForm);
    if (!form) return kMsgNotWav;
    const auto chunks = FindWaveChunks(file, *form);
    if (!chunks) return kMsgWavCorrupted;

    const WaveFormat& format = chunks->format;
    const bool isPcm = format.wFormatTag == WAVE_FORMAT_PCM;
    // Only compressed sound is refused for its rate; PCM goes through at any.
    if (!isPcm && FindMpegRateMultiple(format.nSamplesPerSec) == 0) return kMsgBadSamplingRate;
    const std::optional<WaveFormat> delivered = isPcm ? format : acmFormatSuggest(format);
    auto decoder = delivered ? CodecStream::Open(format, *delivered) : std::nullopt;
    if (!decoder) return kMsgNoCompressionScheme;

    // Set only once all checks have passed. Reading goes on from where FindWaveChunks left the
    // file, as nothing seeks in between.
    reader = Reader{file, std::move(*decoder), isPcm ? kMsgWavCorrupted : kMsgNoCompressionScheme,
                    chunks->data.cksize};
    info = Describe(*chunks, *delivered);
    return kOk;
}

ResultCode ReadWave(std::span<uint8_t> buffer, uint32_t& bytesRead) {
    bytesRead = 0;
    if (!reader) return kMsgAudioNotOpen;
    // A block may decode to nothing, in which case the loop reads another. At the end of the sound
    // it stops with the buffer partly filled or empty and still returns kOk, so callers tell the
    // end by bytesRead.
    while (bytesRead < buffer.size() && (!reader->leftOver.empty() || reader->bytesLeft > 0)) {
        if (reader->leftOver.empty() && !ReadNextBlock(*reader)) {
            // Copied out first, because the reset destroys the reader that holds it. Later reads
            // then report that nothing is open.
            const ResultCode failure = reader->failure;
            reader.reset();
            return failure;
        }
        const size_t count = std::min(reader->leftOver.size(), buffer.size() - bytesRead);
        std::copy_n(reader->leftOver.begin(), count, buffer.begin() + bytesRead);
        reader->leftOver = reader->leftOver.subspan(count);
        bytesRead += static_cast<uint32_t>(count);
    }
    return kOk;
}

// Succeeds with nothing open too.
ResultCode CloseWaveFile() {
    reader.reset();
    return kOk;
}

}  // namespace wav
