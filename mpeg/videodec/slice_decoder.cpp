/*
 * Decodes one slice into the picture in progress, macroblock by macroblock. Each address increment
 * first settles the gap before the macroblock, by concealment or by repeating motion; then the
 * macroblock is predicted and its coded blocks are added, or it is built from intra blocks alone.
 * Vector predictors, DC predictors and the quantiser scale carry over between macroblocks, so
 * everything must be read strictly in stream order. macroblocksDone in the shared target outlives
 * the slice and tells concealment where to begin.
 */
#include "mpeg/videodec/slice_decoder.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "mpeg/videodec/block_decoder.h"
#include "mpeg/videodec/code_lookup.h"
#include "mpeg/videodec/kernels.h"
#include "mpeg/videodec/reconstruction.h"

namespace videodec {
namespace {

// The table's increments count from 1, so values below kStuffing are real increments, and these
// two stand for the codes that are not.
constexpr int kStuffing = 34;
constexpr int kEscape = 35;
constexpr auto kAddressIncrements = [] {
    CodeLookup<11> lookup(kAddressIncrementCodes, 1, 1);
    lookup.Add({kStuffing, kMacroblockStuffing});
    lookup.Add({kEscape, kMacroblockEscape});
    return lookup;
}();
constexpr CodeLookup<6> kIPictureTypes(kIPictureTypeCodes, kMbIntra, 0);
constexpr CodeLookup<6> kPPictureTypes(kPPictureTypeCodes, kMbForward | kMbPattern, 1);
constexpr CodeLookup<6> kBPictureTypes(kBPictureTypeCodes, kMbForward | kMbBackward, 2);
constexpr CodeLookup<11> kMotions(kMotionCodes, 0, 1);
constexpr CodeLookup<9> kBlockPatterns(kBlockPatternCodes, 60, 3);

constexpr int kQuantiserBits = 5;
constexpr int kEndOfSliceZeros = 23;
constexpr int kLuminanceBlocks = 4;
constexpr int kBlocks = 6;
constexpr int kBothDirections = kMbForward | kMbBackward;
constexpr std::array kFirstDcPredictors = {1024, 1024, 1024};

// Clause 2.4.4.2: the difference wraps around within the range that the f_code gives.
int ReadVectorComponent(BitReader& bits, int residualBits, int predictor) {
    const int code = kMotions.Read(bits);
    if (code == 0) return predictor;
    const int residual = residualBits > 0 ? bits.Read(residualBits) : 0;
    const int distance = ((std::abs(code) - 1) << residualBits) + residual + 1;
    const int limit = 16 << residualBits;
    // With one residual bit the range is -32..31. Predictor 30, code 3 and residual 1 give a
    // distance of 6, and the sum 36 wraps to -28.
    return ((predictor + (code < 0 ? -distance : distance) + limit) & (2 * limit - 1)) - limit;
}

// The motion of one direction, as it carries over from one macroblock to the next.
struct Direction {
    const Picture& reference;
    VectorCoding coding;
    // Kept in the units of the stream, full or half samples, because the next difference is added
    // to it unscaled.
    MotionVector predictor{};

    void ReadVector(BitReader& bits) {
        predictor.x = ReadVectorComponent(bits, coding.residualBits, predictor.x);
        predictor.y = ReadVectorComponent(bits, coding.residualBits, predictor.y);
    }

    Motion Current() const {
        // MotionVector counts half samples, so a full-sample 3 becomes 6.
        const int unit = coding.fullPel ? 2 : 1;
        return {&reference, {predictor.x * unit, predictor.y * unit}};
    }
};

MacroblockPlace PlaceOf(const Picture& picture, int address) {
    return {address % picture.columns, address / picture.columns};
}

class SliceDecoder {
  public:
    SliceDecoder(PictureInProgress& target, std::span<const uint8_t> data)
        : target_(target),
          picture_(target.picture),
          type_(target.header.type),
          bits_(data),
          forward_{target.forwardReference, target.header.forward},
          backward_{target.backwardReference, target.header.backward} {}

    // False means a zero quantiser scale or a position outside the picture; running out of data
    // gives true, and what was decoded before that stays.
    bool Decode(int verticalPosition) {
        MpegVidSliceHeader();
        if (bits_.Overrun()) return true;
        if (quantiserScale_ == 0 || verticalPosition > picture_.rows) return false;

        // Positions count from 1, and the address starts one short of the row. With 20 columns,
        // position 2 starts at 19, so an increment of 1 reaches address 20, the first of the
        // second row.
        int address = (verticalPosition - 1) * picture_.columns - 1;
        for (bool isFirst = true; bits_.Peek(kEndOfSliceZeros) != 0; isFirst = false) {
            const int previous = address;
            address += MpegVidAddrInc();
            if (bits_.Overrun()) break;
            // This keeps all later writes inside the planes.
            if (address >= picture_.Macroblocks()) return false;

            // A gap before the first macroblock was left by earlier slices, and an intra picture
            // has no skipped macroblocks, so both are concealed rather than predicted.
            if (isFirst || type_ == PictureType::kIntra) ConcealUpTo(target_, address);
            // From address 5 an increment of 3 leads to 8, and 6 and 7 are the skipped ones.
            if (!isFirst && address > previous + 1) SkipMacroblocks(previous + 1, address);
            MpegVidMacroblock(PlaceOf(picture_, address));
            if (bits_.Overrun()) break;
            // A macroblock cut short by the end of the data is not counted, so concealment can
            // replace it. The maximum keeps a slice that lies further back from lowering the
            // count.
            target_.macroblocksDone = std::max(target_.macroblocksDone, address + 1);
        }
        return true;
    }

  private:
    void MpegVidSliceHeader() {
        quantiserScale_ = bits_.Read(kQuantiserBits);
        while (bits_.ReadFlag()) bits_.Read(8);  // extra information
    }

    int MpegVidAddrInc() {
        int escaped = 0;
        // Stuffing adds nothing and each escape adds a fixed amount to the final increment. The
        // bound ends a run of escapes, and the value returned then lies past the picture from any
        // starting address, so Decode refuses it.
        while (escaped < picture_.Macroblocks()) {
            const int value = kAddressIncrements.Read(bits_);
            if (value < kStuffing) return escaped + value;
            if (value == kEscape) escaped += kMacroblockEscapeIncrement;
        }
        return escaped + 1;
    }

    void SkipMacroblocks(int first, int end) {
        dcPredictors_ = kFirstDcPredictors;
        if (type_ == PictureType::kIntra) return;
        // A skipped macroblock in a P picture is copied with a zero vector, whereas in a B picture
        // it repeats the last vectors and directions.
        if (type_ == PictureType::kPredicted) forward_.predictor = {};
        for (int address = first; address < end; ++address) {
            Predict(PlaceOf(picture_, address));
        }
    }

    int ReadMacroblockType() {
        if (type_ == PictureType::kIntra) return kIPictureTypes.Read(bits_);
        return (type_ == PictureType::kPredicted ? kPPictureTypes : kBPictureTypes).Read(bits_);
    }

    void MpegVidMacroblock(MacroblockPlace place) {
        const int flags = ReadMacroblockType();
        if (flags & kMbQuant) quantiserScale_ = bits_.Read(kQuantiserBits);
        if (flags & kMbIntra) {
            // The next vector after an intra macroblock is coded against zero. The DC predictors
            // are left alone, since neighbouring intra macroblocks build on each other.
            forward_.predictor = backward_.predictor = {};
            DecodeIntraBlocks(place);
            return;
        }

        // Any predicted macroblock breaks the DC chain, so the next intra one starts from 1024
        // again.
        dcPredictors_ = kFirstDcPredictors;
        if (flags & kMbForward) forward_.ReadVector(bits_);
        if (flags & kMbBackward) backward_.ReadVector(bits_);
        if (type_ == PictureType::kBidirectional) {
            directions_ = flags & kBothDirections;
        } else if (!(flags & kMbForward)) {
            // Without a vector of its own, a macroblock in a P picture is predicted from the same
            // place in the reference.
            forward_.predictor = {};
        }
        // The prediction has to be in the picture first, because the coded blocks are differences
        // added to it.
        Predict(place);
        if (flags & kMbPattern) AddCodedBlocks(place, kBlockPatterns.Read(bits_));
    }

    void Predict(MacroblockPlace place) {
        if (directions_ == kBothDirections) {
            PredictBidirectional(picture_, place, forward_.Current(), backward_.Current());
        } else {
            const Direction& direction = directions_ == kMbBackward ? backward_ : forward_;
            PredictMacroblock(picture_, place, direction.Current());
        }
    }

    void DecodeIntraBlocks(MacroblockPlace place) {
        for (int index = 0; index < kBlocks; ++index) {
            // Blocks 0 to 3 share predictor 0, block 4 uses 1 and block 5 uses 2. The reference
            // stores the new value for the next block of the same component.
            int& dc = dcPredictors_[std::max(index - (kLuminanceBlocks - 1), 0)];
            dc = ReadDc(bits_, index < kLuminanceBlocks, dc);
            MpegVidReadIntraBlock(bits_, dc, {target_.sequence.intraMatrix, quantiserScale_},
                                  block_);
            WriteBlock(kernels_.putBlock, place, index);
        }
    }

    void AddCodedBlocks(MacroblockPlace place, int pattern) {
        while (pattern != 0) {
            // The highest bit belongs to block 0, which comes first in the stream. Pattern 40,
            // binary 101000, has bits 5 and 3 set and so reads blocks 0 and 2.
            const int bit = static_cast<int>(std::bit_width(static_cast<unsigned>(pattern))) - 1;
            pattern ^= 1 << bit;
            MpegVidReadNonIntraBlock(bits_, {target_.sequence.nonIntraMatrix, quantiserScale_},
                                     block_);
            WriteBlock(kernels_.addBlock, place, kBlocks - 1 - bit);
        }
    }

    void WriteBlock(decltype(Kernels::putBlock) write, MacroblockPlace place, int index) {
        if (index < kLuminanceBlocks) {
            // The luminance blocks lie in two rows of two: block 3 starts 8 samples right of and 8
            // below the macroblock's corner.
            const int x = place.column * kMacroblockSide + (index & 1) * kBlockSide;
            const int y = place.row * kMacroblockSide + (index >> 1) * kBlockSide;
            write(block_, picture_.y.At(x, y), picture_.y.width);
        } else {
            Plane& plane = index == kLuminanceBlocks ? picture_.cb : picture_.cr;
            write(block_, plane.At(place.column * kBlockSide, place.row * kBlockSide), plane.width);
        }
    }

    PictureInProgress& target_;
    Picture& picture_;
    const PictureType type_;
    const Kernels& kernels_ = FastestKernels();
    BitReader bits_;

    // Holds from the slice header until a macroblock with kMbQuant replaces it.
    int quantiserScale_ = 0;
    Direction forward_;
    Direction backward_;
    int directions_ = kMbForward;  // of the last predicted macroblock, which skipped ones repeat
    std::array<int, 3> dcPredictors_ = kFirstDcPredictors;
    alignas(32) Block block_{};
};

}  // namespace

// A new SliceDecoder for each slice resets all predictors, so damage to one slice's predictors
// does not carry into the next.
bool DecodeSlice(PictureInProgress& target, int verticalPosition, std::span<const uint8_t> data) {
    return SliceDecoder(target, data).Decode(verticalPosition);
}

// Copies macroblocks from the same place in the backward reference. It does nothing when the count
// has already reached the address, so repeated calls do no harm.
void ConcealUpTo(PictureInProgress& target, int address) {
    for (; target.macroblocksDone < address; ++target.macroblocksDone) {
        PredictMacroblock(target.picture, PlaceOf(target.picture, target.macroblocksDone),
                          {&target.backwardReference, {}});
    }
}

}  // namespace videodec
