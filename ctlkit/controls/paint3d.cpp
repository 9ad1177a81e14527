/*
 * Draws the raised and sunken looks that the controls share and builds small button pictures in
 * memory. Both button makers start from three blank faces, then draw a glyph or a text onto each,
 * so the caller receives finished bitmaps. The checkerboard brush and the label font are each made
 * on the first call and then handed to later callers by reference.
 */
#include "ctlkit/controls/paint3d.h"

#include <algorithm>
#include <cstdlib>

#include "ctlkit/controls/shared.h"

namespace controls {

namespace {

constexpr int kTextLabelFace = 500;
constexpr int kTextLabelPoints = 501;

}  // namespace

void DrawSunkenWell(HDC dc, const RECT& rect) {
    DrawBevel(dc, rect, kGray, kWhite);
    DrawBevel(dc, rect.Inflated(-1, -1), kBlack, kLightGray);
}

void DrawRaisedEdge(HDC dc, const RECT& rect) {
    DrawBevel(dc, rect, kWhite, kGray);
}

void DrawSunkenEdge(HDC dc, const RECT& rect) {
    DrawBevel(dc, rect, kGray, kWhite);
}

namespace {

Bitmap Face(SIZE size, bool pressed) {
    Bitmap face = Bitmap::Create(size);
    MemoryDc dc(face);
    const RECT all = RECT::At({0, 0}, size);
    FillRect(dc, all, kLightGray);
    if (pressed) {
        Polyline(dc, kGray, {{0, size.cy - 1}, {0, 0}, {size.cx, 0}});
    } else {
        DrawRaisedEdge(dc, all);
    }
    // The corners go last because the edge lines have just coloured some of them; set any earlier,
    // they would be painted over.
    for (const POINT corner :
         {POINT{0, 0}, {size.cx - 1, 0}, {0, size.cy - 1}, {size.cx - 1, size.cy - 1}}) {
        SetPixel(dc, corner, kLightGray);
    }
    return face;
}

}  // namespace

ButtonImages MakeButtonImages(SIZE size, const Bitmap& glyph, const Bitmap& disabledGlyph) {
    ButtonImages images{Face(size, false), Face(size, true), Face(size, false)};
    // An empty picture leaves its face plain, so a button can do without a glyph for one of its
    // states.
    const auto put = [](const Bitmap& target, const Bitmap& picture, POINT at) {
        if (!picture) return;
        MemoryDc dc(target);
        DrawBitmap(dc, at, picture);
    };
    put(images.normal, glyph, {2, 2});
    put(images.pressed, glyph, {3, 3});
    put(images.disabled, disabledGlyph, {2, 2});
    return images;
}

ButtonImages MakeTextButtonImages(SIZE size, std::string_view sign, const Font& font) {
    ButtonImages images{Face(size, false), Face(size, true), Face(size, false)};
    const RECT all = RECT::At({0, 0}, size);
    // Moving the whole rectangle keeps the text centred and shifts it equally right and down.
    const auto write = [&](const Bitmap& target, int shift, COLORREF color) {
        MemoryDc dc(target);
        SelectFont(dc, font);
        SetTextColor(dc, color);
        DrawText(dc, sign, all.Moved(shift, shift), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    };
    write(images.normal, 0, kBlack);
    write(images.pressed, 1, kBlack);
    // White goes first, one pixel down and right, so that the gray text then covers most of it and
    // leaves a white rim.
    write(images.disabled, 1, kWhite);
    write(images.disabled, 0, kGray);
    return images;
}

// With the tip at (10, 10), s = 4 and kUp, the base corners are (6, 14) and (14, 14), nine pixels
// apart counting both ends.
void DrawTriangle(HDC dc, POINT tip, int s, Pointing pointing, Pen outline, COLORREF fill) {
    POINT corners[3] = {tip, tip, tip};
    switch (pointing) {
        case Pointing::kUp:
            corners[1] = {tip.x - s, tip.y + s}, corners[2] = {tip.x + s, tip.y + s};
            break;
        case Pointing::kDown:
            corners[1] = {tip.x - s, tip.y - s}, corners[2] = {tip.x + s, tip.y - s};
            break;
        case Pointing::kLeft:
            corners[1] = {tip.x + s, tip.y - s}, corners[2] = {tip.x + s, tip.y + s};
            break;
        case Pointing::kRight:
            corners[1] = {tip.x - s, tip.y - s}, corners[2] = {tip.x - s, tip.y + s};
            break;
    }
    // Without an outline the border takes the fill colour, so the triangle keeps the same size
    // either way.
    Polygon(dc, corners, outline ? outline : Pen(fill), fill);
}

const Brush& CheckerBrush() {
    static const Brush brush = [] {
        Bitmap tile = Bitmap::Create({8, 8});
        MemoryDc dc(tile);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) SetPixel(dc, {x, y}, (x + y) % 2 ? kWhite : kLightGray);
        }
        return Brush(tile);
    }();
    return brush;
}

// A size text that is no number makes atoi return 0, which LabelFontOf raises to its minimum.
const Font& LabelFont() {
    static const Font font = LabelFontOf(ControlString(kTextLabelFace),
                                         std::atoi(ControlString(kTextLabelPoints).c_str()));
    return font;
}

}  // namespace controls
