// The program's own pictures, drawn once: its icon, the logo and the toolbar's buttons.
#include <array>

#include "app/shell/shell.h"

namespace {

constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr COLORREF kDarkFilm = RGB(40, 40, 48);
constexpr COLORREF kAmber = RGB(255, 192, 0);
constexpr COLORREF kRed = RGB(200, 0, 0);
constexpr COLORREF kGreen = RGB(0, 140, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kBrown = RGB(128, 64, 0);

// A strip of film with its sprocket holes.
void FilmFrame(HDC dc, const RECT& rect, COLORREF picture) {
    // The dark base goes down first; the holes and the picture are painted over it, and what they
    // leave uncovered is the film's edge.
    FillRect(dc, rect, kDarkFilm);
    const int hole = rect.Width() >= 24 ? 3 : 2;
    // The step is twice the hole, so gaps and holes are equally wide. A strip 16 wide starting at
    // x = 3 gets holes of 2 at 5, 9 and 13; one at 17 would cross the right margin.
    for (int x = rect.left + 2; x + hole <= rect.right - 1; x += hole * 2) {
        FillRect(dc, RECT::At(x, rect.top + 1, hole, hole), kWhite);
        FillRect(dc, RECT::At(x, rect.bottom - 1 - hole, hole, hole), kWhite);
    }
    // The picture starts two rows beyond the hole's size, which leaves one dark row between the
    // holes and the picture at top and bottom.
    FillRect(dc, {rect.left + 2, rect.top + hole + 2, rect.right - 2, rect.bottom - hole - 2},
             picture);
}

void Caption(HDC dc, std::string_view text, const RECT& rect, COLORREF color, int height,
             int weight = FW_NORMAL) {
    // A negative height asks for the size of the characters themselves, without the internal
    // leading that a positive one would include.
    SelectFont(dc, Font{.face = "Helv", .height = height, .weight = weight});
    SetTextColor(dc, color);
    // DT_VCENTER works only together with DT_SINGLELINE.
    DrawText(dc, text, rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

Bitmap DrawConvert() {
    const Bitmap bitmap = Bitmap::Create({44, 34});
    MemoryDc dc(bitmap);
    FilmFrame(dc, RECT::At(3, 1, 16, 20), RGB(96, 160, 224));
    // The shaft runs from y = 8 to 14 and the head from 4 to 18, so the tip at y = 11 lies in the
    // middle of both.
    const POINT arrow[] = {{21, 8}, {28, 8}, {28, 4}, {35, 11}, {28, 18}, {28, 14}, {21, 14}};
    Polygon(dc, arrow, kBlack, kRed);
    // Drawn after the arrow, because the disc starts at x = 33 and has to cover the arrow's tip at
    // 35.
    Ellipse(dc, RECT::At(33, 4, 11, 14), kBlack, kAmber);
    // The toolbar pictures keep rows 22 to 33 for the caption, which ends with the bitmap's height
    // of 34.
    Caption(dc, "Convert", RECT::At(0, 22, 44, 12), kBlack, -10);
    return bitmap;
}

Bitmap DrawHelp() {
    const Bitmap bitmap = Bitmap::Create({36, 34});
    MemoryDc dc(bitmap);
    Ellipse(dc, RECT::At(8, 0, 20, 20), kBlack, kYellow);
    Caption(dc, "?", RECT::At(8, 0, 20, 20), kNavy, -16, FW_BOLD);
    Caption(dc, "Help", RECT::At(0, 22, 36, 12), kBlack, -10);
    return bitmap;
}

Bitmap DrawExit() {
    const Bitmap bitmap = Bitmap::Create({36, 34});
    MemoryDc dc(bitmap);
    FillRect(dc, RECT::At(10, 1, 14, 20), kBlack);
    FillRect(dc, RECT::At(11, 2, 12, 19), kWhite);
    // The hinge side is 18 high and the free edge 17, shifted down by up to three rows, so the
    // door seems to stand open in its frame.
    const POINT door[] = {{11, 2}, {19, 5}, {19, 22}, {11, 20}};
    Polygon(dc, door, kBlack, kBrown);
    SetPixel(dc, {17, 13}, kAmber);
    const POINT arrow[] = {{21, 9}, {27, 9}, {27, 6}, {33, 11}, {27, 16}, {27, 13}, {21, 13}};
    Polygon(dc, arrow, kBlack, kGreen);
    Caption(dc, "Exit", RECT::At(0, 22, 36, 12), kBlack, -10);
    return bitmap;
}

Bitmap DrawLogo() {
    const Bitmap bitmap = Bitmap::Create({69, 35});
    MemoryDc dc(bitmap);
    FillRect(dc, RECT::At(0, 0, 69, 35), kNavy);
    FillRect(dc, RECT::At(0, 0, 69, 2), kAmber);
    FillRect(dc, RECT::At(0, 33, 69, 2), kAmber);
    Caption(dc, "MOXAN", RECT::At(0, 2, 69, 18), kWhite, -15, FW_BOLD);
    Caption(dc, "Streamwright", RECT::At(0, 19, 69, 13), kAmber, -10);
    // The bevel comes last, since the navy ground and the amber bands reach the border and would
    // paint over it.
    DrawBevel(dc, RECT::At(0, 0, 69, 35), kButtonShadow, kButtonHighlight);
    return bitmap;
}

Bitmap DrawIcon() {
    const Bitmap bitmap = Bitmap::Create({32, 32});
    MemoryDc dc(bitmap);
    FilmFrame(dc, RECT::At(1, 3, 22, 26), RGB(96, 160, 224));
    // A sound wave over the film: both kinds of stream.
    Polyline(dc, kAmber, {{4, 16}, {7, 11}, {10, 21}, {13, 9}, {16, 23}, {19, 13}, {22, 16}});
    const POINT arrow[] = {{20, 12}, {25, 12}, {25, 8}, {31, 16}, {25, 24}, {25, 20}, {20, 20}};
    Polygon(dc, arrow, kBlack, kRed);
    return bitmap;
}

// The drawing function is a template argument, so each picture gets an instantiation with its own
// static bitmap, drawn at the first request. A run-time parameter would leave them all sharing one
// static.
template <Bitmap (*Draw)()>
const Bitmap& Once() {
    static const Bitmap bitmap = Draw();
    return bitmap;
}

}  // namespace

Bitmap ProgramIcon() {
    return Once<DrawIcon>();
}

Bitmap LogoBitmap() {
    return Once<DrawLogo>();
}

// An id other than Convert or Help gets the Exit picture, so a new button needs a case of its own.
Bitmap ToolbarBitmap(int id) {
    switch (id) {
        case kToolConvert: return Once<DrawConvert>();
        case kToolHelp: return Once<DrawHelp>();
        default: return Once<DrawExit>();
    }
}
