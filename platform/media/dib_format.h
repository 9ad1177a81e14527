// A bitmap's header with its colour table, and a bitmap in memory.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/system/media_formats.h"

using ColorTable = std::array<RGBQUAD, 256>;

// Laid out as it is stored. The colours count only at 8 bits or fewer.
struct DibFormat {
    BITMAPINFOHEADER header{};
    ColorTable colors{};
};

// The pixels belong to whoever handed the view out.
struct DibView {
    DibFormat format;
    std::span<const uint8_t> pixels;
};

// From the bytes of a "strf" chunk; colours that it lacks are black. Nothing when it is too short.
std::optional<DibFormat> ParseDibFormat(std::span<const uint8_t> stored);
// The header and, at 8 bits or fewer, biClrUsed colours (all for 0). Points into the format.
std::span<const uint8_t> StoredBytes(const DibFormat& format);

constexpr int64_t kMaxFramePixels = int64_t{4096} * 4096;

// Whether a picture of this size may be allocated. A header from a file can claim anything.
constexpr bool IsSaneFrameSize(int64_t width, int64_t height) {
    constexpr int64_t kMaxSide = 16384;
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           width * height <= kMaxFramePixels;
}
