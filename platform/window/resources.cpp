#include "platform/window/resources.h"

#include <map>
#include <utility>

#include "platform/window/controls.h"
#include "platform/window/drawing.h"
#include "platform/window/window.h"

namespace {

std::map<std::pair<HINSTANCE, int>, Bitmap>& Bitmaps() {
    static auto& bitmaps = *new std::map<std::pair<HINSTANCE, int>, Bitmap>;
    return bitmaps;
}

LRESULT GroupFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            WindowDc dc(window);
            const RECT client = GetClientRect(window);
            // A frame line one pixel high is drawn as an etched line.
            if (client.Height() <= 2) {
                FillRect(dc, {client.left, client.top, client.right, client.top + 1}, kGray);
                if (client.Height() == 2) {
                    FillRect(dc, {client.left, client.top + 1, client.right, client.bottom},
                             kWhite);
                }
                return 0;
            }
            FrameRect(dc, {client.left, client.top, client.right - 1, client.bottom - 1}, kGray);
            FrameRect(dc, {client.left + 1, client.top + 1, client.right, client.bottom}, kWhite);
            return 0;
        }
        case WM_GETDLGCODE: return DLGC_STATIC;
        default: return DefWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace

void RegisterBitmapResource(HINSTANCE module, int id, Bitmap bitmap) {
    Bitmaps()[{module, id}] = std::move(bitmap);
}

Bitmap LoadBitmap(HINSTANCE module, int id) {
    const auto found = Bitmaps().find({module, id});
    return found == Bitmaps().end() ? Bitmap() : found->second;
}

void RegisterGroupFrameClass() {
    if (GetClassInfo(kGroupFrameClass)) return;
    // Without a background it shows what its parent paints beneath it.
    RegisterClass({.name = kGroupFrameClass, .procedure = GroupFrameProc});
}
