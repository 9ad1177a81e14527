// Turns 16-bit samples into the whole blocks of any writable audio format.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/media/codecs/libav.h"
#include "platform/media/wave_format.h"

class AudioEncoder {
  public:
    static std::optional<AudioEncoder> Open(const WaveFormat& format);

    // Takes interleaved samples in the format's rate and channels. Silence fills the last block.
    [[nodiscard]] bool Encode(std::span<const int16_t> samples, bool last,
                              std::vector<uint8_t>& bytes);

  private:
    bool EncodeBlock(std::span<const int16_t> samples, std::vector<uint8_t>& bytes);

    WaveFormat format_{};
    CodecPtr codec_;  // null for PCM
    std::vector<int16_t> pending_;
};
