// Finds the frames of an MPEG audio stream among tags, ancillary data and damage.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "mpeg/audio/bit_stream.h"
#include "mpeg/audio/frame_header.h"

struct AudioFrame {
    mpa_header header;
    int bitRate = 0;  // kbit/s; for the free format, as its length implies
    // From the header on, cut short where the stream ends. Valid until the next frame is found.
    std::span<const uint8_t> bytes;
    int64_t offset = 0;  // of the header in the stream
};

// The first frame fixes the stream's ID, layer, protection, sampling rate and number of channels.
// It may be one that cannot be decoded (layer III, half rates).
class FrameFinder {
  public:
    explicit FrameFinder(bit_stream& bs) : bs_(bs) {}

    // Steps over the frame that it gives. Nothing at the end of the stream.
    std::optional<AudioFrame> Next();

  private:
    int TrustedLength(const mpa_header& header, int64_t gap);

    bit_stream& bs_;
    std::optional<mpa_header> first_;
    int freeFormatBytes_ = 0;  // without padding
    int lastLength_ = 0;
};
