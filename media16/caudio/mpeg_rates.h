// The sampling rates of MPEG audio.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

constexpr std::array<uint32_t, 3> kMpegSampleRates = {32000, 44100, 48000};

constexpr bool IsMpegSampleRate(uint64_t rate) {
    return std::ranges::count(kMpegSampleRates, rate) > 0;
}
