// The two sliders that their window text configures: the tick slider, over an integer range with
// a tick scale, and the index slider, whose marker stops at a list of x positions over a bitmap.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ctlkit/controls/controls.h"
#include "ctlkit/controls/paint3d.h"
#include "ctlkit/controls/shared.h"

namespace {

// The numbers of a text, read one after another past the separators; nothing once a field is
// not a number.
class NumberReader {
  public:
    // Keeps only a view, so the string behind the text must outlive the reader; the callers below
    // hold it in a local.
    explicit NumberReader(std::string_view text) : text_(text) {}

    // Skips spaces, reads one number, then drops every space and separator after it. Runs of
    // separators count as one: "1,,2" gives 1 and then 2. A failed read stays at the bad field, so
    // later calls fail too, and a caller may read several numbers before testing them.
    std::optional<int> Next(std::string_view separators) {
        while (!text_.empty() && text_.front() == ' ') text_.remove_prefix(1);
        int value = 0;
        // from_chars neither skips blanks nor takes a leading plus, so the loop above has to
        // remove the spaces and "+5" is refused. A number too large for int comes back as an
        // error.
        const auto [end, error] = std::from_chars(text_.data(), text_.data() + text_.size(), value);
        // The controls keep 16-bit numbers.
        if (error != std::errc() || value < INT16_MIN || value > INT16_MAX) return std::nullopt;
        text_.remove_prefix(static_cast<size_t>(end - text_.data()));
        while (!text_.empty() &&
               (text_.front() == ' ' || separators.find(text_.front()) != std::string_view::npos)) {
            text_.remove_prefix(1);
        }
        return value;
    }

  private:
    std::string_view text_;
};

// The code goes in the low word and the value in the high word. A negative value keeps its sign
// only if the parent reads the high word as a signed 16-bit number.
void Notify(HWND window, int code, int value) {
    controls::PostToParent(window, MAKELONG(code, value));
}

// --- Tick slider ---------------------------------------------------------------------------------

constexpr int kThumbWidth = 5;

// Once WM_CREATE has succeeded, minimum < maximum, ticks > 0, and tickX holds one x for each tick.
// A press anywhere in the track sets pressed; grabbed is set as well when the press hit the thumb.
struct TickSlider {
    int minimum = 0;
    int maximum = 0;
    int ticks = 1;
    int value = 0;
    RECT thumb;
    RECT track;
    RECT scale;
    std::vector<int> tickX;
    bool pressed = false;
    bool grabbed = false;
    // The last pointer x handled, so that a mouse move without a horizontal change does nothing.
    int lastX = -1;

    // True for 0 to 10 with 11 ticks, for example. Tick i then stands for minimum + i, which is
    // what lets an offset index tickX.
    bool OneTickPerValue() const { return maximum - minimum + 1 == ticks; }
};

std::shared_ptr<TickSlider> TickStateOf(HWND window) {
    return WindowExtra<TickSlider>(window);
}

// Reads "minimum,maximum,ticks", such as "0,10,11". The state changes only after all three have
// passed, and the value starts at the minimum. Text after the third number is ignored.
bool ReadTickText(HWND window, TickSlider& state) {
    const std::string text = GetWindowText(window);
    NumberReader reader(text);
    const auto minimum = reader.Next(",");
    const auto maximum = reader.Next(",");
    const auto ticks = reader.Next(",");
    if (!minimum || !maximum || !ticks || *minimum >= *maximum || *ticks <= 0) return false;
    state.minimum = *minimum;
    state.maximum = *maximum;
    state.ticks = *ticks;
    state.value = *minimum;
    return true;
}

// A client area of 100 by 24 gives a track from x 2 to 97 and a scale from 4 to 95. Eleven ticks
// then stand at 4, 13, 22 and so on up to 95. The thumb is not moved here; painting places it.
void LayoutTicks(HWND window, TickSlider& state) {
    const RECT client = GetClientRect(window);
    state.track = {client.left + 2, client.top + 8, client.right - 3, client.bottom - 1};
    state.scale = {state.track.left + 2, client.top, state.track.right - 2, client.top + 5};
    // Keeps the width positive in a window too narrow for a scale.
    const int width = std::max(1, state.scale.Width());
    // Runs again at each WM_SIZE, so the old ticks must go first.
    state.tickX.clear();
    // A single tick stands at the scale's left end.
    for (int i = 0; i < state.ticks; ++i) {
        const double at = state.ticks > 1 ? static_cast<double>(i) * width / (state.ticks - 1) : 0;
        state.tickX.push_back(state.scale.left + static_cast<int>(std::lround(at)));
    }
}

RECT ThumbAt(const TickSlider& state, int left) {
    // Keeps the whole thumb inside the track: with a track from 2 to 97, left stays within 2 to
    // 92. The inner max keeps the upper bound from falling below the lower one in a narrow track,
    // which std::clamp does not allow.
    left = std::clamp(left, state.track.left,
                      std::max(state.track.left, state.track.right - kThumbWidth));
    return {left, state.track.top + 1, left + kThumbWidth, state.track.bottom - 1};
}

// Derives the thumb from the value and needs tickX laid out for the current range. Painting and
// kStepSetValue use it; a drag places the thumb from the pointer instead.
void PlaceThumbForValue(TickSlider& state) {
    const int offset = state.value - state.minimum;
    if (state.OneTickPerValue()) {
        // Centres the thumb on the value's own tick.
        state.thumb = ThumbAt(state, state.tickX[static_cast<size_t>(offset)] - kThumbWidth / 2);
        return;
    }
    // Otherwise the thumb goes in proportion along the scale's width. For 0 to 100 and a width of
    // 91, value 50 gives 91 * 51 / 101, rounded to 46. The maximum gives the full 91, which
    // ThumbAt then pulls back to the track's end.
    const int span = state.maximum - state.minimum + 1;
    const int left = offset == 0
                         ? 0
                         : static_cast<int>(std::lround(static_cast<double>(state.scale.Width()) *
                                                        (offset + 1) / span));
    state.thumb = ThumbAt(state, state.track.left + left);
}

// Places the thumb under the pointer and gives the value there.
int ValueAtPoint(TickSlider& state, int x) {
    state.thumb = ThumbAt(state, x - kThumbWidth / 2);
    // The track's outer pixels give the exact ends of the range, whatever the rounding further
    // down would make of them.
    if (x <= state.track.left) return state.minimum;
    if (x >= state.track.right - 1) return state.maximum;
    if (state.OneTickPerValue()) {
        size_t nearest = 0;
        for (size_t i = 0; i < state.tickX.size(); ++i) {
            // The strict comparison keeps the lower tick when two are equally far. With ticks at 4
            // and 13, x 8 picks the first and x 9 the second.
            if (std::abs(state.tickX[i] - x) < std::abs(state.tickX[nearest] - x)) nearest = i;
        }
        // Replaces the position under the pointer, so the thumb jumps from tick to tick during a
        // drag.
        state.thumb = ThumbAt(state, state.tickX[nearest] - kThumbWidth / 2);
        return state.minimum + static_cast<int>(nearest);
    }
    const int span = state.maximum - state.minimum + 1;
    // With a scale from 4 to 95 and a range of 0 to 100, x 50 gives 47 * 101 / 91, rounded to 52.
    // Near the right end, x 95 gives 102, which is why the result is clamped.
    const double value =
        static_cast<double>(x + 1 - state.scale.left) * span / std::max(1, state.scale.Width());
    return std::clamp(state.minimum + static_cast<int>(std::lround(value)), state.minimum,
                      state.maximum);
}

void DrawThumb(HWND window, HDC dc, const TickSlider& state) {
    const RECT& thumb = state.thumb;
    FillRect(dc, thumb, kLightGray);
    // A disabled thumb stays a flat rectangle without point or shading.
    if (!IsWindowEnabled(window)) return;
    // A pointed top, and a shaded right half.
    const int middle = thumb.left + kThumbWidth / 2;
    SetPixel(dc, {thumb.left, thumb.top}, kWhite);
    SetPixel(dc, {thumb.right - 1, thumb.top}, kWhite);
    SetPixel(dc, {middle, thumb.top - 1}, kLightGray);
    FillRect(dc, {middle + 1, thumb.top + 1, thumb.right, thumb.bottom}, kGray);
}

// The thumb's point stands one row above its rectangle, and goes with it.
void EraseThumb(HDC dc, const TickSlider& state) {
    // Needs the thumb rectangle that was last drawn, so it must run before anything assigns a new
    // one.
    FillRect(dc, {state.thumb.left, state.thumb.top - 1, state.thumb.right, state.thumb.bottom},
             kWhite);
}

// Repaints everything from the value. The thumb rectangle computed at the end is also the one that
// a later button press is tested against.
void PaintTicks(HWND window, TickSlider& state) {
    WindowDc dc(window);
    const RECT client = GetClientRect(window);
    FillRect(dc, client, kLightGray);
    for (const int x : state.tickX) {
        Polyline(dc, controls::kDarkBlue, {{x, client.top}, {x, client.top + 5}});
        Polyline(dc, kWhite, {{x + 1, client.top}, {x + 1, client.top + 5}});
    }
    Polyline(dc, controls::kDarkBlue,
             {{state.scale.left, client.top + 4}, {state.scale.right + 1, client.top + 4}});
    // The well begins two rows above the track: its frame takes the first row and the gray line
    // the second. The thumb's point comes in the next row, so erasing the thumb leaves both lines
    // whole.
    const RECT well{state.track.left, client.top + 6, state.track.right, client.bottom};
    FillRect(dc, well, kWhite);
    FrameRect(dc, well, kBlack);
    Polyline(dc, kGray, {{well.left + 1, well.top + 1}, {well.right - 1, well.top + 1}});
    Polyline(dc, kLightGray, {{well.right - 2, well.top + 1}, {well.right - 2, well.bottom - 1}});
    PlaceThumbForValue(state);
    DrawThumb(window, dc, state);
}

// Handles a drag step or a release, as the code says. Beyond the track the slider posts itself the
// end value, so the value and the drawing change only when that message is handled. Inside the
// track both change at once. The parent is notified either way, even if the value is the same.
void MoveTo(HWND window, TickSlider& state, int x, int code) {
    if (x < state.track.left) {
        PostMessage(window, kStepSetValue, static_cast<WPARAM>(state.minimum));
        Notify(window, code, state.minimum);
        return;
    }
    if (x >= state.track.right) {
        PostMessage(window, kStepSetValue, static_cast<WPARAM>(state.maximum));
        Notify(window, code, state.maximum);
        return;
    }
    WindowDc dc(window);
    // Must come before ValueAtPoint, which overwrites the thumb rectangle.
    EraseThumb(dc, state);
    state.value = ValueAtPoint(state, x);
    DrawThumb(window, dc, state);
    Notify(window, code, state.value);
}

// --- Index slider --------------------------------------------------------------------------------

constexpr int kMarkerHeight = 6;

// After a successful WM_CREATE there is at least one position and index refers to one of them. The
// searches below take the positions as ascending, with the first and last as the ends of the
// range. A drag changes marker only; index follows at the release.
struct IndexSlider {
    int index = 0;
    Bitmap bitmap;
    std::vector<int> positions;
    int x = 0;
    int y = 0;
    int marker = 0;  // the marker's x while it is dragged
    bool pressed = false;
    bool grabbed = false;
    int lastX = 0;
};

std::shared_ptr<IndexSlider> IndexStateOf(HWND window) {
    return WindowExtra<IndexSlider>(window);
}

// Reads "id;x,y,count" followed by count positions. "12;4,20,3,10,30,50" names bitmap 12, y 20 and
// stops at 10, 30 and 50. Fewer positions than the count fail; extra ones are ignored.
bool ReadIndexText(HWND window, IndexSlider& state) {
    const std::string text = GetWindowText(window);
    const size_t semicolon = text.find(';');
    if (semicolon == std::string::npos) return false;
    // The part before the semicolon is cut out first, so this number cannot be taken from the
    // fields behind it.
    const auto id = NumberReader(std::string_view(text).substr(0, semicolon)).Next("");
    if (!id || *id <= 0) return false;
    NumberReader reader(std::string_view(text).substr(semicolon + 1));
    const auto x = reader.Next(",");
    const auto y = reader.Next(",");
    const auto count = reader.Next(",");
    if (!x || !y || !count || *count <= 0 || *count > 1024) return false;
    for (int i = 0; i < *count; ++i) {
        const auto position = reader.Next(",");
        if (!position) return false;
        state.positions.push_back(*position);
    }
    state.x = *x;
    state.y = *y;
    // An empty bitmap does not fail the creation; painting then draws the marker alone.
    state.bitmap = controls::FindBitmap(window, *id);
    return true;
}

// A stem with a foot one pixel wider on each side: three pixels across, as its grip is.
void DrawMarker(HDC dc, const IndexSlider& state, int x, bool erase, bool enabled = true) {
    // Erasing paints white over the same pixels and does not bring back the bitmap beneath.
    // PaintIndex does that after a release.
    const COLORREF color = erase ? kWhite : enabled ? kBlack : kGray;
    Polyline(dc, color, {{x, state.y}, {x, state.y + kMarkerHeight}});
    Polyline(dc, color, {{x - 1, state.y + 3}, {x - 1, state.y + 5}});
    Polyline(dc, color, {{x + 1, state.y + 3}, {x + 1, state.y + 5}});
}

int PositionOf(const IndexSlider& state) {
    return state.positions[static_cast<size_t>(state.index)];
}

// The interval that a marker lies in: position i < x <= position i + 1.
int IntervalAt(const IndexSlider& state, int x) {
    // With positions 10, 30 and 50, x 30 still gives 0 and x 31 gives 1. An x up to the first
    // position gives 0, one past the last gives the last index.
    for (size_t i = 0; i + 1 < state.positions.size(); ++i) {
        if (x > state.positions[i] && x <= state.positions[i + 1]) return static_cast<int>(i);
    }
    return x <= state.positions.front() ? 0 : static_cast<int>(state.positions.size()) - 1;
}

// The position nearest to x: between two, the upper one from their middle on.
int NearestAt(const IndexSlider& state, int x) {
    const auto& p = state.positions;
    // With positions 10, 30 and 50, x 19 gives 0 and x 20 gives 1. Comparing twice the distance
    // with the gap avoids halving an odd gap: between 10 and 15, 12 goes down and 13 goes up.
    if (x <= p.front()) return 0;
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        if (x < p[i + 1])
            return 2 * (x - p[i]) >= p[i + 1] - p[i] ? static_cast<int>(i + 1)
                                                     : static_cast<int>(i);
    }
    return static_cast<int>(p.size()) - 1;
}

// Draws the marker at the chosen index, not at the place it has been dragged to.
void PaintIndex(HWND window, IndexSlider& state) {
    WindowDc dc(window);
    if (state.bitmap) DrawBitmap(dc, {0, 0}, state.bitmap);
    DrawMarker(dc, state, PositionOf(state), false, IsWindowEnabled(window));
}

}  // namespace

MOXAN_EXPORT LRESULT SLIDER2PROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The local shared_ptr keeps the state alive until the message has been handled.
    const auto state = TickStateOf(window);
    switch (message) {
        case WM_CREATE:
            // Returning -1 makes the window's creation fail, so the other handlers can rely on a
            // valid range.
            if (!ReadTickText(window, *state)) return -1;
            LayoutTicks(window, *state);
            return 0;
        case WM_SIZE: LayoutTicks(window, *state); return 0;
        case WM_PAINT: PaintTicks(window, *state); return 0;
        case WM_ENABLE: {
            WindowDc dc(window);
            DrawThumb(window, dc, *state);
            return 0;
        }
        case kStepSetValue: {
            // Only the low 16 bits count, read as signed, so a negative value posted by MoveTo
            // survives the trip through WPARAM. Values outside the range go to the nearer end. The
            // parent is not notified.
            const int value = std::clamp(static_cast<int>(static_cast<int16_t>(wParam)),
                                         state->minimum, state->maximum);
            if (value == state->value) return 0;
            WindowDc dc(window);
            // The old thumb has to be erased before the new value moves its rectangle.
            EraseThumb(dc, *state);
            state->value = value;
            PlaceThumbForValue(*state);
            DrawThumb(window, dc, *state);
            return 0;
        }
        case kStepGetValue: return state->value;
        case WM_LBUTTONDOWN: {
            SetFocus(window);
            const POINT point = PointOf(lParam);
            // A press in the track beside the thumb moves nothing yet; the thumb goes to the
            // pointer at the release.
            if (!state->track.Contains(point)) return 0;
            state->pressed = true;
            state->grabbed = state->thumb.Contains(point);
            state->lastX = point.x;
            // With the capture, moves and the release arrive even when the pointer leaves the
            // window, which is how MoveTo gets an x outside the track.
            SetCapture(window);
            return 0;
        }
        case WM_MOUSEMOVE: {
            const POINT point = PointOf(lParam);
            if (state->grabbed && point.x != state->lastX) {
                state->lastX = point.x;
                MoveTo(window, *state, point.x, kStepDragging);
            }
            return 0;
        }
        case WM_LBUTTONUP:
            // Ignores a release whose press did not start in the track.
            if (!state->pressed) return 0;
            state->pressed = state->grabbed = false;
            ReleaseCapture();
            MoveTo(window, *state, PointOf(lParam).x, kStepReleased);
            return 0;
        // Ends the drag without a notification; the value reached so far stays.
        case WM_CANCELMODE: state->pressed = state->grabbed = false; return 0;
        default: return DefWindowProc(window, message, wParam, lParam);
    }
}

MOXAN_EXPORT LRESULT SLIDER1PROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto state = IndexStateOf(window);
    switch (message) {
        case WM_CREATE: return ReadIndexText(window, *state) ? 0 : -1;
        case WM_PAINT: PaintIndex(window, *state); return 0;
        // The marker's colour depends on the enabled state and is chosen while painting.
        case WM_ENABLE: InvalidateWindow(window); return 0;
        case WM_DESTROY: state->bitmap = {}; return 0;
        case kStepSetValue: {
            const int index = std::clamp(static_cast<int>(static_cast<int16_t>(wParam)), 0,
                                         static_cast<int>(state->positions.size()) - 1);
            WindowDc dc(window);
            // The old index still tells where the marker stands, so erase before assigning the new
            // one.
            DrawMarker(dc, *state, PositionOf(*state), true);
            state->index = index;
            DrawMarker(dc, *state, PositionOf(*state), false);
            return 0;
        }
        case kStepGetValue: return state->index;
        case WM_LBUTTONDOWN: {
            SetFocus(window);
            const POINT point = PointOf(lParam);
            // Only x decides whether a press counts, at any height. The extra pixel on the right
            // takes in the foot of a marker at the last position.
            if (point.x < state->positions.front() || point.x > state->positions.back() + 1) {
                return 0;
            }
            state->pressed = true;
            const int at = PositionOf(*state);
            // The grip is the marker's own box, three pixels wide and kMarkerHeight high.
            state->grabbed = point.x >= at - 1 && point.x <= at + 1 && point.y >= state->y &&
                             point.y < state->y + kMarkerHeight;
            state->marker = at;
            state->lastX = point.x;
            SetCapture(window);
            return 0;
        }
        case WM_MOUSEMOVE: {
            const POINT point = PointOf(lParam);
            if (!state->grabbed || point.x == state->lastX) return 0;
            WindowDc dc(window);
            DrawMarker(dc, *state, state->marker, true);
            // Moves by the pointer's change, so the marker keeps its distance from the pointer:
            // grabbed at 31 while standing at 30, it goes to 35 when the pointer reaches 36.
            // Because lastX also advances while the marker is held at an end, the marker turns
            // back as soon as the pointer does.
            int moved = state->marker + point.x - state->lastX;
            state->lastX = point.x;
            int index = 0;
            if (moved <= state->positions.front()) {
                moved = state->positions.front();
                index = 0;
            } else if (moved > state->positions.back()) {
                moved = state->positions.back();
                index = static_cast<int>(state->positions.size()) - 1;
            } else {
                index = IntervalAt(*state, moved);
            }
            state->marker = moved;
            DrawMarker(dc, *state, moved, false);
            // Reports the interval while dragging, and kStepGetValue still gives the old index.
            // With positions 10, 30 and 50, a marker at 29 reports 0 here, yet a release with the
            // pointer at 29 selects 1.
            Notify(window, kStepDragging, index);
            return 0;
        }
        case WM_LBUTTONUP: {
            if (!state->pressed) return 0;
            // Saved before the flags are cleared, because it tells where the marker was last
            // drawn.
            const bool grabbed = state->grabbed;
            state->pressed = state->grabbed = false;
            ReleaseCapture();
            WindowDc dc(window);
            DrawMarker(dc, *state, grabbed ? state->marker : PositionOf(*state), true);
            // The pointer's x decides, not the marker's, so a press beside the marker moves it as
            // well.
            state->index = NearestAt(*state, PointOf(lParam).x);
            PaintIndex(window, *state);
            Notify(window, kStepReleased, state->index);
            return 0;
        }
        // A drag has not touched index, so the selection stays as it was before the press.
        case WM_CANCELMODE: state->pressed = state->grabbed = false; return 0;
        default: return DefWindowProc(window, message, wParam, lParam);
    }
}
