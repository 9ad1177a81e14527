// Points and rectangles, in logical pixels.
#pragma once

struct POINT {
    int x = 0;
    int y = 0;

    bool operator==(const POINT&) const = default;
};

struct SIZE {
    int cx = 0;
    int cy = 0;

    bool operator==(const SIZE&) const = default;
};

// The right and bottom edges lie outside it.
struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static constexpr RECT At(int x, int y, int width, int height) {
        return {x, y, x + width, y + height};
    }
    static constexpr RECT At(POINT origin, SIZE size) {
        return At(origin.x, origin.y, size.cx, size.cy);
    }

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr POINT Origin() const { return {left, top}; }
    constexpr SIZE Size() const { return {Width(), Height()}; }
    constexpr bool Contains(POINT p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    constexpr RECT Moved(int dx, int dy) const {
        return {left + dx, top + dy, right + dx, bottom + dy};
    }
    constexpr RECT Inflated(int dx, int dy) const {
        return {left - dx, top - dy, right + dx, bottom + dy};
    }

    bool operator==(const RECT&) const = default;
};
