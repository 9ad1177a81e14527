// Logical palettes. The screen shows true colour, so a palette is only ever a list.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

using HPALETTE = struct PaletteHandle*;

struct PALETTEENTRY {
    uint8_t peRed;
    uint8_t peGreen;
    uint8_t peBlue;
    uint8_t peFlags;

    bool operator==(const PALETTEENTRY&) const = default;
};

// Null without entries.
HPALETTE CreatePalette(std::span<const PALETTEENTRY> entries);
// Empty for a stale handle.
std::vector<PALETTEENTRY> GetPaletteEntries(HPALETTE palette);
bool DeleteObject(HPALETTE palette);
