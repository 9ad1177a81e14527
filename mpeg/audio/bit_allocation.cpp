#include "mpeg/audio/bit_allocation.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace {

constexpr int kCandidates = kMaxChannels * kSubbands;
constexpr double kClosed = std::numeric_limits<double>::infinity();
constexpr int kLayer1LargestAllocation = 14;

// dB, by quantiser class.
constexpr std::array<double, 17> kSignalToNoise{7.00,  11.00, 16.00, 20.84, 25.28, 31.59,
                                                37.75, 43.84, 49.89, 55.93, 61.96, 67.98,
                                                74.01, 80.03, 86.05, 92.01, 98.01};

double SignalToNoise(const l2_alloc_entry& entry) {
    return entry.steps == 0 ? 0 : kSignalToNoise[entry.quant];
}

// A subband of one channel, or of both where they share their codes.
struct Candidate {
    const AllocationRow* row;
    double smr;
    int scaleBits;  // paid with its first codes
};

int ScaleBits(const mpa_frame_params& params, Scfsi scfsi) {
    if (params.header.layer == 1) return kScaleIndexBits;
    return kScfsiBits + kScaleIndexBits * (1 + SendsScale(scfsi, 1) + SendsScale(scfsi, 2));
}

Candidate MakeCandidate(const SignalToMask& smr, const mpa_frame_params& params,
                        const SideInfo& side, int ch, int sb) {
    Candidate candidate{&params.Row(sb), smr[ch][sb], ScaleBits(params, side.scfsi[ch][sb])};
    if (params.IsJoint(sb)) {
        candidate.smr = std::max(candidate.smr, smr[1][sb]);
        candidate.scaleBits += ScaleBits(params, side.scfsi[1][sb]);
    }
    return candidate;
}

int Cost(const mpa_frame_params& params, const Candidate& candidate, int allocation) {
    if (allocation == 0) return 0;
    const l2_alloc_entry& entry = candidate.row->entries[allocation];
    return params.parts * (kPartBlocks / kGranuleBlocks) * entry.group * entry.bits +
           candidate.scaleBits;
}

// The header and the allocation fields.
int FixedBits(const mpa_frame_params& params) {
    int bits = kMpaHeaderBytes * 8;
    for (int sb = 0; sb < params.sblimit; ++sb) {
        bits += params.CodedChannels(sb) * params.Row(sb).fieldBits;
    }
    return bits;
}

// What the frame would take if no subband's noise were to be heard.
int noise_free_bits(const SignalToMask& smr, const mpa_frame_params& params, const SideInfo& side) {
    int bits = FixedBits(params);
    for (int sb = 0; sb < params.sblimit; ++sb) {
        const AllocationRow& row = params.Row(sb);
        const int most = (1 << row.fieldBits) - 2;
        for (int ch = 0; ch < params.CodedChannels(sb); ++ch) {
            const Candidate candidate = MakeCandidate(smr, params, side, ch, sb);
            int allocation = 0;
            while (allocation < most && SignalToNoise(row.entries[allocation]) < candidate.smr) {
                ++allocation;
            }
            bits += Cost(params, candidate, allocation);
        }
    }
    return bits;
}

// Knows the smallest of kCandidates values as they change; of equal ones, the first.
class Tournament {
  public:
    explicit Tournament(const std::array<double, kCandidates>& values) {
        for (int i = 0; i < kCandidates; ++i) nodes_[kCandidates + i] = {values[i], i};
        for (int node = kCandidates - 1; node > 0; --node) Play(node);
    }

    int Winner() const { return nodes_[1].index; }
    double Smallest() const { return nodes_[1].value; }

    void Set(int index, double value) {
        nodes_[kCandidates + index].value = value;
        for (int node = (kCandidates + index) / 2; node > 0; node /= 2) Play(node);
    }

  private:
    struct Node {
        double value;
        int index;
    };

    void Play(int node) {
        const int left = 2 * node;
        nodes_[node] = nodes_[left + (nodes_[left + 1].value < nodes_[left].value)];
    }

    std::array<Node, 2 * kCandidates> nodes_;
};

void alloc_greedy(const SignalToMask& smr, int frameBits, const mpa_frame_params& params,
                  SideInfo& side) {
    std::array<Candidate, kCandidates> candidates;
    std::array<double, kCandidates> maskToNoise;
    maskToNoise.fill(kClosed);
    for (int sb = 0; sb < params.sblimit; ++sb) {
        for (int ch = 0; ch < params.CodedChannels(sb); ++ch) {
            const int index = sb * kMaxChannels + ch;
            candidates[index] = MakeCandidate(smr, params, side, ch, sb);
            maskToNoise[index] = -candidates[index].smr;
        }
    }
    Tournament noisiest(maskToNoise);
    side.allocation = {};

    // Layer I stops when all that is still open is 1 dB cleaner than the lowest subband.
    const bool layer1 = params.header.layer == 1;
    const auto limit = [&] {
        const l2_alloc_entry& lowest = params.Row(0).entries[side.allocation[0][0]];
        return layer1 ? SignalToNoise(lowest) - smr[0][0] + 1 : kClosed;
    };

    int bitsLeft = frameBits - FixedBits(params);
    assert(bitsLeft >= 0);
    while (noisiest.Smallest() < limit()) {
        const int index = noisiest.Winner();
        const Candidate& candidate = candidates[index];
        uint8_t& allocation = side.allocation[index % kMaxChannels][index / kMaxChannels];
        const int most = layer1 ? kLayer1LargestAllocation : (1 << candidate.row->fieldBits) - 1;
        const int cost =
            Cost(params, candidate, allocation + 1) - Cost(params, candidate, allocation);
        const bool affordable = cost <= bitsLeft;
        if (affordable) {
            bitsLeft -= cost;
            ++allocation;
        }
        const double ratio = SignalToNoise(candidate.row->entries[allocation]) - candidate.smr;
        noisiest.Set(index, affordable && allocation < most ? ratio : kClosed);
    }
    for (int sb = params.bound; sb < params.sblimit; ++sb) {
        side.allocation[1][sb] = side.allocation[0][sb];
    }
}

void ChooseStereoMode(const SignalToMask& smr, int frameBits, mpa_frame_params& params,
                      const SideInfo& side) {
    constexpr int kHighestExtension = 3;
    const auto fitsAs = [&](MpaMode mode, int extension) {
        mpa_header header = params.header;
        header.mode = mode;
        header.mode_extension = extension;
        params = frame_params_derive(header, MpaBitRate(header.layer, header.bitrate_index));
        return noise_free_bits(smr, params, side) <= frameBits;
    };
    if (fitsAs(MpaMode::kStereo, 0)) return;
    for (int extension = kHighestExtension; extension >= 0; --extension) {
        if (fitsAs(MpaMode::kJointStereo, extension)) return;
    }
}

}  // namespace

void alloc_frame(const SignalToMask& smr, int frameBits, mpa_frame_params& params, SideInfo& side) {
    if (params.header.mode == MpaMode::kJointStereo) ChooseStereoMode(smr, frameBits, params, side);
    alloc_greedy(smr, frameBits, params, side);
}
