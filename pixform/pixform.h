// Conversions of pictures and of PCM. Pictures are bottom-up bitmaps with rows padded to 4 bytes.
#pragma once

#include <cstdint>

#include "platform/system/media_formats.h"
#include "platform/system/types.h"

// The value is the size of a pixel.
enum class ResampleType : uint16_t { k8Bits = 1, k16Bits = 2, k24Bits = 3 };

// Scales by nearest neighbour. 1, or 0 for an unknown type or an empty picture.
MOXAN_EXPORT int PXRESAMPLE(ResampleType type, const uint8_t* source, int sourceWidth,
                            int sourceHeight, uint8_t* destination, int width, int height);
// `y` counts from the top. 1, or 0 for an unknown type.
MOXAN_EXPORT int PXCROP(ResampleType type, const uint8_t* source, int sourceWidth, int sourceHeight,
                        uint8_t* destination, int x, int y, int width, int height);

// Between 8, 16 and 24 bits. An 8-bit header is followed by its colour table, with room for 256
// entries in the destination. 1, 0 when the depths have no conversion, -1 without memory.
MOXAN_EXPORT int PXCONVERT(const uint8_t* source, const BITMAPINFOHEADER* sourceHeader,
                           uint8_t* destination, BITMAPINFOHEADER* destinationHeader);
// Other than 0, a reduction to 8 bits fits a palette to the picture instead of using a fixed one.
MOXAN_EXPORT void PXSETQUALITY(uint16_t quality);

// Between PCM formats of 8 or 16 bits and 1 or 2 channels. The bytes written, or without one of the
// buffers the bytes needed; 0 for a format that cannot be used.
MOXAN_EXPORT uint32_t PXAUDIOCONVERT(const PCMWAVEFORMAT* sourceFormat, const uint8_t* source,
                                     uint32_t sourceBytes, const PCMWAVEFORMAT* destinationFormat,
                                     uint8_t* destination);
