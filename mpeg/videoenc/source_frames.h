// Turns a 24-bit bottom-up BGR frame into a source picture: Y, Cb and Cr at the coded size, the
// borders beyond the picture repeated, the chroma reduced to 4:2:0 by the MPEG-1 filters.
#pragma once

#include <cstdint>

#include "mpeg/videoenc/encoder_state.h"
#include "platform/system/media_formats.h"

namespace videoenc {

// Full-resolution and half-width chroma, kept from frame to frame.
struct ChromaWork {
    Plane cb, cr;
    Plane halfCb, halfCr;
};

// `width` x `height` pixels of the frame become the picture; the rest of the coded size repeats
// the last column and row.
void ConvertFrame(const BITMAPINFOHEADER& header, const uint8_t* pixels, int width, int height,
                  Frame& picture, ChromaWork& work);

// Exposed for tests.
void ExtendBorder(Plane& plane, int width, int height);
void Chroma444to422(const Plane& full, Plane& half);
void Chroma422to420(const Plane& half, Plane& out);

}  // namespace videoenc
