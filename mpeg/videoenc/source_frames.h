// Turns a 24-bit bottom-up BGR frame into a source picture: Y, Cb and Cr at the coded size, the
// borders beyond the picture repeated, the chroma reduced to 4:2:0 by the MPEG-1 filters.
#pragma once

#include <cstdint>

#include "mpeg/videoenc/encoder_state.h"
#include "platform/system/media_formats.h"

namespace videoenc {

// ITU-R BT.601 (matrix_coefficients 5).
constexpr double kKr = 0.299;
constexpr double kKg = 0.587;
constexpr double kKb = 0.114;

// The decimation filter's taps from the centre pair outwards; they sum to 512 and place the
// output half-way between the two centre samples.
constexpr int kTaps[6] = {228, 70, -37, -21, 11, 5};
// The rows or columns under one output sample: from five before the centre pair to six after.
constexpr int kDecimationRows = 12;

// Full-resolution and half-width chroma, kept from frame to frame.
struct ChromaWork {
    Plane cb, cr;
    Plane halfCb, halfCr;
};

// `width` x `height` pixels of the frame become the picture; the rest of the coded size repeats
// the last column and row.
void ConvertFrame(const BITMAPINFOHEADER& header, const uint8_t* pixels, int width, int height,
                  Frame& picture, ChromaWork& work);

// One row of each stage, the plain forms of the kernels.
void ConvertRowPlain(const uint8_t* bgr, int width, uint8_t* y, uint8_t* cb, uint8_t* cr);
// Halves a row of `width` (even) samples, with the edges repeated.
void DecimateRowPlain(const uint8_t* in, int width, uint8_t* out);
// Each column of `width` samples halved down: rows[r] is row 2j - 5 + r of the input (repeated at
// the edges), and out is row j.
void DecimateColumnsPlain(const uint8_t* const rows[kDecimationRows], int width, uint8_t* out);

// Exposed for tests.
void ExtendBorder(Plane& plane, int width, int height);
void Chroma444to422(const Plane& full, Plane& half);
void Chroma422to420(const Plane& half, Plane& out);

}  // namespace videoenc
