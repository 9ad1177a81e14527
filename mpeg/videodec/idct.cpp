/*
 * Turns a block of coefficients into samples in place. The full form runs Idct8 over the rows and
 * then the columns, while the sparse form scales one precomputed pattern by the single
 * coefficient.
 */
#include "mpeg/videodec/idct.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace videodec {
namespace {

// Adding half of the divisor before the shift rounds to nearest: with a shift of 10, 1536 becomes
// 2.
constexpr void TransformLine(Block& block, size_t first, size_t step, int shift) {
    std::array<int64_t, 8> line{};
    for (size_t i = 0; i < line.size(); ++i) line[i] = block[first + i * step];
    line = Idct8(line);
    for (size_t i = 0; i < line.size(); ++i) {
        const int64_t value = (line[i] + (int64_t{1} << (shift - 1))) >> shift;
        block[first + i * step] =
            static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
    }
}

constexpr void Transform(Block& block) {
    // The shifts total 29 bits: 13 for the constants of each pass and 3 for the transform's factor
    // of 1/8. A lone DC of 8 becomes 64 after the rows and 1 after the columns.
    for (size_t row = 0; row < 8; ++row) TransformLine(block, row * 8, 1, kIdctRowShift);
    for (size_t column = 0; column < 8; ++column) TransformLine(block, column, 8, kIdctColumnShift);
}

constexpr int kBasisShift = 16;
constexpr double kCosineDivisor = 16;

// What a coefficient of 1 << kBasisShift at each position gives on its own, to the nearest integer.
const auto kBasis = [] {
    std::array<std::array<int32_t, 64>, 64> basis{};
    const auto cosine = [](size_t frequency, size_t at) {
        const double scale = frequency == 0 ? std::numbers::sqrt2 / 4 : 0.5;
        return scale * std::cos(static_cast<double>((2 * at + 1) * frequency) * std::numbers::pi /
                                kCosineDivisor);
    };
    for (size_t position = 0; position < basis.size(); ++position) {
        for (size_t i = 0; i < basis[position].size(); ++i) {
            basis[position][i] = static_cast<int32_t>(std::lround(
                cosine(position / 8, i / 8) * cosine(position % 8, i % 8) * (1 << kBasisShift)));
        }
    }
    return basis;
}();

}  // namespace

void MpegVidIdct(Block& block) {
    Transform(block);
}

void MpegVidIdctSparse(Block& block, int position) {
    // Taken out first, because the block is overwritten with the samples.
    const int16_t value = block[position];
    if (position == 0) {
        block.fill(static_cast<int16_t>((value + 4) >> 3));  // the basis of the DC is 1/8
        return;
    }
    const auto& basis = kBasis[static_cast<size_t>(position)];
    for (size_t i = 0; i < block.size(); ++i) {
        // No basis value exceeds 1 << 14 in magnitude, so its product with a 16-bit coefficient
        // fits in 32 bits.
        block[i] =
            static_cast<int16_t>((basis[i] * value + (1 << (kBasisShift - 1))) >> kBasisShift);
    }
}

}  // namespace videodec
