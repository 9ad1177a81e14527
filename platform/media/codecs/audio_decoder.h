// Turns the bytes of any readable audio format, cut anywhere, into 16-bit samples.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/media/codecs/audio_drivers.h"

class AudioDecoder {
  public:
    static std::optional<AudioDecoder> Open(const WaveFormat& format);

    // Appends interleaved samples, in the rate and channels that acmFormatSuggest names.
    [[nodiscard]] bool Decode(std::span<const uint8_t> bytes, bool last,
                              std::vector<int16_t>& samples);

  private:
    // Each takes the whole pieces at the front of `bytes` off it.
    bool TakeSamples(std::span<const uint8_t>& bytes, std::vector<int16_t>& samples);
    bool TakeBlocks(std::span<const uint8_t>& bytes, bool last, std::vector<int16_t>& samples);
    bool TakeFrames(std::span<const uint8_t>& bytes, bool last, std::vector<int16_t>& samples);

    bool DecodePacket(std::span<const uint8_t> bytes, std::vector<int16_t>& samples);

    const AudioDriver* driver_ = nullptr;
    WaveFormat format_{};
    int channels_ = 0;
    CodecPtr codec_;  // null for PCM
    std::vector<uint8_t> pending_;
    bool decodedAny_ = false;
    bool skippedAny_ = false;
};
