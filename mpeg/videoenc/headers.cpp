// The sequence, group-of-pictures and picture headers and the sequence end code.
#include "mpeg/video_tables/video_tables.h"
#include "mpeg/videoenc/syntax.h"

namespace videoenc {
namespace {

constexpr int kAspectRatioSquare = 1;
constexpr uint32_t kBitRateMask = (1u << 18) - 1;
constexpr uint32_t kTemporalReferenceMask = (1u << 10) - 1;
constexpr uint32_t kTimeCodeMarker = 1u << 12;
constexpr uint32_t kDropFrameFlag = 1u << 24;
constexpr double kNtscRate = 29.97;

// ISO/IEC 11172-2, 2.4.3.2: the limits of a constrained parameters stream. The encoder's f_codes
// (at most 2) and its VBV buffer (20) are always within them.
constexpr int kConstrainedWidth = 768;
constexpr int kConstrainedHeight = 576;
constexpr int kConstrainedMacroblocks = 396;
constexpr int kConstrainedMacroblockRate = 396 * 25;
constexpr int kConstrainedRateCode = 5;         // 30 pictures per second
constexpr uint32_t kConstrainedBitRate = 4640;  // units of 400 bit/s

void PutStartCode(BitWriter& bits, uint8_t code) {
    bits.Align();
    bits.Put(kStartCodePrefix << 8 | code, 32);
}

bool IsConstrained(const SequenceFields& fields, uint32_t bitRate) {
    if (fields.pictureRateCode < 1 || fields.pictureRateCode > kConstrainedRateCode) return false;
    const PictureRate rate = kPictureRates[fields.pictureRateCode - 1];
    const int64_t macroblocks = int64_t{(fields.width + 15) / 16} * ((fields.height + 15) / 16);
    return fields.width <= kConstrainedWidth && fields.height <= kConstrainedHeight &&
           macroblocks <= kConstrainedMacroblocks &&
           macroblocks * rate.rate <= int64_t{kConstrainedMacroblockRate} * rate.scale &&
           bitRate <= kConstrainedBitRate;
}

}  // namespace

void PutSeqHeader(BitWriter& bits, const SequenceFields& fields) {
    PutStartCode(bits, kSequenceHeaderCode);
    bits.Put(static_cast<uint32_t>(fields.width), 12);
    bits.Put(static_cast<uint32_t>(fields.height), 12);
    bits.Put(kAspectRatioSquare, 4);
    bits.Put(static_cast<uint32_t>(fields.pictureRateCode), 4);
    // In units of 400 bit/s, rounded up.
    const uint32_t rate = BitRateField(fields.bitRate);
    bits.Put(rate & kBitRateMask, 18);
    bits.Put(1, 1);  // marker
    bits.Put(kVbvBufferSize, 10);
    bits.Put(IsConstrained(fields, rate & kBitRateMask) ? 1 : 0, 1);
    bits.Put(0, 1);  // load_intra_quantizer_matrix
    bits.Put(0, 1);  // load_non_intra_quantizer_matrix
}

uint32_t TimeCode(int64_t frame, double frameRate) {
    const auto fps = static_cast<int64_t>(frameRate + 0.5);
    const auto pictures = static_cast<uint32_t>(frame % fps);
    int64_t rest = frame / fps;
    const auto seconds = static_cast<uint32_t>(rest % 60);
    rest /= 60;
    const auto minutes = static_cast<uint32_t>(rest % 60);
    const auto hours = static_cast<uint32_t>(rest / 60 % 24);
    uint32_t code = hours << 19 | minutes << 13 | kTimeCodeMarker | seconds << 6 | pictures;
    // The count drops no numbers, yet a 29.97 stream announces the NTSC way of counting.
    if (frameRate == kNtscRate) code |= kDropFrameFlag;
    return code;
}

void PutGopHeader(BitWriter& bits, int64_t firstDisplay, double frameRate, bool closed) {
    PutStartCode(bits, kGroupStartCode);
    bits.Put(TimeCode(firstDisplay, frameRate), 25);
    bits.Put(closed ? 1 : 0, 1);
    bits.Put(0, 1);  // broken_link
}

void PutPictureHeader(BitWriter& bits, RateControl& rc, const PictureContext& picture,
                      int temporalReference) {
    PutStartCode(bits, kPictureStartCode);
    // The picture arrives in the VBV buffer with its start code.
    const int64_t arrival = bits.Bits();
    bits.Put(static_cast<uint32_t>(temporalReference) & kTemporalReferenceMask, 10);
    bits.Put(static_cast<uint32_t>(picture.coding), 3);
    bits.Put(static_cast<uint32_t>(VbvDelay(rc, arrival)), 16);
    if (picture.coding != PictureCoding::kIntra) {
        bits.Put(0, 1);  // full_pel_forward_vector
        bits.Put(static_cast<uint32_t>(picture.limits.fCode[kForward][kHorizontal]), 3);
    }
    if (picture.coding == PictureCoding::kBidirectional) {
        bits.Put(0, 1);  // full_pel_backward_vector
        bits.Put(static_cast<uint32_t>(picture.limits.fCode[kBackward][kHorizontal]), 3);
    }
    bits.Put(0, 1);  // extra_bit_picture
}

void PutSeqEnd(BitWriter& bits) {
    PutStartCode(bits, kSequenceEndCode);
}

}  // namespace videoenc
