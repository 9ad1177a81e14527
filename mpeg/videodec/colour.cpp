/*
 * Converts planar samples to blue, green and red bytes with table lookups and additions. The
 * tables, built at compile time, hold each sample's share of a channel in fixed point, and Channel
 * drops the fraction and clamps the sum. The picture function walks the rows and hands each to the
 * row converter that FastestKernels supplies.
 */
#include "mpeg/videodec/colour.h"

#include <algorithm>
#include <array>

#include "mpeg/videodec/kernels.h"

namespace videodec {
namespace {

struct ColourTables {
    std::array<int32_t, 256> luma;  // with the half that rounds the channel
    std::array<int32_t, 256> cbToBlue;
    std::array<int32_t, 256> cbToGreen;
    std::array<int32_t, 256> crToGreen;
    std::array<int32_t, 256> crToRed;
};

constexpr ColourTables kTables = [] {
    ColourTables tables{};
    for (int sample = 0; sample < 256; ++sample) {
        const auto i = static_cast<size_t>(sample);
        // Sample 235 gives 8159, and 16 more for rounding makes 8175, which shifts down to 255.
        tables.luma[i] =
            ColourTerm(sample, kBlackLevel, kLumaScale) + (1 << (kTermFractionBits - 1));
        tables.cbToBlue[i] = ColourTerm(sample, kChromaZero, kCbToBlue);
        tables.cbToGreen[i] = ColourTerm(sample, kChromaZero, kCbToGreen);
        tables.crToGreen[i] = ColourTerm(sample, kChromaZero, kCrToGreen);
        tables.crToRed[i] = ColourTerm(sample, kChromaZero, kCrToRed);
    }
    return tables;
}();

uint8_t Channel(int sum) {
    // Clamping is needed because strong chroma can push a sum below 0 or above 255.
    return static_cast<uint8_t>(std::clamp(sum >> kTermFractionBits, 0, 255));
}

}  // namespace

void ConvertRow(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* bgr, int width) {
    for (int x = 0; x < width; ++x) {
        const int luma = kTables.luma[y[x]];
        const uint8_t u = cb[x / 2];
        const uint8_t v = cr[x / 2];
        *bgr++ = Channel(luma + kTables.cbToBlue[u]);
        *bgr++ = Channel(luma + kTables.cbToGreen[u] + kTables.crToGreen[v]);
        *bgr++ = Channel(luma + kTables.crToRed[v]);
    }
}

void MpegVidToRgb24(const Picture& picture, const BITMAPINFOHEADER& header,
                    std::span<uint8_t> bitmap) {
    const auto convertRow = FastestKernels().convertRow;
    const int64_t stride = DibStride(header.biWidth, header.biBitCount);
    for (int row = 0; row < header.biHeight; ++row) {
        // The bitmap is stored bottom row first: with 240 rows, picture row 0 goes to bitmap row
        // 239.
        convertRow(picture.y.At(0, row), picture.cb.At(0, row / 2), picture.cr.At(0, row / 2),
                   &bitmap[static_cast<size_t>((header.biHeight - 1 - row) * stride)],
                   header.biWidth);
    }
}

}  // namespace videodec
