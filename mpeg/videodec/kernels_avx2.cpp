/*
 * Carries out the inverse transform, the block writers and the colour conversion with AVX2
 * instructions. The transform multiplies pairs of 16-bit inputs by weights derived from Idct8 at
 * compile time, rows first and then columns. The conversion takes 32 pixels at a time and leaves
 * the rest of a row to ConvertRow. Avx2Kernels asks the processor before it hands out the table;
 * on targets other than x86-64 it returns null.
 */
#include "mpeg/videodec/colour.h"
#include "mpeg/videodec/kernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include <cstring>

// Enables the instructions function by function, so that Avx2Kernels itself is built without them
// and can run on a processor that lacks them.
#define AVX2 __attribute__((target("avx2")))

namespace videodec {
namespace {

AVX2 __m256i Load32Bytes(const void* from) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(from));
}

AVX2 __m128i Load16Bytes(const void* from) {
    return _mm_loadu_si128(static_cast<const __m128i*>(from));
}

AVX2 __m128i Load8Bytes(const void* from) {
    return _mm_loadl_epi64(static_cast<const __m128i*>(from));
}

// What each input of Idct8 adds to each output.
constexpr auto kWeights = [] {
    // Idct8 is linear and does not round, so feeding it a 1 at one input yields that input's
    // weight in each output. Input 0 gives 8192 everywhere; input 1 gives 11363 in output 0.
    std::array<std::array<int64_t, 8>, 8> weights{};
    for (size_t input = 0; input < 8; ++input) {
        weights[input][input] = 1;
        weights[input] = Idct8(weights[input]);
    }
    return weights;
}();

// For a multiply-add of two 16-bit inputs: both weights of each output in one word.
constexpr std::array<uint32_t, 8> PairWeights(size_t first, size_t second) {
    std::array<uint32_t, 8> words{};
    for (size_t output = 0; output < 8; ++output) {
        // The first weight goes through uint16_t so that the sign bits of a negative one do not
        // spill into the second weight's half.
        words[output] = static_cast<uint16_t>(kWeights[first][output]) |
                        static_cast<uint32_t>(kWeights[second][output]) << 16;
    }
    return words;
}

constexpr std::array kRowWeights = {PairWeights(0, 1), PairWeights(2, 3), PairWeights(4, 5),
                                    PairWeights(6, 7)};
// Even inputs come in the first two pairs and odd ones in the last two, which Idct relies on to
// form its two partial sums.
constexpr std::array kColumnWeights = {PairWeights(0, 4), PairWeights(2, 6), PairWeights(1, 5),
                                       PairWeights(3, 7)};

AVX2 __m256i TransformRow(const int16_t* row) {
    __m256i sum = _mm256_set1_epi32(1 << (kIdctRowShift - 1));
    for (size_t pair = 0; pair < kRowWeights.size(); ++pair) {
        // Two neighbouring coefficients are copied as one word and repeated across the register,
        // so each lane computes a different output from the same pair.
        int32_t inputs = 0;
        std::memcpy(&inputs, row + 2 * pair, sizeof inputs);
        const __m256i weights = Load32Bytes(&kRowWeights[pair]);
        sum = _mm256_add_epi32(sum, _mm256_madd_epi16(_mm256_set1_epi32(inputs), weights));
    }
    return _mm256_srai_epi32(sum, kIdctRowShift);
}

// Packing saturates four outputs of each row in turn; this puts them side by side in each word.
constexpr std::array<int8_t, 32> kPairUp = [] {
    std::array<int8_t, 32> order{};
    for (size_t byte = 0; byte < order.size(); ++byte) {
        const size_t word = byte % 16 / 2;
        const size_t source = word / 2 + word % 2 * 4;
        order[byte] = static_cast<int8_t>(2 * source + byte % 2);
    }
    return order;
}();

// Two rows after the first pass, side by side in each word.
AVX2 __m256i TransformRowPair(const Block& block, size_t first, size_t second) {
    // This packing saturates to 16 bits, as the clamp in TransformLine does.
    const __m256i packed =
        _mm256_packs_epi32(TransformRow(&block[first * 8]), TransformRow(&block[second * 8]));
    return _mm256_shuffle_epi8(packed, Load32Bytes(kPairUp.data()));
}

AVX2 void Idct(Block& block) {
    // The pairs must stand in the same order as kColumnWeights.
    const __m256i pairs[] = {TransformRowPair(block, 0, 4), TransformRowPair(block, 2, 6),
                             TransformRowPair(block, 1, 5), TransformRowPair(block, 3, 7)};
    const __m256i rounding = _mm256_set1_epi32(1 << (kIdctColumnShift - 1));
    __m256i rows[8];
    // Outputs row and 7 - row share the even sum and differ in the sign of the odd one, so four
    // rounds give eight rows. The rounding term sits in the even sum and so reaches both.
    for (size_t row = 0; row < 4; ++row) {
        __m256i terms[4];
        for (size_t pair = 0; pair < 4; ++pair) {
            const auto weights = static_cast<int32_t>(kColumnWeights[pair][row]);
            terms[pair] = _mm256_madd_epi16(pairs[pair], _mm256_set1_epi32(weights));
        }
        const __m256i even = _mm256_add_epi32(_mm256_add_epi32(terms[0], terms[1]), rounding);
        const __m256i odd = _mm256_add_epi32(terms[2], terms[3]);
        rows[row] = _mm256_srai_epi32(_mm256_add_epi32(even, odd), kIdctColumnShift);
        rows[7 - row] = _mm256_srai_epi32(_mm256_sub_epi32(even, odd), kIdctColumnShift);
    }
    for (size_t row = 0; row < 8; row += 2) {
        // Packing works within each 128-bit half and leaves the two rows in alternating quarters;
        // the permutation swaps the middle quarters to make each row contiguous.
        const __m256i packed = _mm256_packs_epi32(rows[row], rows[row + 1]);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(&block[row * 8]),
                            _mm256_permute4x64_epi64(packed, _MM_SHUFFLE(3, 1, 2, 0)));
    }
}

AVX2 void StoreClipped(__m128i row, uint8_t* samples) {
    // Unsigned packing does the clipping: -5 becomes 0 and 300 becomes 255.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(samples), _mm_packus_epi16(row, row));
}

AVX2 void Put(const Block& block, uint8_t* samples, int stride) {
    for (int row = 0; row < 8; ++row) {
        StoreClipped(Load16Bytes(&block[row * 8]), samples + row * stride);
    }
}

AVX2 void Add(const Block& block, uint8_t* samples, int stride) {
    for (int row = 0; row < 8; ++row) {
        const __m128i predicted = _mm_cvtepu8_epi16(Load8Bytes(samples + row * stride));
        // The saturating addition keeps a large positive sum from wrapping to a negative one,
        // which would be stored as 0 instead of 255.
        StoreClipped(_mm_adds_epi16(predicted, Load16Bytes(&block[row * 8])),
                     samples + row * stride);
    }
}

constexpr int kPixelsAtOnce = 32;

// Where each byte of 16 pixels lies in its channel, as Channel leaves it; by third and channel.
constexpr auto kInterleave = [] {
    std::array<std::array<std::array<int8_t, 16>, 3>, 3> order{};
    // Source bytes 0 to 7 are the even pixels and 8 to 15 the odd ones. Output byte 4 is channel 1
    // of pixel 1, taken from source byte 8. The entries of -1 make the shuffle write zero, so the
    // three channels can be merged with OR.
    for (size_t byte = 0; byte < 48; ++byte) {
        const size_t pixel = byte / 3;
        for (auto& channel : order[byte / 16]) channel[byte % 16] = -1;
        order[byte / 16][byte % 3][byte % 16] = static_cast<int8_t>(pixel / 2 + pixel % 2 * 8);
    }
    return order;
}();

// ColourTerm for 16 samples: the product of the shifted difference, rounded at bit 15, is the same.
AVX2 __m256i Term(__m256i difference, int16_t factor) {
    constexpr int kShift = 15 - 8;
    // The multiplication drops 15 bits with rounding, and the earlier shift by 7 leaves a net 8: a
    // difference of 10 and a factor of 256 give 10.
    return _mm256_mulhrs_epi16(_mm256_slli_epi16(difference, kShift), _mm256_set1_epi16(factor));
}

AVX2 __m256i LoadCentred(const uint8_t* chroma) {
    return _mm256_sub_epi16(_mm256_cvtepu8_epi16(Load16Bytes(chroma)),
                            _mm256_set1_epi16(kChromaZero));
}

AVX2 __m256i LumaTerm(__m256i luma) {
    // The half added here makes the later shift in Channel round to nearest, for all three
    // channels at once.
    return _mm256_add_epi16(
        Term(_mm256_sub_epi16(luma, _mm256_set1_epi16(kBlackLevel)), kLumaScale),
        _mm256_set1_epi16(1 << (kTermFractionBits - 1)));
}

// Each half holds 16 pixels: the even ones, then the odd ones.
AVX2 __m256i Channel(__m256i even, __m256i odd, __m256i offset) {
    return _mm256_packus_epi16(_mm256_srai_epi16(_mm256_add_epi16(even, offset), kTermFractionBits),
                               _mm256_srai_epi16(_mm256_add_epi16(odd, offset), kTermFractionBits));
}

AVX2 void ConvertPixels(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* bgr) {
    const __m256i u = LoadCentred(cb);
    const __m256i v = LoadCentred(cr);
    const __m256i luma = Load32Bytes(y);
    // One chroma sample serves two neighbouring pixels. Splitting luma into even and odd pixels
    // lines both up with the same 16 chroma lanes, so the chroma need not be duplicated.
    const __m256i even = LumaTerm(_mm256_and_si256(luma, _mm256_set1_epi16(0xFF)));
    const __m256i odd = LumaTerm(_mm256_srli_epi16(luma, 8));
    const __m256i green = _mm256_add_epi16(Term(u, kCbToGreen), Term(v, kCrToGreen));
    // Blue, green, red: the order of the output bytes, and the one by which kInterleave is
    // indexed.
    const __m256i channels[] = {Channel(even, odd, Term(u, kCbToBlue)), Channel(even, odd, green),
                                Channel(even, odd, Term(v, kCrToRed))};
    auto* out = reinterpret_cast<__m128i_u*>(bgr);
    for (size_t third = 0; third < 3; ++third) {
        __m256i bytes = _mm256_setzero_si256();
        for (size_t channel = 0; channel < 3; ++channel) {
            const __m256i order =
                _mm256_broadcastsi128_si256(Load16Bytes(&kInterleave[third][channel]));
            bytes = _mm256_or_si256(bytes, _mm256_shuffle_epi8(channels[channel], order));
        }
        // The low half belongs to pixels 0 to 15 and the high half to pixels 16 to 31, whose
        // output starts 48 bytes, or three vectors, later.
        _mm256_storeu2_m128i(out + 3 + third, out + third, bytes);
    }
}

AVX2 void Convert(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* bgr, int width) {
    int x = 0;
    // A width of 720 takes 22 rounds for 704 pixels and leaves 16 to ConvertRow. As x stays a
    // multiple of 32, x / 2 is exact for the chroma.
    for (; x + kPixelsAtOnce <= width; x += kPixelsAtOnce) {
        ConvertPixels(y + x, cb + x / 2, cr + x / 2, bgr + 3 * x);
    }
    if (x < width) ConvertRow(y + x, cb + x / 2, cr + x / 2, bgr + 3 * x, width - x);
}

}  // namespace

const Kernels* Avx2Kernels() {
    static constexpr Kernels kAvx2 = {Idct, Put, Add, Convert};
    return __builtin_cpu_supports("avx2") ? &kAvx2 : nullptr;
}

}  // namespace videodec

#else

const videodec::Kernels* videodec::Avx2Kernels() {
    return nullptr;
}

#endif
