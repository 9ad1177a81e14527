// Builds macroblocks from reference pictures and transformed blocks. For speed every average is
// of two samples and rounds down, where the standard takes up to four and rounds to nearest.
#pragma once

#include <cstdint>

#include "mpeg/videodec/idct.h"
#include "mpeg/videodec/picture.h"

namespace videodec {

// In half samples of luminance. One that points outside the picture is held at its edge.
struct MotionVector {
    int x = 0;
    int y = 0;
};

struct Motion {
    const Picture* reference;
    MotionVector vector;
};

struct MacroblockPlace {
    int column;
    int row;
};

// Macroblocks that are coded with both directions ignore the half-sample part of their vectors.
enum class HalfSamples { kHonoured, kDropped };

void PredictMacroblock(Picture& picture, MacroblockPlace place, Motion motion);
void PredictBidirectional(Picture& picture, MacroblockPlace place, Motion forward, Motion backward,
                          HalfSamples halves);

// Both clip to 0..255.
void PutBlock(const Block& block, uint8_t* samples, int stride);
void AddBlock(const Block& block, uint8_t* samples, int stride);

}  // namespace videodec
