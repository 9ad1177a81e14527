// The slices of one picture: one per macroblock row, with quantisation, skipping, quantiser
// changes and the macroblock and block syntax (ISO/IEC 11172-2, 2.4.2.7 to 2.4.2.8).
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>

#include "mpeg/video_tables/video_tables.h"
#include "mpeg/videoenc/kernels.h"
#include "mpeg/videoenc/syntax.h"
#include "mpeg/videoenc/transform.h"
#include "mpeg/videoenc/vlc_codes.h"

namespace videoenc {
namespace {

constexpr int kIntraPattern = 63;
constexpr int kMaxEscapedLevel = 127;

struct Predictors {
    int dc[3] = {};
    int vector[2][2] = {};

    void ResetDc() { dc[0] = dc[1] = dc[2] = 0; }
    void ResetVectors() { vector[0][0] = vector[0][1] = vector[1][0] = vector[1][1] = 0; }
};

void Put(BitWriter& bits, Vlc code) {
    bits.Put(code.code, code.length);
}

int BitsOf(int magnitude) {
    int size = 0;
    while (magnitude > 0) {
        ++size;
        magnitude >>= 1;
    }
    return size;
}

// The code of a DC difference's size, for luminance (component 0) or chrominance.
Vlc DcSizeCode(int size, int component) {
    return component == 0 ? kCodes.luminanceDc[size] : kCodes.chrominanceDc[size];
}

// The bits that PutDc writes for the difference.
int DcBits(int difference, int component) {
    const int size = BitsOf(std::abs(difference));
    return DcSizeCode(size, component).length + size;
}

// The place in the zigzag scan of each row-major position.
constexpr std::array<uint8_t, 64> kScanPlace = [] {
    std::array<uint8_t, 64> places{};
    for (int i = 0; i < 64; ++i) places[kZigzag[i]] = static_cast<uint8_t>(i);
    return places;
}();

// Bit i is set where the coefficient at place i of the zigzag scan is not zero.
uint64_t CodedInScanOrder(const CoefficientBlock& block) {
    uint64_t coded = 0;
    for (uint64_t rows = FastestKernels().nonZero(block.data()); rows != 0; rows &= rows - 1) {
        coded |= uint64_t{1} << kScanPlace[std::countr_zero(rows)];
    }
    return coded;
}

// The coefficients of `coded` as runs and levels, the run counted from place `from`.
void PutCoefficients(BitWriter& bits, const CoefficientBlock& block, uint64_t coded, int from,
                     bool firstOfBlock) {
    for (; coded != 0; coded &= coded - 1) {
        const int place = std::countr_zero(coded);
        PutAc(bits, place - from, block[kZigzag[place]], firstOfBlock);
        firstOfBlock = false;
        from = place + 1;
    }
    Put(bits, kEndOfBlock);
}

// The block writers and the quantiser run for every macroblock, and the writer has a second call
// site for pictures near the end of their room; kept inline, the common path costs no calls.
[[gnu::always_inline]] inline void PutIntraBlock(BitWriter& bits, const CoefficientBlock& block,
                                                 int component, Predictors& predictors) {
    PutDc(bits, block[0] - predictors.dc[component], component);
    predictors.dc[component] = block[0];
    constexpr uint64_t kAcPlaces = ~uint64_t{1};
    PutCoefficients(bits, block, CodedInScanOrder(block) & kAcPlaces, 1, false);
}

[[gnu::always_inline]] inline void PutInterBlock(BitWriter& bits, const CoefficientBlock& block) {
    PutCoefficients(bits, block, CodedInScanOrder(block), 0, true);
}

void PutVectors(BitWriter& bits, const Macroblock& mb, const MotionLimits& limits, int direction,
                Predictors& predictors) {
    for (int axis = 0; axis < 2; ++axis) {
        PutMotionValue(bits, mb.vector[direction][axis] - predictors.vector[direction][axis],
                       limits.fCode[direction][axis]);
        predictors.vector[direction][axis] = mb.vector[direction][axis];
    }
}

bool SameVector(const Macroblock& mb, const Predictors& predictors, int direction) {
    return mb.vector[direction][0] == predictors.vector[direction][0] &&
           mb.vector[direction][1] == predictors.vector[direction][1];
}

// Quantises the macroblock's blocks and gives its coded block pattern.
[[gnu::always_inline]] inline int QuantiseMacroblock(const PictureContext& picture, int number,
                                                     int mquant) {
    auto& blocks = *picture.blocks;
    const Macroblock& mb = (*picture.macroblocks)[number];
    if (mb.type & kMbIntra) {
        for (int n = 0; n < kBlocksPerMacroblock; ++n) {
            QuantIntra(blocks[number * kBlocksPerMacroblock + n], mquant);
        }
        return kIntraPattern;
    }
    int pattern = 0;
    for (int n = 0; n < kBlocksPerMacroblock; ++n) {
        const int bit = 1 << (kBlocksPerMacroblock - 1 - n);
        // A block of zeros stays zero at every quantiser.
        if (!(mb.stillBlocks & bit) &&
            QuantInter(blocks[number * kBlocksPerMacroblock + n], mquant)) {
            pattern |= bit;
        }
    }
    return pattern;
}

// Where a picture would not be in the buffer whole at its decoding time, its last macroblocks
// keep only what cannot be left out. An intra macroblock of an I picture keeps its DC
// coefficients; a macroblock of a P or B picture keeps no coefficient and is predicted without
// motion, so that inside a row it is skipped: a P macroblock always, a B macroblock (predicted
// from both sides) after another lean one. These are the most bits such macroblocks, and the
// headers around them, can take.
constexpr int64_t kLeanPredictedBits = 72;  // after a coded macroblock, or first or last of a row
constexpr int64_t kLeanEdgeBits = 24;       // first or last of a row of lean macroblocks
constexpr int64_t kLeanSkippedBits = 1;     // its share of the address escapes after it
constexpr int64_t kSliceHeaderBits = 45;
constexpr int64_t kPictureHeaderBits = 78;
constexpr int kEndOfBlockBits = 2;
// More than any macroblock takes, at any quantiser.
constexpr int64_t kLargestMacroblockBits = 12288;

bool Inside(const PictureContext& picture, int column) {
    return column != 0 && column != picture.columns - 1;
}

// The bits of each intra macroblock of an I picture with its DC coefficients alone: address
// increment and type of one bit each, the DC differences and the ends of block. The DC
// coefficient does not depend on the quantiser, so this holds whether the macroblock is written
// lean or not, and so do the predictors.
std::vector<int64_t> LeanIntraBits(const PictureContext& picture) {
    const auto& blocks = *picture.blocks;
    std::vector<int64_t> lean(picture.macroblocks->size());
    int predictor[3] = {};
    for (size_t number = 0; number < lean.size(); ++number) {
        if (number % picture.columns == 0) predictor[0] = predictor[1] = predictor[2] = 0;
        int64_t bits = 2 + kBlocksPerMacroblock * kEndOfBlockBits;
        for (int n = 0; n < kBlocksPerMacroblock; ++n) {
            const int component = n < 4 ? 0 : n - 3;
            const int dc = IntraDcLevel(blocks[number * kBlocksPerMacroblock + n][0]);
            bits += DcBits(dc - predictor[component], component);
            predictor[component] = dc;
        }
        lean[number] = bits;
    }
    return lean;
}

// A P or B picture of lean macroblocks, each row coded at its ends and skipped between them.
int64_t LeanPictureBits(const PictureContext& picture) {
    const int ends = std::min(picture.columns, 2);
    return kPictureHeaderBits +
           int64_t{picture.rows} * (kSliceHeaderBits + ends * kLeanEdgeBits +
                                    (picture.columns - ends) * kLeanSkippedBits);
}

// What the slices carry from one macroblock to the next.
struct SliceState {
    Predictors predictors;
    int increment = 1;
    int previousMquant = 0;
};

// Quantises macroblock `number` at its quantiser, or keeps only what it cannot do without, and
// writes it, or skips it.
void PutMacroblock(BitWriter& bits, const PictureContext& picture, int number, bool lean,
                   SliceState& state) {
    auto& macroblocks = *picture.macroblocks;
    auto& blocks = *picture.blocks;
    Macroblock& mb = macroblocks[number];
    const int column = number % picture.columns;
    const int typeIndex = static_cast<int>(picture.coding);
    Predictors& predictors = state.predictors;
    if (lean) {
        mb.mquant = state.previousMquant;
        if (picture.coding == PictureCoding::kPredicted) mb.type = 0;
        if (picture.coding == PictureCoding::kBidirectional) mb.type = kMbForward | kMbBackward;
        if (!(mb.type & kMbIntra)) mb.vector[kForward][0] = mb.vector[kForward][1] = 0;
        if (!(mb.type & kMbIntra)) mb.vector[kBackward][0] = mb.vector[kBackward][1] = 0;
        for (int n = 0; n < kBlocksPerMacroblock; ++n) {
            CoefficientBlock& block = blocks[number * kBlocksPerMacroblock + n];
            if (mb.type & kMbIntra) QuantIntra(block, mb.mquant);
            std::fill(block.begin() + ((mb.type & kMbIntra) ? 1 : 0), block.end(), 0);
        }
        mb.pattern = (mb.type & kMbIntra) ? kIntraPattern : 0;
    } else {
        mb.pattern = QuantiseMacroblock(picture, number, mb.mquant);
    }
    int type = mb.type & (kMbIntra | kMbForward | kMbBackward);
    if (mb.pattern != 0 && !(type & kMbIntra)) type |= kMbPattern;
    if (mb.pattern != 0 && mb.mquant != state.previousMquant) type |= kMbQuant;

    // Every slice begins and ends with a coded macroblock.
    if (mb.pattern == 0 && Inside(picture, column)) {
        if (picture.coding == PictureCoding::kPredicted && !(type & kMbForward)) {
            mb.type = type;
            predictors.ResetDc();
            predictors.ResetVectors();
            ++state.increment;
            return;
        }
        const int directions = kMbForward | kMbBackward;
        const bool sameAsBefore =
            (type & directions) == (macroblocks[number - 1].type & directions);
        if (picture.coding == PictureCoding::kBidirectional && sameAsBefore &&
            (!(type & kMbForward) || SameVector(mb, predictors, kForward)) &&
            (!(type & kMbBackward) || SameVector(mb, predictors, kBackward))) {
            mb.type = type;
            ++state.increment;
            return;
        }
    }
    // A P macroblock that is not skipped says "no motion" with a zero vector.
    if (picture.coding == PictureCoding::kPredicted && mb.pattern == 0 && !(type & kMbForward)) {
        type |= kMbForward;
    }
    PutAddressIncrement(bits, state.increment);
    state.increment = 1;
    Put(bits, kCodes.macroblockType[typeIndex][type]);
    if (type & kMbQuant) {
        bits.Put(static_cast<uint32_t>(mb.mquant / 2), 5);
        state.previousMquant = mb.mquant;
    }
    if (type & kMbForward) PutVectors(bits, mb, picture.limits, kForward, predictors);
    if (type & kMbBackward) PutVectors(bits, mb, picture.limits, kBackward, predictors);
    if (type & kMbPattern) Put(bits, kCodes.blockPattern[mb.pattern]);
    for (int n = 0; n < kBlocksPerMacroblock; ++n) {
        if (!(mb.pattern & (1 << (kBlocksPerMacroblock - 1 - n)))) continue;
        const CoefficientBlock& block = blocks[number * kBlocksPerMacroblock + n];
        if (type & kMbIntra) {
            PutIntraBlock(bits, block, n < 4 ? 0 : n - 3, predictors);
        } else {
            PutInterBlock(bits, block);
        }
    }
    if (!(type & kMbIntra)) predictors.ResetDc();
    if ((type & kMbIntra) ||
        (picture.coding == PictureCoding::kPredicted && !(type & kMbForward))) {
        predictors.ResetVectors();
    }
    mb.type = type;
}

}  // namespace

void PutAddressIncrement(BitWriter& bits, int increment) {
    while (increment > kMacroblockEscapeIncrement) {
        Put(bits, kMacroblockEscape);
        increment -= kMacroblockEscapeIncrement;
    }
    Put(bits, kCodes.addressIncrement[increment]);
}

void PutMotionValue(BitWriter& bits, int difference, int fCode) {
    const int r = fCode - 1;
    const int f = 1 << r;
    if (difference < -16 * f) difference += 32 * f;
    if (difference >= 16 * f) difference -= 32 * f;
    if (difference == 0) {
        Put(bits, kCodes.motion[16]);
        return;
    }
    const int t = std::abs(difference) + f - 1;
    const int code = t >> r;
    Put(bits, kCodes.motion[16 + (difference < 0 ? -code : code)]);
    if (r > 0) bits.Put(static_cast<uint32_t>(t & (f - 1)), r);
}

void PutDc(BitWriter& bits, int difference, int component) {
    const int size = BitsOf(std::abs(difference));
    Put(bits, DcSizeCode(size, component));
    if (size > 0) {
        const int value = difference < 0 ? difference + (1 << size) - 1 : difference;
        bits.Put(static_cast<uint32_t>(value), size);
    }
}

void PutAc(BitWriter& bits, int run, int level, bool first) {
    const int magnitude = std::abs(level);
    // A code and its sign bit go in one piece.
    const uint32_t sign = level < 0 ? 1 : 0;
    if (first && run == 0 && magnitude == 1) {
        bits.Put(kFirstCoefficientOne.code << 1 | sign, kFirstCoefficientOne.length + 1);
        return;
    }
    if (run <= kMaxCodedRun && magnitude <= kMaxCodedLevel &&
        kCodes.coefficient[run][magnitude].length != 0) {
        const Vlc code = kCodes.coefficient[run][magnitude];
        bits.Put(code.code << 1 | sign, code.length + 1);
        return;
    }
    Put(bits, kCoefficientEscape);
    bits.Put(static_cast<uint32_t>(run), 6);
    if (magnitude <= kMaxEscapedLevel) {
        bits.Put(static_cast<uint32_t>(level) & 0xFF, 8);
    } else {
        bits.Put(level > 0 ? 0x00 : 0x80, 8);
        bits.Put(static_cast<uint32_t>(level) & 0xFF, 8);
    }
}

bool PutPicture(BitWriter& bits, RateControl& rc, const PictureContext& picture,
                const Plane& sourceLuminance, int temporalReference) {
    auto& macroblocks = *picture.macroblocks;
    auto& blocks = *picture.blocks;
    const int count = static_cast<int>(macroblocks.size());
    const bool intra = picture.coding == PictureCoding::kIntra;
    // What each macroblock takes at the least.
    std::vector<int64_t> lean;
    if (intra) {
        lean = LeanIntraBits(picture);
        rc.leanIntraBits = kPictureHeaderBits + int64_t{picture.rows} * kSliceHeaderBits;
        for (const int64_t macroblock : lean) rc.leanIntraBits += macroblock;
    } else {
        lean.resize(count);
        for (int number = 0; number < count; ++number) {
            lean[number] =
                Inside(picture, number % picture.columns) ? kLeanSkippedBits : kLeanPredictedBits;
        }
    }
    rc.leanPictureBits = LeanPictureBits(picture);
    RcInitPicture(rc, picture.coding, sourceLuminance, macroblocks, picture.columns, bits.Bits());
    PutPictureHeader(bits, rc, picture, temporalReference);
    SliceState state;
    state.previousMquant = RcStartMb(rc);
    // The most that the macroblocks after the current one take when they are lean.
    int64_t leanAfter = 0;
    for (const int64_t macroblock : lean) leanAfter += macroblock;
    bool leanPredicted = false;

    for (int row = 0; row < picture.rows; ++row) {
        for (int column = 0; column < picture.columns; ++column) {
            const int number = row * picture.columns + column;
            Macroblock& mb = macroblocks[number];
            if (column == 0) {
                bits.Align();
                bits.Put(kStartCodePrefix << 8 | (kFirstSliceStartCode + row), 32);
                bits.Put(static_cast<uint32_t>(state.previousMquant / 2), 5);
                bits.Put(0, 1);  // extra_bit_slice
                state.predictors.ResetDc();
                state.predictors.ResetVectors();
                state.increment = 1;
            }
            mb.mquant = RcMquant(rc, macroblocks, number, bits.Bits());
            leanAfter -= lean[number];
            int64_t room = rc.pictureEnd - leanAfter - kSliceHeaderBits * (picture.rows - 1 - row);
            // A lean B macroblock after a coded one is coded too.
            if (picture.coding == PictureCoding::kBidirectional && number + 1 < count &&
                Inside(picture, column + 1)) {
                room -= kLeanPredictedBits - kLeanSkippedBits;
            }
            if (bits.Bits() + kLargestMacroblockBits <= room) {
                PutMacroblock(bits, picture, number, false, state);
                continue;
            }
            // Near the end of the time the buffer gives the picture: once the macroblock is
            // written, the rest must still fit.
            const auto first = blocks.begin() + number * kBlocksPerMacroblock;
            std::array<CoefficientBlock, kBlocksPerMacroblock> coefficients;
            std::copy_n(first, kBlocksPerMacroblock, coefficients.begin());
            const Macroblock before = mb;
            const SliceState stateBefore = state;
            const BitWriter::Mark mark = bits.Here();
            PutMacroblock(bits, picture, number, false, state);
            if (bits.Bits() > room) {
                bits.Rewind(mark);
                state = stateBefore;
                mb = before;
                std::copy(coefficients.begin(), coefficients.end(), first);
                PutMacroblock(bits, picture, number, true, state);
                leanPredicted = leanPredicted || !intra;
            }
        }
    }
    RcUpdatePicture(rc, count, bits.Bits());
    return leanPredicted;
}

}  // namespace videoenc
