// The spin button: two arrows that step a value, usually shown in a buddy edit. Holding an arrow
// repeats the step after the double-click time, then a quarter and an eighth of it; the wait
// sleeps on the message queue instead of a timer.
#include "include/spin_button.h"

#include <algorithm>

#include "ctlkit/ctlkit.h"
#include "ctlkit/library.h"
#include "platform/system/process.h"
#include "platform/window/dialog.h"
#include "platform/window/drawing.h"
#include "platform/window/shell.h"

namespace {

constexpr UINT kMsgGetPressedPart = WM_USER + 2;
constexpr UINT kLastSpinMouseMessage = 0x0209;
// RepeatDelay makes no difference between counts above 3, so the cap only keeps the counter from
// growing during a long press.
constexpr int kMaxStepCount = 10;

// BeginPress sets kFirst for up or left and kSecond for down or right.
enum Part : int16_t { kNone = 0, kFirst = 1, kSecond = 2 };

// The style is the low byte of the window style, taken once at creation. A buddy of 0 means that
// there is none.
struct SpinButtonState {
    int16_t pressed = kNone;
    int16_t style = 0;
    int16_t buddy = 0;
    int16_t minimum = 0;
    int16_t maximum = 100;
    int16_t value = 0;
};
static_assert(sizeof(SpinButtonState) == 12);

// One press at a time: the mouse capture sees to it.
struct Press {
    bool captured = false;
    int step = 0;
    // The value before the step about to be made. A step that leaves it unchanged, as at a limit,
    // does not rewrite the buddy's text.
    int before = 0;
    int value = 0;
    int count = 0;
    int64_t lastStep = 0;
};

Press& ThePress() {
    static Press press;
    return press;
}

// Size of one arrow, which is half the width of its bitmap. Measured once, by the first spin
// button created while the shared objects exist.
struct ArrowSizes {
    bool measured = false;
    SIZE vertical;
    SIZE horizontal;
};

ArrowSizes& Sizes() {
    static ArrowSizes sizes;
    return sizes;
}

// A style with neither up nor down counts as horizontal.
bool IsVertical(int style) {
    return style & (kSpinUp | kSpinDown);
}

// Only these sets of arrows are drawn.
bool IsDrawable(int style) {
    const int arrows = style & (kSpinUp | kSpinDown | kSpinLeft | kSpinRight);
    return arrows == kSpinUp || arrows == kSpinDown || arrows == (kSpinUp | kSpinDown) ||
           arrows == kSpinLeft || arrows == kSpinRight || arrows == (kSpinLeft | kSpinRight);
}

std::string NumberText(int value, int minimum) {
    // A range that starts at 0 or above is shown unsigned, so a stored -1 reads 65535. BeginPress
    // reads the buddy by the same rule.
    return std::to_string(minimum < 0 ? value : static_cast<uint16_t>(value));
}

HWND BuddyOf(HWND spin, const SpinButtonState& state) {
    return state.buddy ? GetDlgItem(GetParent(spin), state.buddy) : nullptr;
}

void Create(HWND spin) {
    const auto state = WindowExtra<SpinButtonState>(spin);
    *state = {.style = static_cast<int16_t>(GetWindowStyle(spin) & 0xFF)};
    ArrowSizes& sizes = Sizes();
    if (const auto* shared = ctlkit::Shared(); shared && !sizes.measured) {
        sizes.vertical = {shared->spinUp.Size().cx / 2, shared->spinUp.Size().cy};
        sizes.horizontal = {shared->spinLeft.Size().cx / 2, shared->spinLeft.Size().cy};
        sizes.measured = true;
    }
    RECT rect = GetWindowPlacement(spin);
    const bool vertical = IsVertical(state->style);
    if (vertical) {
        // The window takes the arrow's own size across its axis, whatever the dialog gave it;
        // along the axis the given size stays.
        rect.right = rect.left + sizes.vertical.cx;
    } else {
        rect.bottom = rect.top + sizes.horizontal.cy;
    }
    // Without kSpinFlat the window grows to make room for an edge. A vertical one with 13-pixel
    // arrows becomes 14 wide, and Paint uses the last column for its white line.
    if ((state->style & kSpinFlat) == 0) {
        rect.top -= 1;
        rect.bottom += 1;
        if (vertical) {
            rect.right += 1;
        } else {
            rect.bottom += 1;
        }
    }
    MoveWindow(spin, rect);
}

void DrawArrow(HDC dc, POINT at, const Bitmap& arrow, bool pressed) {
    const SIZE size = arrow.Size();
    const int half = size.cx / 2;
    DrawBitmap(dc, at, arrow, RECT::At(pressed ? half : 0, 0, half, size.cy));
}

void Paint(HWND spin) {
    const auto state = WindowExtra<SpinButtonState>(spin);
    const auto* shared = ctlkit::Shared();
    // With the shared objects released, or with a mix such as up and left, nothing is drawn.
    if (!shared || !IsDrawable(state->style)) return;
    WindowDc dc(spin);
    const RECT client = GetClientRect(spin);
    const bool flat = state->style & kSpinFlat;
    if (IsVertical(state->style)) {
        RECT inside = client;
        if (!flat) {
            FillRect(dc, {0, 0, client.right, 1}, kGray);
            FillRect(dc, {client.right - 1, 0, client.right, client.bottom}, kWhite);
            FillRect(dc, {0, client.bottom - 1, client.right, client.bottom}, kWhite);
            inside = {0, 1, client.right - 1, client.bottom - 1};
        }
        const bool both = (state->style & (kSpinUp | kSpinDown)) == (kSpinUp | kSpinDown);
        const Bitmap& first = state->style & kSpinUp ? shared->spinUp : shared->spinDown;
        DrawArrow(dc, inside.Origin(), first, state->pressed == kFirst);
        if (both) {
            const int height = shared->spinDown.Size().cy;
            // The second arrow is aligned to the bottom and black fills what remains between the
            // two. With 11-pixel arrows inside rows 1 to 25, the first ends at 12, the second
            // starts at 14, and rows 12 and 13 are black.
            const int top = inside.bottom - height;
            const int gap = inside.top + first.Size().cy;
            if (top > gap) FillRect(dc, {inside.left, gap, inside.right, top}, kBlack);
            DrawArrow(dc, {inside.left, top}, shared->spinDown, state->pressed == kSecond);
        }
        return;
    }
    const bool both = (state->style & (kSpinLeft | kSpinRight)) == (kSpinLeft | kSpinRight);
    const Bitmap& first = state->style & kSpinLeft ? shared->spinLeft : shared->spinRight;
    DrawArrow(dc, {0, 0}, first, state->pressed == kFirst);
    if (both) {
        const int width = shared->spinRight.Size().cx / 2;
        // The same layout sideways, with the second arrow against the right edge.
        const int left = client.right - width;
        const int gap = first.Size().cx / 2;
        if (left > gap) FillRect(dc, {gap, 0, left, client.bottom}, kBlack);
        DrawArrow(dc, {left, 0}, shared->spinRight, state->pressed == kSecond);
    }
}

void Repaint(HWND spin) {
    // Draws at once instead of invalidating, so the pressed look shows before WaitForNextStep
    // starts to sleep.
    Paint(spin);
}

void Release(HWND spin, bool notify) {
    const auto state = WindowExtra<SpinButtonState>(spin);
    // Clearing this flag also ends the loop in WaitForNextStep.
    ThePress().captured = false;
    if (GetCapture() == spin) ReleaseCapture();
    state->pressed = kNone;
    Repaint(spin);
    if (notify && (state->style & kSpinNotifyRelease)) {
        // A step of 0 tells the parent that this is the release and not a step.
        SendCommand(GetParent(spin), {GetDlgCtrlID(spin), spin, 0});
    }
}

int RepeatDelay(int count) {
    const int time = GetDoubleClickTime();
    // With a double-click time of 500 ms, the wait is 500 after the first step, 125 after the
    // second and third, and 62 from the fourth on.
    return count <= 1 ? time : count <= 3 ? time / 4 : time / 8;
}

// Sleeps until a mouse message for the spin button is queued, or until the next step is due.
void WaitForNextStep(HWND spin, WPARAM wParam) {
    Press& press = ThePress();
    const int delay = RepeatDelay(press.count);
    for (MSG message; IsWindow(spin) && press.captured;) {
        // The message stays in the queue, so the normal loop still delivers it. A mere mouse move
        // leads back here through HandlePress, and as lastStep is unchanged, the wait goes on to
        // the same moment.
        if (PeekMessage(message, PeekMode::kKeep, {spin, WM_MOUSEFIRST, kLastSpinMouseMessage})) {
            return;
        }
        const int64_t elapsed = GetTickCount() - press.lastStep;
        if (elapsed > delay) {
            press.lastStep = GetTickCount();
            // The repeat is a press posted to itself. Its position can be 0 because HandlePress
            // skips BeginPress while the press is captured.
            PostMessage(spin, WM_LBUTTONDOWN, wParam, 0);
            return;
        }
        // The test above needs more than the delay to have passed, hence the extra millisecond:
        // with a delay of 125 and 100 elapsed, it sleeps 26.
        WaitMessage(static_cast<int>(delay - elapsed + 1));
    }
}

// The first press, or one that the spin button posted to itself. False when it did not start.
bool BeginPress(HWND spin, LPARAM lParam) {
    const auto state = WindowExtra<SpinButtonState>(spin);
    Press& press = ThePress();
    press.count = 0;
    const POINT point = PointOf(lParam);
    const RECT client = GetClientRect(spin);
    Part part;
    if (IsVertical(state->style)) {
        // With both arrows in a client area 26 high, y 0 to 12 steps up and the rest steps down.
        const bool up = (state->style & kSpinUp) && point.y < client.Height() / 2;
        press.step = up ? 1 : -1;
        part = up ? kFirst : kSecond;
    } else {
        const bool left = (state->style & kSpinLeft) && point.x < client.Width() / 2;
        press.step = left ? -1 : 1;
        part = left ? kFirst : kSecond;
    }
    int value = state->value;
    if (const HWND buddy = BuddyOf(spin, *state)) {
        // The buddy's present text is the starting point, so a number the user typed there counts,
        // not the value stored last.
        const auto number = GetDlgItemInt(GetParent(spin), state->buddy, state->minimum < 0);
        if (!number) {
            // Without a readable number the press does not start: no capture is taken and the user
            // is sent to the edit to correct it.
            SetFocus(buddy);
            MessageBeep();
            return false;
        }
        if (GetFocus() != buddy) SetFocus(buddy);
        value = *number;
    }
    press.before = press.value = value;
    state->pressed = part;
    Repaint(spin);
    SetCapture(spin);
    press.captured = true;
    return true;
}

// A move only resumes the wait, a release ends the press, and a button-down makes one step,
// whether it comes from the user or is a posted repeat.
void HandlePress(HWND spin, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto state = WindowExtra<SpinButtonState>(spin);
    Press& press = ThePress();
    if (message == WM_LBUTTONUP) {
        Release(spin, true);
        return;
    }
    if (message == WM_MOUSEMOVE) {
        WaitForNextStep(spin, wParam);
        return;
    }
    press.lastStep = GetTickCount();
    // BeginPress runs for the first press alone; repeats keep its direction and running value.
    if (!press.captured && !BeginPress(spin, lParam)) return;
    press.count = std::min(press.count + 1, kMaxStepCount);
    // At a limit the value stays put. A buddy text of 250 with a maximum of 100 goes to 100 in one
    // step.
    const int next = std::clamp(press.value + press.step, static_cast<int>(state->minimum),
                                static_cast<int>(state->maximum));
    state->value = static_cast<int16_t>(next);
    const HWND buddy = BuddyOf(spin, *state);
    // Either the buddy gets the new text or the parent gets the step. The parent is also told when
    // the value did not change, as at a limit.
    if ((state->style & kSpinWritesBuddy) && buddy && next != press.before) {
        SetWindowText(buddy, NumberText(next, state->minimum));
    } else {
        SendCommand(GetParent(spin), {GetDlgCtrlID(spin), spin, press.step});
        // The parent's handler may have taken the capture, for instance by opening a message box.
        // The button-up might then never arrive here, so the press ends now.
        if (GetCapture() != spin) {
            Release(spin, true);
            return;
        }
    }
    // Paints the new number now, because the wait below keeps the thread from its message loop.
    if (buddy) UpdateWindow(buddy);
    press.value = press.before = next;
    WaitForNextStep(spin, wParam);
}

}  // namespace

LRESULT SPINBUTTONWNDPROC(HWND spin, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: Create(spin); return 0;
        case WM_PAINT: Paint(spin); return 0;
        case WM_GETDLGCODE: return DLGC_BUTTON;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP: HandlePress(spin, message, wParam, lParam); return 0;
        case WM_MOUSEMOVE:
            // Moves without a press under way are dropped, so merely passing over the button never
            // starts a wait.
            if (ThePress().captured && GetCapture() == spin) {
                HandlePress(spin, message, wParam, lParam);
            }
            return 0;
        case WM_CANCELMODE:
            // A cancelled press gives the parent no release message.
            if (ThePress().captured) Release(spin, false);
            return 0;
        case kMsgGetPressedPart: return WindowExtra<SpinButtonState>(spin)->pressed;
        default: return DefWindowProc(spin, message, wParam, lParam);
    }
}

// Stores the value as given; the range is applied at the next step. The buddy's text is written
// only with kSpinWritesBuddy.
void SETSPINBUTTONATTR(HWND spin, int16_t minimum, int16_t maximum, int buddyId, int16_t value) {
    if (!IsWindow(spin)) return;
    const auto state = WindowExtra<SpinButtonState>(spin);
    state->buddy = static_cast<int16_t>(buddyId);
    state->minimum = minimum;
    state->maximum = maximum;
    state->value = value;
    if ((state->style & kSpinWritesBuddy) && buddyId != 0) {
        SetDlgItemText(GetParent(spin), buddyId, NumberText(value, minimum));
    }
}

// Any of the pointers may be null. The value is the one last set or stepped to, not a number typed
// into the buddy since. A result of 0 can also mean that the window does not exist.
int16_t GETSPINBUTTONATTR(HWND spin, int16_t* minimum, int16_t* maximum, int16_t* value) {
    if (!IsWindow(spin)) return 0;
    const auto state = WindowExtra<SpinButtonState>(spin);
    if (minimum) *minimum = state->minimum;
    if (maximum) *maximum = state->maximum;
    if (value) *value = state->value;
    return state->value;
}
