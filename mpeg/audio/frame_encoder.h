// Turns one frame of PCM after another into frames of MPEG audio layer I or II.
#pragma once

#include <cstdint>
#include <span>

#include "mpeg/audio/bit_stream.h"
#include "mpeg/audio/filter_bank.h"
#include "mpeg/audio/psy_model.h"

// Too large for the stack.
class FrameEncoder {
  public:
    // The header gives the layer, both rates and the mode.
    explicit FrameEncoder(const mpa_header& header);

    // `pcm` holds exactly one frame, its channels interleaved.
    void Encode(std::span<const int16_t> pcm, bit_stream& bs);

  private:
    struct Channel {
        // The frame, after the end of those before it.
        std::array<int16_t, kPsyPastSamples + kMaxParts * kPartSamples> pcm{};
        FilterHistory filter{};
        PsyChannel psy;
        PerPart<SubbandSamples> sb_sample{};
    };

    bool NextPadding();
    void TakePcm(std::span<const int16_t> pcm, const mpa_frame_params& params);
    void Filter(const mpa_frame_params& params, SideInfo& side);
    void QuantizePart(const mpa_frame_params& params, const SideInfo& side,
                      const CodedSubbands& coded, int part, PartCodes& codes) const;
    void Pack(const mpa_frame_params& params, const SideInfo& side, bit_stream& bs) const;

    mpa_header header_;
    double slotFraction_;  // by which the average frame exceeds whole slots
    double slotLag_;
    PsyTables psyTables_;
    PerChannel<Channel> channels_;
};
