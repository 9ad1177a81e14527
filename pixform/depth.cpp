// Conversion between 8, 16 and 24 bits per pixel.
#include <algorithm>
#include <array>
#include <new>
#include <vector>

#include "pixform/color_cube.h"
#include "pixform/octree.h"
#include "pixform/pixform.h"

namespace {

constexpr int kPaletteSize = 256;
constexpr int kNoMemory = -1;

// Shared by all callers and read at each reduction from 24 to 8 bits.
uint16_t qualityWord = 0;

RGBQUAD Load24(const uint8_t* pixel) {
    return {pixel[0], pixel[1], pixel[2], 0};
}

// Reads a little-endian word of five bits per channel, blue lowest. The three low bits of each
// result are set, so 31 becomes 255 and 0 becomes 7; the casts drop the bits of the channels
// above.
RGBQUAD Load16(const uint8_t* pixel) {
    const int word = pixel[0] | pixel[1] << 8;
    return {static_cast<uint8_t>(word << 3 | 7), static_cast<uint8_t>(word >> 2 | 7),
            static_cast<uint8_t>(word >> 7 | 7), 0};
}

// At 16 bits each channel loses its three low bits, which undoes Load16 exactly. Red 200, green
// 100 and blue 50 become 25, 12 and 6, packed as 0x6586 and stored low byte first.
template <int kBits>
void Store(RGBQUAD color, uint8_t* pixel) {
    if constexpr (kBits == 16) {
        const int word = color.rgbRed >> 3 << 10 | color.rgbGreen >> 3 << 5 | color.rgbBlue >> 3;
        pixel[0] = static_cast<uint8_t>(word);
        pixel[1] = static_cast<uint8_t>(word >> 8);
    } else {
        pixel[0] = color.rgbBlue;
        pixel[1] = color.rgbGreen;
        pixel[2] = color.rgbRed;
    }
}

// Source and destination rows have strides of their own, because padding depends on the depth.
// Padding bytes in the destination are not written.
template <int kFrom, int kTo, typename Load>
void ConvertPixels(const uint8_t* source, const BITMAPINFOHEADER& header, uint8_t* destination,
                   Load load) {
    const int width = header.biWidth;
    for (int y = 0; y < header.biHeight; ++y) {
        const uint8_t* from = source + y * DibStride(width, kFrom);
        uint8_t* to = destination + y * DibStride(width, kTo);
        for (int x = 0; x < width; ++x)
            Store<kTo>(load(from + x * (kFrom / 8)), to + x * (kTo / 8));
    }
}

void Convert24To16(const uint8_t* source, const BITMAPINFOHEADER& header, uint8_t* destination) {
    ConvertPixels<24, 16>(source, header, destination, Load24);
}

void Convert16To24(const uint8_t* source, const BITMAPINFOHEADER& header, uint8_t* destination) {
    ConvertPixels<16, 24>(source, header, destination, Load16);
}

template <int kTo>
void Convert8To(const uint8_t* source, const BITMAPINFOHEADER* header, uint8_t* destination) {
    // An index beyond the table is black.
    std::array<RGBQUAD, kPaletteSize> colors{};
    // A count of 0 means a full table. Larger counts are cut to 256, the size of the local copy.
    const bool isFull = header->biClrUsed == 0 || header->biClrUsed > kPaletteSize;
    std::copy_n(reinterpret_cast<const RGBQUAD*>(header + 1),
                isFull ? kPaletteSize : header->biClrUsed, colors.begin());
    ConvertPixels<8, kTo>(source, *header, destination,
                          [&](const uint8_t* pixel) { return colors[*pixel]; });
}

void Convert24To8(const uint8_t* source, const BITMAPINFOHEADER& header, uint8_t* destination,
                  BITMAPINFOHEADER* destinationHeader) {
    // The fixed palette changes only the colours and their count in the destination header, while
    // the octree functions replace the whole header.
    if (qualityWord == 0) {
        BuildCubePalette(CubePaletteType::k676, destinationHeader);
        DitherToCubePalette(CubePaletteType::k676, source, header, destination);
    } else if (!QuantizeOctreeExact(source, header, destination, destinationHeader)) {
        // The exact attempt gives up before it writes to the destination, so the dithering one can
        // start afresh from the same source.
        QuantizeOctreeDither(source, header, destination, destinationHeader);
    }
}

void Convert16To8(const uint8_t* source, const BITMAPINFOHEADER& header, uint8_t* destination,
                  BITMAPINFOHEADER* destinationHeader) {
    // Goes through a temporary 24-bit picture. The header passed on still says 16 bits, which does
    // no harm because the reductions take only the dimensions from it and assume 24-bit rows.
    std::vector<uint8_t> wide(DibStride(header.biWidth, 24) * header.biHeight);
    Convert16To24(source, header, wide.data());
    Convert24To8(wide.data(), header, destination, destinationHeader);
}

// Joins both depths into one case label: 24 and 8 give 24 * 256 + 8 = 6152. Depths below 256
// cannot collide.
constexpr int Pair(int from, int to) {
    return from << 8 | to;
}

}  // namespace

// The try block covers the whole body, so running out of memory in a reduction ends as a return
// value and no std::bad_alloc reaches the caller.
int PXCONVERT(const uint8_t* source, const BITMAPINFOHEADER* sourceHeader, uint8_t* destination,
              BITMAPINFOHEADER* destinationHeader) try {
    switch (Pair(sourceHeader->biBitCount, destinationHeader->biBitCount)) {
        case Pair(24, 16): Convert24To16(source, *sourceHeader, destination); return 1;
        case Pair(24, 8):
            Convert24To8(source, *sourceHeader, destination, destinationHeader);
            return 1;
        case Pair(16, 24): Convert16To24(source, *sourceHeader, destination); return 1;
        case Pair(16, 8):
            Convert16To8(source, *sourceHeader, destination, destinationHeader);
            return 1;
        case Pair(8, 24): Convert8To<24>(source, sourceHeader, destination); return 1;
        case Pair(8, 16): Convert8To<16>(source, sourceHeader, destination); return 1;
        default: return 0;
    }
} catch (const std::bad_alloc&) {
    return kNoMemory;
}

void PXSETQUALITY(uint16_t quality) {
    qualityWord = quality;
}
