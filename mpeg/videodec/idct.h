// The inverse discrete cosine transform, in integers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace videodec {

// Row-major: coefficients before the transform, samples after it.
using Block = std::array<int16_t, 64>;

// The standard's limits. Coefficients of real pictures keep the first pass within half of its 16
// bits; others saturate there, alike in both forms of the transform.
constexpr int kSmallestCoefficient = -2048;
constexpr int kLargestCoefficient = 2047;

constexpr int kIdctRowShift = 10;
constexpr int kIdctColumnShift = 19;

// One dimension in the factorisation of Loeffler, Ligtenberg and Moschytz, with 13-bit constants.
// Nothing is rounded in it, so a matrix product can give exactly the same.
constexpr std::array<int64_t, 8> Idct8(const std::array<int64_t, 8>& in) {
    const int64_t rotated = (in[2] + in[6]) * 4433;
    const int64_t outer = rotated + in[2] * 6270;
    const int64_t inner = rotated - in[6] * 15137;
    const int64_t sum = (in[0] + in[4]) * 8192;
    const int64_t difference = (in[0] - in[4]) * 8192;
    const int64_t even[] = {sum + outer, difference + inner, difference - inner, sum - outer};

    const int64_t all = (in[1] + in[3] + in[5] + in[7]) * 9633;
    const int64_t z17 = (in[1] + in[7]) * -7373;
    const int64_t z35 = (in[3] + in[5]) * -20995;
    const int64_t z37 = (in[3] + in[7]) * -16069 + all;
    const int64_t z15 = (in[1] + in[5]) * -3196 + all;
    const int64_t odd[] = {in[1] * 12299 + z17 + z15, in[3] * 25172 + z35 + z37,
                           in[5] * 16819 + z35 + z15, in[7] * 2446 + z17 + z37};

    return {even[0] + odd[0], even[1] + odd[1], even[2] + odd[2], even[3] + odd[3],
            even[3] - odd[3], even[2] - odd[2], even[1] - odd[1], even[0] - odd[0]};
}

void MpegVidIdct(Block& block);
// For a block whose only coefficient lies at the position.
void MpegVidIdctSparse(Block& block, int position);

}  // namespace videodec
