// Turns a picture into a 24-bit bitmap. The studio range of the samples (ITU-R BT.601: luminance
// 16 to 235, chrominance 16 to 240 around 128) is expanded to the full range of 0 to 255.
#pragma once

#include <cstdint>
#include <span>

#include "mpeg/videodec/picture.h"
#include "platform/system/media_formats.h"

namespace videodec {

constexpr int16_t kBlackLevel = 16;
constexpr int16_t kChromaZero = 128;

// Each sample's part of a channel is ((sample - level) x factor + 128) >> 8, in 32nds of a level.
constexpr int kTermFractionBits = 5;
constexpr int16_t kLumaScale = 9538;   // 255 / 219 in 8192ths
constexpr int16_t kCbToBlue = 16525;   // 1.772 x 255 / 224
constexpr int16_t kCbToGreen = -3209;  // -0.344136 x 255 / 224
constexpr int16_t kCrToGreen = -6660;  // -0.714136 x 255 / 224
constexpr int16_t kCrToRed = 13075;    // 1.402 x 255 / 224

constexpr int ColourTerm(int sample, int level, int factor) {
    return ((sample - level) * factor + 128) >> 8;
}

// Two pixels share each chroma sample.
void ConvertRow(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* bgr, int width);

// The header describes the bitmap, which shows the picture's top left corner.
void MpegVidToRgb24(const Picture& picture, const BITMAPINFOHEADER& header,
                    std::span<uint8_t> bitmap);

}  // namespace videodec
