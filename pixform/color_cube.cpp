/*
 * Dithers 24-bit pictures to a palette that is a cube of blue, green and red levels. The index of
 * a colour is a mixed-radix number with blue as its lowest digit, and both the palette and the
 * lookup tables follow that order. The tables are worked out once per picture, so that choosing a
 * pixel's colour takes three lookups, whose errors go back to Diffuse.
 */
#include "pixform/color_cube.h"

#include "pixform/diffusion.h"
#include "utilbox/color_levels.h"

namespace {

constexpr int kPaletteSize = 256;
constexpr DiffusionWeights kWeights = {
    .shift = 4, .ahead = 7, .below = 5, .belowAhead = 3, .belowBehind = 1};

// In the order blue, green, red. The product must not exceed 256: these give 256, 216 and 252.
Color LevelCounts(CubePaletteType type) {
    switch (type) {
        case CubePaletteType::k884: return {4, 8, 8};
        case CubePaletteType::k666: return {6, 6, 6};
        default: return {6, 7, 6};
    }
}

// Rounds to the nearest level. With 6 levels the step is 51, so 100 becomes (100 + 25) / 51 = 2.
int LevelOf(int value, int levels) {
    const int step = UINT8_MAX / (levels - 1);
    const int scaled = (value * step * (levels - 1) + UINT8_MAX / 2) / UINT8_MAX;
    return (scaled + step / 2) / step;
}

// What a channel value adds to the palette index, and how far it lies from its level.
struct ChannelStep {
    // The three shares add up to at most the product of the levels less one: 3 + 28 + 224 = 255
    // for k884.
    uint8_t share;
    int8_t error;
};
using ChannelTable = std::array<ChannelStep, UINT8_MAX + 1>;

std::array<ChannelTable, kChannels> BuildChannelTables(const Color& levels) {
    std::array<ChannelTable, kChannels> tables;
    int weight = 1;
    for (int c = 0; c < kChannels; ++c) {
        for (int value = 0; value <= UINT8_MAX; ++value) {
            const int level = LevelOf(value, levels[c]);
            tables[c][value] = {static_cast<uint8_t>(level * weight),
                                static_cast<int8_t>(value - LevelValue(level, levels[c]))};
        }
        weight *= levels[c];
    }
    return tables;
}

}  // namespace

void BuildCubePalette(CubePaletteType type, BITMAPINFOHEADER* header) {
    const auto [blues, greens, reds] = LevelCounts(type);
    auto* colors = reinterpret_cast<RGBQUAD*>(header + 1);
    // Entries beyond the cube stay white; k676 leaves four of them.
    std::fill_n(colors, kPaletteSize, RGBQUAD{UINT8_MAX, UINT8_MAX, UINT8_MAX, 0});
    for (int i = 0; i < reds * greens * blues; ++i) {
        colors[i] = {LevelValue(i % blues, blues), LevelValue(i / blues % greens, greens),
                     LevelValue(i / blues / greens, reds), 0};
    }
    header->biClrUsed = kPaletteSize;
}

void DitherToCubePalette(CubePaletteType type, const uint8_t* source,
                         const BITMAPINFOHEADER& sourceHeader, uint8_t* destination) {
    const auto tables = BuildChannelTables(LevelCounts(type));
    Diffuse<kWeights>(source, destination, sourceHeader.biWidth, sourceHeader.biHeight,
                      [&](const Color& wanted, const uint8_t* /*pixel*/) {
                          ChosenColor chosen{};
                          for (int c = 0; c < kChannels; ++c) {
                              chosen.index += tables[c][wanted[c]].share;
                              chosen.error[c] = tables[c][wanted[c]].error;
                          }
                          return chosen;
                      });
}
