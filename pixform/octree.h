// Reduction of 24-bit pictures to a palette of their own. The destination header becomes that of
// the 8-bit picture, followed by its colours.
#pragma once

#include <cstdint>

#include "platform/system/media_formats.h"

// False when the picture has more colours than the palette holds.
bool QuantizeOctreeExact(const uint8_t* source, const BITMAPINFOHEADER& sourceHeader,
                         uint8_t* destination, BITMAPINFOHEADER* destinationHeader);
void QuantizeOctreeDither(const uint8_t* source, const BITMAPINFOHEADER& sourceHeader,
                          uint8_t* destination, BITMAPINFOHEADER* destinationHeader);
