/*
 * Builds the bitmaps and the cursor from plain fills and polygons or from character art, and
 * returns them by value without keeping state between calls. For a button strip, VcrButtonBitmap
 * picks the width and the number of images, DrawImage paints the face and bevel of one image, and
 * DrawGlyph puts the symbol on it. The order and height of the images are a contract with the code
 * that paints the buttons, which finds an image by its index times kVcrImageHeight.
 */
#include "app/dialogs/scratch_art.h"

#include <array>
#include <string_view>
#include <vector>

#include "platform/window/drawing.h"

namespace {

constexpr COLORREF kGlyphColor = kBlack;
constexpr COLORREF kRecordRed = RGB(192, 0, 0);

enum class Look { kNormal, kPressed, kDisabled };

// x is the left edge whichever way the tip points. With x 7, cy 14 and width 5, a right-pointing
// triangle has the corners (7, 9), (12, 14) and (7, 19), a left-pointing one (12, 9), (7, 14) and
// (12, 19).
void Triangle(HDC dc, int x, int cy, int width, bool right, COLORREF color) {
    const int half = width;  // the height is twice the width
    const std::array<POINT, 3> points =
        right ? std::array<POINT, 3>{POINT{x, cy - half}, POINT{x + width, cy}, POINT{x, cy + half}}
              : std::array<POINT, 3>{POINT{x + width, cy - half}, POINT{x, cy},
                                     POINT{x + width, cy + half}};
    Polygon(dc, points, color, color);
}

void Bar(HDC dc, int x, int top, int width, int height, COLORREF color) {
    FillRect(dc, RECT::At(x, top, width, height), color);
}

// The glyph centred on (cx, cy).
void DrawGlyph(HDC dc, VcrGlyph glyph, bool pause, int cx, int cy, COLORREF color,
               COLORREF accent) {
    switch (glyph) {
        case VcrGlyph::kEject:
            Polygon(dc,
                    std::array<POINT, 3>{POINT{cx - 6, cy + 1}, POINT{cx, cy - 6},
                                         POINT{cx + 6, cy + 1}},
                    color, color);
            Bar(dc, cx - 6, cy + 3, 13, 3, color);
            return;
        case VcrGlyph::kStop: Bar(dc, cx - 5, cy - 5, 11, 11, color); return;
        case VcrGlyph::kPlay:
            if (pause) {
                Bar(dc, cx - 5, cy - 6, 4, 13, color);
                Bar(dc, cx + 2, cy - 6, 4, 13, color);
            } else {
                Triangle(dc, cx - 3, cy, 7, true, color);
            }
            return;
        case VcrGlyph::kBegin:
            Bar(dc, cx - 5, cy - 5, 2, 11, color);
            Triangle(dc, cx - 2, cy, 5, false, color);
            Triangle(dc, cx + 3, cy, 5, false, color);
            return;
        case VcrGlyph::kRewind:
            Triangle(dc, cx - 6, cy, 5, false, color);
            Triangle(dc, cx, cy, 5, false, color);
            return;
        case VcrGlyph::kPrevious:
            Triangle(dc, cx - 4, cy, 5, false, color);
            Bar(dc, cx + 3, cy - 5, 2, 11, color);
            return;
        case VcrGlyph::kNext:
            Bar(dc, cx - 4, cy - 5, 2, 11, color);
            Triangle(dc, cx - 1, cy, 5, true, color);
            return;
        case VcrGlyph::kForward:
            Triangle(dc, cx - 5, cy, 5, true, color);
            Triangle(dc, cx + 1, cy, 5, true, color);
            return;
        case VcrGlyph::kEnd:
            Triangle(dc, cx - 7, cy, 5, true, color);
            Triangle(dc, cx - 2, cy, 5, true, color);
            Bar(dc, cx + 4, cy - 5, 2, 11, color);
            return;
        case VcrGlyph::kMarkIn:
            Bar(dc, cx - 3, cy - 6, 2, 13, accent);
            Bar(dc, cx - 1, cy - 6, 4, 2, accent);
            Bar(dc, cx - 1, cy + 5, 4, 2, accent);
            return;
        case VcrGlyph::kMarkOut:
            Bar(dc, cx + 1, cy - 6, 2, 13, accent);
            Bar(dc, cx - 3, cy - 6, 4, 2, accent);
            Bar(dc, cx - 3, cy + 5, 4, 2, accent);
            return;
    }
}

void DrawImage(HDC dc, VcrGlyph glyph, bool pause, int width, int top, Look look) {
    const RECT rect = RECT::At(0, top, width, kVcrImageHeight);
    FillRect(dc, rect, kButtonFace);
    FrameRect(dc, rect, kBlack);
    const RECT inner = rect.Inflated(-1, -1);
    if (look == Look::kPressed) {
        DrawBevel(dc, inner, kButtonShadow, kButtonFace);
    } else {
        DrawBevel(dc, inner, kButtonHighlight, kButtonShadow);
        DrawBevel(dc, inner.Inflated(-1, -1), kButtonFace, RGB(160, 160, 160));
    }
    // A pressed symbol moves one pixel right and down. For an image 26 wide at top 28 the centre
    // is 13 + 1 = 14 across and 28 + 14 + 1 = 43 down.
    const int shift = look == Look::kPressed ? 1 : 0;
    const int cx = width / 2 + shift;
    const int cy = top + kVcrImageHeight / 2 + shift;
    if (look == Look::kDisabled) {
        // The light copy goes first, one pixel right and down, and the shadow copy then covers all
        // but its edge, which looks engraved. In the other order the light copy would hide part of
        // the symbol. The accent equals the colour here, so the mark symbols lose their red.
        DrawGlyph(dc, glyph, pause, cx + 1, cy + 1, kButtonHighlight, kButtonHighlight);
        DrawGlyph(dc, glyph, pause, cx, cy, kButtonShadow, kButtonShadow);
    } else {
        DrawGlyph(dc, glyph, pause, cx, cy, kGlyphColor, kRecordRed);
    }
}

}  // namespace

Bitmap VcrButtonBitmap(VcrGlyph glyph) {
    const bool play = glyph == VcrGlyph::kPlay;
    const bool mark = glyph == VcrGlyph::kMarkIn || glyph == VcrGlyph::kMarkOut;
    // The widths must agree with those in kVcrButtons, because DrawVcrButton copies that many
    // pixels from an image. At 28 pixels an image, the Play strip is 140 high and the others are
    // 84.
    const int width = play ? 42 : mark ? 19 : 26;
    const int images = play ? 5 : 3;
    Bitmap bitmap = Bitmap::Create({width, images * kVcrImageHeight});
    MemoryDc dc(bitmap);
    if (play) {
        // The pause images sit between the two play images: index 1 is pause pressed, 2 is pause,
        // 3 is play pressed. DrawVcrButton chooses by these indexes, so both places have to change
        // together.
        DrawImage(dc, glyph, false, width, 0, Look::kNormal);
        DrawImage(dc, glyph, true, width, 28, Look::kPressed);
        DrawImage(dc, glyph, true, width, 56, Look::kNormal);
        DrawImage(dc, glyph, false, width, 84, Look::kPressed);
        DrawImage(dc, glyph, false, width, 112, Look::kDisabled);
    } else {
        DrawImage(dc, glyph, false, width, 0, Look::kNormal);
        DrawImage(dc, glyph, false, width, 28, Look::kPressed);
        DrawImage(dc, glyph, false, width, 56, Look::kDisabled);
    }
    return bitmap;
}

Bitmap ThumbBitmap() {
    // Seventeen columns put the middle line in column 8, and nine rows put the centre in row 4.
    // PaintTrack subtracts these amounts to centre the thumb on its position.
    static constexpr std::string_view kArt[] = {
        "ooooooooooooooooo",  //
        "o...............#",  //
        "o.......+.......#",  //
        "o.......+.......#",  //
        "o.......+.......#",  //
        "o.......+.......#",  //
        "o.......+.......#",  //
        "o+++++++++++++++#",  //
        "#################",
    };
    return Bitmap::FromArt(kArt);
}

Bitmap BlankPictureBitmap() {
    constexpr SIZE kSize = {160, 120};
    Bitmap bitmap = Bitmap::Create(kSize);
    MemoryDc dc(bitmap);
    FillRect(dc, RECT::At({0, 0}, kSize), RGB(0, 0, 64));
    // A strip of film across the middle.
    constexpr RECT kStrip = RECT::At(20, 38, 120, 44);
    FillRect(dc, kStrip, RGB(24, 24, 24));
    // The strip runs from x 20 to 140. The holes start at 24 and step by 10, and the last one that
    // still fits starts at 134, which makes twelve in a row.
    for (int x = kStrip.left + 4; x + 6 <= kStrip.right; x += 10) {
        FillRect(dc, RECT::At(x, kStrip.top + 3, 6, 4), RGB(200, 200, 200));
        FillRect(dc, RECT::At(x, kStrip.bottom - 7, 6, 4), RGB(200, 200, 200));
    }
    for (int frame = 0; frame < 3; ++frame) {
        FillRect(dc, RECT::At(kStrip.left + 6 + frame * 37, kStrip.top + 11, 33, 22),
                 RGB(64, 96, 160));
    }
    return bitmap;
}

Cursor HandCursor() {
    static constexpr std::string_view kArt[] = {
        "      ##        ",  //
        "   ## #o###     ",  //
        "  #oo##oo#o#    ",  //
        "  #oo##oo#o# #  ",  //
        "   #oo#oo#oo##o#",  //
        "   #oo#oo#oo#oo#",  //
        " ## #ooooooo#oo#",  //
        "#oo##oooooooooo#",  //
        "#ooo#ooooooooo# ",  //
        " #oooooooooooo# ",  //
        "  #ooooooooooo# ",  //
        "  #oooooooooo#  ",  //
        "   #ooooooooo#  ",  //
        "    #oooooooo#  ",  //
        "     #oooooo#   ",  //
        "     ########   ",
    };
    // The point 8, 8 is the middle of the 16 by 16 art.
    return {Cursor::Shape::kPicture, Bitmap::FromArt(kArt), {8, 8}};
}
