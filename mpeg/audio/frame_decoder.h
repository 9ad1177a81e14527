// Turns one frame of MPEG audio layer I or II after another into 16-bit PCM.
#pragma once

#include <cstdint>
#include <span>

#include "mpeg/audio/filter_bank.h"
#include "mpeg/audio/frame_finder.h"

class FrameDecoder {
  public:
    // The frame's header is decodable. The channels come interleaved and stay valid until the next
    // call. A frame that fails its CRC is silent.
    std::span<const int16_t> Decode(const AudioFrame& frame);

  private:
    PerChannel<FilterHistory> filters_{};
    std::array<int16_t, kMaxChannels * kMaxParts * kPartSamples> pcm_{};
};
