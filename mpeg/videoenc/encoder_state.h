// The pictures, macroblock records and coefficient blocks that the coding stages share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace videoenc {

struct Plane {
    // The vector kernels of search and prediction read a little beyond the last sample they use.
    static constexpr size_t kReadBeyond = 32;

    int width = 0;
    int height = 0;
    std::vector<uint8_t> storage;  // width x height samples, row by row, and kReadBeyond more

    void Allocate(int w, int h) {
        width = w;
        height = h;
        storage.assign(static_cast<size_t>(w) * h + kReadBeyond, 0);
    }
    uint8_t* Row(int y) { return storage.data() + static_cast<size_t>(y) * width; }
    const uint8_t* Row(int y) const { return storage.data() + static_cast<size_t>(y) * width; }
    std::span<const uint8_t> Samples() const {
        return {storage.data(), static_cast<size_t>(width) * height};
    }
};

// Y at the coded size, Cb and Cr at half of it each way.
struct Frame {
    Plane y, cb, cr;
    // Of y, for a source picture that others are searched in (SearchInLater).
    std::vector<uint16_t> blockSums;

    void Allocate(int codedWidth, int codedHeight) {
        y.Allocate(codedWidth, codedHeight);
        blockSums.assign(static_cast<size_t>(codedWidth) * codedHeight, 0);  // of black
        cb.Allocate(codedWidth / 2, codedHeight / 2);
        cr.Allocate(codedWidth / 2, codedHeight / 2);
    }
    Plane& Component(int c) { return c == 0 ? y : c == 1 ? cb : cr; }
    const Plane& Component(int c) const { return c == 0 ? y : c == 1 ? cb : cr; }
};

enum class PictureCoding { kIntra = 1, kPredicted = 2, kBidirectional = 3 };

constexpr int kForward = 0;
constexpr int kBackward = 1;
constexpr int kHorizontal = 0;
constexpr int kVertical = 1;

// The f_codes and whole-pixel search ranges of one picture, by direction and then by axis.
struct MotionLimits {
    int fCode[2][2] = {{15, 15}, {15, 15}};
    int range[2][2] = {};
};

constexpr int kBlocksPerMacroblock = 6;
using CoefficientBlock = std::array<int16_t, 64>;

struct Macroblock {
    int type = 0;  // a set of the kMb bits of the video tables
    int mquant = 2;
    int pattern = 0;        // bit 5 for block 0 down to bit 0 for block 5
    int stillBlocks = 0;    // as the pattern: blocks that match their prediction sample for sample
    int vector[2][2] = {};  // half pixels, relative to the macroblock, by direction and axis
    double activity = 0;
};

// What every stage of one picture knows of it.
struct PictureContext {
    PictureCoding coding = PictureCoding::kIntra;
    MotionLimits limits;
    int columns = 0;  // macroblocks
    int rows = 0;
    std::vector<Macroblock>* macroblocks = nullptr;
    std::vector<CoefficientBlock>* blocks = nullptr;  // six per macroblock
};

}  // namespace videoenc
