// The AVX2 forms of the kernels: a row of 16 samples at a time, and four doubles of a DCT row.
#include <immintrin.h>

#include "mpeg/videoenc/kernels.h"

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

AVX2 int Sad(RefPoint ref, const uint8_t* cur, int stride, int limit) {
    if (!ref.halfX && !ref.halfY) return SadWhole(ref.samples, cur, stride, limit);
    int sum = 0;
    for (int row = 0; row < kSize; ++row) {
        const __m128i p = Predicted(ref.samples + row * stride, stride, ref.halfX, ref.halfY);
        sum += HorizontalSum(_mm_sad_epu8(p, Load16(cur + row * stride)));
    }
    return sum;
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

AVX2 int BidirSse(RefPoint forward, RefPoint backward, const uint8_t* cur, int stride) {
    __m256i sums = _mm256_setzero_si256();
    for (int row = 0; row < kSize; ++row) {
        const __m128i f =
            Predicted(forward.samples + row * stride, stride, forward.halfX, forward.halfY);
        const __m128i b =
            Predicted(backward.samples + row * stride, stride, backward.halfX, backward.halfY);
        sums = _mm256_add_epi32(sums,
                                SquaredDifferences(_mm_avg_epu8(f, b), Load16(cur + row * stride)));
    }
    return Total(sums);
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

}  // namespace

const Kernels* Avx2Kernels() {
    static constexpr Kernels kAvx2 = {Sad, Sse, BidirSse, Fdct};
    return __builtin_cpu_supports("avx2") ? &kAvx2 : nullptr;
}

}  // namespace videoenc
