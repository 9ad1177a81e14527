// Turns a picture into a 24-bit bitmap. Studio-range levels are taken as they are, not expanded.
#pragma once

#include <cstdint>
#include <span>

#include "mpeg/videodec/picture.h"
#include "platform/system/media_formats.h"

namespace videodec {

constexpr int16_t kChromaZero = 128;
// In 256ths.
constexpr int16_t kCbToBlue = 454;
constexpr int16_t kCbToGreen = -88;
constexpr int16_t kCrToGreen = -183;
constexpr int16_t kCrToRed = 359;

// Two pixels share each chroma sample.
void ConvertRow(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* bgr, int width);

// The header describes the bitmap, which shows the picture's top left corner.
void MpegVidToRgb24(const Picture& picture, const BITMAPINFOHEADER& header,
                    std::span<uint8_t> bitmap);

}  // namespace videodec
