// Window classes and windows. Every call fails gently on a null or stale handle.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/window/bitmap.h"
#include "platform/window/message.h"

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// Names match in any case, and every class is known to every module. Registering needs no display.
struct WNDCLASS {
    std::string name;
    WNDPROC procedure = nullptr;
    std::optional<COLORREF> background;  // none: the window paints all of itself
    bool doubleClicks = false;
    Bitmap (*icon)() = nullptr;
};

// False when the name is taken.
bool RegisterClass(const WNDCLASS& windowClass);
bool UnregisterClass(std::string_view name);
std::optional<WNDCLASS> GetClassInfo(std::string_view name);

// The low half of a style belongs to the class.
enum : uint32_t {
    WS_POPUP = 0x8000'0000,  // without WS_CAPTION: no frame, and never takes the focus
    WS_CHILD = 0x4000'0000,
    WS_VISIBLE = 0x1000'0000,
    WS_DISABLED = 0x0800'0000,
    WS_BORDER = 0x0080'0000,
    WS_CAPTION = 0x00C0'0000,
    WS_VSCROLL = 0x0020'0000,
    WS_SYSMENU = 0x0008'0000,
    WS_THICKFRAME = 0x0004'0000,  // the user may resize it
    WS_GROUP = 0x0002'0000,
    WS_TABSTOP = 0x0001'0000,
    WS_MINIMIZEBOX = WS_GROUP,
};

// A child's rectangle lies in its parent's client area. Any other window lies on the screen, its
// rectangle includes the caption, and `parent` is its owner.
HWND CreateWindow(std::string_view className, std::string_view text, uint32_t style,
                  const RECT& rect, HWND parent, int id = 0, HINSTANCE instance = nullptr,
                  LPARAM parameter = 0);
bool DestroyWindow(HWND window);
bool IsWindow(HWND window);
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Gives the procedure that was there, which the new one passes messages on to.
WNDPROC SubclassWindow(HWND window, WNDPROC procedure);

std::string GetClassName(HWND window);
HINSTANCE GetWindowInstance(HWND window);
uint32_t GetWindowStyle(HWND window);
// For the bits that only describe; ShowWindow and EnableWindow change theirs.
void SetWindowStyle(HWND window, uint32_t style);
int GetDlgCtrlID(HWND window);
std::string GetWindowText(HWND window);
bool SetWindowText(HWND window, std::string_view text);

// Names match exactly; a missing property reads as 0.
bool SetProp(HWND window, const std::string& name, intptr_t value);
intptr_t GetProp(HWND window, const std::string& name);
void RemoveProp(HWND window, const std::string& name);

std::shared_ptr<void> GetWindowExtra(HWND window, std::type_index type,
                                     std::shared_ptr<void> (*create)());

// A window's extra bytes: one State for each window, made at first use. It stays valid for its
// holder should the window be destroyed; a stale handle gets a fresh one.
template <typename State>
std::shared_ptr<State> WindowExtra(HWND window) {
    const auto create = []() -> std::shared_ptr<void> { return std::make_shared<State>(); };
    return std::static_pointer_cast<State>(GetWindowExtra(window, typeid(State), create));
}

// The parent of a child, the owner of any other window.
HWND GetParent(HWND window);
// The window itself, or the first above it that is no child.
HWND GetTopLevelWindow(HWND window);
bool IsChild(HWND parent, HWND window);
// In tab order. Null gives the windows that are no children.
std::vector<HWND> GetChildWindows(HWND parent);
// Moves the child behind its sibling in the tab order.
void PlaceWindowAfter(HWND window, HWND sibling);
void BringWindowToTop(HWND window);

// Gives whether it was visible.
bool ShowWindow(HWND window, bool visible);
// With all of its parents.
bool IsWindowVisible(HWND window);
// A disabled window takes no input, nor do the windows inside it. False for a stale handle.
bool EnableWindow(HWND window, bool enabled);
bool IsWindowEnabled(HWND window);

constexpr int kCaptionHeight = 20;
SIZE GetScreenSize();

RECT GetClientRect(HWND window);
// On the screen.
RECT GetWindowRect(HWND window);
// As CreateWindow and MoveWindow take it.
RECT GetWindowPlacement(HWND window);
bool MoveWindow(HWND window, const RECT& rect);
// The size of the window that has this client area.
SIZE AdjustWindowSize(SIZE client, uint32_t style);
POINT ClientToScreen(HWND window, POINT point);
POINT ScreenToClient(HWND window, POINT point);
// Centres the window over the other, or on the screen for null, and keeps it on the screen.
void CenterWindowOver(HWND window, HWND other);

// Asks for a WM_PAINT of the whole window, after its background is erased.
void InvalidateWindow(HWND window, bool erase = true);
// Paints what is invalid now, or with the next frame when it was only just painted.
void UpdateWindow(HWND window);
// Both of these.
void RedrawWindow(HWND window, bool erase = true);

HWND SetFocus(HWND window);
HWND GetFocus();
// Where no window is active, as offscreen, the last one shown that takes input.
HWND GetActiveWindow();
// Restores the window, or the last dialog that it opened, and brings it to the front.
bool SetForegroundWindow(HWND window);

void SetCapture(HWND window);
void ReleaseCapture();
HWND GetCapture();
