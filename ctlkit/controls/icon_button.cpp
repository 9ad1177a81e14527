// The bitmap button: a push, latching, check or radio button whose face is cut from a bitmap,
// or shows a short text, or is painted by its parent.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

#include "ctlkit/controls/controls.h"
#include "ctlkit/controls/paint3d.h"
#include "ctlkit/controls/shared.h"
#include "platform/window/dialog.h"
#include "platform/window/shell.h"

namespace {

// Runs only during a press of a push button: set when the press starts, killed when it ends or is
// cancelled.
constexpr WPARAM kReleaseTimer = 1;
// Two sets of five numbers: bitmap, x, y, width and height of the large face, then the small.
constexpr size_t kSetNumbers = 5;
// A shorter list is refused as a whole; numbers past the tenth are not read.
constexpr size_t kTextNumbers = 2 * kSetNumbers;
constexpr size_t kMaxLabel = 19;
constexpr int kReleaseWait = 1000;

// One candidate face: a bitmap number and the part of that bitmap to show.
struct FaceSet {
    int bitmap = 0;
    RECT source;
};

// The settled state of one button. A press in progress is kept apart in `press` and reaches
// `state` only when the button is released inside. `bitmap` and `source` hold the set picked from
// `sets` for the current size; `bitmap` 0 means there is no picture to draw.
struct IconButton {
    int state = 0;
    uint32_t type = 0;
    int bitmap = 0;
    RECT source;
    uint32_t flags = 0;  // the style's behaviour bits
    FaceSet sets[2];
    bool hasSets = false;
};

// The one press of the library.
struct Press {
    // Null while nothing is held down. Code that acts on a press compares this with its own window
    // first.
    HWND button = nullptr;
    uint32_t state = 0;  // with kFacePressed while the pointer is inside
    POINT point;
} press;

std::shared_ptr<IconButton> StateOf(HWND window) {
    return WindowExtra<IconButton>(window);
}

// A flat button is just a picture: the window procedure drops its mouse messages before OnMouse,
// so its parent gets no reports either.
bool IsInert(const IconButton& button) {
    return button.flags & kIconFlat;
}

// Reads the style, and for a bitmap button its two sets of five numbers; false when the second
// set is missing.
bool ReadSettings(HWND window, IconButton& button) {
    const uint32_t style = GetWindowStyle(window);
    button.type = style & kIconTypeMask;
    button.flags = style & 0xF8;
    button.bitmap = 0;
    button.hasSets = false;
    // The window text is then a label, so digits in it must not be read as picture numbers.
    if (style & kIconText) return true;
    const std::string text = GetWindowText(window);
    // No text is no error: the button stays without a bitmap and Paint asks the parent to draw it.
    if (text.empty()) return true;
    std::vector<int> numbers;
    // Everything but a digit is a separator, so a minus sign is lost. "12,0,0,32,32,13,0,0,16,16"
    // gives bitmap 12 with a 32 by 32 face at 0,0 and bitmap 13 with a 16 by 16 one.
    for (size_t at = 0; at < text.size() && numbers.size() < kTextNumbers;) {
        if (!std::isdigit(static_cast<unsigned char>(text[at]))) {
            ++at;
            continue;
        }
        int value = 0;
        const auto [end, error] =
            std::from_chars(text.data() + at, text.data() + text.size(), value);
        // A number too large for int counts as 0 but keeps its place, so the later numbers don't
        // shift; `end` is past its digits even then.
        numbers.push_back(error == std::errc() ? value : 0);
        at = static_cast<size_t>(end - text.data());
    }
    if (numbers.size() < kTextNumbers) return false;
    for (int i = 0; i < 2; ++i) {
        const int* n = &numbers[kSetNumbers * static_cast<size_t>(i)];
        button.sets[i] = {n[0], RECT::At(n[1], n[2], n[3], n[4])};
    }
    button.hasSets = true;
    return true;
}

// The large face when the client area, less the border, has room for it; else the small one.
void ChooseSet(HWND window, IconButton& button) {
    if (!button.hasSets) return;
    RECT room = GetClientRect(window);
    // The border takes three pixels on each side, so a 32 by 32 face needs a client area of at
    // least 38 by 38. The small face is taken without a check of its own size.
    if (!(button.flags & kIconFlat)) room = room.Inflated(-3, -3);
    const FaceSet& set = room.Width() >= button.sets[0].source.Width() &&
                                 room.Height() >= button.sets[0].source.Height()
                             ? button.sets[0]
                             : button.sets[1];
    button.bitmap = set.bitmap;
    button.source = set.source;
}

void ReportBadText() {
    MessageBeep();
    MessageBox(GetActiveWindow(), "IconButton Bitmap Info error", "IconButton", MB_OK);
}

// Rereads style and text, then picks the face for the present size. Creation complains about bad
// text; resizing passes false, so the message box doesn't return with each change of size.
void Configure(HWND window, IconButton& button, bool complain) {
    if (!ReadSettings(window, button)) {
        button.bitmap = 0;
        if (complain) ReportBadText();
        return;
    }
    ChooseSet(window, button);
}

uint32_t FaceState(HWND window, const IconButton& button) {
    // During a press the held state replaces the settled one. It carries the old kFaceDown bit
    // along, so a button that was on can be told from one that was off.
    uint32_t state = press.button == window ? press.state : (button.state ? kFaceDown : 0u);
    if (!IsWindowEnabled(window)) state |= kFaceDisabled;
    if (button.type == kIconPush) state |= kFacePush;
    if (button.flags & kIconStrip) state |= kFaceStrip;
    if (button.flags & kIconFlat) state |= kFaceFlat;
    if (button.flags & kIconSquare) state |= kFaceSquare;
    return state;
}

void Paint(HWND window, const IconButton& button) {
    WindowDc dc(window);
    const RECT client = GetClientRect(window);
    const uint32_t state = FaceState(window, button);
    const uint32_t style = GetWindowStyle(window);
    if (style & kIconText) {
        DRAWICONBUTTON(dc, nullptr, &client, nullptr, state);
        std::string text = GetWindowText(window);
        if (text.size() > kMaxLabel) text.resize(kMaxLabel);
        // The label moves one pixel right and down with the sunken border.
        const int shift = state & (kFaceDown | kFacePressed) ? 1 : 0;
        SelectFont(dc, controls::LabelFont());
        SetTextColor(dc, state & kFaceDisabled ? kGray : kBlack);
        DrawText(dc, text, client.Moved(shift, shift), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return;
    }
    if (button.bitmap != 0) {
        if (const Bitmap bitmap = controls::FindBitmap(window, button.bitmap)) {
            DRAWICONBUTTON(dc, &bitmap, &client, &button.source, state);
        }
        return;
    }
    // Only an empty text hands the painting over. A text that failed to parse leaves bitmap 0 too,
    // but then nothing is drawn.
    if (GetWindowText(window).empty()) {
        // The request lives on this stack frame, so it must be sent, not posted: the parent has to
        // finish with the pointer before this returns.
        PaintRequest request{dc, client};
        SendMessage(GetParent(window), kPaintRequest, static_cast<WPARAM>(GetDlgCtrlID(window)),
                    ParamOf(&request));
    }
}

void SetState(HWND window, IconButton& button, int state) {
    // Setting the same state again neither repaints nor touches the group.
    if (state == button.state) return;
    button.state = state;
    // Turning a radio button on turns off the other buttons of this class in its dialog group.
    // They get state 0, which skips this branch, so the messages don't go round in circles.
    if (state && button.type == kIconRadio) {
        for (const HWND other : GetDlgGroup(window)) {
            if (other == window || GetClassName(other) != kIconButtonClass) continue;
            if (SendMessage(other, BM_GETSTATE)) SendMessage(other, BM_SETSTATE, 0);
        }
    }
    InvalidateWindow(window);
    UpdateWindow(window);
}

// Ends a press and, if the pointer is inside, carries out the click. A button-up without a press
// of this window does nothing.
void Release(HWND window, IconButton& button, POINT point) {
    if (press.button != window) return;
    KillTimer(window, kReleaseTimer);
    // Cleared before the repaint, so that FaceState shows the settled state again.
    press.button = nullptr;
    ReleaseCapture();
    InvalidateWindow(window);
    UpdateWindow(window);
    // Letting go outside cancels the click: no change of state and no command.
    if (!GetClientRect(window).Contains(point)) return;
    // Latch and radio buttons end up on, however often they are clicked; a push button returns to
    // 0; types 2 and 3 toggle.
    int state = 1;
    if (button.type == kIconPush) state = 0;
    if (button.type == kIconCheck || button.type == kIconCheck + 1) state = button.state ? 0 : 1;
    SetState(window, button, state);
    // Sent for each completed click, even if the state stayed the same. It is posted after
    // SetState, so the parent finds the new state in place; the high word of lParam carries it.
    PostMessage(GetParent(window), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(window)),
                MAKELONG(WordFromHandle(window), state));
}

LRESULT OnMouse(HWND window, IconButton& button, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND parent = GetParent(window);
    const int id = GetDlgCtrlID(window);
    controls::ReportMouse(window, message);
    const POINT point = PointOf(lParam);
    const bool reports = button.flags & kIconMouseReports;
    if (reports && (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP)) {
        // The parent gets the left button as a middle button in its own client coordinates. For a
        // button whose client area starts at 40,10 in the parent, a click at 3,4 arrives as 43,14.
        const POINT there = ScreenToClient(parent, ClientToScreen(window, point));
        SendMessage(parent, message == WM_LBUTTONDOWN ? WM_MBUTTONDOWN : WM_MBUTTONUP, wParam,
                    MAKELONG(there.x, there.y));
    }
    switch (message) {
        case WM_LBUTTONDOWN:
            SetFocus(window);
            press = {window, (button.state ? kFaceDown : 0u) | kFacePressed, point};
            // With the capture held, moves and the release still arrive when the pointer has left
            // the button.
            SetCapture(window);
            InvalidateWindow(window);
            UpdateWindow(window);
            if (button.type == kIconPush) SetTimer(window, kReleaseTimer, kReleaseWait);
            return 0;
        case WM_MOUSEMOVE:
            if (press.button == window) {
                const uint32_t inside = GetClientRect(window).Contains(point) ? kFacePressed : 0u;
                // Repaints only when the pointer crosses the edge, not on every move.
                if ((press.state & kFacePressed) != inside) {
                    press.state = (press.state & ~kFacePressed) | inside;
                    InvalidateWindow(window);
                    UpdateWindow(window);
                }
            }
            return 0;
        case WM_LBUTTONUP: Release(window, button, point); return 0;
        default:
            if (reports) {
                SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(id),
                            MAKELONG(static_cast<int>(wParam), static_cast<int>(message)));
            }
            return 0;
    }
}

// Paints the mask's black pixels with the brush, leaving the rest as it is.
void PaintThroughMask(HDC dc, const RECT& target, const Bitmap& mask, const Brush& brush,
                      RasterOp op) {
    MemoryDc source(mask);
    SelectBrush(dc, brush);
    // The operation decides which mask pixels take the brush: PSDPxax paints the black ones and
    // keeps the target under white, DSPDxax does the reverse.
    BitBlt(dc, target, source, {0, 0}, op);
}

// A one-bit copy of the image: white where it has the given colour, black elsewhere.
Bitmap MaskOf(const Bitmap& image, const RECT& part, COLORREF background) {
    Bitmap mask = Bitmap::CreateMonochrome(part.Size());
    MemoryDc source(image);
    // Copying colour to one bit turns pixels of the source's background colour white and the
    // others black, so this must be set before the BitBlt.
    SetBkColor(source, background);
    MemoryDc target(mask);
    BitBlt(target, RECT::At({0, 0}, part.Size()), source, part.Origin());
    return mask;
}

}  // namespace

MOXAN_EXPORT void DRAWICONBUTTON(HDC dc, const Bitmap* bitmap, const RECT* target,
                                 const RECT* source, uint32_t state) {
    if (!target) return;
    const RECT& rect = *target;
    const bool down = state & kFaceDown;
    const bool pressed = state & kFacePressed;
    const bool flat = state & kFaceFlat;
    const bool square = state & kFaceSquare;
    const bool disabled = state & kFaceDisabled;
    // The face.
    const RECT face = square ? rect.Inflated(-1, -1) : rect;
    // The checkered face marks a button that is on and not held; while held it has the plain face.
    if (down && !pressed) {
        FillRect(dc, face, controls::CheckerBrush());
    } else {
        FillRect(dc, face, kLightGray);
    }
    // The border.
    RECT inside = rect;
    if (!flat) {
        const int r = rect.right - 1;
        const int b = rect.bottom - 1;
        // Polyline leaves out its end point, hence the + 1. For a 20 pixel wide button the top
        // line covers 0 to 19 when square, and 1 to 18 otherwise, which leaves the corners free.
        const int cut = square ? 0 : 1;
        Polyline(dc, kBlack, {{rect.left + cut, rect.top}, {r + 1 - cut, rect.top}});
        Polyline(dc, kBlack, {{rect.left + cut, b}, {r + 1 - cut, b}});
        Polyline(dc, kBlack, {{rect.left, rect.top + cut}, {rect.left, b + 1 - cut}});
        Polyline(dc, kBlack, {{r, rect.top + cut}, {r, b + 1 - cut}});
        inside = rect.Inflated(-1, -1);
        if (!down && !pressed) {
            FillRect(dc, {inside.right - 2, inside.top + 1, inside.right, inside.bottom}, kGray);
            FillRect(dc, {inside.left + 1, inside.bottom - 2, inside.right, inside.bottom}, kGray);
        }
        // A grey top and left edge, without the shadow at right and bottom, makes the button look
        // sunken.
        const COLORREF light = down || pressed ? kGray : kWhite;
        Polyline(dc, light,
                 {{inside.left, inside.bottom - 1},
                  {inside.left, inside.top},
                  {inside.right - 1, inside.top}});
    }
    if (!bitmap || !*bitmap || !source) return;
    // The image, centred.
    RECT part = *source;
    const int shift = down || pressed ? 1 : 0;
    int x = 0;
    int y = 0;
    if (flat) {
        x = rect.left + (rect.Width() - part.Width()) / 2;
        y = rect.top + (rect.Height() - part.Height()) / 2;
    } else {
        // Fits the room that ChooseSet leaves. With a 38 pixel client area and a 32 pixel image,
        // the inside is 36 wide and (36 - 32 - 5) / 2 rounds to 0, so the image starts at 1 + 2 =
        // 3 and ends just before the two-pixel shadow.
        x = inside.left + (inside.Width() - part.Width() - 5) / 2 + 2;
        y = inside.top + (inside.Height() - part.Height() - 5) / 2 + 2;
    }
    const RECT place = RECT::At(x + shift, y + shift, part.Width(), part.Height());
    MemoryDc image(*bitmap);
    // A strip holds three pictures of equal width side by side: normal, on and disabled. `source`
    // names the first; at x 0 and width 32 the others start at 32 and 64. Disabled wins over on.
    if (state & kFaceStrip) {
        if (disabled) {
            part = part.Moved(2 * part.Width(), 0);
        } else if (down && !pressed) {
            part = part.Moved(part.Width(), 0);
        }
        BitBlt(dc, place, image, part.Origin());
        return;
    }
    if (disabled) {
        // White in the image counts as background: everything else becomes a grey silhouette on
        // the face.
        PaintThroughMask(dc, place, MaskOf(*bitmap, part, kWhite), Brush(kGray), PSDPxax);
    } else if (down && !pressed) {
        BitBlt(dc, place, image, part.Origin());
        // The image's light grey pixels take the checker pattern, so its background blends with
        // the face of a button that is on.
        PaintThroughMask(dc, place, MaskOf(*bitmap, part, kLightGray), controls::CheckerBrush(),
                         DSPDxax);
    } else if (bitmap->IsMonochrome()) {
        PaintThroughMask(dc, place, MaskOf(*bitmap, part, kWhite), Brush(kBlack), PSDPxax);
    } else {
        BitBlt(dc, place, image, part.Origin());
    }
}

MOXAN_EXPORT LRESULT ICONBUTTONWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto button = StateOf(window);
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
        // Flat and disabled buttons swallow the mouse entirely, without a report to the parent.
        if (IsInert(*button) || !IsWindowEnabled(window)) return 0;
        return OnMouse(window, *button, message, wParam, lParam);
    }
    switch (message) {
        case WM_CREATE:
            button->state = 0;
            Configure(window, *button, true);
            return 0;
        case WM_SIZE:
            // A new size may call for the other face. Text buttons have none to choose.
            if (!(GetWindowStyle(window) & kIconText)) Configure(window, *button, false);
            return 0;
        case WM_PAINT: Paint(window, *button); return 0;
        case WM_ENABLE: InvalidateWindow(window); return 0;
        case WM_GETDLGCODE: return DLGC_BUTTON;
        case BM_GETCHECK:
        case BM_GETSTATE:
            // A button without a bitmap may be painted by its parent, which can learn here that it
            // is held down. Otherwise the answer is the settled state, even during a press.
            if (press.button == window && button->bitmap == 0)
                return static_cast<LRESULT>(press.state);
            return button->state;
        case BM_SETCHECK:
        // Unlike a click, this posts no command to the parent.
        case BM_SETSTATE: SetState(window, *button, static_cast<int>(wParam)); return 0;
        case WM_TIMER:
            // If the focus has gone elsewhere while the push button is still held, the press is
            // ended as a release at the point where it began, which counts as a click.
            if (wParam == kReleaseTimer && press.button == window && GetFocus() != window) {
                SendMessage(window, WM_LBUTTONUP, 0, MAKELONG(press.point.x, press.point.y));
            }
            return 0;
        case WM_CANCELMODE:
        case WM_DESTROY:
            // Drops the press without a click. The shared record must not go on naming a destroyed
            // window, and a capture that has passed to another window is left alone.
            if (press.button == window) {
                KillTimer(window, kReleaseTimer);
                press.button = nullptr;
                if (GetCapture() == window) ReleaseCapture();
            }
            return 0;
        default: return DefWindowProc(window, message, wParam, lParam);
    }
}
