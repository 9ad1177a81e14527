#include "mpeg/videodec/colour.h"

#include <algorithm>

#include "mpeg/videodec/kernels.h"

namespace videodec {

void ConvertRow(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* bgr, int width) {
    for (int x = 0; x < width; ++x) {
        const int u = cb[x / 2] - kChromaZero;
        const int v = cr[x / 2] - kChromaZero;
        for (const int offset : {kCbToBlue * u, kCbToGreen * u + kCrToGreen * v, kCrToRed * v}) {
            *bgr++ = static_cast<uint8_t>(std::clamp(y[x] + (offset >> 8), 0, 255));
        }
    }
}

void MpegVidToRgb24(const Picture& picture, const BITMAPINFOHEADER& header,
                    std::span<uint8_t> bitmap) {
    const auto convertRow = FastestKernels().convertRow;
    const int64_t stride = DibStride(header.biWidth, header.biBitCount);
    for (int row = 0; row < header.biHeight; ++row) {
        convertRow(picture.y.At(0, row), picture.cb.At(0, row / 2), picture.cr.At(0, row / 2),
                   &bitmap[static_cast<size_t>((header.biHeight - 1 - row) * stride)],
                   header.biWidth);
    }
}

}  // namespace videodec
