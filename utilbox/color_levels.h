// The evenly spread channel values of a colour cube.
#pragma once

#include <cstdint>

// The value of one of `levels` levels, the first of them 0 and the last 255.
constexpr uint8_t LevelValue(int level, int levels) {
    const int steps = levels - 1;
    return static_cast<uint8_t>((level * UINT8_MAX + steps / 2) / steps);
}
