/*
 * Turns the coded bits of one 8x8 block into samples. For an intra block the caller first gets the
 * DC value from ReadDc, which reads a difference and adds it to the predictor, and then passes it
 * on with the same bit reader. Both public block readers share one template, which decodes run and
 * level pairs, dequantises each and stores it through the zigzag order. The filled block then goes
 * to an inverse transform chosen by its number of nonzero coefficients. The code tables are built
 * at compile time.
 */
#include "mpeg/videodec/block_decoder.h"

#include <algorithm>

#include "mpeg/videodec/code_lookup.h"
#include "mpeg/videodec/kernels.h"

namespace videodec {
namespace {

// Seven ones are no code for a luminance size; they are taken as size 8, with all 7 bits consumed.
constexpr CodeLookup<7> kLuminanceDcSizes(kLuminanceDcSizeCodes, 8, 7);
constexpr CodeLookup<8> kChrominanceDcSizes(kChrominanceDcSizeCodes, 8, 8);

// Runs that carry the scan past the end of any block.
constexpr uint8_t kEndRun = 64;
constexpr uint8_t kEscapeRun = 65;

struct alignas(4) CoefficientEntry {
    uint8_t run;
    uint8_t level;
    uint8_t length;  // with the sign
};

// Codes of up to 8 bits are looked up by those. The longer ones all start with 6 zeros.
constexpr int kShortCodeBits = 8;
constexpr int kLongCodeBits = 16;
// Six leading zeros keep the 16-bit index of a long code below 1024, so its table needs 1024
// entries instead of 65536.
constexpr int kLongCodeZeros = 6;
struct CoefficientLookup {
    std::array<CoefficientEntry, 1 << kShortCodeBits> shortCodes;
    std::array<CoefficientEntry, 1 << (kLongCodeBits - kLongCodeZeros)> longCodes;

    constexpr void Add(Vlc vlc, CoefficientEntry entry) {
        if (vlc.length <= kShortCodeBits) {
            FillCode(shortCodes, kShortCodeBits, vlc, entry);
        } else {
            FillCode(longCodes, kLongCodeBits, vlc, entry);
        }
    }
};

constexpr CoefficientLookup kCoefficients = [] {
    constexpr CoefficientEntry kEnd{kEndRun, 0, kEndOfBlock.length};
    CoefficientLookup lookup{};
    // The short table needs no such fill: its codes cover each index from 4 up, and 0 to 3 have
    // the six zeros that lead to the long table.
    lookup.longCodes.fill(kEnd);  // bits that are no code end the block too
    lookup.Add(kEndOfBlock, kEnd);
    lookup.Add(kCoefficientEscape, {kEscapeRun, 0, kCoefficientEscape.length});
    for (const CoefficientCode& code : kCoefficientCodes) {
        lookup.Add(code.vlc, {static_cast<uint8_t>(code.run), static_cast<uint8_t>(code.level),
                              static_cast<uint8_t>(code.vlc.length + 1)});
    }
    return lookup;
}();

struct RunLevel {
    int run;
    int magnitude;
    int sign;  // 0, or -1 for a negative level
};

// A sign of -1 flips the bits and adds one, which negates: -5 becomes magnitude 5. A sign of 0
// changes nothing.
RunLevel Signed(int run, int level) {
    const int sign = level >> 31;
    return {run, (level ^ sign) - sign, sign};
}

inline RunLevel ReadEscaped(BitReader& bits) {
    const int run = bits.Read(6);
    const int level = static_cast<int8_t>(bits.Read(8));
    // Levels beyond one signed byte take a second one. Bytes 0 and 200 give 200; bytes 0x80 and 56
    // give 56 - 256 = -200.
    if (level == 0) return {run, bits.Read(8), 0};
    if (level == INT8_MIN) return Signed(run, bits.Read(8) - 256);
    return Signed(run, level);
}

// The run is kEndRun at the end of the block.
inline RunLevel ReadCoefficient(BitReader& bits) {
    const uint32_t next = bits.Peek(32);
    const uint32_t longIndex = next >> (32 - kLongCodeBits);
    const CoefficientEntry& entry = longIndex < kCoefficients.longCodes.size()
                                        ? kCoefficients.longCodes[longIndex]
                                        : kCoefficients.shortCodes[next >> (32 - kShortCodeBits)];
    bits.Skip(entry.length);
    if (entry.run == kEscapeRun) [[unlikely]] {
        return ReadEscaped(bits);
    }
    // The shift brings the sign bit, the last of the entry's length, to the top, and the
    // arithmetic shift back spreads it to 0 or -1.
    return {entry.run, entry.level, static_cast<int32_t>(next << (entry.length - 1)) >> 31};
}

inline RunLevel ReadFirstCoefficient(BitReader& bits) {
    if (bits.Peek(kFirstCoefficientOne.length) != kFirstCoefficientOne.code) {
        return ReadCoefficient(bits);
    }
    bits.Skip(kFirstCoefficientOne.length);
    return {0, 1, bits.ReadFlag() ? -1 : 0};
}

int Saturate(int coefficient) {
    return std::clamp(coefficient, kSmallestCoefficient, kLargestCoefficient);
}

// Clauses 2.4.4.1 and 2.4.4.2: the magnitude is scaled, truncated and made odd towards zero before
// the sign is applied, so that the mismatch between transforms cannot build up.
template <bool kIntra>
int Dequantise(RunLevel coefficient, int weight) {
    const int magnitude = coefficient.magnitude;
    int value = kIntra ? magnitude * weight >> 3 : (2 * magnitude + 1) * weight >> 4;
    value = std::max((value - 1) | 1, 0);
    // Subtracting a sign of -1 raises the limit by one, as the negative range reaches one further.
    value = std::min(value, kLargestCoefficient - coefficient.sign);
    return (value ^ coefficient.sign) - coefficient.sign;
}

template <bool kIntra>
void MpegVidReadBlock(BitReader& reader, int dc, Quantiser quantiser, Block& block) {
    BitReader bits = reader;  // a copy can stay in registers
    block.fill(0);
    block[0] = static_cast<int16_t>(dc);
    // A zero DC is not counted, so that the count is that of the nonzero coefficients.
    int count = dc != 0 ? 1 : 0;
    int lastPosition = 0;

    RunLevel coefficient = kIntra ? ReadCoefficient(bits) : ReadFirstCoefficient(bits);
    // The run is added before the bound is tested, so an end mark and a run that overshoots both
    // stop the loop before anything is stored.
    for (int index = kIntra ? 1 : 0; (index += coefficient.run) < std::ssize(block); ++index) {
        const int weight = quantiser.matrix[index] * quantiser.scale;
        if (const int value = Dequantise<kIntra>(coefficient, weight); value != 0) {
            lastPosition = kZigzag[index];
            block[lastPosition] = static_cast<int16_t>(value);
            ++count;
        }
        coefficient = ReadCoefficient(bits);
    }
    reader = bits;

    // A lone coefficient, DC or not, takes the shorter transform, which needs its position.
    if (count == 1) {
        MpegVidIdctSparse(block, lastPosition);
    } else {
        FastestKernels().idct(block);
    }
}

}  // namespace

int ReadDc(BitReader& bits, bool isLuminance, int predictor) {
    const int size = isLuminance ? kLuminanceDcSizes.Read(bits) : kChrominanceDcSizes.Read(bits);
    // No bits follow size 0, and the shift by size - 1 below requires at least 1.
    if (size == 0) return predictor;
    int difference = bits.Read(size);
    // A leading 0 marks a negative difference: size 3 with bits 010 gives 2 + 1 - 8 = -5.
    if (difference >> (size - 1) == 0) difference += 1 - (1 << size);
    return Saturate(predictor + 8 * difference);
}

void MpegVidReadIntraBlock(BitReader& bits, int dc, Quantiser quantiser, Block& block) {
    MpegVidReadBlock<true>(bits, dc, quantiser, block);
}

void MpegVidReadNonIntraBlock(BitReader& bits, Quantiser quantiser, Block& block) {
    MpegVidReadBlock<false>(bits, 0, quantiser, block);
}

}  // namespace videodec
