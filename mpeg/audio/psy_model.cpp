#include "mpeg/audio/psy_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "mpeg/audio/vector_loops.h"

namespace {

constexpr double kEnergyFloor = 0.0005;
constexpr double kLargestThreshold = 60802371420160.0;
constexpr double kNoiseMasksTone = 5.5;  // dB
constexpr double kPreEchoRise = 32;
constexpr double kPreEchoFloor = 0.00316;

// Layer II looks at two blocks, the first of which starts this far before the frame.
constexpr int kLayer2Lead = 480;
constexpr int kLayer2Hop = 576;

// A subband's lines, which include the first of the next.
constexpr int kLinesPerSubband = 16;
constexpr int kLinesOfSubband = kLinesPerSubband + 1;
// Below this a subband is wider than a critical band, so its weakest threshold decides.
constexpr int kFirstNarrowSubband = 13;

// Energy, and energy weighted by how unpredictable it is (0 to 1).
template <int kSize>
struct Energies {
    alignas(32) std::array<double, kSize> plain;
    alignas(32) std::array<double, kSize> weighted;
};
using LineEnergies = Energies<kFftLines>;
using PartitionEnergies = Energies<kPartitionSlots>;

void WindowBlock(const PsyTables& tables, const int16_t* pcm, FftInput& block) {
    for (int i = 0; i < kFftSize / 2; ++i) {
        block.re[i] = tables.window[2 * i] * pcm[2 * i];
        block.im[i] = tables.window[2 * i + 1] * pcm[2 * i + 1];
    }
}

// Each line is foreseen by carrying magnitude and phase on from the two blocks before. For unit
// vectors the phase 2 old - oldest is old * old * conj(oldest). The block then replaces `oldest`.
void MeasureLines(const Spectrum& spectrum, const PolarSpectrum& old, PolarSpectrum& oldest,
                  LineEnergies& lines) {
#pragma omp simd
    for (int j = 0; j < kFftLines; ++j) {
        const double measured = spectrum.re[j] * spectrum.re[j] + spectrum.im[j] * spectrum.im[j];
        const bool silent = measured <= kEnergyFloor;
        const double energy = silent ? kEnergyFloor : measured;
        const double magnitude = std::sqrt(energy);
        const double re = silent ? magnitude : spectrum.re[j];
        const double im = silent ? 0 : spectrum.im[j];

        const double oldRe = old.direction.re[j];
        const double oldIm = old.direction.im[j];
        const double squareRe = oldRe * oldRe - oldIm * oldIm;
        const double squareIm = 2 * oldRe * oldIm;
        const double oldestRe = oldest.direction.re[j];
        const double oldestIm = oldest.direction.im[j];
        const double foreseen = 2 * old.magnitude[j] - oldest.magnitude[j];
        const double missRe = re - foreseen * (squareRe * oldestRe + squareIm * oldestIm);
        const double missIm = im - foreseen * (squareIm * oldestRe - squareRe * oldestIm);

        // One division serves for both 1 / magnitude and 1 / reach.
        const double reach = magnitude + std::abs(foreseen);
        const double inverse = 1 / (magnitude * reach);
        lines.plain[j] = energy;
        lines.weighted[j] =
            energy * std::sqrt(missRe * missRe + missIm * missIm) * (inverse * magnitude);
        oldest.magnitude[j] = magnitude;
        oldest.direction.re[j] = re * (inverse * reach);
        oldest.direction.im[j] = im * (inverse * reach);
    }
}

PartitionEnergies GroupAndSpread(const PsyTables& tables, const LineEnergies& lines) {
    PartitionEnergies spread{};
    for (int masker = 0; masker < tables.partitions; ++masker) {
        double plain = 0;
        double weighted = 0;
        for (int j = tables.firstLine[masker]; j < tables.firstLine[masker + 1]; ++j) {
            plain += lines.plain[j];
            weighted += lines.weighted[j];
        }
#pragma omp simd
        for (int p = 0; p < kPartitionSlots; ++p) {
            spread.plain[p] += tables.spreading[masker][p] * plain;
            spread.weighted[p] += tables.spreading[masker][p] * weighted;
        }
    }
    return spread;
}

// The noise that each line of a partition can hide. A tone hides less than noise does.
double MaskedNoise(const PsyTables& tables, int p, double energy, double weighted) {
    constexpr double kMostTonal = 0.05;
    constexpr double kLeastTonal = 0.5;
    const double unpredictability = std::clamp(weighted / energy, kMostTonal, kLeastTonal);
    const double tonality = -std::numbers::log10e * std::log(unpredictability / kLeastTonal);
    const double margin =
        std::max(tables.tmn[p] * tonality + kNoiseMasksTone * (1 - tonality), tables.bmax[p]);
    return energy * std::exp(margin * (-std::numbers::ln10 / 10)) /
           (tables.numlines[p] * tables.rnorm[p]);
}

void FindThresholds(const PsyTables& tables, const PartitionEnergies& spread,
                    PerLine<double>& thresholds) {
    for (int p = 0; p < tables.partitions; ++p) {
        const double noise = MaskedNoise(tables, p, spread.plain[p], spread.weighted[p]);
        for (int j = tables.firstLine[p]; j < tables.firstLine[p + 1]; ++j) {
            thresholds[j] = std::max(noise, tables.absthr[j]);
        }
    }
}

// Keeps the noise of a sudden sound from being heard ahead of it.
void ControlPreEcho(PerLine<double>& lthr, PerLine<double>& thresholds) {
    for (int j = 0; j < kFftLines; ++j) {
        const double threshold = thresholds[j];
        thresholds[j] = std::max(std::min(threshold, lthr[j]), threshold * kPreEchoFloor);
        lthr[j] = threshold * kPreEchoRise;
    }
}

double SubbandRatio(int subband, const LineEnergies& lines, const PerLine<double>& thresholds) {
    double energy = 0;
    double sum = 0;
    double least = kLargestThreshold;
    for (int j = subband * kLinesPerSubband, end = j + kLinesOfSubband; j < end; ++j) {
        energy += lines.plain[j];
        sum += thresholds[j];
        least = std::min(least, thresholds[j]);
    }
    return energy / (subband < kFirstNarrowSubband ? least * kLinesOfSubband : sum);
}

// Raises each ratio, not yet in dB, to this block's.
MOXAN_VECTORISED void AnalyseBlock(const PsyTables& tables, PsyChannel& channel, const int16_t* pcm,
                                   int layer, PerSubband<double>& ratios) {
    FftInput block;
    WindowBlock(tables, pcm, block);
    Spectrum spectrum;
    RealFft(block, spectrum);

    LineEnergies lines;
    MeasureLines(spectrum, channel.past[1 - channel.oldest], channel.past[channel.oldest], lines);
    channel.oldest = 1 - channel.oldest;

    PerLine<double> thresholds;
    FindThresholds(tables, GroupAndSpread(tables, lines), thresholds);
    if (layer == 1) ControlPreEcho(channel.lthr, thresholds);
    for (int sb = 0; sb < kSubbands; ++sb) {
        ratios[sb] = std::max(ratios[sb], SubbandRatio(sb, lines, thresholds));
    }
}

}  // namespace

PsyChannel::PsyChannel() {
    for (PolarSpectrum& spectrum : past) spectrum.direction.re.fill(1);
    lthr.fill(kLargestThreshold);
}

PerSubband<double> psy2_analyse(const PsyTables& tables, PsyChannel& channel,
                                std::span<const int16_t> pcm, int layer) {
    PerSubband<double> ratios{};
    if (layer == 1) {
        AnalyseBlock(tables, channel, pcm.data(), layer, ratios);
    } else {
        const int16_t* first = &pcm[kPsyPastSamples - kLayer2Lead];
        AnalyseBlock(tables, channel, first, layer, ratios);
        AnalyseBlock(tables, channel, first + kLayer2Hop, layer, ratios);
    }
    for (double& ratio : ratios) ratio = 10 * std::numbers::log10e * std::log(ratio);
    return ratios;
}
