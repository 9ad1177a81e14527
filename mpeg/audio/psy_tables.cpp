/*
 * Fills the model's tables for one sampling rate, all from the PsyTables constructor.
 * FormPartitions groups the FFT lines by bark value, and the spreading loops then need the
 * partition count and mean barks that it leaves. It adds into numlines and cbval, so it relies on
 * the zeroed members of a new object. Half the sampling rate must lie within the critical band
 * edges, as the 24000 Hz of a 48 kHz rate does.
 */
#include "mpeg/audio/psy_tables.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPartitionBarks = 0.33;

constexpr std::array<double, 27> kCriticalBandEdges{
    0,    100,  200,  300,  400,  510,  630,  770,  920,  1080,  1270,  1480,  1720, 2000,
    2320, 2700, 3150, 3700, 4400, 5300, 6400, 7700, 9500, 12000, 15500, 25000, 30000};

// dB, by bark.
constexpr std::array<double, 27> kLeastMargins{20,  20,  20,  20,  20,  17,  15,  10,  7,
                                               4.4, 4.5, 4.5, 4.5, 4.5, 4.5, 4.5, 4.5, 4.5,
                                               4.5, 4.5, 4.5, 4.5, 4.5, 4.5, 3.5, 3.5, 3.5};

// The edge's index gives the whole barks, and the rest is linear between edges: 1000 Hz lies
// between 920 (index 8) and 1080, so it gives 8 + 80 / 160 = 8.5. The search skips the first edge
// so that 0 Hz still has one below it.
double Bark(double hertz) {
    const auto above =
        std::lower_bound(kCriticalBandEdges.begin() + 1, kCriticalBandEdges.end(), hertz);
    const auto below = above - 1;
    return static_cast<double>(below - kCriticalBandEdges.begin()) +
           (hertz - *below) / (*above - *below);
}

// Terhardt's curve, on the scale of the FFT of 16-bit samples.
void psy2_abs_threshold_load(PerLine<double>& absthr, int sampleRate) {
    constexpr double kZeroLevel = 41.837375;
    constexpr double kHighestAudible = 69;
    constexpr double kInaudible = 96;
    const int firstInaudible = sampleRate == 32000 ? 480 : sampleRate == 44100 ? 464 : 428;
    for (int line = 0; line < kFftLines; ++line) {
        // Counting from line + 1 keeps kHz above zero, where the power of -0.8 would be infinite.
        const double kHz = (line + 1) * (sampleRate / 1000.0) / kFftSize;
        const double curve = 3.64 * std::pow(kHz, -0.8) -
                             6.5 * std::exp(-0.6 * std::pow(kHz - 3.3, 2)) +
                             0.001 * std::pow(kHz, 4);
        const double level = line < firstInaudible
                                 ? std::min(std::round(curve * 100) / 100, kHighestAudible)
                                 : kInaudible;
        absthr[line] = std::pow(10, (level + kZeroLevel) / 10);
    }
}

void FormPartitions(PsyTables& tables, int sampleRate) {
    int last = 0;
    double lowerEdge = 0;
    for (int line = 0; line < kFftLines; ++line) {
        const double bark = Bark(static_cast<double>(line) * sampleRate / kFftSize);
        // A partition ends before the first line that lies more than 0.33 bark above its own first
        // line. At 44.1 kHz the lowest lines are 0.43 bark apart and stand alone; at 32 kHz they
        // are 0.31 apart and pair up.
        if (bark - lowerEdge > kPartitionBarks) {
            tables.firstLine[++last] = line;
            lowerEdge = bark;
        }
        ++tables.numlines[last];
        tables.cbval[last] += bark;
    }
    tables.partitions = last + 1;
    tables.firstLine[tables.partitions] = kFftLines;
    for (int p = 0; p < tables.partitions; ++p) {
        tables.cbval[p] /= tables.numlines[p];
        tables.tmn[p] = std::max(15.5 + tables.cbval[p], 24.5);
        tables.bmax[p] = kLeastMargins[std::lround(tables.cbval[p])];
    }
}

// The share of a masker's energy that acts so many barks above it.
double Spreading(double barks) {
    constexpr double kNegligible = -100;
    const double x = barks * 1.05;
    // The dip is 0 at both ends of its range and deepest, -8 dB, at x = 1.5, so the curve has no
    // jump.
    const double dip = x >= 0.5 && x <= 2.5 ? 8 * ((x - 0.5) * (x - 0.5) - 2 * (x - 0.5)) : 0;
    const double shifted = x + 0.474;
    // At distance 0 this is about 0 dB: a masker acts on its own partition with a share of about
    // 1.
    const double slope = 15.811389 + 7.5 * shifted - 17.5 * std::sqrt(1 + shifted * shifted);
    return slope > kNegligible ? std::pow(10, (dip + slope) / 10) : 0;
}

}  // namespace

PsyTables::PsyTables(int sampleRate) {
    for (int i = 0; i < kFftSize; ++i) {
        window[i] = 0.5 * (1 - std::cos(2 * std::numbers::pi * (i - 0.5) / kFftSize));
    }
    psy2_abs_threshold_load(absthr, sampleRate);
    FormPartitions(*this, sampleRate);
    // At 32 kHz four of the 63 are empty. They lie at bark 0 and count towards rnorm all the same.
    for (int masker = 0; masker < kPartitionSlots - 1; ++masker) {
        for (int masked = 0; masked < partitions; ++masked) {
            spreading[masker][masked] = Spreading(cbval[masked] - cbval[masker]);
            rnorm[masked] += spreading[masker][masked];
        }
    }
}
