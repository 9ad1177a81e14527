// The serpentine walk and the error rows that both colour reductions dither with.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/system/media_formats.h"

constexpr int kChannels = 3;
// Blue, green, red.
using Color = std::array<int, kChannels>;

// The shares of a pixel's error, which add up to 1 << shift.
struct DiffusionWeights {
    int shift;
    int ahead;
    int below;
    int belowAhead;
    int belowBehind;
};

struct ChosenColor {
    uint8_t index;
    Color error;
};

void ClearErrorRow(std::span<int16_t> row);

// Reduces a 24-bit picture to indexes. choose(wanted, pixel) gives the ChosenColor for a pixel
// whose colour, with the errors of its neighbours, is `wanted`.
template <DiffusionWeights kWeights, typename Choose>
void Diffuse(const uint8_t* source, uint8_t* destination, int width, int height, Choose choose) {
    // With a pixel of margin at each end.
    std::vector<int16_t> thisRow(size_t{kChannels} * (width + 2));
    std::vector<int16_t> nextRow(thisRow.size());
    for (int y = 0; y < height; ++y) {
        ClearErrorRow(nextRow);
        const int direction = y % 2 == 0 ? 1 : -1;
        const int step = direction * kChannels;
        Color fromBehind{};
        for (int x = direction > 0 ? 0 : width - 1; x >= 0 && x < width; x += direction) {
            const uint8_t* pixel = source + x * kChannels;
            const int16_t* fromAbove = thisRow.data() + (x + 1) * kChannels;
            int16_t* below = nextRow.data() + (x + 1) * kChannels;
            Color wanted;
            for (int c = 0; c < kChannels; ++c) {
                const int error = (fromAbove[c] + fromBehind[c]) >> kWeights.shift;
                wanted[c] = std::clamp(pixel[c] + error, 0, UINT8_MAX);
            }
            const ChosenColor chosen = choose(wanted, pixel);
            for (int c = 0; c < kChannels; ++c) {
                fromBehind[c] = kWeights.ahead * chosen.error[c];
                below[c - step] += kWeights.belowBehind * chosen.error[c];
                below[c] += kWeights.below * chosen.error[c];
                below[c + step] += kWeights.belowAhead * chosen.error[c];
            }
            destination[x] = chosen.index;
        }
        thisRow.swap(nextRow);
        source += DibStride(width, 24);
        destination += DibStride(width, 8);
    }
}
