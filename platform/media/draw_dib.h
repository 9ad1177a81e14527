// Drawing a bitmap, stretched, into a device context.
#pragma once

#include <cstdint>
#include <span>

#include "platform/media/dib_format.h"
#include "platform/system/types.h"

using HDRAWDIB = struct DrawDibHandle*;

HDRAWDIB DrawDibOpen();
bool DrawDibClose(HDRAWDIB context);

struct DibArea {
    int x;
    int y;  // from the top
    int width;
    int height;
};

// Takes an uncompressed bitmap of 8, 16 or 24 bits. False for any other, for too few pixels, for a
// source area that leaves the bitmap and for a stale handle.
bool DrawDibDraw(HDRAWDIB context, HDC dc, const DibArea& destination, const DibView& bitmap,
                 const DibArea& source);
