#include "app/dialogs/status_panel.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/string_table.h"
#include "include/progress.h"
#include "platform/window/drawing.h"
#include "platform/window/window.h"

namespace {

int g_progress = 0;  // one value for every panel of the class

void PaintPanel(HWND panel) {
    WindowDc dc(panel);
    const RECT client = GetClientRect(panel);
    FillRect(dc, client, kButtonFace);
    Polyline(dc, kButtonHighlight, {{0, 0}, {client.right, 0}});
    const RECT well = {3, 2, client.right - 3, client.bottom - 2};
    DrawBevel(dc, well, kButtonShadow, kButtonHighlight);
    const RECT inner = well.Inflated(-1, -1);
    SelectFont(dc, Font{});
    const std::string text = GetWindowText(panel);
    if (text == "int") {
        const int value = std::clamp(g_progress, 0, kPermilleDone);
        const int filled = inner.Width() * value / kPermilleDone;
        const RECT bar = RECT::At(inner.left, inner.top, filled, inner.Height());
        FillRect(dc, bar, kBlack);
        char label[96];
        std::snprintf(label, sizeof label, std::string(LoadResString(kStrPanelEscPrompt)).c_str(),
                      value / 10, '%');
        const RECT textRect = {inner.left + 2, inner.top, inner.right, inner.bottom};
        SetClipRect(dc, bar);
        SetTextColor(dc, kWhite);
        DrawText(dc, label, textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        SetClipRect(dc, RECT{bar.right, inner.top, inner.right, inner.bottom});
        SetTextColor(dc, kBlack);
        DrawText(dc, label, textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        SetClipRect(dc, std::nullopt);
        return;
    }
    const RECT textRect = {inner.left + 5, inner.top, inner.right - 4, inner.bottom};
    SetClipRect(dc, inner);
    DrawText(dc, text.substr(0, 50), textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SetClipRect(dc, std::nullopt);
}

LRESULT StatusPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: PaintPanel(panel); return 0;
        case WM_SETTEXT: {
            const LRESULT result = DefWindowProc(panel, message, wParam, lParam);
            InvalidateWindow(panel, false);
            return result;
        }
        case WM_USER:
            g_progress = static_cast<int>(wParam);
            InvalidateWindow(panel, false);
            return 0;
        default: return DefWindowProc(panel, message, wParam, lParam);
    }
}

}  // namespace

void EnsureStatusPanelClass() {
    if (GetClassInfo(kStatusPanelClass)) return;
    RegisterClass(
        {.name = kStatusPanelClass, .procedure = StatusPanelProc, .background = kButtonFace});
}

const Font& PanelFont() {
    static const Font font{.face = "Helv", .height = 12};
    return font;
}
