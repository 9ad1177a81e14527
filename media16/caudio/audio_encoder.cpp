/*
 * Turns PCM into a target format in two steps: a resampler brings it to an intermediate PCM
 * format, and a codec stream codes that. Opening sets up both steps or gives nothing. Each piece
 * then passes through them in that order, and the last one must be flagged so that both hand out
 * what they still hold.
 */
#include "media16/caudio/audio_encoder.h"

std::optional<WaveFormat> IntermediateFormat(const WaveFormat& format) {
    if (format.wFormatTag != WAVE_FORMAT_PCM) return acmFormatSuggest(format);
    if (!IsConvertiblePcm(format)) return std::nullopt;
    return WaveFormat{
        MakePcmFormat(format.nSamplesPerSec, format.wBitsPerSample, format.nChannels)};
}

std::optional<CodecStream> CodecStream::Open(const WaveFormat& from, const WaveFormat& to) {
    CodecStream codec;
    if (from.wFormatTag == WAVE_FORMAT_PCM && to.wFormatTag == WAVE_FORMAT_PCM) return codec;
    codec.stream_ = acmStreamOpen(from, to);
    if (!codec.stream_) return std::nullopt;
    return codec;
}

ConvertedAudio CodecStream::Convert(std::span<const uint8_t> input, bool isLast) {
    // Without a stream both sides are PCM, and the result is the input itself, so the input must
    // outlive it.
    if (!stream_) return input;
    output_.clear();
    // Before the last piece only whole blocks are converted; the end flag lets the codec deliver
    // what it still holds.
    const AcmConvert step = isLast ? ACM_STREAMCONVERTF_END : ACM_STREAMCONVERTF_BLOCKALIGN;
    if (!acmStreamConvert(stream_, input, output_, step)) return std::nullopt;
    return output_;
}

std::optional<AudioEncoder> AudioEncoder::Open(const WAVEFORMATEX& source,
                                               const WaveFormat& intermediate,
                                               const WaveFormat& target) {
    if (!IsConvertiblePcm(source) || !IsConvertiblePcm(intermediate)) return std::nullopt;
    std::optional<CodecStream> codec = CodecStream::Open(intermediate, target);
    if (!codec) return std::nullopt;
    return AudioEncoder(source, intermediate, std::move(*codec));
}

AudioEncoder::AudioEncoder(const WAVEFORMATEX& source, const WaveFormat& intermediate,
                           CodecStream codec)
    : resampler_(source, intermediate),
      codec_(std::move(codec)),
      intermediateBlock_(intermediate.nBlockAlign) {}

ConvertedAudio AudioEncoder::Encode(std::span<const uint8_t> pcm, bool isLast) {
    const std::span<const uint8_t> intermediate = resampler_.Convert(pcm, isLast);
    // Counted before coding, while size still tells length: 176400 bytes in blocks of 4 are 44100
    // sample frames.
    intermediateBytes_ += intermediate.size();
    return codec_.Convert(intermediate, isLast);
}
