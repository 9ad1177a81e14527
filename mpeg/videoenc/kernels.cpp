// The plain forms of the kernels.
#include "mpeg/videoenc/kernels.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "mpeg/videoenc/source_frames.h"
#include "mpeg/videoenc/transform.h"

namespace videoenc {
namespace {

constexpr int kSize = 16;
// Above any distance of 16 x 16 samples.
constexpr int kFirstLimit = 65536;

// The prediction sample, rounded as motion compensation rounds it (ISO/IEC 11172-2, 2.4.4.2).
inline int Interpolated(const uint8_t* p, int x, int stride, int halfX, int halfY) {
    // A neighbour is read only when its flag is set, so a whole position touches nothing outside
    // its block, while a half one needs one more column or row. Ties round up: samples 10 and 11
    // give (10 + 11 + 1) >> 1 = 11.
    const int a = p[x];
    if (!halfX && !halfY) return a;
    if (halfX && !halfY) return (a + p[x + 1] + 1) >> 1;
    if (!halfX) return (a + p[x + stride] + 1) >> 1;
    return (a + p[x + 1] + p[x + stride] + p[x + stride + 1] + 2) >> 2;
}

int Sad(RefPoint ref, const uint8_t* cur, int stride, int limit) {
    int sum = 0;
    const bool whole = !ref.halfX && !ref.halfY;
    for (int row = 0; row < kSize; ++row) {
        const uint8_t* p = ref.samples + row * stride;
        const uint8_t* q = cur + row * stride;
        for (int x = 0; x < kSize; ++x) {
            sum += std::abs(Interpolated(p, x, stride, ref.halfX, ref.halfY) - q[x]);
        }
        // Tested only after a full row. A sum cut short is already at least `limit`, so it loses
        // the `d < best.distance` test in SpiralSearch.
        if (whole && sum >= limit) break;
    }
    return sum;
}

int Sse(RefPoint ref, const uint8_t* cur, int stride) {
    int sum = 0;
    for (int row = 0; row < kSize; ++row) {
        const uint8_t* p = ref.samples + row * stride;
        const uint8_t* q = cur + row * stride;
        for (int x = 0; x < kSize; ++x) {
            const int d = Interpolated(p, x, stride, ref.halfX, ref.halfY) - q[x];
            sum += d * d;
        }
    }
    return sum;
}

// Each prediction is rounded to a sample first and the average is then rounded up, just as Predict
// does with `average` set: 10 and 13 give 12. Averaging unrounded values would measure a different
// prediction from the one Predict builds.
BidirErrors BidirSse(RefPoint forward, RefPoint backward, const uint8_t* cur, int stride) {
    int sum = 0;
    for (int row = 0; row < kSize; ++row) {
        const uint8_t* f = forward.samples + row * stride;
        const uint8_t* b = backward.samples + row * stride;
        const uint8_t* q = cur + row * stride;
        for (int x = 0; x < kSize; ++x) {
            const int average = (Interpolated(f, x, stride, forward.halfX, forward.halfY) +
                                 Interpolated(b, x, stride, backward.halfX, backward.halfY) + 1) >>
                                1;
            const int d = average - q[x];
            sum += d * d;
        }
    }
    return {Sse(forward, cur, stride), Sse(backward, cur, stride), sum};
}

BlockMoments Moments(const uint8_t* samples, int stride) {
    BlockMoments moments{};
    for (int row = 0; row < kSize; ++row) {
        for (int column = 0; column < kSize; ++column) {
            // Row 9, column 3 gives 1 * 2 + 0 = 2, the lower left block.
            const int block = row / 8 * 2 + column / 8;
            const int value = samples[row * stride + column];
            moments.sum[block] += value;
            moments.squares[block] += value * value;
        }
    }
    return moments;
}

WholeBest SpiralSearch(const uint8_t* reference, const uint16_t* blockSums, const uint8_t* cur,
                       int stride, int x, int y, SearchWindow window, const Offset* spiral,
                       int steps) {
    const BlockMoments own = Moments(cur, stride);
    // The offsets 8 and 8 * stride reach the sums of the other three quarters of the macroblock at
    // (i, j), in the block order that Moments uses.
    const auto bound = [&](int i, int j) {
        const uint16_t* top = blockSums + j * stride + i;
        const uint16_t* bottom = top + 8 * stride;
        return std::abs(top[0] - own.sum[0]) + std::abs(top[8] - own.sum[1]) +
               std::abs(bottom[0] - own.sum[2]) + std::abs(bottom[8] - own.sum[3]);
    };
    // The centre is measured in full, since the largest distance, 256 * 255 = 65280, stays below
    // kFirstLimit. It is not tested against the window and remains the answer when no step wins.
    WholeBest best{x, y, Sad({reference + y * stride + x, 0, 0}, cur, stride, kFirstLimit)};
    for (int step = 0; step < steps; ++step) {
        const int i = x + spiral[step].dx;
        const int j = y + spiral[step].dy;
        // This test has to precede the bound, which reads blockSums at (i, j).
        if (i < window.left || i > window.right || j < window.top || j > window.bottom) continue;
        // Equality is enough to skip, because a step must be strictly nearer to win: with a best
        // of 900, a bound of 900 leaves no chance. Among equal distances the earliest step
        // therefore stays.
        if (bound(i, j) >= best.distance) continue;
        const int d = Sad({reference + j * stride + i, 0, 0}, cur, stride, best.distance);
        if (d < best.distance) best = {i, j, d};
    }
    return best;
}

// The first pass transforms the rows into `rows`, the second its columns back into `block`, so the
// input is read in full before any of it is overwritten. A flat block of 100 gives a DC
// coefficient of 800 and zeros elsewhere.
void Fdct(int16_t* block) {
    const auto& c = Basis().c;
    double rows[8][8];
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            double s = 0.0;
            for (int k = 0; k < 8; ++k) s += c[j][k] * block[8 * i + k];
            rows[i][j] = s;
        }
    }
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            double s = 0.0;
            for (int k = 0; k < 8; ++k) s += c[i][k] * rows[k][j];
            // Rounds to the nearest integer with exact halves going down: 2.5 gives 2 and -2.5
            // gives -3.
            block[8 * i + j] = static_cast<int16_t>(std::floor(s + 0.499999));
        }
    }
}

void Predict(RefPoint ref, int stride, int size, bool average, uint8_t* out) {
    for (int row = 0; row < size; ++row) {
        const uint8_t* p = ref.samples + row * stride;
        uint8_t* q = out + row * stride;
        for (int x = 0; x < size; ++x) {
            const int value = Interpolated(p, x, stride, ref.halfX, ref.halfY);
            // With `average`, `out` must already hold the other prediction, so a bidirectional
            // block takes two calls, the first without it.
            q[x] = static_cast<uint8_t>(average ? (q[x] + value + 1) >> 1 : value);
        }
    }
}

void HalfSampleSads(const uint8_t* ref, const uint8_t* cur, int stride, int distances[9]) {
    int k = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            // The shift rounds down, so -1 becomes the previous whole sample plus a half, and +1
            // the same sample plus a half. Entry 4 of `distances` is the whole position itself,
            // and kFirstLimit keeps its sum from being cut short.
            const RefPoint point{ref + (dy >> 1) * stride + (dx >> 1), dx & 1, dy & 1};
            distances[k++] = Sad(point, cur, stride, kFirstLimit);
        }
    }
}

// Four at a time, without a branch.
uint64_t NonZero(const int16_t* block) {
    // Adding 0x7FFF to the low 15 bits of a lane sets its top bit for any value but 0, and at most
    // gives 0xFFFE, so nothing carries into the next lane. A lane of 0x8000 has no low bits and is
    // caught by the OR with `four`.
    constexpr uint64_t kLow15 = 0x7FFF'7FFF'7FFF'7FFFu;
    constexpr uint64_t kTop = 0x8000'8000'8000'8000u;
    static_assert(std::endian::native == std::endian::little, "lane i of four is its bits 16i up");
    // Brings bits 0, 16, 32 and 48 together at 45 to 48; no two products meet, so none carries.
    constexpr uint64_t kGather = 1u | uint64_t{1} << 15 | uint64_t{1} << 30 | uint64_t{1} << 45;
    uint64_t coded = 0;
    for (int i = 0; i < 64; i += 4) {
        uint64_t four = 0;
        std::memcpy(&four, &block[i], sizeof four);
        // A lane's top bit ends up set exactly when the lane is not zero.
        const uint64_t nonZero = (four | ((four & kLow15) + kLow15)) & kTop;
        // After the shift by 15 the flags sit at bits 0, 16, 32 and 48; the factors 2^45, 2^30,
        // 2^15 and 1 move them to 45, 46, 47 and 48, keeping the lane order.
        coded |= ((nonZero >> 15) * kGather >> 45 & 0xF) << i;
    }
    return coded;
}

}  // namespace

// Eight rows of each column, kept as a running sum down the picture; then sums of two, four and
// eight of those columns. Every loop runs along a row, so that it comes out in vectors.
void SumBlocks(const uint8_t* samples, int width, int height, uint16_t* sums) {
    // Starts from row 0 and adds rows 1 to 7 below, so the picture must be at least 8 rows high.
    // Sixteen bits suffice throughout: a full block sums to at most 64 * 255 = 16320.
    std::vector<uint16_t> columns(samples, samples + width);
    std::vector<uint16_t> pairs(width);
    std::vector<uint16_t> quads(width);
    for (int row = 1; row < 8; ++row) {
        const uint8_t* line = samples + static_cast<size_t>(row) * width;
        for (int x = 0; x < width; ++x) columns[x] = static_cast<uint16_t>(columns[x] + line[x]);
    }
    for (int y = 0; y + 8 <= height; ++y) {
        for (int x = 0; x + 2 <= width; ++x) {
            pairs[x] = static_cast<uint16_t>(columns[x] + columns[x + 1]);
        }
        for (int x = 0; x + 4 <= width; ++x) {
            quads[x] = static_cast<uint16_t>(pairs[x] + pairs[x + 2]);
        }
        uint16_t* out = sums + static_cast<size_t>(y) * width;
        for (int x = 0; x + 8 <= width; ++x) {
            // Entries in the last 7 columns and rows of `sums` are not written, as no whole block
            // starts there.
            out[x] = static_cast<uint16_t>(quads[x] + quads[x + 4]);
        }
        // The last window has no row below it; going on would read past the end of the picture.
        if (y + 8 == height) break;
        const uint8_t* leaving = samples + static_cast<size_t>(y) * width;
        const uint8_t* entering = leaving + static_cast<size_t>(8) * width;
        for (int x = 0; x < width; ++x) {
            // Moves the window down one row: from y = 0, row 0 leaves and row 8 enters.
            columns[x] = static_cast<uint16_t>(columns[x] - leaving[x] + entering[x]);
        }
    }
}

// A returned reference holds until a larger range is asked for, because growing the outer vector
// moves its elements.
const std::vector<Offset>& SearchSpiral(int range) {
    // Built once for each range in use.
    static std::vector<std::vector<Offset>> spirals;
    if (spirals.size() <= static_cast<size_t>(range)) spirals.resize(range + 1);
    std::vector<Offset>& spiral = spirals[range];
    // An empty list marks a range not yet built. Range 0 has no steps, so it is empty for good and
    // must be answered here too.
    if (!spiral.empty() || range == 0) return spiral;
    for (int l = 1; l <= range; ++l) {
        int dx = -l;
        int dy = -l;
        // Ring l has 8 * l steps, 2 * l to a side. Ring 1 runs (-1,-1), (0,-1), (1,-1), (1,0),
        // (1,1), (0,1), (-1,1), (-1,0). SpiralRank computes the index in this list from the
        // offset, so the two must change together.
        for (int step = 0; step < 8 * l; ++step) {
            spiral.push_back({dx, dy});
            if (step < 2 * l) {
                ++dx;
            } else if (step < 4 * l) {
                ++dy;
            } else if (step < 6 * l) {
                --dx;
            } else {
                --dy;
            }
        }
    }
    return spiral;
}

// Row i of `c` is a frequency and column j a sample position. The table is computed at the first
// call and shared from then on.
const DctBasis& Basis() {
    static const DctBasis basis = [] {
        DctBasis b{};
        for (int i = 0; i < 8; ++i) {
            // The smaller scale of row 0 gives it unit length like the others: 8 * 0.125 = 1.
            const double scale = i == 0 ? std::sqrt(0.125) : 0.5;
            for (int j = 0; j < 8; ++j) {
                b.c[i][j] = scale * std::cos(std::numbers::pi / 8.0 * i * (j + 0.5));
                b.transposed[j][i] = b.c[i][j];
            }
        }
        return b;
    }();
    return basis;
}

// The entries are matched to the members of Kernels by position. Several members share a
// signature, such as fdct and idct or the quantIntra and dequantIntra pair, so a swap of those
// would compile without complaint.
const Kernels& PlainKernels() {
    static constexpr Kernels kPlain = {Sad,
                                       Sse,
                                       BidirSse,
                                       Fdct,
                                       IdctPlain,
                                       SpiralSearch,
                                       ConvertRowPlain,
                                       DecimateRowPlain,
                                       DecimateColumnsPlain,
                                       QuantIntraPlain,
                                       QuantInterPlain,
                                       DequantIntraPlain,
                                       DequantInterPlain,
                                       SubtractBlockPlain,
                                       AddBlockPlain,
                                       HalfSampleSads,
                                       Predict,
                                       Moments,
                                       NonZero};
    return kPlain;
}

// The choice is made at the first call and kept for the rest of the run.
const Kernels& FastestKernels() {
    static const Kernels& fastest = Avx2Kernels() != nullptr ? *Avx2Kernels() : PlainKernels();
    return fastest;
}

}  // namespace videoenc
