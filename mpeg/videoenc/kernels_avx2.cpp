// The AVX2 forms of the kernels: a row of 16 samples at a time, and four doubles of a DCT row.
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "mpeg/video_tables/video_tables.h"
#include "mpeg/videoenc/kernels.h"
#include "mpeg/videoenc/source_frames.h"

namespace videoenc {
namespace {

#define AVX2 __attribute__((target("avx2")))

constexpr int kSize = 16;

AVX2 __m128i Load16(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Sixteen prediction samples of one row, rounded as the plain form rounds them.
AVX2 __m128i Predicted(const uint8_t* p, int stride, int halfX, int halfY) {
    const __m128i a = Load16(p);
    if (!halfX && !halfY) return a;
    if (!halfY) return _mm_avg_epu8(a, Load16(p + 1));
    if (!halfX) return _mm_avg_epu8(a, Load16(p + stride));
    const __m256i sum = _mm256_add_epi16(
        _mm256_add_epi16(_mm256_cvtepu8_epi16(a), _mm256_cvtepu8_epi16(Load16(p + 1))),
        _mm256_add_epi16(_mm256_cvtepu8_epi16(Load16(p + stride)),
                         _mm256_cvtepu8_epi16(Load16(p + stride + 1))));
    const __m256i rounded = _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(2)), 2);
    const __m256i packed =
        _mm256_packus_epi16(rounded, _mm256_permute2x128_si256(rounded, rounded, 1));
    return _mm256_castsi256_si128(packed);
}

AVX2 int HorizontalSum(__m128i sad) {
    return _mm_cvtsi128_si32(sad) + _mm_extract_epi32(sad, 2);
}

AVX2 __m256i Load2Rows(const uint8_t* p, int stride) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(Load16(p)), Load16(p + stride), 1);
}

// Whole positions, four rows between looks at the limit.
AVX2 int SadWhole(const uint8_t* ref, const uint8_t* cur, int stride, int limit) {
    __m256i sums = _mm256_setzero_si256();
    for (int row = 0; row < kSize; row += 4) {
        const __m256i a = _mm256_sad_epu8(Load2Rows(ref + row * stride, stride),
                                          Load2Rows(cur + row * stride, stride));
        const __m256i b = _mm256_sad_epu8(Load2Rows(ref + (row + 2) * stride, stride),
                                          Load2Rows(cur + (row + 2) * stride, stride));
        sums = _mm256_add_epi64(sums, _mm256_add_epi64(a, b));
        const __m128i half =
            _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
        const int sum = HorizontalSum(half);
        if (sum >= limit) return sum;
    }
    const __m128i half =
        _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    return HorizontalSum(half);
}

// The distances of rows [from, to) of the block to the eight positions from `ref` to ref + 7,
// added to `sums`: each lane of the low half holds columns 0 to 3 and 8 to 11 of a position, the
// high half columns 4 to 7 and 12 to 15. A row of a lane is at most 2 x 4 x 255, so 16 bits hold
// the 16 rows.
AVX2 __m256i AddEightDistances(__m256i sums, const uint8_t* ref, const __m256i block[kSize],
                               int stride, int from, int to) {
    // Low half: reference from +0 against columns 0 to 3; high half: from +4 against 4 to 7.
    constexpr int kFirstQuads = 0b101000;
    // The same eight bytes further on: columns 8 to 11, and 12 to 15.
    constexpr int kLastQuads = 0b111010;
    for (int row = from; row < to; ++row) {
        const uint8_t* p = ref + row * stride;
        const __m256i near = _mm256_broadcastsi128_si256(Load16(p));
        const __m256i far = _mm256_broadcastsi128_si256(Load16(p + 8));
        sums = _mm256_add_epi16(sums, _mm256_mpsadbw_epu8(near, block[row], kFirstQuads));
        sums = _mm256_add_epi16(sums, _mm256_mpsadbw_epu8(far, block[row], kLastQuads));
    }
    return sums;
}

// The eight distances, with `beyond` (all ones in lanes outside the window) above every distance.
AVX2 __m128i EightDistances(__m256i sums, __m128i beyond) {
    return _mm_or_si128(
        _mm_add_epi16(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1)), beyond);
}

AVX2 int Least(__m128i distances) {
    return _mm_extract_epi16(_mm_minpos_epu16(distances), 0);
}

// The widest search that the vector form takes; wider ones go to the plain form.
constexpr int kMostRange = 11;
constexpr int kRankColumns = 2 * kMostRange + 1 + 8;
using RankGrid = std::array<std::array<uint16_t, kRankColumns>, 2 * kMostRange + 1>;

// SpiralRank + 1 of each offset, by dy and dx + kMostRange; the eight lanes from the last offset
// of a row on hold the most, so that no lane beyond the window can win.
const RankGrid& Ranks() {
    static const RankGrid grid = [] {
        RankGrid g{};
        for (int dy = -kMostRange; dy <= kMostRange; ++dy) {
            for (int column = 0; column < kRankColumns; ++column) {
                const int dx = column - kMostRange;
                g[dy + kMostRange][column] =
                    dx <= kMostRange ? static_cast<uint16_t>(SpiralRank(dx, dy) + 1) : 0xFFFF;
            }
        }
        return g;
    }();
    return grid;
}

constexpr int kRowsBetweenLooks = 4;

// The block being searched for: its rows, each in both halves, and its four 8 x 8 sums.
struct SoughtBlock {
    __m256i rows[kSize];
    __m128i sums[4];
};

AVX2 __m128i SumDistance(const uint16_t* sums, __m128i own) {
    return _mm_abs_epi16(
        _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sums)), own));
}

// Lower bounds of the eight distances from the block sums of the reference at `sums`. Each term is
// at most 8 x 8 x 255, so their sum holds in 16 unsigned bits.
AVX2 __m128i EightBounds(const uint16_t* sums, int stride, const SoughtBlock& block) {
    const uint16_t* below = sums + 8 * stride;
    return _mm_add_epi16(
        _mm_add_epi16(SumDistance(sums, block.sums[0]), SumDistance(sums + 8, block.sums[1])),
        _mm_add_epi16(SumDistance(below, block.sums[2]), SumDistance(below + 8, block.sums[3])));
}

// The eight positions of row j from column i on, as candidates against `best`: of equal distances
// the one earlier in the search spiral wins, as in the plain form. A group is given up as soon as
// none of its positions can still win: the block sums bound every distance from below before any
// is measured, and the sums so far after every four rows.
AVX2 void SearchEight(const uint8_t* reference, const uint16_t* blockSums,
                      const SoughtBlock& sought, int stride, int x, int y, int i, int j, int right,
                      WholeBest& best, int& bestRank) {
    const __m128i lanes = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
    const __m128i beyond = _mm_cmpgt_epi16(lanes, _mm_set1_epi16(static_cast<int16_t>(right - i)));
    const __m128i ranks = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(
                                           &Ranks()[j - y + kMostRange][i - x + kMostRange])),
                                       beyond);
    // The most a distance may be and still win: equal to the best only where some position of the
    // group comes earlier in the spiral.
    const int most = Least(ranks) < bestRank ? best.distance : best.distance - 1;
    const int offset = j * stride + i;
    if (Least(_mm_or_si128(EightBounds(blockSums + offset, stride, sought), beyond)) > most) return;
    const __m256i* block = sought.rows;
    const uint8_t* ref = reference + offset;
    __m256i sums = _mm256_setzero_si256();
    for (int row = 0; row < kSize - kRowsBetweenLooks; row += kRowsBetweenLooks) {
        sums = AddEightDistances(sums, ref, block, stride, row, row + kRowsBetweenLooks);
        if (Least(EightDistances(sums, beyond)) > most) return;
    }
    sums = AddEightDistances(sums, ref, block, stride, kSize - kRowsBetweenLooks, kSize);
    const __m128i distances = EightDistances(sums, beyond);
    const int least = Least(distances);
    if (least > most) return;
    // Of the lanes that hold the least distance, the one earliest in the spiral.
    const __m128i ties = _mm_cmpeq_epi16(distances, _mm_set1_epi16(static_cast<int16_t>(least)));
    const __m128i first =
        _mm_minpos_epu16(_mm_or_si128(ranks, _mm_xor_si128(ties, _mm_set1_epi16(-1))));
    const int rank = _mm_extract_epi16(first, 0);
    if (least < best.distance || rank < bestRank) {
        best = {i + _mm_extract_epi16(first, 1), j, least};
        bestRank = rank;
    }
}

// Every position of the window is weighed, eight neighbours of a row at a time and the rows
// nearest the centre first, so that the best distance so far soon rules out most groups by their
// block sums alone. Reads up to 8 samples beyond the last block of a window row.
AVX2 WholeBest SpiralSearch(const uint8_t* reference, const uint16_t* blockSums, const uint8_t* cur,
                            int stride, int x, int y, SearchWindow window, const Offset* spiral,
                            int steps) {
    if (x - window.left > kMostRange || window.right - x > kMostRange ||
        y - window.top > kMostRange || window.bottom - y > kMostRange) {
        return PlainKernels().spiralSearch(reference, blockSums, cur, stride, x, y, window, spiral,
                                           steps);
    }
    // Nothing beats the centre once it matches exactly, as still pictures mostly do.
    if (SadWhole(reference + y * stride + x, cur, stride, 1) == 0) return {x, y, 0};
    SoughtBlock sought;
    __m128i halves[2] = {_mm_setzero_si128(), _mm_setzero_si128()};
    for (int row = 0; row < kSize; ++row) {
        const __m128i samples = Load16(cur + row * stride);
        sought.rows[row] = _mm256_broadcastsi128_si256(samples);
        halves[row / 8] =
            _mm_add_epi64(halves[row / 8], _mm_sad_epu8(samples, _mm_setzero_si128()));
    }
    for (int half = 0; half < 2; ++half) {
        sought.sums[2 * half] =
            _mm_set1_epi16(static_cast<int16_t>(_mm_cvtsi128_si32(halves[half])));
        sought.sums[2 * half + 1] =
            _mm_set1_epi16(static_cast<int16_t>(_mm_extract_epi32(halves[half], 2)));
    }
    // Above every distance of 16 x 16 samples.
    WholeBest best{x, y, 1 << 16};
    int bestRank = 0;
    const int reach = std::max(y - window.top, window.bottom - y);
    for (int ring = 0; ring <= reach; ++ring) {
        for (int side = 0; side < (ring == 0 ? 1 : 2); ++side) {
            const int j = side == 0 ? y - ring : y + ring;
            if (j < window.top || j > window.bottom) continue;
            for (int i = window.left; i <= window.right; i += 8) {
                SearchEight(reference, blockSums, sought, stride, x, y, i, j, window.right, best,
                            bestRank);
            }
        }
    }
    return best;
}

AVX2 int Sad(RefPoint ref, const uint8_t* cur, int stride, int limit) {
    if (!ref.halfX && !ref.halfY) return SadWhole(ref.samples, cur, stride, limit);
    __m128i sums = _mm_setzero_si128();
    for (int row = 0; row < kSize; ++row) {
        const __m128i p = Predicted(ref.samples + row * stride, stride, ref.halfX, ref.halfY);
        sums = _mm_add_epi64(sums, _mm_sad_epu8(p, Load16(cur + row * stride)));
    }
    return HorizontalSum(sums);
}

AVX2 __m256i SquaredDifferences(__m128i p, __m128i q) {
    const __m256i d = _mm256_sub_epi16(_mm256_cvtepu8_epi16(p), _mm256_cvtepu8_epi16(q));
    return _mm256_madd_epi16(d, d);
}

AVX2 int Total(__m256i sums) {
    const __m128i half =
        _mm_add_epi32(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    const __m128i quarter = _mm_add_epi32(half, _mm_shuffle_epi32(half, _MM_SHUFFLE(1, 0, 3, 2)));
    return _mm_cvtsi128_si32(_mm_add_epi32(quarter, _mm_shuffle_epi32(quarter, 1)));
}

AVX2 int Sse(RefPoint ref, const uint8_t* cur, int stride) {
    __m256i sums = _mm256_setzero_si256();
    for (int row = 0; row < kSize; ++row) {
        const __m128i p = Predicted(ref.samples + row * stride, stride, ref.halfX, ref.halfY);
        sums = _mm256_add_epi32(sums, SquaredDifferences(p, Load16(cur + row * stride)));
    }
    return Total(sums);
}

// The two predictions are made once for all three sums.
AVX2 BidirErrors BidirSse(RefPoint forward, RefPoint backward, const uint8_t* cur, int stride) {
    __m256i sums[3] = {_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256()};
    for (int row = 0; row < kSize; ++row) {
        const __m128i f =
            Predicted(forward.samples + row * stride, stride, forward.halfX, forward.halfY);
        const __m128i b =
            Predicted(backward.samples + row * stride, stride, backward.halfX, backward.halfY);
        const __m128i q = Load16(cur + row * stride);
        sums[0] = _mm256_add_epi32(sums[0], SquaredDifferences(f, q));
        sums[1] = _mm256_add_epi32(sums[1], SquaredDifferences(b, q));
        sums[2] = _mm256_add_epi32(sums[2], SquaredDifferences(_mm_avg_epu8(f, b), q));
    }
    return {Total(sums[0]), Total(sums[1]), Total(sums[2])};
}

// The sums run over k in the plain form's order, and nothing is fused, so the doubles agree.
AVX2 void Fdct(int16_t* block) {
    const DctBasis& basis = Basis();
    alignas(32) double rows[8][8];
    for (int i = 0; i < 8; ++i) {
        for (int half = 0; half < 8; half += 4) {
            __m256d s = _mm256_setzero_pd();
            for (int k = 0; k < 8; ++k) {
                const __m256d c = _mm256_loadu_pd(&basis.transposed[k][half]);
                s = _mm256_add_pd(s, _mm256_mul_pd(c, _mm256_set1_pd(block[8 * i + k])));
            }
            _mm256_store_pd(&rows[i][half], s);
        }
    }
    const __m256d rounding = _mm256_set1_pd(0.499999);
    for (int i = 0; i < 8; ++i) {
        __m128i out[2];
        for (int half = 0; half < 8; half += 4) {
            __m256d s = _mm256_setzero_pd();
            for (int k = 0; k < 8; ++k) {
                s = _mm256_add_pd(s, _mm256_mul_pd(_mm256_set1_pd(basis.c[i][k]),
                                                   _mm256_load_pd(&rows[k][half])));
            }
            out[half / 4] = _mm256_cvtpd_epi32(_mm256_floor_pd(_mm256_add_pd(s, rounding)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(block + 8 * i),
                         _mm_packs_epi32(out[0], out[1]));
    }
}

// Rows become columns: eight rows of eight 16-bit values.
AVX2 void Transpose(__m128i rows[8]) {
    const __m128i a0 = _mm_unpacklo_epi16(rows[0], rows[1]);
    const __m128i a1 = _mm_unpackhi_epi16(rows[0], rows[1]);
    const __m128i a2 = _mm_unpacklo_epi16(rows[2], rows[3]);
    const __m128i a3 = _mm_unpackhi_epi16(rows[2], rows[3]);
    const __m128i a4 = _mm_unpacklo_epi16(rows[4], rows[5]);
    const __m128i a5 = _mm_unpackhi_epi16(rows[4], rows[5]);
    const __m128i a6 = _mm_unpacklo_epi16(rows[6], rows[7]);
    const __m128i a7 = _mm_unpackhi_epi16(rows[6], rows[7]);
    const __m128i b0 = _mm_unpacklo_epi32(a0, a2);
    const __m128i b1 = _mm_unpackhi_epi32(a0, a2);
    const __m128i b2 = _mm_unpacklo_epi32(a1, a3);
    const __m128i b3 = _mm_unpackhi_epi32(a1, a3);
    const __m128i b4 = _mm_unpacklo_epi32(a4, a6);
    const __m128i b5 = _mm_unpackhi_epi32(a4, a6);
    const __m128i b6 = _mm_unpacklo_epi32(a5, a7);
    const __m128i b7 = _mm_unpackhi_epi32(a5, a7);
    rows[0] = _mm_unpacklo_epi64(b0, b4);
    rows[1] = _mm_unpackhi_epi64(b0, b4);
    rows[2] = _mm_unpacklo_epi64(b1, b5);
    rows[3] = _mm_unpackhi_epi64(b1, b5);
    rows[4] = _mm_unpacklo_epi64(b2, b6);
    rows[5] = _mm_unpackhi_epi64(b2, b6);
    rows[6] = _mm_unpacklo_epi64(b3, b7);
    rows[7] = _mm_unpackhi_epi64(b3, b7);
}

AVX2 __m256i Times(int factor, __m256i x) {
    return _mm256_mullo_epi32(_mm256_set1_epi32(factor), x);
}

// The butterflies of one pass over eight lines at once, one line to a lane. Row and column
// passes differ only in their scaling: `shift` 0 and no rounding for rows, 3 and 4 for columns.
// The plain form's shortcuts for lines without AC terms give the same values as this.
AVX2 void IdctPass(const __m256i in[8], __m256i out[8], bool column) {
    constexpr int W1 = 2841, W2 = 2676, W3 = 2408, W5 = 1609, W6 = 1108, W7 = 565;
    const int scale = column ? 8 : 11;
    const __m256i round = _mm256_set1_epi32(column ? 4 : 0);
    const auto settle = [column](__m256i x) AVX2 { return column ? _mm256_srai_epi32(x, 3) : x; };
    __m256i x0 =
        _mm256_add_epi32(_mm256_slli_epi32(in[0], scale), _mm256_set1_epi32(column ? 8192 : 128));
    __m256i x1 = _mm256_slli_epi32(in[4], scale);
    __m256i x2 = in[6], x3 = in[2], x4 = in[1], x5 = in[7], x6 = in[5], x7 = in[3];
    __m256i x8 = _mm256_add_epi32(Times(W7, _mm256_add_epi32(x4, x5)), round);
    x4 = settle(_mm256_add_epi32(x8, Times(W1 - W7, x4)));
    x5 = settle(_mm256_sub_epi32(x8, Times(W1 + W7, x5)));
    x8 = _mm256_add_epi32(Times(W3, _mm256_add_epi32(x6, x7)), round);
    x6 = settle(_mm256_sub_epi32(x8, Times(W3 - W5, x6)));
    x7 = settle(_mm256_sub_epi32(x8, Times(W3 + W5, x7)));
    x8 = _mm256_add_epi32(x0, x1);
    x0 = _mm256_sub_epi32(x0, x1);
    x1 = _mm256_add_epi32(Times(W6, _mm256_add_epi32(x3, x2)), round);
    x2 = settle(_mm256_sub_epi32(x1, Times(W2 + W6, x2)));
    x3 = settle(_mm256_add_epi32(x1, Times(W2 - W6, x3)));
    x1 = _mm256_add_epi32(x4, x6);
    x4 = _mm256_sub_epi32(x4, x6);
    x6 = _mm256_add_epi32(x5, x7);
    x5 = _mm256_sub_epi32(x5, x7);
    x7 = _mm256_add_epi32(x8, x3);
    x8 = _mm256_sub_epi32(x8, x3);
    x3 = _mm256_add_epi32(x0, x2);
    x0 = _mm256_sub_epi32(x0, x2);
    const __m256i half = _mm256_set1_epi32(128);
    x2 = _mm256_srai_epi32(_mm256_add_epi32(Times(181, _mm256_add_epi32(x4, x5)), half), 8);
    x4 = _mm256_srai_epi32(_mm256_add_epi32(Times(181, _mm256_sub_epi32(x4, x5)), half), 8);
    const int shift = column ? 14 : 8;
    out[0] = _mm256_srai_epi32(_mm256_add_epi32(x7, x1), shift);
    out[1] = _mm256_srai_epi32(_mm256_add_epi32(x3, x2), shift);
    out[2] = _mm256_srai_epi32(_mm256_add_epi32(x0, x4), shift);
    out[3] = _mm256_srai_epi32(_mm256_add_epi32(x8, x6), shift);
    out[4] = _mm256_srai_epi32(_mm256_sub_epi32(x8, x6), shift);
    out[5] = _mm256_srai_epi32(_mm256_sub_epi32(x0, x4), shift);
    out[6] = _mm256_srai_epi32(_mm256_sub_epi32(x3, x2), shift);
    out[7] = _mm256_srai_epi32(_mm256_sub_epi32(x7, x1), shift);
}

// Eight 32-bit lanes to 16 bits, keeping the low half as a store to int16_t does.
AVX2 __m128i Narrow(__m256i x) {
    const __m256i wrapped = _mm256_srai_epi32(_mm256_slli_epi32(x, 16), 16);
    return _mm_packs_epi32(_mm256_castsi256_si128(wrapped), _mm256_extracti128_si256(wrapped, 1));
}

AVX2 void Idct(int16_t* block) {
    __m128i lines[8];
    for (int i = 0; i < 8; ++i) lines[i] = Load16(reinterpret_cast<const uint8_t*>(block + 8 * i));
    // Each lane holds one row: the row pass works on the columns of the block.
    Transpose(lines);
    __m256i in[8], out[8];
    for (int i = 0; i < 8; ++i) in[i] = _mm256_cvtepi16_epi32(lines[i]);
    IdctPass(in, out, false);
    for (int i = 0; i < 8; ++i) lines[i] = Narrow(out[i]);
    Transpose(lines);
    for (int i = 0; i < 8; ++i) in[i] = _mm256_cvtepi16_epi32(lines[i]);
    IdctPass(in, out, true);
    const __m256i low = _mm256_set1_epi32(-256), high = _mm256_set1_epi32(255);
    for (int i = 0; i < 8; ++i) {
        const __m256i clipped = _mm256_min_epi32(_mm256_max_epi32(out[i], low), high);
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(block + 8 * i),
            _mm_packs_epi32(_mm256_castsi256_si128(clipped), _mm256_extracti128_si256(clipped, 1)));
    }
}

// value x scale / 256 + offset, truncated, as four bytes. Dividing by 256 is exact either way.
AVX2 void StoreScaled(__m256d value, __m256d scale, __m256d offset, uint8_t* out) {
    const __m256d scaled = _mm256_add_pd(
        _mm256_mul_pd(_mm256_mul_pd(value, scale), _mm256_set1_pd(1.0 / 256.0)), offset);
    const __m128i whole = _mm256_cvttpd_epi32(scaled);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(whole, whole), whole);
    const int32_t four = _mm_cvtsi128_si32(bytes);
    std::memcpy(out, &four, sizeof four);
}

// Four pixels in doubles, in the plain form's order of operations. Reads 16 bytes for the 12.
AVX2 void ConvertFourInDoubles(const uint8_t* bgr, uint8_t* luma, uint8_t* cb, uint8_t* cr) {
    const __m256d kr = _mm256_set1_pd(kKr), kg = _mm256_set1_pd(kKg), kb = _mm256_set1_pd(kKb);
    const __m256d half = _mm256_set1_pd(0.5);
    const __m256d cbDivisor = _mm256_set1_pd(1.0 - kKb), crDivisor = _mm256_set1_pd(1.0 - kKr);
    const __m256d lumaScale = _mm256_set1_pd(219.0), chromaScale = _mm256_set1_pd(224.0);
    const __m256d lumaOffset = _mm256_set1_pd(16.5), chromaOffset = _mm256_set1_pd(128.5);
    // Byte c of each of four pixels into a 32-bit lane of its own.
    const __m128i blues = _mm_setr_epi8(0, -1, -1, -1, 3, -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1);
    const __m128i greens =
        _mm_add_epi8(blues, _mm_setr_epi8(1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0));
    const __m128i reds =
        _mm_add_epi8(greens, _mm_setr_epi8(1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0));
    const __m128i p = Load16(bgr);
    const __m256d b = _mm256_cvtepi32_pd(_mm_shuffle_epi8(p, blues));
    const __m256d g = _mm256_cvtepi32_pd(_mm_shuffle_epi8(p, greens));
    const __m256d r = _mm256_cvtepi32_pd(_mm_shuffle_epi8(p, reds));
    const __m256d lum = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(kr, r), _mm256_mul_pd(kg, g)),
                                      _mm256_mul_pd(kb, b));
    const __m256d u = _mm256_div_pd(_mm256_mul_pd(_mm256_sub_pd(b, lum), half), cbDivisor);
    const __m256d v = _mm256_div_pd(_mm256_mul_pd(_mm256_sub_pd(r, lum), half), crDivisor);
    StoreScaled(lum, lumaScale, lumaOffset, luma);
    StoreScaled(u, chromaScale, chromaOffset, cb);
    StoreScaled(v, chromaScale, chromaOffset, cr);
}

// The pixels that the whole numbers leave: four at a time, the last ones by the plain form.
AVX2 void ConvertRowInDoubles(const uint8_t* bgr, int width, uint8_t* luma, uint8_t* cb,
                              uint8_t* cr) {
    int x = 0;
    for (; x + 6 <= width; x += 4) ConvertFourInDoubles(bgr + 3 * x, luma + x, cb + x, cr + x);
    if (x < width) ConvertRowPlain(bgr + 3 * x, width - x, luma + x, cb + x, cr + x);
}

// The quotient of v (0 to 2^24) by d, from an estimate in floats, with all ones in the lanes where
// it leaves no remainder or the estimate may be off by one: there the value lies at or next to a
// whole number.
struct Quotient {
    __m256i q;
    __m256i doubtful;
};
struct Divisor {
    __m256 reciprocal;
    __m256i d;
    __m256i highest;  // d - 1
};
AVX2 Divisor MakeDivisor(int d) {
    return {_mm256_set1_ps(1.0F / static_cast<float>(d)), _mm256_set1_epi32(d),
            _mm256_set1_epi32(d - 1)};
}
AVX2 Quotient Divide(__m256i v, const Divisor& d, __m256i one) {
    const __m256i q = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(v), d.reciprocal));
    const __m256i r = _mm256_sub_epi32(v, _mm256_mullo_epi32(q, d.d));
    return {q, _mm256_or_si256(_mm256_cmpgt_epi32(one, r), _mm256_cmpgt_epi32(r, d.highest))};
}

AVX2 void Store8Bytes(__m256i values, uint8_t* out) {
    const __m128i words =
        _mm_packs_epi32(_mm256_castsi256_si128(values), _mm256_extracti128_si256(values, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(words, words));
}

// Two 16-bit weights for one madd over the pairs (B, G) or (R, 0).
AVX2 __m256i Weights(int first, int second) {
    return _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(second) << 16 |
                                                  (static_cast<uint32_t>(first) & 0xFFFF)));
}

constexpr int kPixelsAtOnce = 8;

// 256000 = 2^11 x 125, and (v x 33555) >> 22 is v / 125 for every v below 59074.
constexpr int kLumaShift = 11;
constexpr int kLumaDivisor = 125;
constexpr int kLumaReciprocal = 33555;
constexpr int kLumaReciprocalShift = 22;

struct ConversionConstants {
    // Of each of the four pixels of a half: B and G as two 16-bit words, and R alone.
    __m256i blueGreen;
    __m256i redOnly;
    // The weights of N, 7 (1000 B - N) and 7 (1000 R - N): over (B, G), then over (R, 0).
    __m256i lumaBg, lumaR, cbBg, cbR, crBg, crR;
    __m256i lumaScale, lumaOffset, cbOffset, crOffset;
    __m256i lumaReciprocal, lumaDivisor, lumaLowBits, one;
    Divisor cbDivisor, crDivisor;
};

// Made once for a row and kept in memory, where the instructions take them as operands; built
// afresh within the loop they would cost a quarter of its work.
__attribute__((noinline)) AVX2 ConversionConstants MakeConversionConstants() {
    return {
        _mm256_setr_epi8(0, -1, 1, -1, 3, -1, 4, -1, 6, -1, 7, -1, 9, -1, 10, -1, 0, -1, 1, -1, 3,
                         -1, 4, -1, 6, -1, 7, -1, 9, -1, 10, -1),
        _mm256_setr_epi8(2, -1, -1, -1, 5, -1, -1, -1, 8, -1, -1, -1, 11, -1, -1, -1, 2, -1, -1, -1,
                         5, -1, -1, -1, 8, -1, -1, -1, 11, -1, -1, -1),
        Weights(114, 587),
        Weights(299, 0),
        Weights(7 * 886, -7 * 587),
        Weights(-7 * 299, 0),
        Weights(-7 * 114, -7 * 587),
        Weights(7 * 701, 0),
        _mm256_set1_epi32(219),
        _mm256_set1_epi32(4224000),
        _mm256_set1_epi32(1821616),
        _mm256_set1_epi32(1441256),
        _mm256_set1_epi32(kLumaReciprocal),
        _mm256_set1_epi32(kLumaDivisor),
        _mm256_set1_epi32((1 << kLumaShift) - 1),
        _mm256_set1_epi32(1),
        MakeDivisor(14176),
        MakeDivisor(11216),
    };
}

// Eight pixels at a time in whole numbers. With N = 1000 x (kr R + kg G + kb B), the plain form's
// values are exactly Y = (219 N + 4224000) / 256000, Cb = (7 (1000 B - N) + 1821616) / 14176 and
// Cr = (7 (1000 R - N) + 1441256) / 11216. Where a quotient leaves no remainder the doubles may
// land just below the whole number, so such pixels are left to the doubles; elsewhere the
// remainder is far above their rounding error, and both agree. Reads 28 bytes for the 24 of the
// eight pixels at `p`.
AVX2 void ConvertEight(const ConversionConstants& k, const uint8_t* p, uint8_t* luma, uint8_t* cb,
                       uint8_t* cr) {
    const __m256i pixels = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(p + 12),
                                               reinterpret_cast<const __m128i*>(p));
    const __m256i bg = _mm256_shuffle_epi8(pixels, k.blueGreen);
    const __m256i r = _mm256_shuffle_epi8(pixels, k.redOnly);
    const auto weigh = [&](__m256i blueGreen, __m256i red) AVX2 {
        return _mm256_add_epi32(_mm256_madd_epi16(bg, blueGreen), _mm256_madd_epi16(r, red));
    };
    const __m256i n = weigh(k.lumaBg, k.lumaR);
    const __m256i lumaNumerator =
        _mm256_add_epi32(_mm256_mullo_epi32(n, k.lumaScale), k.lumaOffset);
    const __m256i cbNumerator = _mm256_add_epi32(weigh(k.cbBg, k.cbR), k.cbOffset);
    const __m256i crNumerator = _mm256_add_epi32(weigh(k.crBg, k.crR), k.crOffset);

    const __m256i v = _mm256_srli_epi32(lumaNumerator, kLumaShift);
    const __m256i y =
        _mm256_srli_epi32(_mm256_mullo_epi32(v, k.lumaReciprocal), kLumaReciprocalShift);
    const __m256i lumaRemainder =
        _mm256_or_si256(_mm256_sub_epi32(v, _mm256_mullo_epi32(y, k.lumaDivisor)),
                        _mm256_and_si256(lumaNumerator, k.lumaLowBits));
    const Quotient u = Divide(cbNumerator, k.cbDivisor, k.one);
    const Quotient w = Divide(crNumerator, k.crDivisor, k.one);
    const __m256i doubtful =
        _mm256_or_si256(_mm256_cmpeq_epi32(lumaRemainder, _mm256_setzero_si256()),
                        _mm256_or_si256(u.doubtful, w.doubtful));
    if (!_mm256_testz_si256(doubtful, doubtful)) {
        constexpr int kHalf = kPixelsAtOnce / 2;
        ConvertFourInDoubles(p, luma, cb, cr);
        ConvertFourInDoubles(p + 3 * kHalf, luma + kHalf, cb + kHalf, cr + kHalf);
        return;
    }
    Store8Bytes(y, luma);
    Store8Bytes(u.q, cb);
    Store8Bytes(w.q, cr);
}

AVX2 void ConvertRow(const uint8_t* bgr, int width, uint8_t* luma, uint8_t* cb, uint8_t* cr) {
    const ConversionConstants constants = MakeConversionConstants();
    int x = 0;
    for (; x + kPixelsAtOnce + 2 <= width; x += kPixelsAtOnce) {
        ConvertEight(constants, bgr + 3 * x, luma + x, cb + x, cr + x);
    }
    // The last eight pixels of the row, from a copy that may be read beyond them.
    if (x + kPixelsAtOnce <= width) {
        std::array<uint8_t, 32> last{};
        std::memcpy(last.data(), bgr + 3 * x, 3 * kPixelsAtOnce);
        ConvertEight(constants, last.data(), luma + x, cb + x, cr + x);
        x += kPixelsAtOnce;
    }
    if (x < width) ConvertRowInDoubles(bgr + 3 * x, width - x, luma + x, cb + x, cr + x);
}

// The row is widened with its edge samples repeated beyond both ends, as the filter takes them.
AVX2 void DecimateRow(const uint8_t* in, int width, uint8_t* out) {
    constexpr int kMaxWidth = 8192;
    constexpr int kEdge = 8;
    constexpr int kOutputsAtOnce = 8;
    alignas(32) int16_t wide[kEdge + kMaxWidth + 2 * kEdge];
    if (width > kMaxWidth || width < 2 * kOutputsAtOnce) {
        DecimateRowPlain(in, width, out);
        return;
    }
    int16_t* row = wide + kEdge;
    std::fill(wide, row, in[0]);
    for (int x = 0; x < width; ++x) row[x] = in[x];
    std::fill(row + width, row + width + 2 * kEdge, in[width - 1]);
    // The weights of samples 2j - 5 + 2p and 2j - 4 + 2p, for p = 0 to 5.
    __m256i weights[6];
    for (int p = 0; p < 6; ++p) {
        const int first = 5 - 2 * p;  // distance of sample 2j - 5 + 2p from the centre pair
        const auto weight = [](int offset) {
            return offset >= 1 ? kTaps[offset - 1] : kTaps[-offset];
        };
        // Sample 2j + k has tap kTaps[-k] for k <= 0 and kTaps[k - 1] for k >= 1.
        const int k0 = -first;
        const int k1 = k0 + 1;
        const auto w0 = static_cast<uint16_t>(weight(k0));
        const auto w1 = static_cast<uint16_t>(weight(k1));
        weights[p] = _mm256_set1_epi32(static_cast<int32_t>(uint32_t{w1} << 16 | w0));
    }
    const int outputs = width / 2;
    for (int j = 0; j < outputs; j += kOutputsAtOnce) {
        // The last eight may overlap the eight before them.
        const int at = std::min(j, outputs - kOutputsAtOnce);
        __m256i sum = _mm256_set1_epi32(256);
        for (int p = 0; p < 6; ++p) {
            const __m256i pairs =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&row[2 * at - 5 + 2 * p]));
            sum = _mm256_add_epi32(sum, _mm256_madd_epi16(pairs, weights[p]));
        }
        const __m256i shifted = _mm256_srai_epi32(sum, 9);
        const __m128i packed =
            _mm_packs_epi32(_mm256_castsi256_si128(shifted), _mm256_extracti128_si256(shifted, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at), _mm_packus_epi16(packed, packed));
    }
}

// Sixteen columns at a time: the six pair sums in 16 bits, weighted two taps to a madd.
AVX2 void DecimateColumns(const uint8_t* const rows[kDecimationRows], int width, uint8_t* out) {
    const __m256i weights[3] = {_mm256_set1_epi32(kTaps[1] << 16 | kTaps[0]),
                                _mm256_set1_epi32(kTaps[3] * 65536 + (kTaps[2] & 0xFFFF)),
                                _mm256_set1_epi32(kTaps[5] << 16 | kTaps[4])};
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        __m256i pairs[6];
        for (int t = 0; t < 6; ++t) {
            pairs[t] = _mm256_add_epi16(_mm256_cvtepu8_epi16(Load16(rows[5 - t] + x)),
                                        _mm256_cvtepu8_epi16(Load16(rows[6 + t] + x)));
        }
        // Interleaving within each half keeps the order that the packs below restore.
        __m256i low = _mm256_set1_epi32(256);
        __m256i high = low;
        for (int t = 0; t < 6; t += 2) {
            low = _mm256_add_epi32(
                low,
                _mm256_madd_epi16(_mm256_unpacklo_epi16(pairs[t], pairs[t + 1]), weights[t / 2]));
            high = _mm256_add_epi32(
                high,
                _mm256_madd_epi16(_mm256_unpackhi_epi16(pairs[t], pairs[t + 1]), weights[t / 2]));
        }
        const __m256i words =
            _mm256_packs_epi32(_mm256_srai_epi32(low, 9), _mm256_srai_epi32(high, 9));
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0b1000);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm256_castsi256_si128(bytes));
    }
    if (x < width) {
        const uint8_t* rest[kDecimationRows];
        for (int r = 0; r < kDecimationRows; ++r) rest[r] = rows[r] + x;
        DecimateColumnsPlain(rest, width - x, out + x);
    }
}

AVX2 __m128i Load8Words(const int16_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

AVX2 void Store8Words(int16_t* p, __m256i values) {
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(p),
        _mm_packs_epi32(_mm256_castsi256_si128(values), _mm256_extracti128_si256(values, 1)));
}

// Eight magnitudes in floats divided by `divisor` and truncated. Exact: a magnitude is at most
// 32768 and the divisor at most 62, so a quotient that is not whole lies at least 1 / 62 from a
// whole number, far beyond the float's rounding.
AVX2 bool QuantInter(int16_t* block, int mquant) {
    const __m256 divisor = _mm256_set1_ps(static_cast<float>(mquant));
    const __m128i most = _mm_set1_epi16(255);
    __m128i any = _mm_setzero_si128();
    for (int i = 0; i < 64; i += 8) {
        const __m128i c = Load8Words(block + i);
        const __m256 magnitude = _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(_mm_abs_epi16(c)));
        const __m256i quotient = _mm256_cvttps_epi32(_mm256_div_ps(magnitude, divisor));
        const __m128i level = _mm_min_epu16(_mm_packus_epi32(_mm256_castsi256_si128(quotient),
                                                             _mm256_extracti128_si256(quotient, 1)),
                                            most);
        any = _mm_or_si128(any, level);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(block + i), _mm_sign_epi16(level, c));
    }
    return _mm_testz_si128(any, any) == 0;
}

// In doubles, four at a time: 32 |c| reaches 2^20, beyond a float's exact division.
AVX2 void QuantIntra(int16_t* block, int mquant) {
    const int dc = block[0];
    const __m256d rounding = _mm256_set1_pd((3 * mquant + 2) >> 2);
    const __m256d step = _mm256_set1_pd(2 * mquant);
    const __m256d most = _mm256_set1_pd(255);
    alignas(16) int16_t levels[64];
    for (int i = 0; i < 64; i += 4) {
        const __m128i c = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(block + i));
        const __m128i m = _mm_cvtepu8_epi32(_mm_cvtsi32_si128(
            static_cast<int>(kDefaultIntraMatrix[i] | kDefaultIntraMatrix[i + 1] << 8 |
                             kDefaultIntraMatrix[i + 2] << 16 |
                             static_cast<uint32_t>(kDefaultIntraMatrix[i + 3]) << 24)));
        const __m128i magnitude = _mm_cvtepu16_epi32(_mm_abs_epi16(c));
        const __m128i scaled = _mm_add_epi32(_mm_slli_epi32(magnitude, 5), _mm_srli_epi32(m, 1));
        const __m256d weighted = _mm256_round_pd(
            _mm256_div_pd(_mm256_cvtepi32_pd(scaled), _mm256_cvtepi32_pd(m)), _MM_FROUND_TO_ZERO);
        const __m256d level =
            _mm256_min_pd(_mm256_round_pd(_mm256_div_pd(_mm256_add_pd(weighted, rounding), step),
                                          _MM_FROUND_TO_ZERO),
                          most);
        const __m128i words = _mm256_cvttpd_epi32(level);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(levels + i),
                         _mm_sign_epi16(_mm_packs_epi32(words, words), c));
    }
    std::memcpy(block, levels, sizeof levels);
    block[0] = IntraDcLevel(dc);
}

// An even non-zero value one step toward zero, then limited to -2048 to 2047.
AVX2 __m256i Oddified(__m256i v) {
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i even = _mm256_cmpeq_epi32(_mm256_and_si256(v, one), _mm256_setzero_si256());
    const __m256i nonZero =
        _mm256_xor_si256(_mm256_cmpeq_epi32(v, _mm256_setzero_si256()), _mm256_set1_epi32(-1));
    const __m256i sign = _mm256_or_si256(_mm256_srai_epi32(v, 31), one);
    v = _mm256_sub_epi32(v, _mm256_and_si256(sign, _mm256_and_si256(even, nonZero)));
    return _mm256_min_epi32(_mm256_max_epi32(v, _mm256_set1_epi32(-2048)), _mm256_set1_epi32(2047));
}

// x / 2^shift truncated toward zero, as the integer division of the plain form.
AVX2 __m256i DivideTowardZero(__m256i x, int shift) {
    const __m256i bias = _mm256_srli_epi32(_mm256_srai_epi32(x, 31), 32 - shift);
    return _mm256_srai_epi32(_mm256_add_epi32(x, bias), shift);
}

AVX2 void DequantIntra(int16_t* block, int mquant) {
    const int dc = block[0] * 8;
    const __m256i q = _mm256_set1_epi32(mquant);
    for (int i = 0; i < 64; i += 8) {
        const __m256i level = _mm256_cvtepi16_epi32(Load8Words(block + i));
        const __m256i m = _mm256_cvtepu8_epi32(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kDefaultIntraMatrix + i)));
        const __m256i v = DivideTowardZero(_mm256_mullo_epi32(_mm256_mullo_epi32(level, m), q), 4);
        Store8Words(block + i, Oddified(v));
    }
    block[0] = static_cast<int16_t>(dc);
}

AVX2 void DequantInter(int16_t* block, int mquant) {
    const __m256i factor = _mm256_set1_epi32(kDefaultNonIntraWeight * mquant);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i one = _mm256_set1_epi32(1);
    for (int i = 0; i < 64; i += 8) {
        const __m256i level = _mm256_cvtepi16_epi32(Load8Words(block + i));
        const __m256i sign = _mm256_or_si256(_mm256_srai_epi32(level, 31), one);
        const __m256i doubled = _mm256_add_epi32(_mm256_add_epi32(level, level), sign);
        const __m256i v = Oddified(DivideTowardZero(_mm256_mullo_epi32(doubled, factor), 5));
        // A level of 0 stays 0.
        Store8Words(block + i, _mm256_andnot_si256(_mm256_cmpeq_epi32(level, zero), v));
    }
}

AVX2 bool SubtractBlock(const uint8_t* source, const uint8_t* prediction, int stride,
                        int16_t* residual) {
    __m256i any = _mm256_setzero_si256();
    for (int row = 0; row < 8; row += 2) {
        const auto twoRows = [stride](const uint8_t* p) AVX2 {
            return _mm256_cvtepu8_epi16(
                _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride))));
        };
        const __m256i d =
            _mm256_sub_epi16(twoRows(source + row * stride), twoRows(prediction + row * stride));
        any = _mm256_or_si256(any, d);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(residual + 8 * row), d);
    }
    return _mm256_testz_si256(any, any) == 0;
}

AVX2 void AddBlock(const int16_t* residual, const uint8_t* prediction, int stride, uint8_t* out) {
    for (int row = 0; row < 8; row += 2) {
        const __m128i p = _mm_unpacklo_epi64(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(prediction + row * stride)),
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(prediction + (row + 1) * stride)));
        const __m128i r0 = Load8Words(residual + 8 * row);
        const __m128i r1 = Load8Words(residual + 8 * row + 8);
        const __m128i sum0 = _mm_adds_epi16(_mm_cvtepu8_epi16(p), r0);
        const __m128i sum1 = _mm_adds_epi16(_mm_cvtepu8_epi16(_mm_srli_si128(p, 8)), r1);
        const __m128i bytes = _mm_packus_epi16(sum0, sum1);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + row * stride), bytes);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (row + 1) * stride),
                         _mm_srli_si128(bytes, 8));
    }
}

AVX2 void Predict(RefPoint ref, int stride, int size, bool average, uint8_t* out) {
    for (int row = 0; row < size; ++row) {
        __m128i value = Predicted(ref.samples + row * stride, stride, ref.halfX, ref.halfY);
        uint8_t* q = out + row * stride;
        if (size == kSize) {
            if (average) value = _mm_avg_epu8(Load16(q), value);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(q), value);
        } else {
            if (average) {
                value = _mm_avg_epu8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(q)), value);
            }
            _mm_storel_epi64(reinterpret_cast<__m128i*>(q), value);
        }
    }
}

AVX2 __m128i Narrow16(__m256i words) {
    return _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
}

// The rows of the reference from one above the block to one below it are read once. Of each row
// R: the whole samples, the two horizontal half samples, and the vertical and diagonal half samples
// between R and R + 1, which serve the positions above the block for R and below it for R - 1.
AVX2 void HalfSampleSads(const uint8_t* ref, const uint8_t* cur, int stride, int distances[9]) {
    __m128i sums[9];
    for (__m128i& sum : sums) sum = _mm_setzero_si128();
    const auto add = [&](int k, __m128i predicted, int row) AVX2 {
        sums[k] = _mm_add_epi64(sums[k], _mm_sad_epu8(predicted, Load16(cur + row * stride)));
    };
    const __m256i two = _mm256_set1_epi16(2);
    const uint8_t* p = ref - stride;
    __m128i whole = Load16(p);
    __m256i pairLeft =
        _mm256_add_epi16(_mm256_cvtepu8_epi16(Load16(p - 1)), _mm256_cvtepu8_epi16(whole));
    __m256i pairRight =
        _mm256_add_epi16(_mm256_cvtepu8_epi16(whole), _mm256_cvtepu8_epi16(Load16(p + 1)));
    for (int r = -1; r < kSize; ++r) {
        const uint8_t* below = ref + (r + 1) * stride;
        const __m128i nextWhole = Load16(below);
        const __m256i nextLeft = _mm256_add_epi16(_mm256_cvtepu8_epi16(Load16(below - 1)),
                                                  _mm256_cvtepu8_epi16(nextWhole));
        const __m256i nextRight = _mm256_add_epi16(_mm256_cvtepu8_epi16(nextWhole),
                                                   _mm256_cvtepu8_epi16(Load16(below + 1)));
        const __m128i diagonalLeft = Narrow16(
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(pairLeft, nextLeft), two), 2));
        const __m128i vertical = _mm_avg_epu8(whole, nextWhole);
        const __m128i diagonalRight = Narrow16(
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(pairRight, nextRight), two), 2));
        if (r + 1 < kSize) {  // the positions half a row above: block row r + 1
            add(0, diagonalLeft, r + 1);
            add(1, vertical, r + 1);
            add(2, diagonalRight, r + 1);
        }
        if (r >= 0) {  // the positions on the row, and half a row below: block row r
            const __m128i left = _mm_avg_epu8(Load16(ref + r * stride - 1), whole);
            const __m128i right = _mm_avg_epu8(whole, Load16(ref + r * stride + 1));
            add(3, left, r);
            add(4, whole, r);
            add(5, right, r);
            add(6, diagonalLeft, r);
            add(7, vertical, r);
            add(8, diagonalRight, r);
        }
        whole = nextWhole;
        pairLeft = nextLeft;
        pairRight = nextRight;
    }
    for (int k = 0; k < 9; ++k) distances[k] = HorizontalSum(sums[k]);
}

// A row at a time: its two halves summed by one sum of differences from zero, its squares by one
// madd into eight pairs, four to each half.
AVX2 BlockMoments Moments(const uint8_t* samples, int stride) {
    __m128i sums[2] = {_mm_setzero_si128(), _mm_setzero_si128()};
    __m256i squares[2] = {_mm256_setzero_si256(), _mm256_setzero_si256()};
    for (int row = 0; row < kSize; ++row) {
        const __m128i values = Load16(samples + row * stride);
        const __m256i wide = _mm256_cvtepu8_epi16(values);
        sums[row / 8] = _mm_add_epi64(sums[row / 8], _mm_sad_epu8(values, _mm_setzero_si128()));
        squares[row / 8] = _mm256_add_epi32(squares[row / 8], _mm256_madd_epi16(wide, wide));
    }
    BlockMoments moments{};
    for (int half = 0; half < 2; ++half) {
        moments.sum[2 * half] = _mm_cvtsi128_si32(sums[half]);
        moments.sum[2 * half + 1] = _mm_extract_epi32(sums[half], 2);
        const __m256i pairs = _mm256_hadd_epi32(squares[half], squares[half]);
        const __m256i quads = _mm256_hadd_epi32(pairs, pairs);
        moments.squares[2 * half] = _mm256_cvtsi256_si32(quads);
        moments.squares[2 * half + 1] = _mm256_extract_epi32(quads, 4);
    }
    return moments;
}

// Sixteen coefficients to a compare; the packs interleave the halves of two compares, which the
// permutation puts back in order.
AVX2 uint64_t NonZero(const int16_t* block) {
    constexpr int kInOrder = 0b11'01'10'00;
    uint64_t coded = 0;
    for (int half = 0; half < 2; ++half) {
        const auto* words = reinterpret_cast<const __m256i*>(block + 32 * half);
        const __m256i first = _mm256_cmpeq_epi16(_mm256_loadu_si256(words), _mm256_setzero_si256());
        const __m256i second =
            _mm256_cmpeq_epi16(_mm256_loadu_si256(words + 1), _mm256_setzero_si256());
        const __m256i zeros = _mm256_permute4x64_epi64(_mm256_packs_epi16(first, second), kInOrder);
        const auto zeroBits = static_cast<uint32_t>(_mm256_movemask_epi8(zeros));
        coded |= uint64_t{~zeroBits} << (32 * half);
    }
    return coded;
}

}  // namespace

const Kernels* Avx2Kernels() {
    static constexpr Kernels kAvx2 = {
        Sad,          Sse,           BidirSse,        Fdct,           Idct,       SpiralSearch,
        ConvertRow,   DecimateRow,   DecimateColumns, QuantIntra,     QuantInter, DequantIntra,
        DequantInter, SubtractBlock, AddBlock,        HalfSampleSads, Predict,    Moments,
        NonZero};
    return __builtin_cpu_supports("avx2") ? &kAvx2 : nullptr;
}

}  // namespace videoenc
