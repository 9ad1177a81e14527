/*
 * Finds a scale factor index for each run of subband samples, lets the three parts of a frame
 * share indices where they are close, and turns samples into codes. A lower index means a larger
 * scale factor. scfsi_choose overwrites the indices that it is given, so samples must be quantised
 * against those it leaves.
 */
#include "mpeg/audio/scale_factors.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// The table has three entries to the octave, so the peak's exponent leaves only three candidates.
int ScaleIndexOf(double peak) {
    constexpr int kMantissaBits = 52;
    constexpr int kExponentBias = 1023;
    constexpr double kJustBelowLargest = 1.99;
    // The lower limit serves silence: a peak of 0 would give exponent -1023 and an index far
    // outside the table. The upper one keeps the exponent at 0 or less, so that `octave` is not
    // negative.
    peak = std::clamp(peak, kScaleFactors[kSmallestScaleIndex], kJustBelowLargest);
    const int exponent =
        static_cast<int>(std::bit_cast<uint64_t>(peak) >> kMantissaBits) - kExponentBias;
    // A peak of 0.3 has exponent -2, so `octave` is 6 and entries 7, 8 and 9 are tested. As the
    // table descends, the number of entries that still reach the peak is the distance to the last
    // of them.
    const int octave = -3 * exponent;
    return octave + (kScaleFactors[octave + 1] >= peak) + (kScaleFactors[octave + 2] >= peak) +
           (kScaleFactors[octave + 3] >= peak);
}

// The part whose scale factor each part takes.
struct Pattern {
    Scfsi scfsi;
    PerPart<int> source;
};

// An index into `own` in scfsi_choose, one past the parts' own entries.
constexpr int kLargerOfOuter = kMaxParts;

constexpr Pattern k123{Scfsi::kNone, {0, 1, 2}};
constexpr Pattern k122{Scfsi::kLastTwo, {0, 1, 1}};
constexpr Pattern k133{Scfsi::kLastTwo, {0, 2, 2}};
constexpr Pattern k113{Scfsi::kFirstTwo, {0, 0, 2}};
constexpr Pattern k111{Scfsi::kAll, {0, 0, 0}};
constexpr Pattern k222{Scfsi::kAll, {1, 1, 1}};
constexpr Pattern k333{Scfsi::kAll, {2, 2, 2}};
constexpr Pattern k444{Scfsi::kAll, {kLargerOfOuter, kLargerOfOuter, kLargerOfOuter}};

// By the classes of the first and the second difference.
constexpr Pattern kPatterns[5][5]{
    {k123, k122, k122, k133, k123},  //
    {k113, k111, k111, k444, k113},  //
    {k111, k111, k111, k333, k113},  //
    {k222, k222, k222, k333, k123},  //
    {k123, k122, k122, k133, k123},
};

// Classes 0 to 4 stand for -3 or less, -2 to -1, 0, 1 to 2, and 3 or more.
int DifferenceClass(int difference) {
    return (difference > -3) + (difference >= 0) + (difference > 0) + (difference >= 3);
}

}  // namespace

uint8_t scf_calc(const SampleRun& samples) {
    double peak = 0;
    for (const double sample : samples) peak = std::max(peak, std::abs(sample));
    return static_cast<uint8_t>(ScaleIndexOf(peak));
}

void scfsi_choose(const mpa_frame_params& params, SideInfo& side) {
    for (int ch = 0; ch < params.channels; ++ch) {
        auto& indices = side.scale_index[ch];
        for (int sb = 0; sb < params.sblimit; ++sb) {
            const std::array own{indices[0][sb], indices[1][sb], indices[2][sb],
                                 std::min(indices[0][sb], indices[2][sb])};
            // Indices 10, 12, 11 differ by -2 and 1, classes 1 and 3, which selects k444: all
            // three parts take 10. No pattern gives a part a higher index than its own, so the
            // scale factor still covers its peak.
            const Pattern& pattern =
                kPatterns[DifferenceClass(own[0] - own[1])][DifferenceClass(own[1] - own[2])];
            side.scfsi[ch][sb] = pattern.scfsi;
            for (int part = 0; part < kMaxParts; ++part) {
                indices[part][sb] = own[pattern.source[part]];
            }
        }
    }
}

SampleRun js_mono_mix(const SampleRun& left, const SampleRun& right) {
    SampleRun mix;
    for (int t = 0; t < kPartBlocks; ++t) mix[t] = (left[t] + right[t]) * 0.5;
    return mix;
}

// The standard's A x + B with its top bit inverted is (x + 1) steps / 2, rounded down.
CodeRun quantize(const SampleRun& samples, int scaleIndex, int steps) {
    const double middle = steps / 2.0;
    const double gain = middle / kScaleFactors[scaleIndex];
    CodeRun codes;
#pragma omp simd
    for (int t = 0; t < kPartBlocks; ++t) {
        // With 3 steps, a sample of 0 gives 1.5 and code 1. A sample equal to the scale factor
        // gives 3, which the clamp brings back to the highest code, 2.
        codes[t] = static_cast<int32_t>(std::clamp(samples[t] * gain + middle, 0.0, steps - 1.0));
    }
    return codes;
}
