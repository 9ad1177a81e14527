// A picture's three planes, each a whole number of macroblocks wide and high.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "include/progress.h"

namespace videodec {

constexpr int kBlockSide = 8;
constexpr int kMacroblockSide = 16;

struct Plane {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> samples;

    Plane() = default;
    Plane(int planeWidth, int planeHeight)
        : width(planeWidth), height(planeHeight), samples(static_cast<size_t>(width * height)) {}

    uint8_t* At(int x, int y) { return &samples[static_cast<size_t>(y * width + x)]; }
    const uint8_t* At(int x, int y) const { return &samples[static_cast<size_t>(y * width + x)]; }
};

struct Picture {
    int columns = 0;  // in macroblocks
    int rows = 0;
    Plane y, cb, cr;
    PictureType type = PictureType::kNone;
    bool isDecoded = false;  // else it was passed over, and the planes mean nothing

    Picture() = default;
    Picture(int width, int height)
        : columns((width + kMacroblockSide - 1) / kMacroblockSide),
          rows((height + kMacroblockSide - 1) / kMacroblockSide),
          y(columns * kMacroblockSide, rows * kMacroblockSide),
          cb(columns * kBlockSide, rows * kBlockSide),
          cr(cb) {}

    int Macroblocks() const { return columns * rows; }

    void FillBlack() {
        std::ranges::fill(y.samples, 16);
        std::ranges::fill(cb.samples, 128);
        std::ranges::fill(cr.samples, 128);
    }
};

}  // namespace videodec
