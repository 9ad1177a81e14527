#include "mpeg/videodec/reconstruction.h"

#include <algorithm>
#include <cstring>

namespace videodec {
namespace {

// One row of a block, eight samples to a word, which any processor can hold in registers.
template <int kSide>
struct RowOf {
    using Type [[gnu::vector_size(kSide)]] = uint64_t;
};
template <int kSide>
using Row = typename RowOf<kSide>::Type;

template <int kSide>
Row<kSide> LoadRow(const uint8_t* samples) {
    Row<kSide> row;
    std::memcpy(&row, samples, kSide);
    return row;
}

constexpr uint64_t kEveryByte = 0x0101010101010101;

// (a + b + 1) / 2 for each sample, with no carry from one into the next.
template <typename Samples>
Samples Average(Samples a, Samples b) {
    return (a | b) - ((a ^ b) >> 1 & 0x7F * kEveryByte);
}

// (a + b + c + d + 2) / 4 for each sample: the top six bits of each add up apart from the low two.
template <typename Samples>
Samples Average(Samples a, Samples b, Samples c, Samples d) {
    constexpr uint64_t kLowBits = 0x03 * kEveryByte;
    constexpr uint64_t kHighBits = 0x3F * kEveryByte;
    const Samples high =
        (a >> 2 & kHighBits) + (b >> 2 & kHighBits) + (c >> 2 & kHighBits) + (d >> 2 & kHighBits);
    const Samples low = (a & kLowBits) + (b & kLowBits) + (c & kLowBits) + (d & kLowBits);
    return high + ((low + 2 * kEveryByte) >> 2 & kLowBits);
}

// Clause 2.4.4.2: a prediction at a half-sample position is the rounded average of the two or
// four samples around it.
struct Source {
    const uint8_t* first;
    int right;  // 1 at a half-sample column, else 0
    int down;   // the stride at a half-sample row, else 0

    template <int kSide>
    Row<kSide> RowAt(int offset) const {
        const uint8_t* at = first + offset;
        if (right == 0 && down == 0) return LoadRow<kSide>(at);
        if (right == 0 || down == 0) {
            return Average(LoadRow<kSide>(at), LoadRow<kSide>(at + right + down));
        }
        return Average(LoadRow<kSide>(at), LoadRow<kSide>(at + 1), LoadRow<kSide>(at + down),
                       LoadRow<kSide>(at + down + 1));
    }
};

// A chrominance vector is half the luminance one, truncated towards zero.
template <int kSide>
Source Locate(const Plane& plane, MacroblockPlace place, MotionVector vector) {
    if (kSide == kBlockSide) vector = {vector.x / 2, vector.y / 2};
    const int x = std::clamp(2 * kSide * place.column + vector.x, 0, 2 * (plane.width - kSide));
    const int y = std::clamp(2 * kSide * place.row + vector.y, 0, 2 * (plane.height - kSide));
    return {plane.At(x >> 1, y >> 1), x & 1, (y & 1) * plane.width};
}

template <int kSide, typename RowAtOffset>
void StoreRows(Plane& plane, MacroblockPlace place, RowAtOffset rowAt) {
    uint8_t* samples = plane.At(kSide * place.column, kSide * place.row);
    const int stride = plane.width;
    for (int y = 0; y < kSide; ++y) {
        const Row<kSide> row = rowAt(y * stride);
        std::memcpy(samples + y * stride, &row, kSide);
    }
}

template <int kSide>
void PredictPlane(Plane Picture::*plane, Picture& picture, MacroblockPlace place, Motion motion) {
    const Source source = Locate<kSide>(motion.reference->*plane, place, motion.vector);
    StoreRows<kSide>(picture.*plane, place,
                     [=](int offset) { return source.RowAt<kSide>(offset); });
}

template <int kSide>
void PredictPlane(Plane Picture::*plane, Picture& picture, MacroblockPlace place, Motion forward,
                  Motion backward) {
    const Source past = Locate<kSide>(forward.reference->*plane, place, forward.vector);
    const Source future = Locate<kSide>(backward.reference->*plane, place, backward.vector);
    StoreRows<kSide>(picture.*plane, place, [=](int offset) {
        return Average(past.RowAt<kSide>(offset), future.RowAt<kSide>(offset));
    });
}

uint8_t Clip(int sample) {
    return static_cast<uint8_t>(std::clamp(sample, 0, 255));
}

}  // namespace

void PredictMacroblock(Picture& picture, MacroblockPlace place, Motion motion) {
    PredictPlane<kMacroblockSide>(&Picture::y, picture, place, motion);
    PredictPlane<kBlockSide>(&Picture::cb, picture, place, motion);
    PredictPlane<kBlockSide>(&Picture::cr, picture, place, motion);
}

void PredictBidirectional(Picture& picture, MacroblockPlace place, Motion forward,
                          Motion backward) {
    PredictPlane<kMacroblockSide>(&Picture::y, picture, place, forward, backward);
    PredictPlane<kBlockSide>(&Picture::cb, picture, place, forward, backward);
    PredictPlane<kBlockSide>(&Picture::cr, picture, place, forward, backward);
}

void PutBlock(const Block& block, uint8_t* samples, int stride) {
    for (int y = 0; y < kBlockSide; ++y) {
        uint8_t* row = samples + y * stride;
        for (int x = 0; x < kBlockSide; ++x) row[x] = Clip(block[y * kBlockSide + x]);
    }
}

void AddBlock(const Block& block, uint8_t* samples, int stride) {
    for (int y = 0; y < kBlockSide; ++y) {
        uint8_t* row = samples + y * stride;
        for (int x = 0; x < kBlockSide; ++x) row[x] = Clip(row[x] + block[y * kBlockSide + x]);
    }
}

}  // namespace videodec
