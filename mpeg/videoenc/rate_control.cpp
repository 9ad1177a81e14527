#include "mpeg/videoenc/rate_control.h"

#include <algorithm>
#include <cmath>

#include "mpeg/videoenc/kernels.h"

namespace videoenc {
namespace {

constexpr int kMinMquant = 2;
constexpr int kMaxMquant = 62;
// Small changes of a coarse quantiser cost a quantiser code and buy nothing.
constexpr int kHoldFrom = 8;
constexpr int kHoldWithin = 4;
constexpr double kClock = 90000.0;
constexpr double kBidirectionalWeight = 1.4;
constexpr double kBitRateUnit = 400;
// The longest vbv_delay; 0xFFFF would mean a stream without a constant rate.
constexpr double kLongestDelay = 65535;
// A picture's target stays this far below what the buffer holds for it when it is decoded.
constexpr double kTargetShare = 0.85;
// The next I picture's DC coefficients may take more than the last one's.
constexpr double kLeanIntraMargin = 1.25;

int64_t Round(double value) {
    return static_cast<int64_t>(std::floor(value + 0.5));
}

int Index(PictureCoding coding) {
    return static_cast<int>(coding);
}

int ClampMquant(int64_t mquant) {
    return static_cast<int>(std::clamp<int64_t>(mquant, kMinMquant, kMaxMquant));
}

// Flat areas show noise first, so they get the finer quantiser.
double ActivityWeight(double activity, double average) {
    return (2 * activity + average) / (activity + 2 * average);
}

}  // namespace

// 1 + the least variance of the four luminance blocks.
double MacroblockActivity(const Plane& luminance, int x, int y) {
    const BlockMoments moments =
        FastestKernels().blockMoments(luminance.Row(y) + x, luminance.width);
    double smallest = 0;
    for (int block = 0; block < 4; ++block) {
        const double mean = static_cast<double>(moments.sum[block]) / 64.0;
        const double variance = static_cast<double>(moments.squares[block]) / 64.0 - mean * mean;
        smallest = block == 0 ? variance : std::min(smallest, variance);
    }
    return 1.0 + smallest;
}

uint32_t BitRateField(double bitRate) {
    return static_cast<uint32_t>(std::ceil(bitRate * 0.0025));
}

double DeclaredBitRate(double bitRate) {
    return BitRateField(bitRate) * kBitRateUnit;
}

RateControl RcInitSeq(double bitRate, double frameRate, double pictureRate) {
    RateControl rc;
    // The buffer fills at the declared rate, so the budgets spend it.
    bitRate = DeclaredBitRate(bitRate);
    rc.bitRate = bitRate;
    rc.frameRate = frameRate;
    rc.pictureRate = pictureRate > 0 ? pictureRate : frameRate;
    rc.reaction = Round(2.0 * bitRate / frameRate);
    rc.complexity[Index(PictureCoding::kIntra)] = Round(160.0 * bitRate / 115.0);
    rc.complexity[Index(PictureCoding::kPredicted)] = Round(60.0 * bitRate / 115.0);
    rc.complexity[Index(PictureCoding::kBidirectional)] = Round(42.0 * bitRate / 115.0);
    const double reaction = static_cast<double>(rc.reaction);
    rc.fullness[Index(PictureCoding::kIntra)] = Round(10.0 / 31.0 * reaction);
    rc.fullness[Index(PictureCoding::kPredicted)] = Round(10.0 / 31.0 * reaction);
    rc.fullness[Index(PictureCoding::kBidirectional)] = Round(14.0 / 31.0 * reaction);
    return rc;
}

void RcInitGop(RateControl& rc, int predicted, int bidirectional) {
    rc.groupBitsLeft += Round((1 + predicted + bidirectional) / rc.frameRate * rc.bitRate);
    rc.predictedLeft = predicted;
    rc.bidirectionalLeft = bidirectional;
}

void RcInitPicture(RateControl& rc, PictureCoding coding, const Plane& luminance,
                   std::vector<Macroblock>& macroblocks, int columns, int64_t bits) {
    rc.groupBitsLeft -= bits - rc.chargedBits;
    rc.chargedBits = bits;
    // The first picture is decoded when the buffer would be seven eighths full, unless its
    // vbv_delay could not say so; every later one a picture period after the one before.
    rc.decodingTime = rc.timed
                          ? rc.decodingTime + kClock / rc.pictureRate
                          : std::min(kVbvBufferSize * 14336.0 / rc.bitRate * kClock, kLongestDelay);
    // All of it in the buffer at its decoding time, allowing a tick of rounding and the zero bits
    // that end its last slice.
    const auto endBy = [&rc](double decodingTime) {
        return static_cast<int64_t>(std::floor((decodingTime - 1) / kClock * rc.bitRate)) - 7;
    };
    rc.pictureEnd = endBy(rc.decodingTime);
    // Nor may it take the room that the next I picture needs, the pictures before it as lean as
    // they can be: a low rate refills the buffer by little more than a lean picture a period.
    const int later =
        rc.predictedLeft + rc.bidirectionalLeft - (coding == PictureCoding::kIntra ? 0 : 1);
    const int64_t nextIntraEnd = endBy(rc.decodingTime + (later + 1) * kClock / rc.pictureRate);
    rc.pictureEnd =
        std::min(rc.pictureEnd,
                 nextIntraEnd - Round(kLeanIntraMargin * static_cast<double>(rc.leanIntraBits)) -
                     later * rc.leanPictureBits);

    const auto r = static_cast<double>(rc.groupBitsLeft);
    const auto xi = static_cast<double>(rc.complexity[Index(PictureCoding::kIntra)]);
    const auto xp = static_cast<double>(rc.complexity[Index(PictureCoding::kPredicted)]);
    const auto xb = static_cast<double>(rc.complexity[Index(PictureCoding::kBidirectional)]);
    const double np = rc.predictedLeft;
    const double nb = rc.bidirectionalLeft;
    double share = 0;
    switch (coding) {
        case PictureCoding::kIntra:
            share = r / (1.0 + np * xp / xi + nb * xb / (kBidirectionalWeight * xi));
            break;
        case PictureCoding::kPredicted:
            share = r / (np + nb * xb / (kBidirectionalWeight * xp));
            break;
        case PictureCoding::kBidirectional:
            share = r / (nb + np * kBidirectionalWeight * xp / xb);
            break;
    }
    rc.coding = coding;
    rc.target = std::max(Round(share), Round(rc.bitRate / (8.0 * rc.frameRate)));
    const auto room = static_cast<double>(rc.pictureEnd - bits);
    rc.target = std::min(rc.target, std::max(Round(kTargetShare * room), int64_t{1}));
    rc.pictureFullness = rc.fullness[Index(coding)];
    rc.startBits = bits;
    rc.quantiserSum = 0;
    rc.activitySum = 0;
    for (size_t k = 0; k < macroblocks.size(); ++k) {
        const int x = static_cast<int>(k % columns) * 16;
        const int y = static_cast<int>(k / columns) * 16;
        macroblocks[k].activity = MacroblockActivity(luminance, x, y);
    }
}

int RcStartMb(RateControl& rc) {
    const double q = static_cast<double>(rc.pictureFullness) * 31.0 / rc.reaction;
    rc.previousMquant = ClampMquant(2 * Round(q));
    return rc.previousMquant;
}

int RcMquant(RateControl& rc, const std::vector<Macroblock>& macroblocks, int number,
             int64_t bits) {
    const auto count = static_cast<int64_t>(macroblocks.size());
    const int64_t fullness =
        rc.pictureFullness + (bits - rc.startBits) - (rc.target / count) * number;
    const double q = static_cast<double>(fullness) * 31.0 / static_cast<double>(rc.reaction);
    const double activity = macroblocks[number].activity;
    rc.activitySum += activity;
    int mquant = ClampMquant(2 * Round(ActivityWeight(activity, rc.averageActivity) * q));
    const int change = mquant - rc.previousMquant;
    if (mquant >= kHoldFrom && change >= -kHoldWithin && change <= kHoldWithin) {
        mquant = rc.previousMquant;
    }
    rc.previousMquant = mquant;
    rc.quantiserSum += mquant;
    return mquant;
}

void RcUpdatePicture(RateControl& rc, int macroblockCount, int64_t bits) {
    const int64_t pictureBits = bits - rc.startBits;
    rc.groupBitsLeft -= pictureBits;
    rc.chargedBits = bits;
    const double meanQuantiser = 0.5 * static_cast<double>(rc.quantiserSum) / macroblockCount;
    const int64_t complexity = Round(static_cast<double>(pictureBits) * meanQuantiser);
    rc.pictureFullness += pictureBits - rc.target;
    rc.averageActivity = rc.activitySum / macroblockCount;
    rc.complexity[Index(rc.coding)] = complexity;
    rc.fullness[Index(rc.coding)] = rc.pictureFullness;
    if (rc.coding == PictureCoding::kPredicted) --rc.predictedLeft;
    if (rc.coding == PictureCoding::kBidirectional) --rc.bidirectionalLeft;
}

// Frame pictures without repeated fields: in coding order, one picture period apart.
int VbvDelay(RateControl& rc, int64_t bits) {
    const double arrival = static_cast<double>(bits) / rc.bitRate * kClock;
    const double delay = std::clamp(std::trunc(rc.decodingTime - arrival), 0.0, kLongestDelay);
    // A decoder times the first picture by the whole ticks written, and every later one by it.
    if (!rc.timed) {
        rc.decodingTime = arrival + delay;
        rc.timed = true;
    }
    return static_cast<int>(delay);
}

int64_t VbvStuffingBytes(const RateControl& rc, int64_t bits) {
    const double next = rc.decodingTime + kClock / rc.pictureRate;
    // Just before the next picture leaves, the buffer holds all that has arrived since the
    // stream's start less what the pictures before it took; and the next picture's start code
    // must not arrive longer before its decoding than vbv_delay can say.
    const double full = next / kClock * rc.bitRate - static_cast<double>(kVbvBufferBits);
    const double early = (next - kLongestDelay) / kClock * rc.bitRate;
    const auto least = static_cast<int64_t>(std::ceil(std::max(full, early)));
    return least > bits ? (least - bits + 7) / 8 : 0;
}

}  // namespace videoenc
