// The polyphase filter banks that split PCM into 32 subbands and join them again, a part at a time.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "mpeg/audio/frame_params.h"

// The blocks before the present one that the window reaches.
constexpr int kFilterPastBlocks = 15;

// What one channel's filter remembers, silent at first: 32 rows, each running through time.
using FilterHistory = PerSubband<std::array<double, kFilterPastBlocks + kPartBlocks>>;

void ana_filter_step(FilterHistory& history, std::span<const int16_t, kPartSamples> pcm,
                     SubbandSamples& samples);

// Writes kPartSamples values, `stride` apart.
void syn_filter_step(FilterHistory& history, const SubbandSamples& samples, int16_t* pcm,
                     int stride);
