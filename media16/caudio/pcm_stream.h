// Converts PCM that arrives in pieces, with the result of converting all of it at once: no sample
// is lost and no seam is heard where the pieces meet.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/system/media_formats.h"

// The first 16 bytes of the format.
PCMWAVEFORMAT PcmFormatOf(const WAVEFORMATEX& format);
// 8 or 16 bits, 1 or 2 channels, and a rate.
bool IsConvertiblePcm(const WAVEFORMATEX& format);

class PcmStream {
  public:
    // The formats are the same, or both convertible.
    PcmStream(const WAVEFORMATEX& from, const WAVEFORMATEX& to);

    // The input may be cut anywhere. The result is valid until the next call, and may be the input.
    std::span<const uint8_t> Convert(std::span<const uint8_t> input, bool isLast);

  private:
    PCMWAVEFORMAT from_;
    PCMWAVEFORMAT to_;
    bool isUnchanged_;
    // After so many frames of each, source and result are in step again.
    uint32_t fromPeriod_;
    uint32_t toPeriod_;
    std::vector<uint8_t> pending_;
    std::vector<uint8_t> output_;
};
