// The colours of the palettes that the library builds, and where it places a window, worked out
// apart from the window layer.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/window/geometry.h"
#include "platform/window/palette.h"

// Red, then green, then blue: 256 entries each. Null: the values stand.
using RemapTables = const uint8_t*;

// Red varies slowest. Nothing when the product exceeds 256.
std::optional<std::vector<PALETTEENTRY>> CubeEntries(int red, int green, int blue,
                                                     RemapTables remap);
// Channels: 1 red, 2 green, 4 blue.
std::vector<PALETTEENTRY> GrayEntries(int count, RemapTables remap, int channels);
std::vector<PALETTEENTRY> VgaEntries(RemapTables remap);
constexpr int kMostPaletteEntries = 256;

// The standard palettes; types 4 to 8 are gray ramps of 256 down to 16 entries.
enum PaletteType : int {
    kPaletteCube = 1,
    kPaletteBlackAndWhite = 2,
    kPaletteVga = 3,
    kPaletteGray256 = 4,
    kPaletteGray16 = 8,
};
// Nothing for a type that is not one of them.
std::optional<std::vector<PALETTEENTRY>> TypeEntries(int type, RemapTables remap);

enum class Placement { kCentred = 1, kTopLeft, kBottomLeft, kTopRight, kBottomRight };
// The new top-left corner, kept on the screen as far as the window fits.
POINT PlaceWindow(const RECT& window, const RECT& reference, SIZE screen, int type);
