// What a frame's header implies for the rest of it, and the records that encoder and decoder share.
// Layer I is treated as layer II with one part and an allocation table of its own.
#pragma once

#include <array>
#include <cstdint>

#include "mpeg/audio/frame_header.h"

constexpr int kMaxChannels = 2;
constexpr int kSubbands = 32;
// A part is the run of samples that one scale factor covers; a block has one from each subband.
constexpr int kMaxParts = 3;
constexpr int kPartBlocks = 12;
constexpr int kPartSamples = kPartBlocks * kSubbands;
// Layer II codes a subband's samples in threes.
constexpr int kGranuleBlocks = 3;

constexpr int kScfsiBits = 2;
constexpr int kScaleIndexBits = 6;

template <typename T>
using PerChannel = std::array<T, kMaxChannels>;
template <typename T>
using PerSubband = std::array<T, kSubbands>;
template <typename T>
using PerPart = std::array<T, kMaxParts>;

// One part of one subband. Time runs innermost, which is the direction that vectorises.
using SampleRun = std::array<double, kPartBlocks>;
using CodeRun = std::array<int32_t, kPartBlocks>;
using SubbandSamples = PerSubband<SampleRun>;
using PartCodes = PerChannel<PerSubband<CodeRun>>;

// The quantiser that an allocation value stands for. All zeros for the value 0.
struct l2_alloc_entry {
    int steps = 0;
    int bits = 0;   // of one code
    int group = 0;  // codes for three samples: 1 or 3
    int quant = 0;  // its class, 0 to 16
};

struct AllocationRow {
    int fieldBits = 0;
    std::array<l2_alloc_entry, 16> entries{};
};
using AllocationTable = PerSubband<AllocationRow>;

struct mpa_frame_params {
    mpa_header header;
    const AllocationTable* alloc_table = nullptr;
    int channels = 0;
    int parts = 0;
    int sblimit = 0;  // the subbands that carry data
    int bound = 0;    // the first whose codes both channels share; at most sblimit

    const AllocationRow& Row(int subband) const { return (*alloc_table)[subband]; }
    bool IsJoint(int subband) const { return subband >= bound; }
    int CodedChannels(int subband) const { return IsJoint(subband) ? 1 : channels; }
};

// The bit rate, in kbit/s, is given apart because a free-format header does not tell it.
mpa_frame_params frame_params_derive(const mpa_header& header, int bitRate);

// Which parts of a layer II subband share a scale factor.
enum class Scfsi : uint8_t { kNone, kFirstTwo, kAll, kLastTwo };

constexpr bool SendsScale(Scfsi scfsi, int part) {
    if (part == 0 || scfsi == Scfsi::kNone) return true;
    return scfsi == (part == 1 ? Scfsi::kLastTwo : Scfsi::kFirstTwo);
}

struct SideInfo {
    PerChannel<PerSubband<uint8_t>> allocation{};
    PerChannel<PerSubband<Scfsi>> scfsi{};
    PerChannel<PerPart<PerSubband<uint8_t>>> scale_index{};
};

constexpr int kSmallestScaleIndex = 62;
// Table 3-B.1, falling from 2.0. Index 63 is not a legal one and gives silence.
extern const std::array<double, 64> kScaleFactors;

// The subbands that have codes in a frame, in the order of the stream.
class CodedSubbands {
  public:
    struct Item {
        int channel;
        int subband;
        l2_alloc_entry entry;
    };

    CodedSubbands(const mpa_frame_params& params, const SideInfo& side);

    const Item* begin() const { return items_.data(); }
    const Item* end() const { return items_.data() + count_; }

  private:
    std::array<Item, kMaxChannels * kSubbands> items_;
    int count_ = 0;
};

// Calls visit(channel, subband) for all that have scale factors, in the order of the stream.
template <typename Visit>
void ForEachAllocated(const mpa_frame_params& params, const SideInfo& side, Visit visit) {
    for (int sb = 0; sb < params.sblimit; ++sb) {
        for (int ch = 0; ch < params.channels; ++ch) {
            if (side.allocation[ch][sb] != 0) visit(ch, sb);
        }
    }
}
