/*
 * Carries each macroblock through the encoder's closed loop: Predict builds a prediction frame,
 * Transform turns source minus prediction into coefficients, and InverseTransform rebuilds the
 * picture from the quantised levels and that same prediction. Quantisation happens between the
 * last two, through QuantIntra and QuantInter, and every step works in place on the picture's
 * coefficient blocks, so a block holds in turn residual, coefficients, levels and residual again.
 * The picture loops draw their kernels from the table of FastestKernels, for which the Plain
 * functions are the portable forms. Macroblocks are numbered row by row, and the blocks of
 * macroblock k lie together from k * kBlocksPerMacroblock.
 */
#include "mpeg/videoenc/transform.h"

#include <algorithm>
#include <cstdlib>

#include "mpeg/video_tables/video_tables.h"
#include "mpeg/videoenc/kernels.h"

namespace videoenc {
namespace {

// Both quantisers limit the magnitude to this before the sign goes back on, so levels run from
// -255 to 255.
constexpr int kMaxLevel = 255;
constexpr int kMinCoefficient = -2048;
constexpr int kMaxCoefficient = 2047;
constexpr uint8_t kIntraPrediction = 128;

// A luminance block's corner within its macroblock, by block number.
constexpr int BlockX(int block) {
    return 8 * (block % 2);
}
constexpr int BlockY(int block) {
    return 8 * (block / 2);
}

// One component of one macroblock's prediction from a reference at a vector in half samples.
void PredictComp(const Plane& reference, Plane& prediction, int x, int y, int size, int dx, int dy,
                 bool average) {
    // The shift rounds down and the low bit is the half sample, which also holds for negative
    // vectors: -3 gives -2 whole samples plus one half, that is -1.5. The vector is not limited
    // here, so it must already point at samples the reference has.
    const RefPoint ref{reference.Row(y + (dy >> 1)) + x + (dx >> 1), dx & 1, dy & 1};
    FastestKernels().predict(ref, reference.width, size, average, prediction.Row(y) + x);
}

void PredictPlane(const Frame& reference, Frame& prediction, int x, int y, const int* vector,
                  bool average) {
    PredictComp(reference.y, prediction.y, x, y, 16, vector[kHorizontal], vector[kVertical],
                average);
    // The chroma vector is halved toward zero (ISO/IEC 11172-2, 2.4.4.2).
    const int cx = vector[kHorizontal] / 2;
    const int cy = vector[kVertical] / 2;
    // A luminance component of -3 becomes -1 here, half a chroma sample; a right shift would have
    // given -2, a whole one.
    PredictComp(reference.cb, prediction.cb, x / 2, y / 2, 8, cx, cy, average);
    PredictComp(reference.cr, prediction.cr, x / 2, y / 2, 8, cx, cy, average);
}

// Intra macroblocks get a flat prediction so that they can share the subtract and add paths of the
// predicted ones: Transform then sees samples centred on zero, and InverseTransform adds the 128
// back.
void FillGrey(Frame& prediction, int x, int y) {
    for (int row = 0; row < 16; ++row)
        std::fill_n(prediction.y.Row(y + row) + x, 16, kIntraPrediction);
    for (int row = 0; row < 8; ++row) {
        std::fill_n(prediction.cb.Row(y / 2 + row) + x / 2, 8, kIntraPrediction);
        std::fill_n(prediction.cr.Row(y / 2 + row) + x / 2, 8, kIntraPrediction);
    }
}

// The plane, column and row of block `block` of the macroblock at (x, y).
struct BlockPlace {
    int component;
    int x;
    int y;
};

BlockPlace PlaceOf(int block, int x, int y) {
    if (block < 4) return {0, x + BlockX(block), y + BlockY(block)};
    // Blocks 4 and 5 are Cb and Cr, components 1 and 2. Each covers the whole macroblock at half
    // the resolution, hence the halved corner.
    return {block - 3, x / 2, y / 2};
}

// Zero counts as positive, so callers must deal with zero first.
int Sign(int value) {
    return value < 0 ? -1 : 1;
}

// An even reconstruction moves one step toward zero (the oddification of ISO/IEC 11172-2,
// 2.4.4.1), then the value is limited.
int Oddify(int v) {
    // 6 becomes 5 and -6 becomes -5, while 0 stays 0. The limit comes second, so 2050 goes to 2049
    // and then to 2047.
    if (v != 0 && (v & 1) == 0) v -= Sign(v);
    return std::clamp(v, kMinCoefficient, kMaxCoefficient);
}

// Wk is 2048 * sqrt(2) * cos(k * pi / 16), rounded. The factor for k = 4 would be exactly 2048,
// which is why b[0] and b[4] are merely scaled by a power of two.
constexpr int W1 = 2841;
constexpr int W2 = 2676;
constexpr int W3 = 2408;
constexpr int W5 = 1609;
constexpr int W6 = 1108;
constexpr int W7 = 565;

int ClipIdct(int value) {
    return std::clamp(value, -256, 255);
}

// One row of the inverse DCT, leaving its results 8 times too large so that the column pass has
// three more bits of precision to work with.
void IdctRow(int16_t* b) {
    int x1 = b[4] << 11;
    int x2 = b[6];
    int x3 = b[2];
    int x4 = b[1];
    int x5 = b[7];
    int x6 = b[5];
    int x7 = b[3];
    // With only b[0] set, the full path would give (b[0] * 2048 + 128) >> 8, which is b[0] * 8 for
    // all eight outputs, so the shortcut changes no result.
    if (!(x1 | x2 | x3 | x4 | x5 | x6 | x7)) {
        const auto value = static_cast<int16_t>(b[0] * 8);
        std::fill_n(b, 8, value);
        return;
    }
    int x0 = (b[0] * 2048) + 128;
    // Each rotation takes three multiplications instead of four by sharing a term: x4 becomes W1 *
    // x4 + W7 * x5, and x5 becomes W7 * x4 - W1 * x5. The variables are reused from step to step,
    // so the order of the statements matters.
    int x8 = W7 * (x4 + x5);
    x4 = x8 + (W1 - W7) * x4;
    x5 = x8 - (W1 + W7) * x5;
    x8 = W3 * (x6 + x7);
    x6 = x8 - (W3 - W5) * x6;
    x7 = x8 - (W3 + W5) * x7;
    x8 = x0 + x1;
    x0 -= x1;
    x1 = W6 * (x3 + x2);
    x2 = x1 - (W2 + W6) * x2;
    x3 = x1 + (W2 - W6) * x3;
    x1 = x4 + x6;
    x4 -= x6;
    x6 = x5 + x7;
    x5 -= x7;
    x7 = x8 + x3;
    x8 -= x3;
    x3 = x0 + x2;
    x0 -= x2;
    // 181 / 256 approximates 1 / sqrt(2), and the 128 rounds the shift.
    x2 = (181 * (x4 + x5) + 128) >> 8;
    x4 = (181 * (x4 - x5) + 128) >> 8;
    b[0] = static_cast<int16_t>((x7 + x1) >> 8);
    b[1] = static_cast<int16_t>((x3 + x2) >> 8);
    b[2] = static_cast<int16_t>((x0 + x4) >> 8);
    b[3] = static_cast<int16_t>((x8 + x6) >> 8);
    b[4] = static_cast<int16_t>((x8 - x6) >> 8);
    b[5] = static_cast<int16_t>((x0 - x4) >> 8);
    b[6] = static_cast<int16_t>((x3 - x2) >> 8);
    b[7] = static_cast<int16_t>((x7 - x1) >> 8);
}

// One column, with elements 8 apart. It expects the rows' factor of 8 and removes it together with
// the transform's own: a lone coefficient of 80 leaves the row pass as 640, and (640 + 32) >> 6
// gives 10.
void IdctCol(int16_t* b) {
    int x1 = b[8 * 4] * 256;
    int x2 = b[8 * 6];
    int x3 = b[8 * 2];
    int x4 = b[8 * 1];
    int x5 = b[8 * 7];
    int x6 = b[8 * 5];
    int x7 = b[8 * 3];
    if (!(x1 | x2 | x3 | x4 | x5 | x6 | x7)) {
        const auto value = static_cast<int16_t>(ClipIdct((b[0] + 32) >> 6));
        for (int i = 0; i < 8; ++i) b[8 * i] = value;
        return;
    }
    // 8192 is half of 1 << 14, the final shift, so the outputs are rounded rather than cut.
    int x0 = (b[0] * 256) + 8192;
    int x8 = W7 * (x4 + x5) + 4;
    // Dropping three bits brings the products, scaled by 2048, to the scale of 256 used for x0 and
    // x1, and leaves headroom in 32 bits for inputs the row pass has enlarged. The 4 in x8 rounds
    // this shift.
    x4 = (x8 + (W1 - W7) * x4) >> 3;
    x5 = (x8 - (W1 + W7) * x5) >> 3;
    x8 = W3 * (x6 + x7) + 4;
    x6 = (x8 - (W3 - W5) * x6) >> 3;
    x7 = (x8 - (W3 + W5) * x7) >> 3;
    x8 = x0 + x1;
    x0 -= x1;
    x1 = W6 * (x3 + x2) + 4;
    x2 = (x1 - (W2 + W6) * x2) >> 3;
    x3 = (x1 + (W2 - W6) * x3) >> 3;
    x1 = x4 + x6;
    x4 -= x6;
    x6 = x5 + x7;
    x5 -= x7;
    x7 = x8 + x3;
    x8 -= x3;
    x3 = x0 + x2;
    x0 -= x2;
    x2 = (181 * (x4 + x5) + 128) >> 8;
    x4 = (181 * (x4 - x5) + 128) >> 8;
    const int out[8] = {x7 + x1, x3 + x2, x0 + x4, x8 + x6, x8 - x6, x0 - x4, x3 - x2, x7 - x1};
    for (int i = 0; i < 8; ++i) b[8 * i] = static_cast<int16_t>(ClipIdct(out[i] >> 14));
}

}  // namespace

void Predict(const PictureContext& picture, const Frame& oldReference, const Frame& newReference,
             Frame& prediction) {
    const auto& macroblocks = *picture.macroblocks;
    for (int k = 0; k < static_cast<int>(macroblocks.size()); ++k) {
        const Macroblock& mb = macroblocks[k];
        const int x = 16 * (k % picture.columns);
        const int y = 16 * (k / picture.columns);
        if (mb.type & kMbIntra) {
            FillGrey(prediction, x, y);
            continue;
        }
        // In a P-picture a macroblock without the forward flag is still predicted from
        // oldReference, so its forward vector must be valid too.
        const bool forward = (mb.type & kMbForward) || picture.coding == PictureCoding::kPredicted;
        if (forward) PredictPlane(oldReference, prediction, x, y, mb.vector[kForward], false);
        if (mb.type & kMbBackward) {
            // Averaging mixes with what the forward pass has just written, so this must come
            // second. With no forward prediction it overwrites instead. A macroblock with neither
            // direction would keep the frame's earlier contents.
            PredictPlane(newReference, prediction, x, y, mb.vector[kBackward], forward);
        }
    }
}

void Transform(const PictureContext& picture, const Frame& prediction, const Frame& source) {
    const Kernels& kernels = FastestKernels();
    auto& blocks = *picture.blocks;
    const int count = picture.columns * picture.rows;
    for (int k = 0; k < count; ++k) {
        const int x = 16 * (k % picture.columns);
        const int y = 16 * (k / picture.columns);
        int still = 0;
        for (int n = 0; n < kBlocksPerMacroblock; ++n) {
            const BlockPlace place = PlaceOf(n, x, y);
            const Plane& from = source.Component(place.component);
            const Plane& predicted = prediction.Component(place.component);
            CoefficientBlock& block = blocks[k * kBlocksPerMacroblock + n];
            // The transform of nothing is nothing.
            if (kernels.subtractBlock(from.Row(place.y) + place.x, predicted.Row(place.y) + place.x,
                                      from.width, block.data())) {
                kernels.fdct(block.data());
            } else {
                // Block 0 takes the highest bit, the order in which InverseTransform reads the
                // pattern. The block itself needs no clearing, as its residual is already all
                // zero.
                still |= 1 << (kBlocksPerMacroblock - 1 - n);
            }
        }
        (*picture.macroblocks)[k].stillBlocks = still;
    }
}

void QuantIntraPlain(int16_t* block, int mquant) {
    block[0] = IntraDcLevel(block[0]);
    // About three quarters of mquant against a divisor of 2 * mquant, so fractions from roughly
    // 5/8 round up. With weight 16 and mquant 8 it is 6: a coefficient of 100 gives (200 + 6) / 16
    // = 12, and 101 gives (202 + 6) / 16 = 13.
    const int rounding = (3 * mquant + 2) >> 2;
    for (int i = 1; i < 64; ++i) {
        const int c = block[i];
        const int m = kDefaultIntraMatrix[i];
        int y = (32 * std::abs(c) + m / 2) / m;
        y = std::min((y + rounding) / (2 * mquant), kMaxLevel);
        block[i] = static_cast<int16_t>(c < 0 ? -y : y);
    }
}

bool QuantInterPlain(int16_t* block, int mquant) {
    // With the flat weight 16, (32 |c| + 8) / 16 / (2 q) is |c| / q: most coefficients are below
    // q and need no division.
    static_assert(kDefaultNonIntraWeight == 16);
    bool coded = false;
    for (int i = 0; i < 64; ++i) {
        const int c = block[i];
        const int magnitude = std::abs(c);
        if (magnitude < mquant) {
            block[i] = 0;
            continue;
        }
        // The division truncates, which widens the zone around zero: with mquant 8, magnitudes 8
        // to 15 all give 1. Since the magnitude is at least mquant here, the level cannot be 0 and
        // `coded` is exact.
        const int y = std::min(magnitude / mquant, kMaxLevel);
        block[i] = static_cast<int16_t>(c < 0 ? -y : y);
        coded = true;
    }
    return coded;
}

void DequantIntraPlain(int16_t* block, int mquant) {
    // The DC level has a fixed step of 8, whatever mquant is, and is not made odd.
    block[0] = static_cast<int16_t>(block[0] * 8);
    for (int i = 1; i < 64; ++i) {
        const int v = block[i] * kDefaultIntraMatrix[i] * mquant / 16;
        block[i] = static_cast<int16_t>(Oddify(v));
    }
}

void DequantInterPlain(int16_t* block, int mquant) {
    for (int i = 0; i < 64; ++i) {
        const int level = block[i];
        // Zero must stay zero: the formula below would turn it into a small positive value,
        // because Sign(0) is 1.
        if (level == 0) continue;
        // The divisor is 32 because mquant is twice the standard's quantiser scale. Level 1 with
        // mquant 8 gives 3 * 16 * 8 / 32 = 12, which Oddify makes 11.
        const int v = (2 * level + Sign(level)) * kDefaultNonIntraWeight * mquant / 32;
        block[i] = static_cast<int16_t>(Oddify(v));
    }
}

bool SubtractBlockPlain(const uint8_t* source, const uint8_t* prediction, int stride,
                        int16_t* residual) {
    int any = 0;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            const int d = source[row * stride + column] - prediction[row * stride + column];
            residual[8 * row + column] = static_cast<int16_t>(d);
            // OR-ing keeps every set bit, so differences of opposite sign cannot cancel as they
            // would in a sum.
            any |= d;
        }
    }
    return any != 0;
}

void AddBlockPlain(const int16_t* residual, const uint8_t* prediction, int stride, uint8_t* out) {
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            out[row * stride + column] = static_cast<uint8_t>(
                std::clamp(prediction[row * stride + column] + residual[8 * row + column], 0, 255));
        }
    }
}

// This wrapper and those like it below look the kernel table up on each call; the picture loops
// fetch it once instead.
void QuantIntra(CoefficientBlock& block, int mquant) {
    FastestKernels().quantIntra(block.data(), mquant);
}

bool QuantInter(CoefficientBlock& block, int mquant) {
    return FastestKernels().quantInter(block.data(), mquant);
}

void DequantIntra(CoefficientBlock& block, int mquant) {
    FastestKernels().dequantIntra(block.data(), mquant);
}

void DequantInter(CoefficientBlock& block, int mquant) {
    FastestKernels().dequantInter(block.data(), mquant);
}

void IdctPlain(int16_t* block) {
    // Rows must go first: only the column pass takes out the accumulated scale and limits the
    // result.
    for (int row = 0; row < 8; ++row) IdctRow(block + 8 * row);
    for (int column = 0; column < 8; ++column) IdctCol(block + column);
}

void Idct(CoefficientBlock& block) {
    FastestKernels().idct(block.data());
}

void InverseTransform(const PictureContext& picture, const Frame& prediction,
                      Frame& reconstructed) {
    const Kernels& kernels = FastestKernels();
    auto& blocks = *picture.blocks;
    const auto& macroblocks = *picture.macroblocks;
    for (int k = 0; k < static_cast<int>(macroblocks.size()); ++k) {
        const Macroblock& mb = macroblocks[k];
        const int x = 16 * (k % picture.columns);
        const int y = 16 * (k / picture.columns);
        for (int n = 0; n < kBlocksPerMacroblock; ++n) {
            CoefficientBlock& block = blocks[k * kBlocksPerMacroblock + n];
            const BlockPlace place = PlaceOf(n, x, y);
            const Plane& predicted = prediction.Component(place.component);
            Plane& out = reconstructed.Component(place.component);
            // Intra blocks are all rebuilt whatever the pattern says; for the others bit 5 - n
            // decides, so block 0 is tested with 32.
            const bool coded = (mb.type & kMbIntra) || (mb.pattern & (1 << (5 - n)));
            if (!coded) {
                // Nothing was sent: the prediction stands.
                for (int row = 0; row < 8; ++row) {
                    std::copy_n(predicted.Row(place.y + row) + place.x, 8,
                                out.Row(place.y + row) + place.x);
                }
                continue;
            }
            if (mb.type & kMbIntra) {
                // From here the levels are overwritten, first by coefficients and then by residual
                // samples, so whatever needs the levels must have read them before this function
                // runs.
                kernels.dequantIntra(block.data(), mb.mquant);
            } else {
                kernels.dequantInter(block.data(), mb.mquant);
            }
            kernels.idct(block.data());
            // One stride serves both pictures, so the prediction and the reconstruction must have
            // planes of equal width.
            kernels.addBlock(block.data(), predicted.Row(place.y) + place.x, out.width,
                             out.Row(place.y) + place.x);
        }
    }
}

}  // namespace videoenc
