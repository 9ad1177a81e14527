// A sound format with the extra bytes that belong to its tag.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/system/media_formats.h"

constexpr uint16_t WAVE_FORMAT_ALAW = 0x06;
constexpr uint16_t WAVE_FORMAT_MULAW = 0x07;
constexpr uint16_t WAVE_FORMAT_IMA_ADPCM = 0x11;
constexpr uint16_t WAVE_FORMAT_GSM610 = 0x31;
constexpr uint16_t WAVE_FORMAT_MPEGLAYER3 = 0x55;
constexpr uint16_t WAVE_FORMAT_AC3 = 0x2000;

// Laid out as it is stored, with room for the largest format of any installed codec.
// WaveFormat{MakePcmFormat(...)} makes a PCM one.
struct WaveFormat : WAVEFORMATEX {
    std::array<uint8_t, 32> extra{};
};
static_assert(sizeof(WaveFormat) == 50);

// From the bytes of a "fmt " or "strf" chunk. cbSize is cut to what is there and fits, and an
// "extensible" format becomes the plain one that it wraps. Nothing when it is under 14 bytes.
std::optional<WaveFormat> ParseWaveFormat(std::span<const uint8_t> stored);
// 16 bytes for PCM, else 18 + cbSize. Points into the format.
std::span<const uint8_t> StoredBytes(const WaveFormat& format);
