// The picture and sound format records of RIFF files, in their stored little-endian layout.
#pragma once

#include <bit>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "stored records are read as they lie");

using FOURCC = uint32_t;

// The array of 5 is four characters and the terminator. Packing runs from the last character down,
// so the first lands in the lowest byte and the stored code spells the text: "RIFF" gives
// 0x46464952.
constexpr FOURCC FourCC(const char (&text)[5]) {
    FOURCC code = 0;
    for (int i = 3; i >= 0; --i) code = code << 8 | static_cast<uint8_t>(text[i]);
    return code;
}

constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_RLE8 = 1;
constexpr uint32_t BI_BITFIELDS = 3;

struct BITMAPINFOHEADER {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;  // positive: the bottom row comes first
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

// Blue comes first, as in a stored colour table. Equality includes rgbReserved, so equal colours
// with different reserved bytes compare unequal.
struct RGBQUAD {
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved;

    bool operator==(const RGBQUAD&) const = default;
};

// Bytes per row of an uncompressed bitmap.
constexpr int64_t DibStride(int64_t width, int bitCount) {
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // words, so 16 bytes.
    return (width * bitCount + 31) / 32 * 4;
}

// The header of an uncompressed bottom-up bitmap.
constexpr BITMAPINFOHEADER MakeDibHeader(int width, int height, int bitCount) {
    // Fields not named here are zero. At 8 bits biClrUsed is 1 << 8 = 256, at 24 bits it is 0. The
    // height must not be negative, because the image size is cast to unsigned.
    return {.biSize = sizeof(BITMAPINFOHEADER),
            .biWidth = width,
            .biHeight = height,
            .biPlanes = 1,
            .biBitCount = static_cast<uint16_t>(bitCount),
            .biCompression = BI_RGB,
            .biSizeImage = static_cast<uint32_t>(DibStride(width, bitCount) * height),
            .biClrUsed = bitCount <= 8 ? 1u << bitCount : 0};
}

constexpr uint16_t WAVE_FORMAT_PCM = 1;
constexpr uint16_t WAVE_FORMAT_ADPCM = 2;

#pragma pack(push, 1)
struct PCMWAVEFORMAT {
    uint16_t wFormatTag;
    uint16_t nChannels;
    uint32_t nSamplesPerSec;
    uint32_t nAvgBytesPerSec;
    uint16_t nBlockAlign;
    uint16_t wBitsPerSample;
};

// Followed in memory by cbSize bytes that belong to the format tag.
struct WAVEFORMATEX {
    uint16_t wFormatTag;
    uint16_t nChannels;
    uint32_t nSamplesPerSec;
    uint32_t nAvgBytesPerSec;
    uint16_t nBlockAlign;
    uint16_t wBitsPerSample;
    uint16_t cbSize;
};
#pragma pack(pop)
// Without the packing, WAVEFORMATEX would be padded to 20 bytes to suit its 4-byte members.
static_assert(sizeof(PCMWAVEFORMAT) == 16 && sizeof(WAVEFORMATEX) == 18);

// Format is PCMWAVEFORMAT or WAVEFORMATEX.
template <typename Format = WAVEFORMATEX>
constexpr Format MakePcmFormat(uint32_t rate, int bits, int channels) {
    // Bytes for one sample of every channel: 2 channels of 16 bits give 2 * 16 / 8 = 4, and at a
    // rate of 44100 that makes 176400 bytes a second.
    const auto blockAlign = static_cast<uint16_t>(channels * bits / 8);
    // cbSize cannot be named, since PCMWAVEFORMAT has none; in a WAVEFORMATEX it is left at zero,
    // so no extra bytes follow.
    return {.wFormatTag = WAVE_FORMAT_PCM,
            .nChannels = static_cast<uint16_t>(channels),
            .nSamplesPerSec = rate,
            .nAvgBytesPerSec = rate * blockAlign,
            .nBlockAlign = blockAlign,
            .wBitsPerSample = static_cast<uint16_t>(bits)};
}
