// The painting that the controls share: bevels, button faces with their glyphs, triangular
// handles, the checkerboard of a latched button and the label font.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/window/drawing.h"

namespace controls {

// The tick slider's scale, and the reds of the knob's mark.
constexpr COLORREF kDarkBlue = RGB(0, 0, 125);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kDarkRed = RGB(135, 0, 0);

// Two pixels of sunken well: gray then black along the top and left, white then light gray
// along the bottom and right.
void DrawSunkenWell(HDC dc, const RECT& rect);
// One pixel: light along the top and left, dark along the bottom and right.
void DrawRaisedEdge(HDC dc, const RECT& rect);
void DrawSunkenEdge(HDC dc, const RECT& rect);

// The three looks of a small push button (normal, pressed, disabled) of one size, each a light
// gray face with its corners in light gray. Normal and disabled are raised, pressed has a gray
// line along its top and left; the glyph sits at (2, 2), or (3, 3) when pressed.
struct ButtonImages {
    Bitmap normal, pressed, disabled;
};
// The glyph is a picture whose black pixels become the sign.
ButtonImages MakeButtonImages(SIZE size, const Bitmap& glyph, const Bitmap& disabledGlyph);
// A text sign ("-", "+"), centred: black, one pixel further when pressed, and gray over a white
// copy when disabled.
ButtonImages MakeTextButtonImages(SIZE size, std::string_view sign, const Font& font);

// A filled triangle with its tip at (x, y) and a base of 2s + 1 pixels at distance s.
enum class Pointing { kUp, kDown, kLeft, kRight };
void DrawTriangle(HDC dc, POINT tip, int s, Pointing pointing, Pen outline, COLORREF fill);

// The 8 x 8 checkerboard of light gray and white that a latched button's face takes.
const Brush& CheckerBrush();
// The font of the bitmap buttons' labels, from its face and point size; at least 6 points.
inline Font LabelFontOf(std::string_view face, int points) {
    constexpr int kMinPoints = 6;
    constexpr size_t kMaxFace = 127;
    return {.face = std::string(face.substr(0, kMaxFace)),
            .height = FontHeightOfPoints(std::max(kMinPoints, points)),
            .weight = FW_NORMAL};
}
// That font with the face and size of the library's string table.
const Font& LabelFont();

}  // namespace controls
