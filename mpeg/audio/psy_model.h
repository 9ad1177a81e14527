// Psychoacoustic model 2 (ISO/IEC 11172-3, annex D.2): how far each subband's signal lies above the
// noise that it would mask.
#pragma once

#include <cstdint>
#include <span>

#include "mpeg/audio/frame_params.h"
#include "mpeg/audio/psy_tables.h"

// The samples before a frame that the model looks at, at most.
constexpr int kPsyPastSamples = kFftSize - kPartSamples;

// An earlier block's spectrum, its phases as unit vectors.
struct PolarSpectrum {
    alignas(32) PerLine<double> magnitude{};
    Spectrum direction{};
};

// What the model remembers of one channel.
struct PsyChannel {
    PsyChannel();

    std::array<PolarSpectrum, 2> past;
    int oldest = 0;          // an index into `past`
    PerLine<double> lthr{};  // layer I: the most that the next thresholds may rise to
};

// `pcm` is one channel's frame with kPsyPastSamples before it. Gives signal-to-mask ratios in dB.
PerSubband<double> psy2_analyse(const PsyTables& tables, PsyChannel& channel,
                                std::span<const int16_t> pcm, int layer);
