// Holds the stream to its bit rate: a budget per group, a target per picture, a quantiser per
// macroblock from a virtual buffer and the macroblock's activity; and the vbv_delay of each
// picture.
#pragma once

#include <cstdint>
#include <vector>

#include "mpeg/videoenc/encoder_state.h"

namespace videoenc {

struct RateControl {
    double bitRate = 0;
    double frameRate = 0;
    int64_t reaction = 0;  // r
    double averageActivity = 400.0;
    int64_t groupBitsLeft = 0;   // R
    int64_t complexity[4] = {};  // X, by picture coding type
    int64_t fullness[4] = {};    // d0, by picture coding type
    int predictedLeft = 0;       // Np
    int bidirectionalLeft = 0;   // Nb

    PictureCoding coding = PictureCoding::kIntra;
    int64_t target = 0;           // T
    int64_t pictureFullness = 0;  // d
    int64_t startBits = 0;        // S
    int64_t quantiserSum = 0;     // Q
    double activitySum = 0;
    int previousMquant = 0;

    double decodingTime = 0;
    double nextReferenceDelay = 0;
};

constexpr int kVbvBufferSize = 20;  // units of 16384 bits

RateControl RcInitSeq(double bitRate, double frameRate);
void RcInitGop(RateControl& rc, int predicted, int bidirectional);
// Target, fullness and the activity of every macroblock of the source luminance.
void RcInitPicture(RateControl& rc, PictureCoding coding, const Plane& luminance,
                   std::vector<Macroblock>& macroblocks, int columns, int64_t bits);
int RcStartMb(RateControl& rc);
int RcMquant(RateControl& rc, const std::vector<Macroblock>& macroblocks, int number, int64_t bits);
void RcUpdatePicture(RateControl& rc, int macroblockCount, int64_t bits);
// With the picture start code already written.
int VbvDelay(RateControl& rc, PictureCoding coding, int64_t bits);

// For tests of the activity measure.
double MacroblockActivity(const Plane& luminance, int x, int y);

}  // namespace videoenc
