// Builds macroblocks from reference pictures and transformed blocks (ISO/IEC 11172-2,
// clause 2.4.4).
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

void PredictMacroblock(Picture& picture, MacroblockPlace place, Motion motion);
// The rounded average of the two predictions.
void PredictBidirectional(Picture& picture, MacroblockPlace place, Motion forward, Motion backward);

// Both clip to 0..255.
void PutBlock(const Block& block, uint8_t* samples, int stride);
void AddBlock(const Block& block, uint8_t* samples, int stride);

}  // namespace videodec
