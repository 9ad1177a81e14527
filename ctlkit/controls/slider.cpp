// The multi-handle slider: up to three triangular handles on a grooved track in a sunken well.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

#include "ctlkit/controls/controls.h"
#include "ctlkit/controls/paint3d.h"
#include "ctlkit/controls/shared.h"
#include "platform/window/dialog.h"

namespace {

using controls::Pointing;

// The two bevels of DrawSunkenWell, one pixel each.
constexpr int kFrameInset = 2;

// The state of one slider window, filled from the window style in OnCreate and then changed
// through the exported functions.
struct Slider {
    int word = 0;
    uint32_t style = 0;
    // Raw two-bit value from the style, which may be 0; HandleCount turns it into 1 to 3.
    int handles = 1;
    int ticks = 0;
    int minimum = 0;
    int maximum = 100;
    int positions[3] = {0, 0, 0};
    // Ids of the parent's fields that show each handle's value; 0 means none.
    int buddies[3] = {0, 0, 0};
    // Distance from a handle's tip to its base and half the base's width. It stays 0 for an owner
    // drawn slider.
    int handleSize = 0;
};

// The one drag of the library.
struct Drag {
    HWND slider = nullptr;
    int handle = 0;
} drag;

std::shared_ptr<Slider> StateOf(HWND window) {
    return WindowExtra<Slider>(window);
}

bool IsVertical(const Slider& state) {
    return state.style & kSliderVertical;
}

int HandleCount(const Slider& state) {
    return std::clamp(state.handles, 1, 3);
}

// The handle size given to parents that draw handles themselves. The slider's own painting uses
// handleSize from its state instead.
int Half() {
    return kDialogBaseUnits.cx > 8 ? 5 : 4;
}

// Any number but 0 and 1 means the third handle, which keeps array accesses in range whatever the
// caller passes.
int HandleIndex(int handle) {
    return handle == 0 ? 0 : handle == 1 ? 1 : 2;
}

// Along the track and across it, whichever way the slider lies.
struct Track {
    int start = 0;              // first pixel along
    int length = 0;             // L
    int across = 0;             // the track's line
    bool handlesAfter = false;  // the handles lie beyond the line (down or right)
    int extent = 0;             // across the whole slider
};

// A horizontal slider 200 x 30 with s = 8 gets start = 10 and length = 200 - 16 - 1 - 4 = 179.
// Tips then run from x = 10 to 189, and a handle at either end reaches x = 2 or 197, just inside
// the frame. In a very small window the length can be zero or negative, so callers test it before
// using the track.
Track TrackOf(HWND window, const Slider& state) {
    const RECT client = GetClientRect(window);
    const bool vertical = IsVertical(state);
    const int along = vertical ? client.Height() : client.Width();
    const int across = vertical ? client.Width() : client.Height();
    const int s = state.handleSize;
    // The handles keep clear of the sunken frame, unless the parent paints a slider without one.
    const bool frameless = (state.style & (kSliderOwnerDrawn | kSliderNoFrame)) ==
                           (kSliderOwnerDrawn | kSliderNoFrame);
    const int inset = frameless ? 0 : kFrameInset;
    Track track;
    track.start = s + inset;
    track.length = along - 2 * s - 1 - 2 * inset;
    track.extent = across;
    // The line lies s + 5 pixels from one edge, with the handles on its wider side. With two ticks
    // or fewer it is also held 4 pixels off the opposite edge, which matters when the slider is
    // thin.
    if (state.style & kSliderTrackNearEdge) {
        track.across = s + 5;
        if (state.ticks <= 2) track.across = std::min(track.across, across - 4);
        track.handlesAfter = true;
    } else {
        track.across = across - (s + 5);
        if (state.ticks <= 2) track.across = std::max(track.across, 4);
        track.handlesAfter = false;
    }
    return track;
}

// At least 1, so that TipAlong can divide by it even when minimum and maximum are equal.
int Span(const Slider& state) {
    const int span = state.maximum - state.minimum;
    return span <= 0 ? 1 : span;
}

// The tip's place along the track.
int TipAlong(const Slider& state, const Track& track, int position) {
    const long offset = static_cast<long>(position - state.minimum) * track.length / Span(state);
    int along = track.start + static_cast<int>(offset);
    // A vertical slider has its minimum at the bottom unless asked otherwise.
    if (IsVertical(state) && !(state.style & kSliderMinimumOnTop)) {
        along = track.start + track.length - static_cast<int>(offset);
    }
    return along;
}

// The tip stops one pixel short of the line, on the handles' side, so a handle does not cover the
// track.
POINT TipOf(const Slider& state, const Track& track, int position) {
    const int along = TipAlong(state, track, position);
    const int across = track.handlesAfter ? track.across + 1 : track.across - 1;
    return IsVertical(state) ? POINT{across, along} : POINT{along, across};
}

// The handles point at the line: those below it point up, those to its right point left.
Pointing PointingOf(const Slider& state, const Track& track) {
    if (IsVertical(state)) return track.handlesAfter ? Pointing::kLeft : Pointing::kRight;
    return track.handlesAfter ? Pointing::kUp : Pointing::kDown;
}

// The reverse of TipAlong. Rounding to the nearest value makes up for the fraction cut off there:
// place 99 gives 89 * 100 / 179 = 49.7, hence 50 again. Points beyond the ends count as the ends,
// so a captured drag may leave the window. There is no value when the track has no length or the
// range is reversed.
std::optional<int> ValueAt(HWND window, const Slider& state, POINT point) {
    const Track track = TrackOf(window, state);
    if (track.length <= 0 || state.maximum < state.minimum) return std::nullopt;
    int along = (IsVertical(state) ? point.y : point.x) - track.start;
    along = std::clamp(along, 0, track.length);
    if (IsVertical(state) && !(state.style & kSliderMinimumOnTop)) along = track.length - along;
    const double value =
        static_cast<double>(along) * (state.maximum - state.minimum) / track.length;
    return state.minimum + static_cast<int>(std::lround(value));
}

// The tip (99, 16) of a handle above the line with size 8 first gives 91 to 108 across and 8 to 25
// down. The bottom is then cut to 17, and the extra pixel on each side makes it (90, 7, 109, 18),
// with right and bottom exclusive.
RECT HandleRect(HWND window, const Slider& state, int handle, int size) {
    const Track track = TrackOf(window, state);
    if (track.length <= 0) return {};
    const POINT tip = TipOf(state, track, state.positions[HandleIndex(handle)]);
    RECT rect{tip.x - size, tip.y - size, tip.x + size + 1, tip.y + size + 1};
    // Only the half on the handles' side, and its one-pixel shadow.
    if (IsVertical(state)) {
        if (track.handlesAfter)
            rect.left = tip.x;
        else
            rect.right = tip.x + 1;
    } else {
        if (track.handlesAfter)
            rect.top = tip.y;
        else
            rect.bottom = tip.y + 1;
    }
    return rect.Inflated(1, 1);
}

COLORREF KindColor(int kind) {
    switch (kind) {
        case 0: return kWhite;
        case 1: return kBlack;
        case 2: return kLightGray;
        default: return kGray;
    }
}

// A white handle gets a black outline, as it would otherwise vanish on the white background.
void DrawHandle(HDC dc, POINT tip, int s, Pointing pointing, int kind) {
    controls::DrawTriangle(dc, tip, s, pointing, kind == 0 ? Pen(kBlack) : Pen(KindColor(kind)),
                           KindColor(kind));
}

// Ticks are spread evenly over the track, and each is longer than the one before. With five ticks,
// length 179 and 17 pixels of room, step is (17 - 5) / 4 = 3, so the lengths are 2, 5, 8, 11 and
// 14. The longest covers pixels 15 to 2 and so ends at the frame.
void PaintTicks(HDC dc, const Slider& state, const Track& track) {
    if (state.ticks < 2) return;
    const bool vertical = IsVertical(state);
    // On the handles' side of the track, growing towards the far edge, where there is room.
    const int room = track.handlesAfter ? track.extent - track.across : track.across;
    const int base = track.handlesAfter ? track.across + 2 : track.across - 2;
    const int direction = track.handlesAfter ? 1 : -1;
    // Polyline gets an end one past the last pixel. The two ends are sorted first because ticks
    // before the line grow towards smaller coordinates.
    const auto mark = [&](int along, int length) {
        const int end = base + direction * (std::max(1, length) - 1);
        if (vertical) {
            Polyline(dc, kBlack, {{std::min(base, end), along}, {std::max(base, end) + 1, along}});
        } else {
            Polyline(dc, kBlack, {{along, std::min(base, end)}, {along, std::max(base, end) + 1}});
        }
    };
    if (state.ticks == 2) {
        mark(track.start, 2);
        mark(track.start + track.length, 2);
        return;
    }
    int count = state.ticks;
    const bool symmetric = !vertical && (state.style & kSliderSymmetricTicks);
    // Symmetric ticks need one in the middle, so an even count gains one: 4 becomes 5, with grades
    // 2, 1, 0, 1, 2.
    if (symmetric && count % 2 == 0) ++count;
    const int steps = symmetric ? count / 2 : count - 1;
    const int step = std::max(0, (room - 5) / std::max(1, steps));
    for (int i = 0; i < count; ++i) {
        const int along = track.start + i * track.length / (count - 1);
        const int grade = symmetric ? std::abs(i - count / 2) : i;
        mark(along, 2 + grade * step);
    }
}

void Paint(HWND window, const Slider& state) {
    WindowDc dc(window);
    const RECT client = GetClientRect(window);
    if (state.style & kSliderOwnerDrawn) {
        if (!(state.style & kSliderNoFrame)) {
            FillRect(dc, client, kWhite);
            controls::DrawSunkenWell(dc, client);
        }
        // The request lives on this stack frame, so it must be sent and not posted: the parent has
        // to finish with it before this returns.
        PaintRequest request{dc, client};
        SendMessage(GetParent(window), kPaintRequest, static_cast<WPARAM>(GetDlgCtrlID(window)),
                    ParamOf(&request));
        return;
    }
    FillRect(dc, client, kWhite);
    controls::DrawSunkenWell(dc, client);
    const Track track = TrackOf(window, state);
    if (track.length <= 0) return;
    const bool enabled = IsWindowEnabled(window);
    const int first = track.start;
    const int last = track.start + track.length;
    const int line = track.across;
    // The light line runs on the side away from the handles.
    const int beside = track.handlesAfter ? line - 1 : line + 1;
    const COLORREF dark = enabled ? kBlack : kGray;
    if (IsVertical(state)) {
        Polyline(dc, dark, {{line, first}, {line, last + 1}});
        Polyline(dc, kLightGray, {{beside, first}, {beside, last + 1}});
    } else {
        Polyline(dc, dark, {{first, line}, {last + 1, line}});
        Polyline(dc, kLightGray, {{first, beside}, {last + 1, beside}});
    }
    PaintTicks(dc, state, track);
    const Pointing pointing = PointingOf(state, track);
    const int s = state.handleSize;
    for (int i = 0; i < HandleCount(state); ++i) {
        const POINT tip = TipOf(state, track, state.positions[i]);
        // The shadow goes first, one pixel down and right, so that the handle covers all but its
        // rim. Where handles meet, the higher index lies on top.
        DrawHandle(dc, {tip.x + 1, tip.y + 1}, s, pointing, 2);
        int kind = (i == 1 && (state.style & kSliderHollowSecond)) ? 0 : 1;
        if (!enabled) kind = 3;
        DrawHandle(dc, tip, s, pointing, kind);
    }
}

// Passes on a new value in one of two ways. A slider that moves itself sets its own position and
// buddy text, and tells the parent once, by a posted WM_COMMAND at release. Otherwise the parent
// gets a scroll message for each report, and the handle stays put until someone calls
// SETSLIDERPOS.
void Report(HWND window, const Slider& state, int handle, int value, bool released) {
    const HWND parent = GetParent(window);
    if (state.style & kSliderMovesItself) {
        SETSLIDERPOS(window, handle, static_cast<int16_t>(value), state.buddies[handle]);
        if (released) {
            PostMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(window)),
                        MAKELONG(handle, value));
        }
        return;
    }
    SendMessage(parent, IsVertical(state) ? WM_VSCROLL : WM_HSCROLL, static_cast<WPARAM>(handle),
                MAKELONG(value, WordFromHandle(window)));
}

// The number that a double click resets a single handle to.
int DefaultValue(HWND window, const Slider& state) {
    const std::string text = GetWindowText(window);
    if (text.empty()) return state.minimum <= 0 && state.maximum >= 0 ? 0 : state.minimum;
    const auto digit = std::ranges::find_if(
        text, [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    int value = 0;
    if (digit != text.end()) std::from_chars(&*digit, text.data() + text.size(), value);
    return value;
}

// With one handle the mouse button picks the target; with two or three, any of these messages
// spreads them over the range. All targets are worked out before the first report, so a parent
// that changes the range in answer does not alter the later ones.
void Reset(HWND window, const Slider& state, UINT message) {
    const int middle = (state.minimum + state.maximum) / 2;
    std::vector<std::pair<int, int>> moves;
    switch (HandleCount(state)) {
        case 1:
            moves.push_back({0, message == WM_MBUTTONDOWN   ? middle
                                : message == WM_RBUTTONDOWN ? state.maximum
                                                            : DefaultValue(window, state)});
            break;
        case 2: moves = {{0, state.minimum}, {1, state.maximum}}; break;
        default: moves = {{0, state.minimum}, {1, middle}, {2, state.maximum}}; break;
    }
    for (const auto& [handle, value] : moves) Report(window, state, handle, value, true);
}

// The low byte of the style holds the flags, bits 8 to 11 the ticks and bits 12 and 13 the
// handles: 0x2305 means flags 0x05, three ticks and two handles.
void OnCreate(HWND window, Slider& state) {
    const uint32_t style = GetWindowStyle(window);
    state.style = style & 0xFF;
    state.handles = static_cast<int>(style >> 12 & 3);
    state.ticks = static_cast<int>(style >> 8 & 15);
    // These places suit the initial range of 0 to 100.
    switch (state.handles) {
        case 2: state.positions[1] = 100; break;
        case 3: state.positions[1] = 50, state.positions[2] = 100; break;
        default: break;
    }
    RECT rect = GetWindowPlacement(window);
    // A horizontal slider with ticks grows by one pixel at the top and bottom. This comes before
    // the handle size is derived, so the new height counts.
    if (!IsVertical(state) && state.ticks > 1) {
        rect = {rect.left, rect.top - 1, rect.right, rect.bottom + 1};
        MoveWindow(window, rect);
    }
    // With handleSize left at 0, the track of an owner drawn slider runs up to the frame, or to
    // the window's edge without one.
    if (state.style & kSliderOwnerDrawn) return;
    const int thickness = IsVertical(state) ? rect.Width() : rect.Height();
    // A thickness of 20 gives (20 - 9) / 2 = 5; one of 30 gives 10, which is cut to 8.
    state.handleSize = std::clamp((thickness - 9) / 2, 4, 8);
}

}  // namespace

MOXAN_EXPORT LRESULT SLIDERWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto state = StateOf(window);
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
        // The parent hears of each mouse message, including those that the slider then ignores.
        controls::ReportMouse(window, message);
        const POINT point = PointOf(lParam);
        switch (message) {
            case WM_LBUTTONDOWN: {
                const auto value = ValueAt(window, *state, point);
                if (!value) return 0;
                int nearest = 0;
                // The strict comparison lets the lower index win a tie, so of two handles on the
                // same position the first is taken.
                for (int i = 1; i < HandleCount(*state); ++i) {
                    if (std::abs(state->positions[i] - *value) <
                        std::abs(state->positions[nearest] - *value)) {
                        nearest = i;
                    }
                }
                drag = {window, nearest};
                SetCapture(window);
                Report(window, *state, nearest, *value, false);
                return 0;
            }
            case WM_MOUSEMOVE:
            case WM_LBUTTONUP: {
                // Moves and releases count only while this window owns the drag. This also drops
                // the button-up that follows a double click.
                if (drag.slider != window) return 0;
                const bool released = message == WM_LBUTTONUP;
                const int handle = drag.handle;
                // The drag and the capture end before the last report, so code that runs in answer
                // to it finds no drag under way. The handle number was copied above because this
                // clears it.
                if (released) {
                    drag = {};
                    ReleaseCapture();
                }
                if (const auto value = ValueAt(window, *state, point)) {
                    Report(window, *state, handle, *value, released);
                }
                return 0;
            }
            case WM_LBUTTONDBLCLK:
            case WM_RBUTTONDOWN:
            case WM_MBUTTONDOWN:
                // A reset is ignored during a drag, whose next move would undo it. The double
                // click arrives because the class is registered with doubleClicks set.
                if (drag.slider != window) Reset(window, *state, message);
                return 0;
            default: return 0;
        }
    }
    switch (message) {
        case WM_CREATE: OnCreate(window, *state); return 0;
        case WM_PAINT: Paint(window, *state); return 0;
        // A disabled slider is painted in gray, so a change of state needs a repaint.
        case WM_ENABLE: InvalidateWindow(window); return 0;
        case WM_GETDLGCODE: return DLGC_STATIC;
        // The drag is dropped without a final report; a handle already moved keeps its last place.
        case WM_CANCELMODE:
        case WM_DESTROY:
            if (drag.slider == window) drag = {};
            return 0;
        case kSliderGetWord: return state->word;
        case kSliderSetWord:
            state->word = static_cast<int>(wParam);
            InvalidateWindow(window);
            return 0;
        default: return DefWindowProc(window, message, wParam, lParam);
    }
}

// Stores the bounds without touching the positions or asking for a repaint.
MOXAN_EXPORT void SETSLIDERRANGE(HWND slider, int16_t minimum, int16_t maximum) {
    if (!IsWindow(slider)) return;
    const auto state = StateOf(slider);
    state->minimum = minimum;
    state->maximum = maximum;
}

// The minimum is in the low word and the maximum in the high word, each a signed 16-bit number:
// -10 to 10 comes back as 0x000AFFF6.
MOXAN_EXPORT int32_t GETSLIDERRANGE(HWND slider) {
    const auto state = StateOf(slider);
    return static_cast<int32_t>(MAKELONG(state->minimum, state->maximum));
}

MOXAN_EXPORT int16_t GETSLIDERPOS(HWND slider, int handle) {
    return static_cast<int16_t>(StateOf(slider)->positions[HandleIndex(handle)]);
}

MOXAN_EXPORT void SETSLIDERPOS(HWND slider, int handle, int16_t value, int buddyId) {
    if (!IsWindow(slider)) return;
    const auto state = StateOf(slider);
    const int index = HandleIndex(handle);
    // The buddy is written before the test for an unchanged position, so a first call can fill the
    // field even if the handle stays put. Its id is remembered for Report to pass back during
    // drags; an id of 0 leaves both the field and the remembered id alone.
    if (buddyId != 0) {
        SetDlgItemText(GetParent(slider), buddyId, std::to_string(value));
        state->buddies[index] = buddyId;
    }
    if (value == state->positions[index]) return;
    // std::clamp requires ordered bounds, so with a reversed range the value is stored as it is.
    state->positions[index] = state->maximum >= state->minimum
                                  ? std::clamp<int>(value, state->minimum, state->maximum)
                                  : value;
    InvalidateWindow(slider);
}

// The caller gives the handle size, since an owner drawn slider has none of its own. The rectangle
// is in the slider's client coordinates. It is emptied when the track has no length, but left
// unchanged when the range is empty or reversed.
MOXAN_EXPORT void GETSLIDERHANDLERECT(HWND slider, int handle, RECT* rect, int handleSize) {
    if (!rect || !IsWindow(slider)) return;
    const auto state = StateOf(slider);
    const Track track = TrackOf(slider, *state);
    if (track.length <= 0) {
        *rect = {};
        return;
    }
    if (state->minimum >= state->maximum) return;
    *rect = HandleRect(slider, *state, handle, handleSize);
}

// The width is in the low word and the height in the high word. With s = 4, types 0 and 1 give 9 x
// 4 and types 2 and 3 give 4 x 9.
MOXAN_EXPORT int32_t GETSLIDERHANDLESIZE(int handleType) {
    const int s = Half();
    switch (handleType) {
        case 0:
        case 1: return static_cast<int32_t>(MAKELONG(2 * s + 1, s));
        case 2:
        case 3: return static_cast<int32_t>(MAKELONG(s, 2 * s + 1));
        default: return 0;
    }
}

// The type is cast straight to Pointing, so the numbers 0 to 3 depend on the order of that enum:
// up, down, left, right.
MOXAN_EXPORT void SLIDERDRAWHANDLE(HDC dc, int x, int y, int handleType, int kind) {
    if (handleType < 0 || handleType > 3) return;
    DrawHandle(dc, {x, y}, Half(), static_cast<Pointing>(handleType), kind);
}
