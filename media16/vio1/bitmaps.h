// Uncompressed frames in memory: taking them from a caller, and changing their size or depth.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/media/dib_format.h"

// Room for a frame, used again for the next.
struct FrameBuffer {
    DibFormat format;
    std::vector<uint8_t> pixels;

    void Reset(int width, int height, int depth);
    DibView View() const { return {format, pixels}; }
};

// A caller's header with the colours that follow it.
DibFormat DibFormatAt(const BITMAPINFOHEADER* header);
// Whether it is an uncompressed bottom-up bitmap whose biSizeImage covers its rows.
bool IsWholeBitmap(const BITMAPINFOHEADER& header);

// Takes 8, 16 or 24 bits. A frame that has the size already is handed back as it is.
DibView VIO_RESAMPLE(const DibView& frame, int width, int height, FrameBuffer& room);
