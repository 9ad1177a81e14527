// The Scratch Pad's pictures, drawn here: the button strips, the thumb of the position track, the
// blank picture and the hand cursor.
#pragma once

#include "platform/window/cursor.h"

enum class VcrGlyph {
    kEject,
    kStop,
    kPlay,  // five images: play, pause pressed, pause, play pressed, disabled
    kBegin,
    kRewind,
    kPrevious,
    kNext,
    kForward,
    kEnd,
    kMarkIn,
    kMarkOut,
};

constexpr int kVcrImageHeight = 28;

// Images stacked from the top, 28 pixels each: normal, pressed, disabled. 26 wide; Mark In and Mark
// Out 19, Play 42.
Bitmap VcrButtonBitmap(VcrGlyph glyph);
// 17 x 9.
Bitmap ThumbBitmap();
// 160 x 120.
Bitmap BlankPictureBitmap();
Cursor HandCursor();
