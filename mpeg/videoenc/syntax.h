// The writers of the video stream's syntax (ISO/IEC 11172-2, 2.4.2): headers, and the slices,
// macroblocks and blocks of one picture.
#pragma once

#include <cstdint>

#include "mpeg/videoenc/bit_writer.h"
#include "mpeg/videoenc/encoder_state.h"
#include "mpeg/videoenc/rate_control.h"

namespace videoenc {

struct SequenceFields {
    int width;
    int height;
    int pictureRateCode;
    double bitRate;
};

void PutSeqHeader(BitWriter& bits, const SequenceFields& fields);
// The 25-bit time code of display number `frame`.
uint32_t TimeCode(int64_t frame, double frameRate);
void PutGopHeader(BitWriter& bits, int64_t firstDisplay, double frameRate, bool closed);
void PutPictureHeader(BitWriter& bits, RateControl& rc, const PictureContext& picture,
                      int temporalReference);
void PutSeqEnd(BitWriter& bits);

// Quantises and writes every macroblock of the picture, with its header and rate control.
// Answers whether a macroblock now predicts otherwise than its type and vectors said before.
bool PutPicture(BitWriter& bits, RateControl& rc, const PictureContext& picture,
                const Plane& sourceLuminance, int temporalReference);

// Single code words, exposed for tests.
void PutAddressIncrement(BitWriter& bits, int increment);
void PutMotionValue(BitWriter& bits, int difference, int fCode);
void PutDc(BitWriter& bits, int difference, int component);
void PutAc(BitWriter& bits, int run, int level, bool first);

}  // namespace videoenc
