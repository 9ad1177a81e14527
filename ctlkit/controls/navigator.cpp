// The navigator: First, Back, Forward and Last around a bar with a thumb, over a 32-bit position.
#include <array>

#include "ctlkit/controls/controls.h"
#include "ctlkit/controls/paint3d.h"
#include "ctlkit/controls/repeat.h"
#include "ctlkit/controls/shared.h"

namespace {

using controls::AutoRepeat;
using controls::ButtonImages;

// The order fixes both the index into the arrays and the column of the glyph sheet; kButtons is
// the count.
enum Button { kFirst, kBack, kForward, kLast, kButtons };
constexpr SIZE kButtonSize = {17, 14};

// The state of one navigator window. Buttons, mouse and messages change the position;
// FollowPosition then derives which buttons are enabled, and Redraw shows the result. The maximum
// is never 0, because the message that sets it refuses that value.
struct Navigator {
    uint32_t position = 0;
    uint32_t maximum = 99;
    std::array<ButtonImages, kButtons> images;
    std::array<RECT, kButtons> buttons;
    std::array<bool, kButtons> enabled{false, false, true, true};
    RECT thumb;
    RECT bar;
    // The press.
    int held = -1;
    bool onBar = false;
    bool grabbed = false;
    AutoRepeat repeat;
};

std::shared_ptr<Navigator> StateOf(HWND window) {
    return WindowExtra<Navigator>(window);
}

void BuildImages(Navigator& state) {
    const Bitmap& sheet = controls::MoverGlyphs();
    for (int i = 0; i < kButtons; ++i) {
        // Cuts one glyph of 12 by 8 pixels from the sheet: the column follows the button's index,
        // so Forward, index 2, starts at x = 24. Each button uses two glyphs, one from each row.
        const auto cut = [&](int row) {
            Bitmap glyph = Bitmap::Create({12, 8});
            MemoryDc dc(glyph);
            DrawBitmap(dc, {0, 0}, sheet, RECT::At(12 * i, row, 12, 8));
            return glyph;
        };
        state.images[i] = controls::MakeButtonImages(kButtonSize, cut(0), cut(8));
    }
}

void Layout(HWND window, Navigator& state) {
    const RECT client = GetClientRect(window);
    const int top = (client.Height() - kButtonSize.cy) / 2;
    // Neighbouring buttons overlap by one pixel to share a border. In a window 200 wide, Last
    // starts at 182 and Forward at 182 - 17 + 1 = 166, and the bar runs from 33 + 5 = 38 to 166 -
    // 5 = 161.
    const int lastLeft = client.right - 1 - kButtonSize.cx;
    state.buttons[kFirst] = RECT::At({0, top}, kButtonSize);
    state.buttons[kBack] = RECT::At({kButtonSize.cx - 1, top}, kButtonSize);
    state.buttons[kLast] = RECT::At({lastLeft, top}, kButtonSize);
    state.buttons[kForward] = RECT::At({lastLeft - kButtonSize.cx + 1, top}, kButtonSize);
    const SIZE thumb = controls::MoverThumb().Size();
    const int barTop = (client.Height() - thumb.cy) / 2;
    state.bar = {state.buttons[kBack].right + 5, barTop, state.buttons[kForward].left - 5,
                 barTop + thumb.cy};
}

// The free run of the thumb per position step; 0 when the bar has no room for it.
double Scale(const Navigator& state) {
    // The thumb's left edge can travel only the bar's width less its own. With a bar of 123, a
    // thumb of 11 and a maximum of 56, that is 112 / 56 = 2 pixels per step.
    const int run = state.bar.Width() - controls::MoverThumb().Size().cx;
    if (run <= 0 || state.maximum == 0) return 0;
    return static_cast<double>(run) / state.maximum;
}

void PlaceThumb(Navigator& state) {
    const SIZE size = controls::MoverThumb().Size();
    int left = state.bar.left + static_cast<int>(state.position * Scale(state));
    // Puts the thumb flush with the right end at the maximum, where rounding down could leave it a
    // pixel short. A position beyond the maximum is shown there too.
    if (state.position >= state.maximum || left + size.cx > state.bar.right) {
        left = state.bar.right - size.cx;
    }
    // In a bar narrower than the thumb the left end wins.
    state.thumb = RECT::At({std::max(left, state.bar.left), state.bar.top}, size);
}

// The reverse of PlaceThumb: x is taken as the thumb's left edge. With the bar at 38 and 2 pixels
// per step, x = 58 gives 20 / 2 = 10. Left of the bar gives 0, and the far right gives the
// maximum.
uint32_t PositionAt(const Navigator& state, int x) {
    if (x < state.bar.left) return 0;
    const double scale = Scale(state);
    if (scale <= 0) return 0;
    const double position = (x - state.bar.left) / scale;
    // Compared while still a double, since converting a value too large for 32 bits would be
    // undefined.
    return position >= state.maximum ? state.maximum : static_cast<uint32_t>(position);
}

void DrawButton(HDC dc, const Navigator& state, int button, bool pressed) {
    const ButtonImages& images = state.images[button];
    const Bitmap& image = !state.enabled[button] ? images.disabled
                          : pressed              ? images.pressed
                                                 : images.normal;
    DrawBitmap(dc, state.buttons[button].Origin(), image);
}

// Places the thumb anew from the position at each drawing, so later clicks are tested against what
// is on screen. The whole bar is cleared first, which removes the thumb from its former place.
void DrawBar(HDC dc, Navigator& state) {
    PlaceThumb(state);
    FillRect(dc, state.bar, kLightGray);
    const int middle = state.bar.top + state.bar.Height() / 2 - 2;
    const RECT strip{state.bar.left, middle, state.bar.right, middle + 4};
    FillRect(dc, strip, kGray);
    Polyline(dc, kWhite, {{strip.left, strip.bottom}, {strip.right, strip.bottom}});
    Polyline(dc, kWhite, {{strip.right, strip.top}, {strip.right, strip.bottom + 1}});
    DrawBitmap(dc, state.thumb.Origin(), controls::MoverThumb());
}

void Paint(HWND window, Navigator& state) {
    WindowDc dc(window);
    const RECT client = GetClientRect(window);
    const RECT outer{10, client.top, client.right - 10, client.bottom};
    FillRect(dc, client, kLightGray);
    FrameRect(dc, outer, kBlack);
    FrameRect(dc, outer.Inflated(-1, -1), kWhite);
    // Drawn after the frames, whose left and right sides run behind the outer buttons.
    for (int i = 0; i < kButtons; ++i) DrawButton(dc, state, i, false);
    DrawBar(dc, state);
}

// The buttons' looks after the position changed: nothing to go back to at 0, nothing further
// at the maximum.
void FollowPosition(Navigator& state) {
    const bool atStart = state.position == 0;
    const bool atEnd = state.position >= state.maximum;
    state.enabled = {!atStart, !atStart, !atEnd, !atEnd};
}

void Redraw(HWND window, Navigator& state) {
    // FollowPosition looks only at the position and may enable buttons in a disabled window.
    // Clearing them here, after it has run, keeps them disabled.
    if (!IsWindowEnabled(window)) state.enabled = {};
    WindowDc dc(window);
    for (int i = 0; i < kButtons; ++i) DrawButton(dc, state, i, false);
    DrawBar(dc, state);
}

// The added flag tells the parent that the position is settled; while the thumb is dragged,
// OnMouse posts the bare position.
void NotifyFinal(HWND window, const Navigator& state) {
    controls::PostToParent(window, static_cast<LPARAM>(state.position | kNavigatorFinal));
}

// One action of a button: true when the position changed.
bool Act(Navigator& state, int button) {
    const uint32_t former = state.position;
    switch (button) {
        case kFirst: state.position = 0; break;
        case kBack:
            if (state.position > 0) --state.position;
            break;
        case kForward:
            if (state.position < state.maximum) ++state.position;
            break;
        case kLast: state.position = state.maximum; break;
        default: return false;
    }
    FollowPosition(state);
    return state.position != former;
}

// In the pixel column that two buttons share, the one with the lower index wins.
int ButtonAt(const Navigator& state, POINT point) {
    for (int i = 0; i < kButtons; ++i) {
        if (state.buttons[i].Contains(point)) return i;
    }
    return -1;
}

void EndPress(HWND window, Navigator& state) {
    state.repeat.Stop();
    state.held = -1;
    state.onBar = state.grabbed = false;
    if (GetCapture() == window) ReleaseCapture();
}

LRESULT OnMouse(HWND window, Navigator& state, UINT message, POINT point) {
    switch (message) {
        case WM_LBUTTONDOWN: {
            SetFocus(window);
            const int button = ButtonAt(state, point);
            if (button >= 0 && state.enabled[button]) {
                state.held = button;
                DrawButton(WindowDc(window), state, button, true);
                // First and Last reach their goal in one action, so only Back and Forward repeat.
                if (button == kBack || button == kForward) state.repeat.Start(window);
                SetCapture(window);
            } else if (state.bar.Contains(point)) {
                state.onBar = true;
                state.grabbed = state.thumb.Contains(point);
                // With the capture, moves and the release arrive here even when the pointer has
                // left the window.
                SetCapture(window);
            }
            return 0;
        }
        case WM_MOUSEMOVE:
            // Leaving a held button gives up the press without an action. The button is drawn
            // before EndPress, which resets held.
            if (state.held >= 0 && !state.buttons[state.held].Contains(point)) {
                DrawButton(WindowDc(window), state, state.held, false);
                EndPress(window, state);
            } else if (state.grabbed) {
                const uint32_t position = PositionAt(state, point.x);
                if (position != state.position) {
                    state.position = position;
                    // Only the bar follows during a drag; the buttons' looks catch up on release.
                    DrawBar(WindowDc(window), state);
                    controls::PostToParent(window, static_cast<LPARAM>(state.position));
                }
            }
            return 0;
        case WM_LBUTTONUP:
            if (state.held >= 0) {
                // Kept in a local, because EndPress sets held to -1.
                const int button = state.held;
                EndPress(window, state);
                // Also when an auto-repeat has taken it to its end and so disabled it: the
                // position is final now.
                if (state.buttons[button].Contains(point)) {
                    Act(state, button);
                    Redraw(window, state);
                    NotifyFinal(window, state);
                } else {
                    DrawButton(WindowDc(window), state, button, false);
                }
            } else if (state.onBar) {
                EndPress(window, state);
                // Serves the end of a drag and also a click beside the thumb, which moves nothing
                // until this release. Only x counts, so the pointer may have strayed above or
                // below the bar.
                state.position = PositionAt(state, point.x);
                FollowPosition(state);
                Redraw(window, state);
                NotifyFinal(window, state);
            }
            return 0;
        default: return 0;
    }
}

// Only Back and Forward start the repeat, so a held button other than Back is Forward. At an end
// nothing is sent.
void OnRepeat(HWND window, Navigator& state) {
    const bool back = state.held == kBack;
    if (back ? state.position == 0 : state.position >= state.maximum) return;
    // SendMessage returns only after the window procedure has stored the position and redrawn all
    // buttons unpressed, so enabled is up to date on the next line and a button still held must be
    // drawn pressed again.
    SendMessage(window, kNavigatorSetPosition, 1,
                static_cast<LPARAM>(back ? state.position - 1 : state.position + 1));
    // The button stays held and pressed until an end is reached.
    if (state.enabled[state.held]) DrawButton(WindowDc(window), state, state.held, true);
    NotifyFinal(window, state);
}

}  // namespace

MOXAN_EXPORT LRESULT MOVERPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto state = StateOf(window);
    switch (message) {
        case WM_CREATE:
            BuildImages(*state);
            Layout(window, *state);
            return 0;
        case WM_SIZE: Layout(window, *state); return 0;
        case WM_PAINT: Paint(window, *state); return 0;
        case WM_DESTROY:
            EndPress(window, *state);
            state->images = {};
            return 0;
        case WM_ENABLE:
            // Enabling the window brings back the looks that fit the position, which were cleared
            // when it was disabled.
            if (wParam) {
                FollowPosition(*state);
            } else {
                state->enabled = {};
            }
            Redraw(window, *state);
            return 0;
        case WM_CANCELMODE: EndPress(window, *state); return 0;
        case WM_TIMER:
            if (state->repeat.OnTimer(wParam) && state->held >= 0) OnRepeat(window, *state);
            return 0;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP: return OnMouse(window, *state, message, PointOf(lParam));
        case kNavigatorSetMaximum: {
            const auto maximum = static_cast<uint32_t>(lParam);
            // A navigator with nothing to move through is disabled and keeps its former maximum. A
            // later maximum above 0 does not enable it again; that is left to the caller.
            if (maximum == 0) {
                EnableWindow(window, false);
                return 1;
            }
            if (wParam == 1) {
                // A position at the old end moves to the new end; one beyond the new end stops
                // there; any other stays where it is.
                if (state->position == state->maximum || state->position > maximum) {
                    state->position = maximum;
                }
                state->maximum = maximum;
                FollowPosition(*state);
                Redraw(window, *state);
            } else {
                // Without wParam 1 the maximum is only stored, so a caller can set it and then
                // draw once by sending the position with wParam 1.
                state->maximum = maximum;
            }
            return 0;
        }
        case kNavigatorSetPosition: {
            const uint32_t former = state->position;
            // Stored without a limit; thumb and buttons treat a position beyond the maximum as the
            // end. The caller gets the former position back, and the parent is not notified.
            state->position = static_cast<uint32_t>(lParam);
            if (wParam == 1) {
                FollowPosition(*state);
                Redraw(window, *state);
            }
            return static_cast<LRESULT>(former);
        }
        case kNavigatorGetPosition: return static_cast<LRESULT>(state->position);
        default: return DefWindowProc(window, message, wParam, lParam);
    }
}
