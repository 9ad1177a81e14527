// Holds the stream to its bit rate: a budget per group, a target per picture, a quantiser per
// macroblock from a virtual buffer and the macroblock's activity. It also keeps the stream's
// video buffering verifier at the rate and buffer size the sequence header declares: each
// picture's decoding time and vbv_delay, the bit count by which a picture must have ended to be
// in the buffer whole at its decoding time, and the stuffing that keeps the buffer from
// overflowing.
#pragma once

#include <cstdint>
#include <vector>

#include "mpeg/videoenc/encoder_state.h"

namespace videoenc {

struct RateControl {
    double bitRate = 0;  // as the sequence header declares it
    double frameRate = 0;
    double pictureRate = 0;  // of the picture-rate code, which times the decoding
    int64_t reaction = 0;    // r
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

    int64_t chargedBits = 0;  // the bits of the stream charged to the budgets so far

    double decodingTime = 0;  // of the current picture, 90 kHz ticks from the stream's first bit
    bool timed = false;       // whether the first picture's vbv_delay has fixed the decoding times
    int64_t pictureEnd = 0;   // the bit count by which the current picture must have ended
    // What a picture takes at least, keeping only what it cannot do without: an I picture of DC
    // coefficients (as the last I picture measured it), and a P or B picture of skipped
    // macroblocks. The pictures before the next I picture leave room for them.
    int64_t leanIntraBits = 0;
    int64_t leanPictureBits = 0;
};

constexpr int kVbvBufferSize = 20;  // units of 16384 bits
constexpr int64_t kVbvBufferBits = int64_t{kVbvBufferSize} * 16384;

// The bit rate in the units of the sequence header, rounded up, and as bits per second.
uint32_t BitRateField(double bitRate);
double DeclaredBitRate(double bitRate);

// `pictureRate` 0: the frame rate.
RateControl RcInitSeq(double bitRate, double frameRate, double pictureRate = 0);
void RcInitGop(RateControl& rc, int predicted, int bidirectional);
// The picture's decoding time, target, fullness and the activity of every macroblock of the
// source luminance; `bits` is the count before the picture header, and every bit since the last
// picture (group header, stuffing) is charged to the group's budget.
void RcInitPicture(RateControl& rc, PictureCoding coding, const Plane& luminance,
                   std::vector<Macroblock>& macroblocks, int columns, int64_t bits);
int RcStartMb(RateControl& rc);
int RcMquant(RateControl& rc, const std::vector<Macroblock>& macroblocks, int number, int64_t bits);
void RcUpdatePicture(RateControl& rc, int macroblockCount, int64_t bits);
// With the picture start code already written.
int VbvDelay(RateControl& rc, int64_t bits);
// The zero bytes to write after a picture, the stream aligned at `bits`, so that the buffer does
// not overflow before the next picture is decoded and its vbv_delay fits its 16 bits.
int64_t VbvStuffingBytes(const RateControl& rc, int64_t bits);

// For tests of the activity measure.
double MacroblockActivity(const Plane& luminance, int x, int y);

}  // namespace videoenc
