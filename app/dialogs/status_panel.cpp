/*
 * Implements the window class of the status panels, which show either their own window text or a
 * progress bar. The window text selects the mode: kBarText makes a panel paint the bar, and "info"
 * makes it react to a click. Progress and the click handler live in one state shared by all
 * panels, so a WM_USER message to one panel sets the value for the rest. That message only stores
 * the value; the bar changes on the next paint.
 */
#include "app/dialogs/status_panel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/progress_callback.h"
#include "bridge32/clipio32.h"
#include "include/progress.h"
#include "platform/window/window.h"

namespace {

constexpr size_t kMaxPanelText = 50;

struct PanelState {
    // One value for every panel in progress-bar mode, and the one last drawn.
    int progress = -1;
    // Holds the value as it was received, before clamping, so -1 can also mean that a bar was
    // painted before any progress arrived.
    int lastDrawn = -1;
    std::function<void()> onInfoClick;
};

PanelState& Panels() {
    static PanelState state;
    return state;
}

// The time, message and frame-size panels of the frame window sit further in.
bool WideInset(int id) {
    return id == kPanelTime || id == kPanelMessage || id == kPanelFrameSize;
}

// Composes the bar in a bitmap and copies it to the panel in one step, so the half-drawn stages
// don't show on screen.
void PaintBar(HDC dc, HWND panel, const RECT& client) {
    PanelState& state = Panels();
    const int value = std::clamp(state.progress, 0, kPermilleDone);
    const SIZE size{client.Width() - 11, client.Height() - 5};
    // A panel too small for a bar leaves before lastDrawn is set, so that value counts only bars
    // that were really painted.
    if (size.cx <= 0 || size.cy <= 0) return;
    state.lastDrawn = state.progress;
    const Bitmap bar = Bitmap::Create(size);
    {
        MemoryDc memory(bar);
        // The value is in thousandths. A panel 111 wide has a bar of 100, and 500 fills trunc(101
        // * 0.5) = 50 pixels. At 1000 the result is 101, one more than the bar, hence the min in
        // the black fill.
        const int filled = static_cast<int>(std::trunc((client.Width() - 10) * value * 0.001));
        FillRect(memory, RECT::At(0, 0, size.cx, size.cy), kButtonFace);
        FillRect(memory, RECT::At(0, 0, std::min(filled, size.cx), size.cy), kBlack);
        const std::string text = ProgressBarText(GetDlgCtrlID(panel) == kPanelBar, value);
        SelectFont(memory, PanelFont());
        const RECT textRect = RECT::At(2, 1, size.cx - 2, size.cy - 1);
        // White over the black part, the inverse of the face colour elsewhere.
        SetClipRect(memory, RECT::At(0, 0, filled, size.cy));
        SetTextColor(memory, kWhite);
        DrawText(memory, text, textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SetClipRect(memory, RECT::At(filled, 0, size.cx - filled, size.cy));
        SetTextColor(memory, RGB(255 - 192, 255 - 192, 255 - 192));
        // The same text goes to the same rectangle twice, and only the clip differs, so a letter
        // that straddles the edge of the black part changes colour exactly there.
        DrawText(memory, text, textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    DrawBitmap(dc, {6, 3}, bar);
}

void PaintPanel(HWND panel) {
    WindowDc dc(panel);
    const RECT client = GetClientRect(panel);
    const int id = GetDlgCtrlID(panel);
    const int left = WideInset(id) ? 7 : 3;
    const int right = client.Width() - (id == kPanelFrameRate ? 9 : 5);
    FillRect(dc, client, kButtonFace);
    Polyline(dc, kWhite, {{0, 0}, {client.Width(), 0}});
    // The frame and recess are drawn for both modes, before the text decides between bar and
    // caption.
    const RECT recess{left, 2, right, client.Height() - 2};
    DrawBevel(dc, recess, kButtonShadow, kButtonHighlight);
    const std::string text = GetWindowText(panel);
    if (text == kBarText) {
        PaintBar(dc, panel, client);
        return;
    }
    const int textLeft = WideInset(id) ? 11 : 6;
    SelectFont(dc, PanelFont());
    // Text beyond kMaxPanelText characters is cut before drawing; the window text itself stays
    // whole.
    DrawText(dc, std::string_view(text).substr(0, kMaxPanelText),
             {textLeft, 2, right, client.Height() - 2},
             DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

LRESULT StatusPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: ShowWindow(panel, true); return 0;
        case WM_PAINT: PaintPanel(panel); return 0;
        case WM_SYSCOLORCHANGE: Ctl3dColorChange(); return 0;
        case WM_LBUTTONDOWN:
            // The handler is tested first because calling an empty std::function throws.
            if (GetWindowText(panel) == "info" && Panels().onInfoClick) Panels().onInfoClick();
            return 0;
        case WM_USER: Panels().progress = static_cast<int>(wParam); return 0;
        default: return DefWindowProc(panel, message, wParam, lParam);
    }
}

}  // namespace

void EnsureStatusPanelClass() {
    // Returning early when the class exists lets every creator of a panel call this first, without
    // registering it twice.
    if (GetClassInfo(kStatusPanelClass)) return;
    RegisterClass(
        {.name = kStatusPanelClass, .procedure = StatusPanelProc, .background = kButtonFace});
}

void SetStatusPanelInfoClick(std::function<void()> onClick) {
    Panels().onInfoClick = std::move(onClick);
}

int LastDrawnProgress() {
    return Panels().lastDrawn;
}

const Font& PanelFont() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const Font font{.face = "Helv", .height = 12};
    return font;
}
