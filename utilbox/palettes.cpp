/*
 * Computes palette entries and window positions as plain values, without creating a palette or
 * moving a window. TypeEntries chooses a builder by type number, and the cube, gray and VGA
 * builders pass their colours through Remapped, so that optional channel tables act alike on them.
 * PlaceWindow stands apart: it derives a corner from two rectangles and then fits it to the
 * screen.
 */
#include "utilbox/palettes.h"

#include <algorithm>
#include <array>

namespace {

// Bits that can be combined: 5 takes red and blue, 7 takes all three.
constexpr int kChannelRed = 1;
constexpr int kChannelGreen = 2;
constexpr int kChannelBlue = 4;
constexpr int kAllChannels = kChannelRed | kChannelGreen | kChannelBlue;

// The position here is the index in the palette, so the order is part of the result: the gray of
// 128 is entry 7 and that of 192 entry 8.
constexpr std::array<PALETTEENTRY, 16> kVgaColors = {{
    {0, 0, 0, 0},
    {128, 0, 0, 0},
    {0, 128, 0, 0},
    {128, 128, 0, 0},
    {0, 0, 128, 0},
    {128, 0, 128, 0},
    {0, 128, 128, 0},
    {128, 128, 128, 0},
    {192, 192, 192, 0},
    {255, 0, 0, 0},
    {0, 255, 0, 0},
    {255, 255, 0, 0},
    {0, 0, 255, 0},
    {255, 0, 255, 0},
    {0, 255, 255, 0},
    {255, 255, 255, 0},
}};

PALETTEENTRY Remapped(PALETTEENTRY entry, RemapTables remap) {
    if (!remap) return entry;
    // The tables lie one after another in a single block, red first. Green 5 is read at 256 + 5 =
    // 261.
    return {remap[entry.peRed], remap[kMostPaletteEntries + entry.peGreen],
            remap[2 * kMostPaletteEntries + entry.peBlue], 0};
}

// n levels from 0 to 255, the step's remainder spread over them.
std::vector<uint8_t> SpreadLevels(int levels) {
    // At least one step, so that a single level does not divide by zero; its value is 0.
    const int steps = std::max(levels - 1, 1);
    const int step = UINT8_MAX / steps;
    const int remainder = UINT8_MAX % steps;
    std::vector<uint8_t> values;
    int value = 0;
    // Starting with half the steps rounds the levels to the nearest value. For 8 levels there are
    // 7 steps of 36 with 3 over: carried goes 3, 6, 9, and the 9 adds one, so the values run 0,
    // 36, 73.
    int carried = steps / 2;
    for (int level = 0; level < levels; ++level) {
        values.push_back(static_cast<uint8_t>(std::min(value, int{UINT8_MAX})));
        value += step;
        carried += remainder;
        if (carried >= steps) {
            ++value;
            carried -= steps;
        }
    }
    return values;
}

}  // namespace

std::optional<std::vector<PALETTEENTRY>> CubeEntries(int red, int green, int blue,
                                                     RemapTables remap) {
    // Each count is tested by itself, as two negative ones would multiply to a positive product.
    if (red < 1 || green < 1 || blue < 1 || red * green * blue > kMostPaletteEntries)
        return std::nullopt;
    const std::vector<uint8_t> reds = SpreadLevels(red);
    const std::vector<uint8_t> greens = SpreadLevels(green);
    const std::vector<uint8_t> blues = SpreadLevels(blue);
    std::vector<PALETTEENTRY> entries;
    // Blue runs fastest: levels r, g, b end up at index (r * green + g) * blue + b.
    for (const uint8_t r : reds) {
        for (const uint8_t g : greens) {
            for (const uint8_t b : blues) entries.push_back(Remapped({r, g, b, 0}, remap));
        }
    }
    return entries;
}

std::vector<PALETTEENTRY> GrayEntries(int count, RemapTables remap, int channels) {
    std::vector<PALETTEENTRY> entries;
    // Keeps the divisor at 1 for a ramp of one entry, which then is 0.
    const int steps = std::max(count - 1, 1);
    for (int i = 0; i < count; ++i) {
        // Rounds down, unlike SpreadLevels: with 128 entries, entry 1 is 255 / 127 = 2.
        const auto value = static_cast<uint8_t>(i * UINT8_MAX / steps);
        // A channel left out is 0 before the remap, which may still turn it into something else.
        const auto take = [&](int channel) { return channels & channel ? value : uint8_t{0}; };
        entries.push_back(
            Remapped({take(kChannelRed), take(kChannelGreen), take(kChannelBlue), 0}, remap));
    }
    return entries;
}

std::vector<PALETTEENTRY> VgaEntries(RemapTables remap) {
    std::vector<PALETTEENTRY> entries;
    for (const PALETTEENTRY& color : kVgaColors) entries.push_back(Remapped(color, remap));
    return entries;
}

std::optional<std::vector<PALETTEENTRY>> TypeEntries(int type, RemapTables remap) {
    constexpr int kCubeLevels = 6;
    switch (type) {
        case kPaletteCube: return CubeEntries(kCubeLevels, kCubeLevels, kCubeLevels, remap);
        case kPaletteBlackAndWhite: return GrayEntries(2, remap, kAllChannels);
        case kPaletteVga: return VgaEntries(remap);
        default:
            if (type < kPaletteGray256 || type > kPaletteGray16) return std::nullopt;
            // Each type after kPaletteGray256 halves the ramp, so the gray types have to stay
            // consecutive: four types on, 256 >> 4 = 16.
            return GrayEntries(kMostPaletteEntries >> (type - kPaletteGray256), remap,
                               kAllChannels);
    }
}

POINT PlaceWindow(const RECT& window, const RECT& reference, SIZE screen, int type) {
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    // A type that matches no case keeps the window's own corner, which is still fitted to the
    // screen below.
    POINT corner = {window.left, window.top};
    switch (static_cast<Placement>(type)) {
        case Placement::kCentred:
            corner = {(reference.left + reference.right) / 2 - width / 2,
                      (reference.top + reference.bottom) / 2 - height / 2};
            break;
        case Placement::kTopLeft: corner = {reference.left, reference.top}; break;
        case Placement::kBottomLeft: corner = {reference.left, reference.bottom - height}; break;
        case Placement::kTopRight: corner = {reference.right - width, reference.top}; break;
        case Placement::kBottomRight:
            corner = {reference.right - width, reference.bottom - height};
            break;
    }
    // A window larger than the screen keeps its corner above and left of it.
    corner.x = std::min(std::max(corner.x, 0), screen.cx - width);
    // The upper bound is applied last and so wins when the bounds cross: a height of 900 on a
    // screen of 800 gives min(0, -100) = -100. std::clamp does not allow crossed bounds.
    corner.y = std::min(std::max(corner.y, 0), screen.cy - height);
    return corner;
}
