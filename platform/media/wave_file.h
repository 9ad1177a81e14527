// The chunks of a WAV file: its format, its stated length and its sound.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/media/mmio.h"
#include "platform/media/wave_format.h"

constexpr FOURCC kWaveForm = FourCC("WAVE");
constexpr FOURCC kWaveFormatChunk = FourCC("fmt ");
constexpr FOURCC kWaveFactChunk = FourCC("fact");
constexpr FOURCC kWaveDataChunk = FourCC("data");

struct WaveChunks {
    WaveFormat format;
    uint32_t statedFrames = 0;  // by a "fact" chunk; 0 without one
    MMCKINFO data;
};

// In the "WAVE" form: the format, a "fact" chunk after it, and the sound. Nothing when the format
// or the sound is missing, or a chunk is damaged. Leaves the file at the first byte of the sound.
std::optional<WaveChunks> FindWaveChunks(const HMMIO& file, const MMCKINFO& form);
