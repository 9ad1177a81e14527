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

// (a + b) / 2 rounded down for each sample, with no carry from one into the next.
template <typename Samples>
Samples Average(Samples a, Samples b) {
    constexpr uint64_t kLowSevenBits = 0x7F7F7F7F7F7F7F7F;
    return (a & b) + ((a ^ b) >> 1 & kLowSevenBits);
}

// A prediction is the average of two blocks, which are the same one at a whole-sample position.
struct Source {
    const uint8_t* first;
    const uint8_t* second;

    template <int kSide>
    Row<kSide> RowAt(int offset) const {
        return Average(LoadRow<kSide>(first + offset), LoadRow<kSide>(second + offset));
    }
};

template <int kSide>
Source Locate(const Plane& plane, MacroblockPlace place, MotionVector vector, HalfSamples halves) {
    if (kSide == kBlockSide) vector = {vector.x / 2, vector.y / 2};
    const int x = std::clamp(2 * kSide * place.column + vector.x, 0, 2 * (plane.width - kSide));
    const int y = std::clamp(2 * kSide * place.row + vector.y, 0, 2 * (plane.height - kSide));
    const uint8_t* first = plane.At(x >> 1, y >> 1);
    if (halves == HalfSamples::kDropped) return {first, first};
    return {first, first + (y & 1) * plane.width + (x & 1)};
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
    const Source source =
        Locate<kSide>(motion.reference->*plane, place, motion.vector, HalfSamples::kHonoured);
    StoreRows<kSide>(picture.*plane, place,
                     [=](int offset) { return source.RowAt<kSide>(offset); });
}

template <int kSide>
void PredictPlane(Plane Picture::*plane, Picture& picture, MacroblockPlace place, Motion forward,
                  Motion backward, HalfSamples halves) {
    const Source past = Locate<kSide>(forward.reference->*plane, place, forward.vector, halves);
    const Source future = Locate<kSide>(backward.reference->*plane, place, backward.vector, halves);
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

void PredictBidirectional(Picture& picture, MacroblockPlace place, Motion forward, Motion backward,
                          HalfSamples halves) {
    PredictPlane<kMacroblockSide>(&Picture::y, picture, place, forward, backward, halves);
    PredictPlane<kBlockSide>(&Picture::cb, picture, place, forward, backward, halves);
    PredictPlane<kBlockSide>(&Picture::cr, picture, place, forward, backward, halves);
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
