// Reduction of 24-bit pictures to a fixed palette of evenly spread levels.
#pragma once

#include <cstdint>

#include "platform/system/media_formats.h"

// Named for the levels of red, green and blue. Any other value stands for k676.
enum class CubePaletteType : uint16_t { k884 = 1, k676 = 2, k666 = 3 };

// Writes the 256 colours that follow the header, and their count into it.
void BuildCubePalette(CubePaletteType type, BITMAPINFOHEADER* header);
void DitherToCubePalette(CubePaletteType type, const uint8_t* source,
                         const BITMAPINFOHEADER& sourceHeader, uint8_t* destination);
