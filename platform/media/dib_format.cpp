/*
 * Converts between a bitmap header with its colours as stored bytes and a DibFormat. Reading and
 * writing both size the colour table with ColorTableSize.
 */
#include "platform/media/dib_format.h"

#include <algorithm>
#include <cstring>

#include "platform/system/file.h"

namespace {

constexpr size_t kHeaderSize = sizeof(BITMAPINFOHEADER);

size_t ColorTableSize(const BITMAPINFOHEADER& header) {
    if (header.biBitCount == 0 || header.biBitCount > 8) return 0;
    const uint32_t all = 1u << header.biBitCount;
    // At 4 bits a biClrUsed of 0 gives 16 colours, 64 bytes; at 8 bits a claim of 300 is cut to
    // 256, which ColorTable can hold.
    return (header.biClrUsed == 0 ? all : std::min(header.biClrUsed, all)) * sizeof(RGBQUAD);
}

}  // namespace

std::optional<DibFormat> ParseDibFormat(std::span<const uint8_t> stored) {
    if (stored.size() < kHeaderSize) return std::nullopt;
    DibFormat format;
    std::memcpy(&format.header, stored.data(), kHeaderSize);
    // The colours follow a longer header. Some writers count them into biSize, though.
    const size_t headerSize = format.header.biSize;
    const size_t tableSize = ColorTableSize(format.header);
    // With 1064 bytes and a biSize of 1064 at 8 bits, no table fits behind, so it is read from
    // byte 40.
    const bool isLonger = headerSize > kHeaderSize && headerSize + tableSize <= stored.size();
    const auto table = stored.subspan(isLonger ? headerSize : kHeaderSize);
    std::memcpy(format.colors.data(), table.data(), std::min(table.size(), tableSize));
    return format;
}

std::span<const uint8_t> StoredBytes(const DibFormat& format) {
    return BytesOf(format).first(kHeaderSize + ColorTableSize(format.header));
}
