// The inner loops of motion search and transform that have a vector form, and the choice between
// the plain and the vector form by processor. Both forms give the same results, bit for bit.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace videoenc {

// The DC level of an intra block, at 8 bits of precision: its coefficient divided by 8, rounded
// half away from zero. It does not depend on the quantiser.
constexpr int16_t IntraDcLevel(int coefficient) {
    return static_cast<int16_t>(coefficient >= 0 ? (coefficient + 4) / 8 : (coefficient - 4) / 8);
}

// A reference position: the sample at the integer part and the two half-sample flags.
struct RefPoint {
    const uint8_t* samples;
    int halfX;
    int halfY;
};

// A step of the search spiral, and the positions that a search may take.
struct Offset {
    int dx;
    int dy;
};
// The place of the offset (dx, dy) in the search spiral: the centre (-1) before ring after ring,
// each walked from its top-left corner right, down, left and up.
inline int SpiralRank(int dx, int dy) {
    const int l = std::max(std::abs(dx), std::abs(dy));
    if (l == 0) return -1;
    const int before = 4 * l * (l - 1);
    if (dy == -l && dx < l) return before + dx + l;
    if (dx == l && dy < l) return before + 3 * l + dy;
    if (dy == l && dx > -l) return before + 5 * l - dx;
    return before + 7 * l - dy;
}
// The steps of the spiral out to `range`, in the order of their rank.
const std::vector<Offset>& SearchSpiral(int range);

struct SearchWindow {
    int left;
    int right;
    int top;
    int bottom;
};
struct WholeBest {
    int x;
    int y;
    int distance;
};

// The sum of the 8 x 8 samples whose top-left one is (x, y), for every x up to width - 8 and y up
// to height - 8, at sums[y * width + x]; `sums` holds width x height entries. Four of them, at (x,
// y), (x + 8, y), (x, y + 8) and (x + 8, y + 8), against the four of a block, give a lower bound of
// the block's distance to the reference at (x, y): the distance of sums never exceeds the sum of
// distances.
void SumBlocks(const uint8_t* samples, int width, int height, uint16_t* sums);

// The sums and sums of squares of the four 8 x 8 luminance blocks of a macroblock, in block order.
struct BlockMoments {
    std::array<int, 4> sum;
    std::array<int, 4> squares;
};

// Squared errors of a macroblock's forward, backward and averaged predictions.
struct BidirErrors {
    int forward;
    int backward;
    int both;
};

struct Kernels {
    // Sums over 16 x 16 samples, `stride` bytes apart in both pictures.
    // Without half flags it may stop once the sum has reached `limit`, and then answers some
    // partial sum of at least `limit`: a search only asks whether a distance is below its best.
    int (*sad)(RefPoint ref, const uint8_t* cur, int stride, int limit);
    int (*sse)(RefPoint ref, const uint8_t* cur, int stride);
    // Against each of two predictions, and against their rounded average.
    BidirErrors (*bidirSse)(RefPoint forward, RefPoint backward, const uint8_t* cur, int stride);
    // Forward DCT of one 8 x 8 residual block in raster order, in place, in doubles.
    void (*fdct)(int16_t* block);
    // The integer inverse DCT in place, output limited to -256 to 255.
    void (*idct)(int16_t* block);
    // The whole-sample search: the centre (x, y) of `reference` (a plane, `stride` wide), then
    // each step of the spiral that lies in the window; a step wins only by a smaller distance.
    // The window must lie within the spiral's steps; the reference must be readable for 8 samples
    // beyond the last block of each window row. `blockSums` are the reference's, as SumBlocks
    // makes them: they rule out a position whose distance cannot be below the best without
    // measuring it, which changes no result.
    WholeBest (*spiralSearch)(const uint8_t* reference, const uint16_t* blockSums,
                              const uint8_t* cur, int stride, int x, int y, SearchWindow window,
                              const Offset* spiral, int steps);
    // A 24-bit BGR row into Y, Cb and Cr at full resolution.
    void (*convertRow)(const uint8_t* bgr, int width, uint8_t* y, uint8_t* cb, uint8_t* cr);
    // A row of `width` (even) samples halved by the decimation filter.
    void (*decimateRow)(const uint8_t* in, int width, uint8_t* out);
    // The columns of twelve rows halved: rows[0] is five rows above the centre pair.
    void (*decimateColumns)(const uint8_t* const rows[12], int width, uint8_t* out);
    // Quantisation of one block in raster order with quantiser `mquant` (even, 2 to 62), in
    // place; quantInter answers whether a coefficient stayed non-zero. And the inverse.
    void (*quantIntra)(int16_t* block, int mquant);
    bool (*quantInter)(int16_t* block, int mquant);
    void (*dequantIntra)(int16_t* block, int mquant);
    void (*dequantInter)(int16_t* block, int mquant);
    // An 8 x 8 block of pictures `stride` samples wide: the residual source - prediction, with
    // whether any of it is non-zero; and the reconstruction prediction + residual, limited.
    bool (*subtractBlock)(const uint8_t* source, const uint8_t* prediction, int stride,
                          int16_t* residual);
    void (*addBlock)(const int16_t* residual, const uint8_t* prediction, int stride, uint8_t* out);
    // The distances at the nine half-sample positions around the whole position `ref`, rows of
    // them from above to below, each from left to right; `ref` lies at least one sample inside
    // every edge of its picture.
    void (*halfSampleSads)(const uint8_t* ref, const uint8_t* cur, int stride, int distances[9]);
    // The prediction of a square of `size` (8 or 16) samples from `ref` into `out`, both `stride`
    // wide; with `average` it is averaged into what `out` holds, rounding up. The vector form reads
    // up to 16 samples of each row.
    void (*predict)(RefPoint ref, int stride, int size, bool average, uint8_t* out);
    // Of the 16 x 16 samples at `samples`, `stride` apart.
    BlockMoments (*blockMoments)(const uint8_t* samples, int stride);
    // Bit i is set where coefficient i of the block, in raster order, is not zero.
    uint64_t (*nonZero)(const int16_t* block);
};

const Kernels& PlainKernels();
// Null on a processor without AVX2.
const Kernels* Avx2Kernels();
const Kernels& FastestKernels();

// The DCT basis c[i][j] = s(i) cos(pi/8 i (j + 1/2)), s(0) = sqrt(1/8), s(i) = 1/2.
struct DctBasis {
    double c[8][8];
    double transposed[8][8];
};
const DctBasis& Basis();

}  // namespace videoenc
