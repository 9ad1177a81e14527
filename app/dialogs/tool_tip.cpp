/*
 * Runs one popup window through its whole life. UpdateToolTip creates it hidden with the button's
 * text and gives that button the mouse capture. ToolTipProc measures the text, counts timer ticks,
 * then places the box by the cursor and shows it. RemoveToolTip gives the capture back and
 * destroys the window. They share a single ToolTip record, so a second button gets no tooltip of
 * its own until the first is removed.
 */
#include "app/dialogs/tool_tip.h"

#include <utility>

#include "app/dialogs/status_panel.h"
#include "platform/window/cursor.h"
#include "platform/window/drawing.h"
#include "platform/window/window.h"

namespace {

constexpr char kToolTipClass[] = "ToolTip";
constexpr WPARAM kTipTimer = 1;
constexpr UINT kTickMs = 100;
// Counted from 1 when the tooltip is made: it shows seven ticks later.
constexpr int kShowAtTick = 8;
constexpr POINT kBelowCursor = {10, 10};
constexpr COLORREF kTipColour = RGB(255, 255, 128);

struct ToolTip {
    HWND window = nullptr;
    // The button that took the mouse for the tooltip.
    HWND holder = nullptr;
    int ticks = 0;
    SIZE size;
};

ToolTip& Tip() {
    static ToolTip tip;
    return tip;
}

LRESULT ToolTipProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ToolTip& tip = Tip();
    switch (message) {
        case WM_CREATE: {
            tip.ticks = 1;
            SetTimer(window, kTipTimer, kTickMs);
            // Measured with the same font that WM_PAINT selects; a text of 60 by 13 pixels gives a
            // box of 70 by 19.
            const SIZE text = GetTextExtent(PanelFont(), GetWindowText(window));
            tip.size = {text.cx + 10, text.cy + 6};
            return 0;
        }
        case WM_TIMER:
            if (++tip.ticks >= kShowAtTick) {
                const POINT cursor = GetCursorPos();
                MoveWindow(window, RECT::At({cursor.x + kBelowCursor.x, cursor.y + kBelowCursor.y},
                                            tip.size));
                ShowWindow(window, true);
                BringWindowToTop(window);
                // Left running, the timer would count up again and move the box to the cursor
                // every eight ticks.
                KillTimer(window, kTipTimer);
                tip.ticks = 0;
            }
            return 0;
        case WM_PAINT: {
            WindowDc dc(window);
            const RECT client = GetClientRect(window);
            FillRect(dc, client, kTipColour);
            FrameRect(dc, client, kBlack);
            SelectFont(dc, PanelFont());
            DrawText(dc, GetWindowText(window), client,
                     DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            return 0;
        }
        case WM_DESTROY: KillTimer(window, kTipTimer); return 0;
        default: return DefWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace

void UpdateToolTip(HWND button, POINT position) {
    ToolTip& tip = Tip();
    if (button && !tip.window) {
        static const bool registered = [] {
            RegisterClass({.name = kToolTipClass, .procedure = ToolTipProc});
            return true;
        }();
        (void)registered;
        tip.window = CreateWindow(kToolTipClass, GetWindowText(button), WS_POPUP, {}, nullptr);
        // Only a capture taken here is noted in holder, so removal leaves alone one that the
        // button already had.
        if (GetCapture() != button) {
            SetCapture(button);
            tip.holder = button;
        }
    }
    if (button && GetClientRect(button).Contains(position)) return;
    RemoveToolTip();
}

void RemoveToolTip() {
    ToolTip& tip = Tip();
    // A press or another window may have taken the mouse meanwhile; that stays theirs.
    if (tip.holder && GetCapture() == tip.holder) ReleaseCapture();
    tip.holder = nullptr;
    // The handle is cleared first, so code that runs during the destruction finds no tooltip to
    // destroy twice.
    if (tip.window) DestroyWindow(std::exchange(tip.window, nullptr));
}

HWND ToolTipWindow() {
    return Tip().window;
}
