// The steps between PCM and a file's sound format.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "media16/caudio/pcm_stream.h"
#include "platform/media/acm.h"

// Valid until the next call to whatever gave it. Nothing when the conversion failed.
using ConvertedAudio = std::optional<std::span<const uint8_t>>;

// The PCM that a format is coded from and to: for PCM, the format itself.
std::optional<WaveFormat> IntermediateFormat(const WaveFormat& format);

// A codec's conversion stream; from PCM to PCM it hands the bytes on as they are.
class CodecStream {
  public:
    static std::optional<CodecStream> Open(const WaveFormat& from, const WaveFormat& to);

    ConvertedAudio Convert(std::span<const uint8_t> input, bool isLast);

  private:
    HACMSTREAM stream_;
    std::vector<uint8_t> output_;
};

// Brings PCM to the intermediate format, and that to the target.
class AudioEncoder {
  public:
    // Nothing when one of the two steps does not exist.
    static std::optional<AudioEncoder> Open(const WAVEFORMATEX& source,
                                            const WaveFormat& intermediate,
                                            const WaveFormat& target);

    ConvertedAudio Encode(std::span<const uint8_t> pcm, bool isLast);
    // At the target's rate.
    uint64_t SampleFrames() const { return intermediateBytes_ / intermediateBlock_; }

  private:
    AudioEncoder(const WAVEFORMATEX& source, const WaveFormat& intermediate, CodecStream codec);

    PcmStream resampler_;
    CodecStream codec_;
    uint16_t intermediateBlock_;
    uint64_t intermediateBytes_ = 0;
};
