// By the symmetries of the cosine, each bank's matrix comes down to a 32-point DCT, done here by
// Lee's halving. Every step works on the twelve blocks of a part at once.
#include "mpeg/audio/filter_bank.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "mpeg/audio/filter_window.h"
#include "mpeg/audio/vector_loops.h"

namespace {

constexpr int kPhases = 2 * kSubbands;
constexpr int kTaps = kFilterWindow.size() / kPhases;
constexpr double kFullScale = 32768;

// 1 / (2 cos((2k + 1) pi / 2n)) for the transform of size n lies at n / 2 + k.
const std::array<double, kSubbands> kHalfSecants = [] {
    std::array<double, kSubbands> secants{};
    for (int half = 1; half < kSubbands; half *= 2) {
        for (int k = 0; k < half; ++k) {
            secants[half + k] = 0.5 / std::cos((2 * k + 1) * std::numbers::pi / (4 * half));
        }
    }
    return secants;
}();

// Sets each block's value to valueAt(block), which may read the old one.
template <typename ValueAt>
void Fill(SampleRun& run, ValueAt valueAt) {
#pragma omp simd
    for (int t = 0; t < kPartBlocks; ++t) run[t] = valueAt(t);
}

void Add(SampleRun& sum, const SampleRun& run) {
    Fill(sum, [&](int t) { return sum[t] + run[t]; });
}

// out[n * kStride] = sum over k of in[k] cos((2k + 1) n pi / 2 kSize)
template <int kSize, int kStride = kSubbands / kSize>
void Dct2(const SampleRun* in, SampleRun* out) {
    constexpr int kHalf = kSize / 2;
    if constexpr (kSize == 1) {
        Fill(*out, [&](int t) { return (*in)[t]; });
    } else {
        std::array<SampleRun, kHalf> sums;
        std::array<SampleRun, kHalf> differences;
        for (int k = 0; k < kHalf; ++k) {
            const SampleRun& mirror = in[kSize - 1 - k];
            const double secant = kHalfSecants[kHalf + k];
            Fill(sums[k], [&](int t) { return in[k][t] + mirror[t]; });
            Fill(differences[k], [&](int t) { return (in[k][t] - mirror[t]) * secant; });
        }
        Dct2<kHalf>(sums.data(), out);
        Dct2<kHalf>(differences.data(), out + kStride);
        for (int n = 1; n + 2 < kSize; n += 2) Add(out[n * kStride], out[(n + 2) * kStride]);
    }
}

// The transpose, which overwrites its input:
// out[k] = sum over n of in[n * kStride] cos((2k + 1) n pi / 2 kSize)
template <int kSize, int kStride = kSubbands / kSize>
void Dct3(SampleRun* in, SampleRun* out) {
    constexpr int kHalf = kSize / 2;
    if constexpr (kSize == 1) {
        Fill(*out, [&](int t) { return (*in)[t]; });
    } else {
        for (int n = kSize - 1; n > 1; n -= 2) Add(in[n * kStride], in[(n - 2) * kStride]);
        std::array<SampleRun, kHalf> even;
        std::array<SampleRun, kHalf> odd;
        Dct3<kHalf>(in, even.data());
        Dct3<kHalf>(in + kStride, odd.data());
        for (int k = 0; k < kHalf; ++k) {
            const double secant = kHalfSecants[kHalf + k];
            Fill(out[k], [&](int t) { return even[k][t] + odd[k][t] * secant; });
            Fill(out[kSize - 1 - k], [&](int t) { return even[k][t] - odd[k][t] * secant; });
        }
    }
}

// Both matrices hold cos((2k + 1) n pi / 64) with n from -16 to 79. Such a column equals one of the
// DCT's 32, up to its sign, or is zero.
struct DctColumn {
    int index;
    int sign;
};

constexpr DctColumn FoldColumn(int n) {
    if (n < 0) n = -n;
    if (n == kSubbands) return {0, 0};
    if (n < kSubbands) return {n, 1};
    return {n < 2 * kSubbands ? 2 * kSubbands - n : n - 2 * kSubbands, -1};
}

// The window's coefficients k, k + 64, ..., with the sign of the matrix column that they go with.
struct WindowPhase {
    int column;
    std::array<double, kTaps> weights;
};
using Window = std::array<WindowPhase, kPhases>;

constexpr Window MakeWindow(int firstColumn, double scale) {
    constexpr double kTableUnit = 65536;
    Window window{};
    for (int k = 0; k < kPhases; ++k) {
        const DctColumn column = FoldColumn(firstColumn + k);
        window[k].column = column.index;
        for (int tap = 0; tap < kTaps; ++tap) {
            window[k].weights[tap] =
                column.sign * kFilterWindow[k + tap * kPhases] / kTableUnit * scale;
        }
    }
    return window;
}

constexpr Window kAnalysisWindow = MakeWindow(-16, 1 / kFullScale / kSubbands);
constexpr Window kSynthesisWindow = MakeWindow(16, kFullScale);

// Adds a phase's weighted sum of every second block, from the one `age` blocks ago backwards.
void AddWindowed(SampleRun& sum, const FilterHistory::value_type& row, int age,
                 const WindowPhase& phase) {
    const double* newest = &row[kFilterPastBlocks - age];
#pragma omp simd
    for (int t = 0; t < kPartBlocks; ++t) {
        double value = sum[t];
#pragma GCC unroll 8
        for (int tap = 0; tap < kTaps; ++tap) value += phase.weights[tap] * newest[t - 2 * tap];
        sum[t] = value;
    }
}

void Age(FilterHistory& history) {
    for (auto& row : history) {
        std::array<double, kFilterPastBlocks> kept;
        std::copy_n(&row[kPartBlocks], kFilterPastBlocks, kept.begin());
        std::ranges::copy(kept, row.begin());
    }
}

}  // namespace

// Row r of the history holds the sample r of each block.
MOXAN_VECTORISED void ana_filter_step(FilterHistory& history,
                                      std::span<const int16_t, kPartSamples> pcm,
                                      SubbandSamples& samples) {
    Age(history);
    for (int t = 0; t < kPartBlocks; ++t) {
        for (int r = 0; r < kSubbands; ++r) {
            history[r][kFilterPastBlocks + t] = pcm[t * kSubbands + r];
        }
    }
    SubbandSamples folded{};
    for (int k = 0; k < kPhases; ++k) {
        const WindowPhase& phase = kAnalysisWindow[k];
        AddWindowed(folded[phase.column], history[kSubbands - 1 - k % kSubbands], k / kSubbands,
                    phase);
    }
    Dct3<kSubbands>(folded.data(), samples.data());
}

// Row n of the history holds the DCT's output n for each block.
MOXAN_VECTORISED void syn_filter_step(FilterHistory& history, const SubbandSamples& samples,
                                      int16_t* pcm, int stride) {
    Age(history);
    SubbandSamples transformed;
    Dct2<kSubbands>(samples.data(), transformed.data());
    for (int n = 0; n < kSubbands; ++n) {
        std::ranges::copy(transformed[n], &history[n][kFilterPastBlocks]);
    }
    for (int j = 0; j < kSubbands; ++j) {
        SampleRun sum{};
        for (int age = 0; age < 2; ++age) {
            const WindowPhase& phase = kSynthesisWindow[j + age * kSubbands];
            AddWindowed(sum, history[phase.column], age, phase);
        }
        CodeRun values;
#pragma omp simd
        for (int t = 0; t < kPartBlocks; ++t) {
            values[t] = std::clamp(static_cast<int32_t>(sum[t]), INT16_MIN, INT16_MAX);
        }
        for (int t = 0; t < kPartBlocks; ++t) {
            pcm[(t * kSubbands + j) * stride] = static_cast<int16_t>(values[t]);
        }
    }
}
