// What psychoacoustic model 2 (ISO/IEC 11172-3, annex D.2) derives from the sampling rate.
#pragma once

#include <array>

#include "mpeg/audio/real_fft.h"

// There are at most 63. The others are empty, which gives the loops a round length.
constexpr int kPartitionSlots = 64;

template <typename T>
using PerLine = std::array<T, kFftLines>;
template <typename T>
using PerPartition = std::array<T, kPartitionSlots>;

struct PsyTables {
    explicit PsyTables(int sampleRate);

    std::array<double, kFftSize> window{};
    PerLine<double> absthr{};  // the threshold in quiet, as an energy

    // Runs of lines about a third of a critical band wide.
    int partitions = 0;
    PerPartition<int> firstLine{};  // that of partition `partitions` is the end of the spectrum
    PerPartition<int> numlines{};
    PerPartition<double> cbval{};  // the mean bark value
    PerPartition<double> tmn{};    // dB by which a tone must exceed the noise that it masks
    PerPartition<double> bmax{};   // the least such margin for any signal
    PerPartition<double> rnorm{};  // all the spreading that a partition receives

    alignas(32) PerPartition<PerPartition<double>> spreading{};  // by masker, then by the masked
};
