#include "mpeg/videodec/idct.h"

namespace videodec {
namespace {

constexpr void TransformLine(Block& block, size_t first, size_t step, int shift) {
    std::array<int64_t, 8> line{};
    for (size_t i = 0; i < line.size(); ++i) line[i] = block[first + i * step];
    line = Idct8(line);
    for (size_t i = 0; i < line.size(); ++i) {
        block[first + i * step] = static_cast<int16_t>((line[i] + (1 << (shift - 1))) >> shift);
    }
}

constexpr void Transform(Block& block) {
    for (size_t row = 0; row < 8; ++row) TransformLine(block, row * 8, 1, kIdctRowShift);
    for (size_t column = 0; column < 8; ++column) TransformLine(block, column, 8, kIdctColumnShift);
}

constexpr int kBasisShift = 11;

// The samples that each coefficient gives on its own.
constexpr auto kBasis = [] {
    std::array<Block, 64> basis{};
    for (size_t position = 0; position < basis.size(); ++position) {
        basis[position][position] = 1 << kBasisShift;
        Transform(basis[position]);
    }
    return basis;
}();

}  // namespace

void MpegVidIdct(Block& block) {
    Transform(block);
}

void MpegVidIdctSparse(Block& block, int position) {
    const int16_t value = block[position];
    if (position == 0) {
        block.fill(static_cast<int16_t>((value < 0 ? value - 3 : value + 4) >> 3));
        return;
    }
    const Block& basis = kBasis[position];
    for (size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<int16_t>(basis[i] * value >> kBasisShift);
    }
}

}  // namespace videodec
