// The mouse pointer.
#pragma once

#include "platform/window/bitmap.h"

struct Cursor {
    enum class Shape { kArrow, kWait, kPicture };

    Shape shape = Shape::kArrow;
    Bitmap picture;
    POINT hotSpot;
};

// Gives the former cursor. A picture lasts until the pointer moves on to another window.
Cursor SetCursor(const Cursor& cursor);
// On the screen.
POINT GetCursorPos();

class ScopedCursor {
  public:
    explicit ScopedCursor(Cursor::Shape shape) : former_(SetCursor({shape})) {}
    ScopedCursor(const ScopedCursor&) = delete;
    ScopedCursor& operator=(const ScopedCursor&) = delete;
    ~ScopedCursor() { SetCursor(former_); }

  private:
    Cursor former_;
};

struct WaitCursor : ScopedCursor {
    WaitCursor() : ScopedCursor(Cursor::Shape::kWait) {}
};
