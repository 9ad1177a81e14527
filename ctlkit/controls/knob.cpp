// The knob: a value in degrees over twenty turns each way, shown by a red mark on a shaded disc,
// turned by dragging the mark or by holding its minus and plus buttons.
#include <cmath>
#include <numbers>
#include <string>

#include "ctlkit/controls/controls.h"
#include "ctlkit/controls/paint3d.h"
#include "ctlkit/controls/repeat.h"
#include "ctlkit/controls/shared.h"
#include "platform/window/pointer.h"

namespace {

using controls::AutoRepeat;
using controls::ButtonImages;

enum Button { kMinus, kPlus };
constexpr int kButtonSide = 15;
constexpr int kValueBoxPadding = 14;  // beside the widest value, "+0000"
constexpr COLORREF kDiscColor = RGB(231, 231, 231);

// The state of one knob window. Layout fills in the places and pictures once, at creation; after
// that, the value changes only in SetValue, which redraws what depends on it. A press sets either
// dragging or held, and EndPress clears both, so at rest held is -1 and dragging is false.
struct Knob {
    int value = 0;
    RECT valueBox;
    RECT disc;
    RECT buttons[2];
    bool enabled[2] = {true, true};
    POINT centre;
    Bitmap faces[2];
    ButtonImages images[2];
    // Set by DrawDisc at each drawing, so a click is tested against the place where the mark was
    // last shown.
    RECT mark;
    Font font{"Helv", 10, FW_NORMAL};
    int nextFace = 0;
    int held = -1;
    bool dragging = false;
    AutoRepeat repeat;
};

std::shared_ptr<Knob> StateOf(HWND window) {
    return WindowExtra<Knob>(window);
}

// Two shadings of the disc: a light and a face-coloured segment whose places differ, so that
// showing them in turn looks like turning.
Bitmap BuildFace(int side, int turn) {
    Bitmap face = Bitmap::Create({side, side});
    MemoryDc dc(face);
    const double radius = side / 2.0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Adding half a pixel measures from the pixel's middle, which keeps the disc
            // symmetrical for even and odd sides alike.
            const double dx = x + 0.5 - radius;
            const double dy = y + 0.5 - radius;
            if (dx * dx + dy * dy > radius * radius) continue;
            const double degrees = std::atan2(dy, dx) * 180 / std::numbers::pi + 180;
            // Eighths of 45 degrees, counted clockwise from the left. Turn 1 adds half an eighth:
            // a pixel at 80 degrees gives 80 / 45 = 1 with turn 0, but 102 / 45 = 2 with turn 1,
            // and so becomes white. The remainder brings 360 and above back to sector 0.
            const int sector = static_cast<int>(degrees + turn * 22.5) / 45 % 8;
            COLORREF color = kDiscColor;
            if (sector == 2 || sector == 3) color = kWhite;
            if (sector == 6 || sector == 7) color = kButtonFace;
            SetPixel(dc, {x, y}, color);
        }
    }
    return face;
}

// Stacks the value box, the disc and the buttons from the top down. Each place is taken from the
// bottom of the one above, so the steps must keep their order.
void Layout(HWND window, Knob& state) {
    const int width = GetClientRect(window).Width();
    const SIZE text = GetTextExtent(state.font, "+0000");
    // The three pixels left free on the right hold the shadow, which DrawDisc shifts by the same
    // amount.
    const int side = std::max(8, width - 3);
    const int boxWidth = text.cx + kValueBoxPadding;
    state.valueBox = RECT::At((side - boxWidth) / 2, 0, boxWidth + 1, text.cy + 1);
    state.disc = RECT::At(0, state.valueBox.bottom + 5, side, side);
    state.centre = {state.disc.left + side / 2, state.disc.top + side / 2};
    state.buttons[kMinus] = RECT::At(0, state.disc.bottom + 3, kButtonSide, kButtonSide);
    state.buttons[kPlus] =
        RECT::At(width - kButtonSide, state.disc.bottom + 3, kButtonSide, kButtonSide);
    state.faces[0] = BuildFace(side, 0);
    state.faces[1] = BuildFace(side, 1);
    state.images[kMinus] =
        controls::MakeTextButtonImages({kButtonSide, kButtonSide}, "-", state.font);
    state.images[kPlus] =
        controls::MakeTextButtonImages({kButtonSide, kButtonSide}, "+", state.font);
}

void DrawValue(HDC dc, const Knob& state) {
    FillRect(dc, state.valueBox, kLightGray);
    controls::DrawSunkenEdge(dc, state.valueBox);
    SelectFont(dc, state.font);
    SetTextColor(dc, kBlack);
    DrawText(dc, std::to_string(state.value), state.valueBox,
             DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// Changes the state as well as the window: it moves the mark and chooses the face for the next
// drawing. The shadow lies partly outside the disc and does not change with the value, so only a
// full repaint asks for it.
void DrawDisc(HDC dc, Knob& state, bool shadow) {
    const RECT& disc = state.disc;
    if (shadow) {
        FillRect(dc, {disc.left, disc.top, disc.right + 3, disc.bottom + 3}, kLightGray);
        Ellipse(dc, disc.Moved(3, 3), std::nullopt, kButtonShadow);
    }
    DrawBitmap(dc, disc.Origin(), state.faces[state.nextFace]);
    state.nextFace ^= 1;
    Ellipse(dc, disc, kBlack, std::nullopt);
    // Four pixels short of the rim, so that the mark stays inside the outline.
    const double radius = disc.Width() / 2.0 - 4;
    // Whole turns drop out: 450 puts the mark at 90 degrees, on the right, and -90 puts it on the
    // left. As 0 is at the top, the sine gives x and the cosine gives y, subtracted because y
    // grows downwards.
    const double angle = (state.value % 360) * std::numbers::pi / 180;
    const int x = state.centre.x + static_cast<int>(std::lround(radius * std::sin(angle)));
    const int y = state.centre.y - static_cast<int>(std::lround(radius * std::cos(angle)));
    state.mark = RECT::At(x - 2, y - 2, 4, 4);
    FillRect(dc, state.mark, controls::kRed);
    Polyline(dc, controls::kDarkRed,
             {{state.mark.left, state.mark.bottom - 1},
              {state.mark.left, state.mark.top},
              {state.mark.right, state.mark.top}});
}

void DrawButton(HDC dc, const Knob& state, int button, bool pressed) {
    const ButtonImages& images = state.images[button];
    DrawBitmap(dc, state.buttons[button].Origin(),
               !state.enabled[button] ? images.disabled
               : pressed              ? images.pressed
                                      : images.normal);
}

void Paint(HWND window, Knob& state) {
    WindowDc dc(window);
    DrawValue(dc, state);
    // A full repaint shows both buttons in their normal look; a disabled knob shows them
    // disabled.
    const bool enabled = IsWindowEnabled(window);
    for (const int button : {kMinus, kPlus}) {
        const ButtonImages& images = state.images[button];
        DrawBitmap(dc, state.buttons[button].Origin(), enabled ? images.normal : images.disabled);
    }
    DrawDisc(dc, state, true);
}

// Redraws the buttons only when a limit is reached or left, so ordinary steps don't touch them. A
// held button that reaches its limit shows as disabled, since DrawButton tests that before the
// pressed look.
void FollowLimits(HDC dc, Knob& state) {
    const bool minus = state.value > -kKnobLimit;
    const bool plus = state.value < kKnobLimit;
    if (minus != state.enabled[kMinus] || plus != state.enabled[kPlus]) {
        state.enabled[kMinus] = minus;
        state.enabled[kPlus] = plus;
        DrawButton(dc, state, kMinus, state.held == kMinus);
        DrawButton(dc, state, kPlus, state.held == kPlus);
    }
}

// Stores a new value and shows it: false when it did not change.
bool SetValue(HWND window, Knob& state, int value) {
    value = std::clamp(value, -kKnobLimit, kKnobLimit);
    // Leaving here keeps the disc from seeming to turn when a drag or a repeat pushes on against a
    // limit, and tells Drag and Step to send nothing.
    if (value == state.value) return false;
    state.value = value;
    WindowDc dc(window);
    DrawValue(dc, state);
    DrawDisc(dc, state, false);
    FollowLimits(dc, state);
    return true;
}

void Notify(HWND window, const Knob& state) {
    // The value travels in the high word as 16 bits, so the parent must read that word as signed:
    // -5 arrives as 0xFFFB.
    controls::PostToParent(window, MAKELONG(0, state.value));
}

// The angle of a point around the centre: 0 at the top, growing clockwise.
double AngleAt(const Knob& state, POINT point) {
    const double dx = point.x - state.centre.x;
    const double dy = state.centre.y - point.y;
    // atan2 counts counterclockwise from the right, hence the 90 minus. A point on the right gives
    // 90 - 0 = 90; one on the left gives 90 - 180 = -90, which becomes 270.
    double degrees = 90 - std::atan2(dy, dx) * 180 / std::numbers::pi;
    if (degrees < 0) degrees += 360;
    return degrees;
}

void Drag(HWND window, Knob& state, POINT point) {
    // The centre itself has no direction, so the value stays as it is.
    if (point == state.centre) return;
    // Rounding can give 360, for instance from 359.7; the remainder makes that 0.
    const int now = static_cast<int>(std::lround(AngleAt(state, point))) % 360;
    // C++ keeps the sign in a remainder, so 360 is added to bring negative values into 0 to 359:
    // -10 becomes 350.
    const int was = ((state.value % 360) + 360) % 360;
    // From value 350 to a pointer at 10 degrees the change is -340, corrected to +20, so the value
    // goes on to 370 instead of falling back to 10.
    int change = now - was;
    // The shorter way round: crossing the top carries into the next or the former turn.
    if (change > 180) change -= 360;
    if (change < -180) change += 360;
    if (SetValue(window, state, state.value + change)) Notify(window, state);
}

// Needs a held button: the callers test for one first, because -1 would count as plus.
void Step(HWND window, Knob& state) {
    const int step = state.held == kMinus ? -1 : 1;
    if (SetValue(window, state, state.value + step)) Notify(window, state);
}

void EndPress(HWND window, Knob& state) {
    state.repeat.Stop();
    state.held = -1;
    state.dragging = false;
    // Another window may have taken the capture meanwhile, and it must keep it.
    if (GetCapture() == window) ReleaseCapture();
}

}  // namespace

MOXAN_EXPORT LRESULT KNOBPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto state = StateOf(window);
    switch (message) {
        case WM_CREATE: Layout(window, *state); return 0;
        case WM_PAINT: Paint(window, *state); return 0;
        case WM_ENABLE: InvalidateWindow(window); return 0;
        case WM_DESTROY: EndPress(window, *state); return 0;
        case WM_CANCELMODE: EndPress(window, *state); return 0;
        // The cast restores the sign of a negative value. The parent gets no message for a change
        // made this way; only Drag, Step and the end of a drag send one.
        case kKnobSetValue: SetValue(window, *state, static_cast<int16_t>(wParam)); return 0;
        case kKnobGetValue: return state->value;
        case WM_LBUTTONDOWN: {
            SetFocus(window);
            const POINT point = PointOf(lParam);
            if (state->mark.Inflated(1, 1).Contains(point)) {
                // The drag starts from the mark's very centre.
                const RECT& mark = state->mark;
                // Drag takes the value from the pointer's angle, so a click beside the middle of
                // the mark would otherwise turn the knob at the first move.
                SetCursorPos(ClientToScreen(window, {mark.left + 2, mark.top + 2}));
                state->dragging = true;
                SetCapture(window);
                return 0;
            }
            for (const int button : {kMinus, kPlus}) {
                if (state->buttons[button].Contains(point) && state->enabled[button]) {
                    state->held = button;
                    DrawButton(WindowDc(window), *state, button, true);
                    state->repeat.Start(window);
                    SetCapture(window);
                }
            }
            return 0;
        }
        case WM_MOUSEMOVE:
            if (state->dragging) Drag(window, *state, PointOf(lParam));
            return 0;
        case WM_TIMER:
            if (state->repeat.OnTimer(wParam) && state->held >= 0) Step(window, *state);
            return 0;
        case WM_LBUTTONUP:
            if (state->dragging) {
                EndPress(window, *state);
                PostMessage(window, kKnobSetValue, static_cast<WPARAM>(state->value));
                Notify(window, *state);
            } else if (state->held >= 0) {
                const int button = state->held;
                if (state->enabled[button]) {
                    DrawButton(WindowDc(window), *state, button, false);
                    // The press itself makes no step, so a short click counts here, on release.
                    // Step reads held and must therefore run before EndPress.
                    Step(window, *state);
                }
                EndPress(window, *state);
            }
            return 0;
        default: return DefWindowProc(window, message, wParam, lParam);
    }
}
