// Scaling and cropping.
#include <cstring>

#include "pixform/pixform.h"

namespace {

constexpr int kFractionBits = 8;

bool IsKnown(ResampleType type) {
    return type >= ResampleType::k8Bits && type <= ResampleType::k24Bits;
}

// The type's value is bytes per pixel, hence the factor of 8. The 64-bit result also keeps the row
// offsets computed from it in 64 bits.
int64_t Stride(ResampleType type, int width) {
    return DibStride(width, 8 * static_cast<int>(type));
}

// Source pixels per destination pixel, in 1/256 and rounded down, so the last position stays
// inside the source. From 320 to 200 the step is 409, and pixel 199 reads 199 * 409 >> 8 = 317.
int64_t Step(int from, int to) {
    return (int64_t{from} << kFractionBits) / to;
}

template <int kPixelSize>
void ResampleRow(const uint8_t* source, int64_t step, uint8_t* destination, int width) {
    for (int64_t x = 0; x < width; ++x) {
        std::memcpy(destination + x * kPixelSize, source + (x * step >> kFractionBits) * kPixelSize,
                    kPixelSize);
    }
}

}  // namespace

int PXRESAMPLE(ResampleType type, const uint8_t* source, int sourceWidth, int sourceHeight,
               uint8_t* destination, int width, int height) {
    // Must come before Step, which divides by the destination size.
    if (!IsKnown(type) || sourceWidth <= 0 || sourceHeight <= 0 || width <= 0 || height <= 0) {
        return 0;
    }
    const auto resampleRow = type == ResampleType::k8Bits    ? ResampleRow<1>
                             : type == ResampleType::k16Bits ? ResampleRow<2>
                                                             : ResampleRow<3>;
    const int64_t stepX = Step(sourceWidth, width);
    const int64_t stepY = Step(sourceHeight, height);
    for (int y = 0; y < height; ++y) {
        resampleRow(source + (y * stepY >> kFractionBits) * Stride(type, sourceWidth), stepX,
                    destination + y * Stride(type, width), width);
    }
    return 1;
}

int PXCROP(ResampleType type, const uint8_t* source, int sourceWidth, int sourceHeight,
           uint8_t* destination, int x, int y, int width, int height) {
    if (!IsKnown(type)) return 0;
    const auto pixelSize = static_cast<size_t>(type);
    // Turns the distance from the top into a row of the bottom-up bitmap: with 100 rows, y = 10
    // and height = 20 the lowest row wanted is 70.
    const int bottomRow = sourceHeight - y - height;
    for (int row = 0; row < height; ++row) {
        std::memcpy(destination + row * Stride(type, width),
                    source + (bottomRow + row) * Stride(type, sourceWidth) + x * pixelSize,
                    width * pixelSize);
    }
    return 1;
}
