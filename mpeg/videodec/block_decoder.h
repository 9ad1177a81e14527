// Reads the coefficients of a block, scales them back and transforms them into samples
// (ISO/IEC 11172-2, clause 2.4.2.8).
#pragma once

#include "mpeg/videodec/bit_reader.h"
#include "mpeg/videodec/headers.h"
#include "mpeg/videodec/idct.h"

namespace videodec {

struct Quantiser {
    const QuantiserMatrix& matrix;
    int scale;
};

// The DC coefficient of an intra block, which also predicts that of the next.
int ReadDc(BitReader& bits, bool isLuminance, int predictor);

void MpegVidReadIntraBlock(BitReader& bits, int dc, Quantiser quantiser, Block& block);
void MpegVidReadNonIntraBlock(BitReader& bits, Quantiser quantiser, Block& block);

}  // namespace videodec
