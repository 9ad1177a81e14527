#include "platform/media/wave_format.h"

#include <algorithm>

#include "platform/system/file.h"

namespace {

constexpr size_t kShortestFormat = 14;  // without wBitsPerSample
constexpr uint16_t kExtensibleTag = 0xFFFE;
constexpr size_t kExtensibleExtraSize = 22;
// The extra bytes end in a 16-byte identifier that begins with the wrapped tag.
constexpr size_t kWrappedTagOffset = 6;

}  // namespace

std::optional<WaveFormat> ParseWaveFormat(std::span<const uint8_t> stored) {
    if (stored.size() < kShortestFormat) return std::nullopt;
    WaveFormat format{};
    const size_t size = std::min(stored.size(), sizeof format);
    std::ranges::copy(stored.first(size), WritableBytesOf(format).begin());
    const size_t present = size - std::min(size, sizeof(WAVEFORMATEX));
    if (format.cbSize > present) format.cbSize = static_cast<uint16_t>(present);
    if (format.wFormatTag == kExtensibleTag && format.cbSize >= kExtensibleExtraSize) {
        format.wFormatTag = static_cast<uint16_t>(format.extra[kWrappedTagOffset] |
                                                  format.extra[kWrappedTagOffset + 1] << 8);
        format.cbSize = 0;
    }
    if (format.wFormatTag == WAVE_FORMAT_PCM) format.cbSize = 0;
    std::fill(format.extra.begin() + format.cbSize, format.extra.end(), 0);
    return format;
}

std::span<const uint8_t> StoredBytes(const WaveFormat& format) {
    if (format.wFormatTag == WAVE_FORMAT_PCM) return BytesOf(format).first(sizeof(PCMWAVEFORMAT));
    return BytesOf(format).first(std::min(sizeof format, sizeof(WAVEFORMATEX) + format.cbSize));
}
