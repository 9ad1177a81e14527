// A stream built to use every entry of every code table once (and the escapes), decoded by
// ffmpeg and compared with the pictures that our own inverse path makes of the same levels. One
// wrong rare code would show on no ordinary clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>

#include "mpeg/video_tables/video_tables.h"
#include "mpeg/videoenc/bit_writer.h"
#include "mpeg/videoenc/syntax.h"
#include "mpeg/videoenc/transform.h"
#include "mpeg/videoenc/vlc_codes.h"
#include "tests/mpeg/videoenc/encoder_support.h"

namespace {

using namespace videoenc;

constexpr int kColumns = 30;
constexpr int kRows = 30;
constexpr int kWidth = 16 * kColumns;
constexpr int kHeight = 16 * kRows;
// One residual bit per vector component, and a range of -32 to 31 half samples.
constexpr int kPFCode = 2;
// No residual bits, and a range of -16 to 15 half samples.
constexpr int kBFCode = 1;
// Two inverse transforms may round a large coefficient apart on half of a block's samples; one
// level more or less of the rarest code moves a block by twice this or more.
constexpr int kIdctSlack = 48;

// A DC sequence whose differences take every size from 0 to 8.
constexpr int kDcValues[] = {0, 1, 0, 3, 0, 7, 0, 15, 0, 31, 0, 63, 0, 127, 0, -128, 127, -128};

// A signed level and the number of zero coefficients before it in zigzag order.
struct Pair {
    int run;
    int level;
};

// Writes each picture's syntax while recording the same macroblocks and levels in macroblocks_ and
// blocks_, from which Finish makes the expected picture. The intra picture comes first, since it
// uses up the coefficient pairs and is the reference for the next; the predicted picture follows,
// then the bidirectional one between them, then End. The quantiser and the counters that step
// through the tables run on from picture to picture.
class StreamBuilder {
  public:
    StreamBuilder(const std::string& path) {
        EXPECT_TRUE(bits_.Create(path));
        rc_ = RcInitSeq(1'150'000, 25);
        for (const CoefficientCode& code : kCoefficientCodes) {
            intraPairs_.push_back({code.run, code.level});
            intraPairs_.push_back({code.run, -code.level});
        }
        // Pairs outside the code table, so they need the escape: a level just past the longest
        // coded one for runs 0, 1, 2 and 31, and runs beyond 31. Levels 127 and 128 lie on either
        // side of the change from the one-byte to the two-byte form, 255 is the largest, and run
        // 62 after the DC reaches the last coefficient.
        for (const Pair escape :
             {Pair{0, 41}, Pair{0, -41}, Pair{0, 127}, Pair{0, -127}, Pair{0, 128}, Pair{0, -128},
              Pair{0, 255}, Pair{0, -255}, Pair{1, 19}, Pair{2, -6}, Pair{31, 2}, Pair{32, 1},
              Pair{40, -3}, Pair{62, 1}}) {
            intraPairs_.push_back(escape);
        }
        PutSeqHeader(bits_, {kWidth, kHeight, 3, 1'150'000});
        PutGopHeader(bits_, 0, 25, true);
    }

    // Every picture is reconstructed as a decoder would.
    void PutIntraPicture(Frame& out) {
        Begin(PictureCoding::kIntra, 0, {{15, 15}, {15, 15}});
        const std::vector<std::vector<Pair>> groups = GroupPairs();
        for (int k = 0; k < kColumns * kRows; ++k) {
            if (k % kColumns == 0) StartSlice(k / kColumns);
            // The DC-only macroblocks take every quantiser_scale from 1 to 31 in turn.
            const bool paired = k < static_cast<int>(groups.size());
            // Groups are sorted from coarse to fine, so the last pair has the smallest allowed
            // quantiser and that suits the whole group. Macroblocks past the groups leave pairs_
            // empty, which also keeps the intra macroblocks of later pictures to DC only.
            pairs_ = paired ? groups[k] : std::vector<Pair>{};
            const int mquant = paired ? AllowedMquant(pairs_.back()) : 2 * (1 + k % 31);
            // The quantiser is sent only when it changes; otherwise the one in force applies.
            PutMacroblock(k, 1, mquant != mquant_ ? kMbIntra | kMbQuant : kMbIntra, mquant, 0);
        }
        // Intra macroblocks need no reference, so the output merely fills both places.
        Finish(out, out, out);
    }

    void PutPredictedPicture(const Frame& reference, Frame& out) {
        // Temporal reference 2 puts this picture after the bidirectional one in display order,
        // though it is coded before it.
        Begin(PictureCoding::kPredicted, 2, {{kPFCode, kPFCode}, {15, 15}});
        constexpr int kTypes[] = {kMbForward | kMbPattern,
                                  kMbPattern,
                                  kMbForward,
                                  kMbIntra,
                                  kMbQuant | kMbForward | kMbPattern,
                                  kMbQuant | kMbPattern,
                                  kMbQuant | kMbIntra};
        int next = 0;
        int increment = 1;
        for (int k = 0; k < kColumns * kRows; ++k) {
            const int column = k % kColumns;
            if (column == 0) StartSlice(k / kColumns);
            // Now and then an inner macroblock is skipped.
            if (column > 1 && column < kColumns - 2 && k % 7 == 0) {
                (*picture_.macroblocks)[k] = {};
                // A skipped macroblock in a P picture is a copy with zero vector, after which a
                // decoder starts again from reset vector and DC predictors. Both must be reset
                // here too, or the next differences would be taken from the wrong values.
                ResetVectors();
                dcReset_ = true;
                ++increment;
                continue;
            }
            // Macroblocks on the border take only types that carry no vector, since the vectors
            // from NextVector could point outside the picture there.
            int type = Inner(k) ? kTypes[next++ % 7] : (k % 2 ? kMbIntra : kMbPattern);
            PutMacroblock(k, increment, type, type & kMbQuant ? 2 * (1 + k % 31) : mquant_,
                          kPFCode);
            // The skipped macroblock has been counted in the increment just written. No two
            // neighbours are skipped, so it is 1 or 2 in this picture.
            increment = 1;
        }
        Finish(reference, reference, out);
    }

    // One slice over the whole picture, so that skipped runs take every address increment.
    void PutBidirectionalPicture(const Frame& past, const Frame& future, Frame& out) {
        Begin(PictureCoding::kBidirectional, 1, {{kBFCode, kBFCode}, {kBFCode, kBFCode}});
        constexpr int kTypes[] = {kMbForward | kMbBackward,
                                  kMbForward | kMbBackward | kMbPattern,
                                  kMbBackward,
                                  kMbBackward | kMbPattern,
                                  kMbForward,
                                  kMbForward | kMbPattern,
                                  kMbIntra,
                                  kMbQuant | kMbForward | kMbBackward | kMbPattern,
                                  kMbQuant | kMbForward | kMbPattern,
                                  kMbQuant | kMbBackward | kMbPattern,
                                  kMbQuant | kMbIntra};
        // Increments 1 to 34 cover each plain code and one escape; 67 takes two escapes and the
        // code for 1. Together they reach address 662 of 899, and the rest are coded one by one.
        std::vector<int> increments;
        for (int i = 1; i <= kMacroblockEscapeIncrement + 1; ++i) increments.push_back(i);
        increments.push_back(2 * kMacroblockEscapeIncrement + 1);
        const int total = kColumns * kRows;
        std::vector<int> coded{0};
        for (const int i : increments) coded.push_back(coded.back() + i);
        while (coded.back() < total - 1) coded.push_back(coded.back() + 1);
        coded.back() = total - 1;
        StartSlice(0);
        int next = 0;
        for (size_t c = 0; c < coded.size(); ++c) {
            const int k = coded[c];
            // The type must be settled before this macroblock is written, because those skipped
            // after it will inherit its prediction.
            const bool skipsFollow = c + 1 < coded.size() && coded[c + 1] > k + 1;
            int type = kTypes[next++ % 11];
            // Skipped macroblocks repeat this one, wherever they lie: no vector, no intra.
            if (skipsFollow) type = kMbForward | kMbBackward;
            // Copies run forwards from the last coded macroblock, each reading the one just
            // filled. For the first macroblock the loop is empty, so s - 1 stays in range.
            for (int s = c == 0 ? 0 : coded[c - 1] + 1; s < k; ++s) {
                Macroblock& skipped = (*picture_.macroblocks)[s];
                skipped = (*picture_.macroblocks)[s - 1];
                skipped.pattern = 0;
            }
            // Skipping resets the DC predictors, but in a B picture the vector predictors carry
            // on, so they are left alone.
            if (c > 0 && coded[c - 1] + 1 < k) dcReset_ = true;
            // Vectors are held at zero on the border, and also before a skipped run, which may
            // repeat them at the border.
            PutMacroblock(k, c == 0 ? 1 : k - coded[c - 1], type,
                          type & kMbQuant ? 2 * (1 + k % 31) : mquant_, kBFCode,
                          skipsFollow || !Inner(k));
        }
        Finish(past, future, out);
    }

    void End() {
        PutSeqEnd(bits_);
        EXPECT_TRUE(bits_.Close());
        // The list is emptied when the intra picture groups its pairs, so this fails if that
        // picture was not written.
        EXPECT_TRUE(intraPairs_.empty()) << intraPairs_.size() << " pairs left";
    }

  private:
    // The coarsest quantiser at which the pair alone stays well inside the range that every
    // inverse transform handles alike, so that one level more or less shows plainly.
    static int AllowedMquant(Pair pair) {
        // The DC takes position 0, so a run of 0 lands on zigzag position 1.
        const int weight = kDefaultIntraMatrix[kZigzag[pair.run + 1]];
        // mquant is twice the quantiser_scale, hence 62 down to 2 in steps of 2. For pair {0, 41}
        // the weight is 16, and 656 * mquant stays within 16000 from 24 down. Pair {0, 255} ends
        // at 2, where the loop stops whatever the product.
        int mquant = 62;
        while (mquant > 2 && std::abs(pair.level) * weight * mquant > 16000) mquant -= 2;
        return mquant;
    }

    // Six pairs to a macroblock, one to a block, of similar quantisers.
    std::vector<std::vector<Pair>> GroupPairs() {
        std::vector<Pair> pairs(intraPairs_.begin(), intraPairs_.end());
        intraPairs_.clear();
        // Sorting puts pairs that tolerate a similar quantiser together, so one large level does
        // not force a fine quantiser on small ones, whose errors would then hardly show.
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](Pair a, Pair b) { return AllowedMquant(a) > AllowedMquant(b); });
        std::vector<std::vector<Pair>> groups;
        // The last group may hold fewer than six pairs; its remaining blocks get only a DC.
        for (size_t i = 0; i < pairs.size(); i += kBlocksPerMacroblock) {
            groups.emplace_back(pairs.begin() + static_cast<ptrdiff_t>(i),
                                pairs.begin() + static_cast<ptrdiff_t>(std::min(
                                                    i + kBlocksPerMacroblock, pairs.size())));
        }
        return groups;
    }

    // True for macroblocks with a neighbour on each side. The longest vector, 32 half samples or
    // 16 whole ones, then still points inside the picture.
    static bool Inner(int k) {
        const int column = k % kColumns;
        const int row = k / kColumns;
        return column > 0 && column < kColumns - 1 && row > 0 && row < kRows - 1;
    }

    void Begin(PictureCoding coding, int temporalReference, MotionLimits limits) {
        // Clearing both arrays matters because the writers set only what they code; a level left
        // from the picture before would enter the reconstruction. picture_ points at these
        // members, so they must not be resized before Finish.
        macroblocks_.assign(kColumns * kRows, {});
        blocks_.assign(macroblocks_.size() * kBlocksPerMacroblock, {});
        picture_ = {coding, limits, kColumns, kRows, &macroblocks_, &blocks_};
        PutPictureHeader(bits_, rc_, picture_, temporalReference);
    }

    void StartSlice(int row) {
        // A start code has to begin on a byte boundary.
        bits_.Align();
        bits_.Put(kStartCodePrefix << 8 | (kFirstSliceStartCode + row), 32);
        // Repeats the quantiser in force, so that the slice begins with the value in mquant_.
        bits_.Put(static_cast<uint32_t>(mquant_ / 2), 5);
        bits_.Put(0, 1);
        dcReset_ = true;
        ResetVectors();
    }

    void ResetVectors() { pmv_[0][0] = pmv_[0][1] = pmv_[1][0] = pmv_[1][1] = 0; }

    // The vector whose difference to the predictor takes the next motion code and residual.
    int NextVector(int predictor, int fCode) {
        const int f = 1 << (fCode - 1);
        // The counter runs through the 33 codes from -16 to 16, then moves to the next residual.
        // It is shared by both axes and directions, so each component written takes the next step.
        const int code = motionCode_ % 33 - 16;
        const int residual = (motionCode_ / 33) % f;
        ++motionCode_;
        // With fCode 2, code 7 and residual 1 give 6 * 2 + 1 + 1 = 14.
        int d = code == 0 ? 0 : (std::abs(code) - 1) * f + 1 + residual;
        if (code < 0) d = -d;
        int v = predictor + d;
        // Keeps the vector in range by wrapping: predictor 20 plus 14 is 34, which becomes -30. A
        // decoder wraps the same way and arrives at the same vector.
        if (v >= 16 * f) v -= 32 * f;
        if (v < -16 * f) v += 32 * f;
        return v;
    }

    // Writes the fields in the order of the syntax: increment, type, quantiser, vectors, pattern,
    // blocks. `mquant` counts only when the type has kMbQuant. `stillVectors` makes the vectors
    // zero, not their differences, so a code is still written for the way back from the predictor.
    void PutMacroblock(int k, int increment, int type, int mquant, int fCode,
                       bool stillVectors = false) {
        Macroblock& mb = macroblocks_[k];
        PutAddressIncrement(bits_, increment);
        if (increment > 1 && picture_.coding == PictureCoding::kPredicted) ResetVectors();
        bits_.Put(kCodes.macroblockType[static_cast<int>(picture_.coding)][type].code,
                  kCodes.macroblockType[static_cast<int>(picture_.coding)][type].length);
        if (type & kMbQuant) {
            bits_.Put(static_cast<uint32_t>(mquant / 2), 5);
            mquant_ = mquant;
        }
        mb.type = type;
        // Records the quantiser in force, not the argument, as that is what a decoder would use.
        mb.mquant = mquant_;
        for (const int direction : {kForward, kBackward}) {
            if (!(type & (direction == kForward ? kMbForward : kMbBackward))) continue;
            for (const int axis : {kHorizontal, kVertical}) {
                const int v = stillVectors ? 0 : NextVector(pmv_[direction][axis], fCode);
                int d = v - pmv_[direction][axis];
                PutMotionValue(bits_, d, fCode);
                pmv_[direction][axis] = mb.vector[direction][axis] = v;
            }
        }
        if (type & kMbIntra) {
            // Slice starts, skips and non-intra macroblocks only raise the flag; the reset takes
            // effect here, at the next intra macroblock. Levels are centred on 0, so 0 stands for
            // mid-grey.
            if (dcReset_) dc_[0] = dc_[1] = dc_[2] = 0;
            for (int n = 0; n < kBlocksPerMacroblock; ++n) PutIntraBlock(k, n);
            dcReset_ = false;
            ResetVectors();
            return;
        }
        dcReset_ = true;
        // Without a forward vector a P macroblock predicts from the same place, and the predictor
        // returns to zero.
        if (picture_.coding == PictureCoding::kPredicted && !(type & kMbForward)) ResetVectors();
        if (!(type & kMbPattern)) return;
        // Takes patterns 1 to 63 in turn. Pattern 0 is left out, since a macroblock without coded
        // blocks has a type without kMbPattern.
        const int pattern = 1 + pattern_++ % 63;
        mb.pattern = pattern;
        bits_.Put(kCodes.blockPattern[pattern].code, kCodes.blockPattern[pattern].length);
        for (int n = 0; n < kBlocksPerMacroblock; ++n) {
            // Block 0 has the highest bit: pattern 33 codes blocks 0 and 5.
            if (pattern & (1 << (5 - n))) PutInterBlock(k, n);
        }
    }

    void PutIntraBlock(int k, int n) {
        CoefficientBlock& block = blocks_[k * kBlocksPerMacroblock + n];
        const int component = n < 4 ? 0 : n - 3;
        // Each component steps through the values by its own index, so the chrominance size codes
        // get the whole sequence as well as the luminance ones.
        block[0] = static_cast<int16_t>(kDcValues[dcIndex_[component]++ % std::size(kDcValues)]);
        PutDc(bits_, block[0] - dc_[component], component);
        dc_[component] = block[0];
        // Block n carries pair n of the group; blocks past a short group end right after the DC.
        if (static_cast<size_t>(n) < pairs_.size()) {
            const Pair pair = pairs_[n];
            block[kZigzag[pair.run + 1]] = static_cast<int16_t>(pair.level);
            PutAc(bits_, pair.run, pair.level, false);
        }
        bits_.Put(kEndOfBlock.code, kEndOfBlock.length);
    }

    void PutInterBlock(int k, int n) {
        CoefficientBlock& block = blocks_[k * kBlocksPerMacroblock + n];
        // The first coefficient takes the short code for 1 in turn with ordinary codes.
        const Pair firsts[] = {{0, 1}, {0, -1}, {0, 3}, {2, -1}, {5, 2}};
        Pair pair = firsts[inter_++ % 5];
        // There is no DC here, so the run itself is the position of the first coefficient, unlike
        // in an intra block.
        int position = pair.run;
        block[kZigzag[position]] = static_cast<int16_t>(pair.level);
        PutAc(bits_, pair.run, pair.level, true);
        for (int extra = 0; extra < 3; ++extra) {
            // The seed is fixed and braces evaluate from left to right, so the run is drawn before
            // the level and the stream is the same on each run.
            pair = {static_cast<int>(random_() % 6), static_cast<int>(random_() % 9) - 4};
            // Level 0 cannot be coded, so such a draw is dropped and the block gets fewer
            // coefficients.
            if (pair.level == 0 || position + 1 + pair.run > 63) continue;
            position += 1 + pair.run;
            block[kZigzag[position]] = static_cast<int16_t>(pair.level);
            PutAc(bits_, pair.run, pair.level, false);
        }
        bits_.Put(kEndOfBlock.code, kEndOfBlock.length);
    }

    // Builds the expected picture from the recorded macroblocks and levels, not from the bits. It
    // must run after the last macroblock and before the next Begin clears them. The references
    // must be finished pictures, except for an intra picture.
    void Finish(const Frame& past, const Frame& future, Frame& out) {
        Frame prediction;
        prediction.Allocate(kWidth, kHeight);
        Predict(picture_, past, future, prediction);
        out.Allocate(kWidth, kHeight);
        InverseTransform(picture_, prediction, out);
    }

    BitWriter bits_;
    RateControl rc_;
    PictureContext picture_;
    std::vector<Macroblock> macroblocks_;
    std::vector<CoefficientBlock> blocks_;
    // Pairs still to be written, filled by the constructor and taken all at once by GroupPairs.
    std::deque<Pair> intraPairs_;
    std::vector<Pair> pairs_;  // of the intra macroblock being written
    std::mt19937 random_{5};
    // Twice the quantiser_scale; always even, and halved when written.
    int mquant_ = 8;
    int dc_[3] = {};
    bool dcReset_ = true;
    size_t dcIndex_[3] = {};  // each component takes the whole sequence
    // Vector predictors by direction, then axis.
    int pmv_[2][2] = {};
    int motionCode_ = 0;
    int pattern_ = 0;
    int inter_ = 0;
};

// Joins the planes as Y, Cb, Cr, the order in which LargestBlockDifference walks them.
Planes PlanesOf(const Frame& frame) {
    Planes planes(frame.y.Samples().begin(), frame.y.Samples().end());
    planes.insert(planes.end(), frame.cb.Samples().begin(), frame.cb.Samples().end());
    planes.insert(planes.end(), frame.cr.Samples().begin(), frame.cr.Samples().end());
    return planes;
}

// The largest sum of differences over an 8 x 8 block of any plane.
int LargestBlockDifference(const Planes& a, const Planes& b) {
    EXPECT_EQ(a.size(), b.size());
    // EXPECT_EQ does not stop the function, so unequal sizes return a value far above the limit
    // instead of reading past the shorter one.
    if (a.size() != b.size()) return 1 << 30;
    int largest = 0;
    size_t offset = 0;
    for (const int width : {kWidth, kWidth / 2, kWidth / 2}) {
        // Only the luminance plane has the full width, so the width tells which height applies.
        const int height = width == kWidth ? kHeight : kHeight / 2;
        for (int by = 0; by < height; by += 8) {
            for (int bx = 0; bx < width; bx += 8) {
                int sum = 0;
                for (int y = by; y < by + 8; ++y) {
                    for (int x = bx; x < bx + 8; ++x) {
                        const size_t i = offset + static_cast<size_t>(y) * width + x;
                        sum += std::abs(a[i] - b[i]);
                    }
                }
                largest = std::max(largest, sum);
            }
        }
        offset += static_cast<size_t>(width) * height;
    }
    return largest;
}

TEST(CodeTables, FfmpegReadsEveryCodeAsWeMeantIt) {
    const TempDir dir;
    const std::string path = dir / "tables.m1v";
    Frame intra, predicted, bidirectional;
    {
        StreamBuilder builder(path);
        builder.PutIntraPicture(intra);
        builder.PutPredictedPicture(intra, predicted);
        builder.PutBidirectionalPicture(intra, predicted, bidirectional);
        // Closes the file before ffmpeg reads it.
        builder.End();
    }
    const std::vector<Planes> decoded = DecodeWithFfmpeg(path, kWidth, kHeight);
    ASSERT_EQ(decoded.size(), 3u);
    // Only the inverse transforms may differ, by a step here and there; a level read one off
    // moves a whole block.
    EXPECT_LE(LargestBlockDifference(decoded[0], PlanesOf(intra)), kIdctSlack);
    // ffmpeg returns pictures in display order, so the bidirectional one, written last, comes
    // second.
    EXPECT_LE(LargestBlockDifference(decoded[1], PlanesOf(bidirectional)), kIdctSlack);
    EXPECT_LE(LargestBlockDifference(decoded[2], PlanesOf(predicted)), kIdctSlack);
}

}  // namespace
