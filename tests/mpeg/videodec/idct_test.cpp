// The inverse DCT against the IEEE 1180 accuracy measurement: random blocks of samples, turned into
// coefficients in double precision, and the errors of our integer transform against a
// double-precision inverse.
#include "mpeg/videodec/idct.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "mpeg/videodec/kernels.h"

using namespace videodec;

namespace {

constexpr int kBlocks = 10000;
constexpr int kSmallestSample = -256;
constexpr int kLargestSample = 255;

// The measurement's own generator, so that the blocks are the ones it prescribes.
class MeasurementRandom {
  public:
    // The lower bound is passed as a magnitude: Next(256, 255) scales a fraction below 1 by 512,
    // cuts it to 0 to 511 and subtracts 256, which gives -256 to 255. The state relies on unsigned
    // arithmetic wrapping at 32 bits.
    int Next(int low, int high) {
        state_ = state_ * 1103515245 + 12345;
        const double x = static_cast<double>(state_ & 0x7FFFFFFE) / 0x7FFFFFFF;
        return static_cast<int>(x * (low + high + 1)) - low;
    }

  private:
    uint32_t state_ = 1;
};

using Matrix = std::array<std::array<double, 8>, 8>;

// Row u holds the basis function of frequency u.
const Matrix kCosines = [] {
    Matrix cosines{};
    for (size_t u = 0; u < 8; ++u) {
        // With these factors the rows are orthonormal, so the transpose of the matrix is its
        // inverse, and Multiply can serve both directions.
        const double scale = u == 0 ? std::sqrt(0.125) : 0.5;
        for (size_t x = 0; x < 8; ++x) {
            cosines[u][x] =
                scale * std::cos(static_cast<double>((2 * x + 1) * u) * std::numbers::pi / 16);
        }
    }
    return cosines;
}();

// out = A in B, with A and B each the cosines or their transpose.
Matrix Multiply(const Matrix& in, bool forward) {
    // Both matrices must start at zero, since products are added into them. The first pass
    // multiplies by B on the right, the second by A on the left. Forward, A holds the cosines and
    // B their transpose; for the inverse they change places.
    Matrix rows{};
    Matrix out{};
    for (size_t i = 0; i < 8; ++i) {
        for (size_t j = 0; j < 8; ++j) {
            for (size_t k = 0; k < 8; ++k) {
                rows[i][j] += in[i][k] * (forward ? kCosines[j][k] : kCosines[k][j]);
            }
        }
    }
    for (size_t i = 0; i < 8; ++i) {
        for (size_t j = 0; j < 8; ++j) {
            for (size_t k = 0; k < 8; ++k) {
                out[i][j] += (forward ? kCosines[i][k] : kCosines[k][i]) * rows[k][j];
            }
        }
    }
    return out;
}

// Halves round up, also where the double lands a little below one.
int RoundAndClip(double value, int low, int high) {
    constexpr double kTie = 1e-9;
    // 2.5 gives 3 and -2.5 gives -2. A value of 2.4999999999 that should have been 2.5 still gives
    // 3.
    return std::clamp(static_cast<int>(std::floor(value + 0.5 + kTie)), low, high);
}

// The decoder's transform of a block: the basis table for a lone coefficient, else the kernel.
void Transform(const Kernels& kernels, Block& block) {
    // A block of zeros is left alone, as it is its own transform.
    const auto nonZero = std::ranges::count_if(block, [](int16_t value) { return value != 0; });
    if (nonZero == 1) {
        const auto position = std::ranges::find_if(block, [](int16_t value) { return value != 0; });
        MpegVidIdctSparse(block, static_cast<int>(position - block.begin()));
    } else if (nonZero > 1) {
        kernels.idct(block);
    }
}

// Gathers errors for each of the 64 places of a block. The sums keep their sign and reveal a bias,
// while the squares catch errors that cancel out in the sums.
struct Errors {
    int peak = 0;
    std::array<double, 64> sums{};
    std::array<double, 64> squares{};
    int blocks = 0;

    void Add(const Block& ours, const Matrix& reference) {
        for (size_t i = 0; i < 64; ++i) {
            // Both sides are limited to the same range first, so an overshoot that the limit
            // removes does not count as an error.
            const int error =
                std::clamp<int>(ours[i], kSmallestSample, kLargestSample) -
                RoundAndClip(reference[i / 8][i % 8], kSmallestSample, kLargestSample);
            peak = std::max(peak, std::abs(error));
            sums[i] += error;
            squares[i] += error * error;
        }
        ++blocks;
    }
};

// The limits are means per block. Over 10000 blocks, a single place may gather squares of up to
// 600 and a sum of up to 150 either way.
void ExpectAccurate(const Errors& errors) {
    constexpr double kPixelMeanSquare = 0.06;
    constexpr double kOverallMeanSquare = 0.02;
    constexpr double kPixelMean = 0.015;
    constexpr double kOverallMean = 0.0015;
    const double blocks = errors.blocks;
    EXPECT_LE(errors.peak, 1);
    EXPECT_LE(std::ranges::max(errors.squares) / blocks, kPixelMeanSquare);
    const auto magnitude = [](double sum) { return std::abs(sum); };
    // max picks the sum of the largest magnitude but returns it with its sign, so the magnitude is
    // taken once more.
    EXPECT_LE(magnitude(std::ranges::max(errors.sums, {}, magnitude)) / blocks, kPixelMean);
    double sum = 0;
    double squares = 0;
    for (size_t i = 0; i < 64; ++i) {
        sum += errors.sums[i];
        squares += errors.squares[i];
    }
    EXPECT_LE(squares / (64 * blocks), kOverallMeanSquare);
    EXPECT_LE(std::abs(sum) / (64 * blocks), kOverallMean);
}

Errors Measure(const Kernels& kernels, int low, int high, int sign) {
    // A new generator for each call, so every set of kernels is measured on the same blocks.
    MeasurementRandom random;
    Errors errors;
    for (int n = 0; n < kBlocks; ++n) {
        Matrix samples{};
        for (auto& row : samples) {
            // A sign of -1 mirrors the range: -256 to 255 becomes -255 to 256.
            for (double& sample : row) sample = sign * random.Next(low, high);
        }
        const Matrix coefficients = Multiply(samples, true);
        Block block{};
        Matrix rounded{};
        for (size_t i = 0; i < 64; ++i) {
            const int value =
                RoundAndClip(coefficients[i / 8][i % 8], kSmallestCoefficient, kLargestCoefficient);
            block[i] = static_cast<int16_t>(value);
            // The reference starts from the same whole coefficients as our transform. With the
            // unrounded ones, the rounding of the input would be counted as an error of the
            // kernel.
            rounded[i / 8][i % 8] = value;
        }
        Transform(kernels, block);
        errors.Add(block, Multiply(rounded, false));
    }
    return errors;
}

TEST(Idct, MeetsTheIeee1180Accuracy) {
    const struct {
        int low;
        int high;
    } ranges[] = {{256, 255}, {5, 5}, {300, 300}};
    // The plain kernels are measured everywhere, the AVX2 ones just where the processor has them.
    std::vector<const Kernels*> kernelSets = {&PlainKernels()};
    if (Avx2Kernels() != nullptr) kernelSets.push_back(Avx2Kernels());

    for (const Kernels* kernels : kernelSets) {
        for (const auto& range : ranges) {
            for (const int sign : {1, -1}) {
                SCOPED_TRACE(testing::Message() << "samples " << -range.low << " to " << range.high
                                                << ", sign " << sign << ", kernels "
                                                << (kernels == &PlainKernels() ? "plain" : "AVX2"));
                ExpectAccurate(Measure(*kernels, range.low, range.high, sign));
            }
        }
        // Calls the kernel directly, because Transform passes over a block of zeros.
        Block zero{};
        kernels->idct(zero);
        EXPECT_EQ(zero, Block{});
    }
}

// Blocks of one coefficient take a shorter way, which must be as accurate.
TEST(Idct, GivesEveryLoneCoefficientAsAccurately) {
    for (int position = 0; position < 64; ++position) {
        Matrix unit{};
        unit[position / 8][position % 8] = 1;
        // The transform is linear, so the reference for any value is this one inverse times the
        // value, and the full product is worked out once for each position.
        const Matrix basis = Multiply(unit, false);
        Errors errors;
        // The errors are judged separately for each position, so a poor one cannot hide behind the
        // other 63.
        for (int value = kSmallestCoefficient; value <= kLargestCoefficient; ++value) {
            Block block{};
            block[position] = static_cast<int16_t>(value);
            MpegVidIdctSparse(block, position);
            Matrix reference = basis;
            for (auto& row : reference) {
                for (double& sample : row) sample *= value;
            }
            errors.Add(block, reference);
        }
        SCOPED_TRACE(testing::Message() << "at " << position);
        ExpectAccurate(errors);
    }
}

}  // namespace
