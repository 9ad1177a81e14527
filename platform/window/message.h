// Messages, the queue that carries them, and timers.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/system/types.h"
#include "platform/window/geometry.h"

using UINT = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

enum : UINT {
    WM_CREATE = 0x01,  // lParam: the parameter of CreateWindow; -1 refuses
    WM_DESTROY = 0x02,
    WM_SIZE = 0x05,
    WM_SETFOCUS = 0x07,
    WM_KILLFOCUS = 0x08,
    WM_ENABLE = 0x0A,
    WM_SETREDRAW = 0x0B,
    WM_SETTEXT = 0x0C,  // lParam: const std::string*
    WM_GETTEXT = 0x0D,  // lParam: std::string*
    WM_PAINT = 0x0F,
    WM_CLOSE = 0x10,
    WM_QUIT = 0x12,
    WM_SYSCOLORCHANGE = 0x15,
    WM_CANCELMODE = 0x1F,   // the window has lost the mouse capture without asking
    WM_DRAWITEM = 0x2B,     // lParam: const DRAWITEMSTRUCT*
    WM_MEASUREITEM = 0x2C,  // lParam: MEASUREITEMSTRUCT*
    WM_SETFONT = 0x30,      // lParam: const Font*
    WM_NCCREATE = 0x81,     // a standard control builds its widget
    WM_GETDLGCODE = 0x87,

    WM_KEYDOWN = 0x100,  // wParam: a VK_ code, or a capital letter or digit
    WM_KEYUP = 0x101,
    WM_CHAR = 0x102,        // wParam: a Unicode character
    WM_SYSKEYDOWN = 0x104,  // with Alt
    WM_SYSCHAR = 0x106,
    WM_KEYFIRST = WM_KEYDOWN,
    WM_KEYLAST = WM_SYSCHAR,

    WM_INITDIALOG = 0x110,  // lParam: the dialog's parameter; non-zero takes the default focus
    WM_COMMAND = 0x111,     // read it with CommandOf
    WM_SYSCOMMAND = 0x112,  // wParam: SC_CLOSE or the id of a system menu item
    WM_TIMER = 0x113,       // wParam: the timer's id
    WM_HSCROLL = 0x114,     // wParam: an SB_ code; lParam: position (low), scroll bar (high)
    WM_VSCROLL = 0x115,

    WM_MOUSEMOVE = 0x200,  // wParam: MK_ flags; lParam: read it with PointOf
    WM_LBUTTONDOWN = 0x201,
    WM_LBUTTONUP = 0x202,
    WM_LBUTTONDBLCLK = 0x203,
    WM_RBUTTONDOWN = 0x204,
    WM_RBUTTONUP = 0x205,
    WM_RBUTTONDBLCLK = 0x206,
    WM_MBUTTONDOWN = 0x207,
    WM_MBUTTONUP = 0x208,
    WM_MBUTTONDBLCLK = 0x209,
    WM_MOUSEFIRST = WM_MOUSEMOVE,
    WM_MOUSELAST = WM_MBUTTONDBLCLK,

    WM_DROPFILES = 0x233,  // wParam: for DragQueryFiles and DragFinish
    WM_PALETTECHANGED = 0x311,
    WM_USER = 0x400,
};

constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_SCREENSAVE = 0xF140;

enum : WPARAM { MK_LBUTTON = 1, MK_RBUTTON = 2, MK_SHIFT = 4, MK_CONTROL = 8, MK_MBUTTON = 16 };

enum : WPARAM {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_F1 = 0x70,
    VK_F4 = 0x73,
    VK_F10 = 0x79,
};

constexpr uint16_t LOWORD(uintptr_t value) {
    return static_cast<uint16_t>(value);
}

constexpr uint16_t HIWORD(uintptr_t value) {
    return static_cast<uint16_t>(value >> 16);
}

constexpr LPARAM MAKELONG(int low, int high) {
    return static_cast<uint32_t>(LOWORD(high)) << 16 | LOWORD(low);
}

constexpr POINT PointOf(LPARAM lParam) {
    return {static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
}

// A record that travels in lParam, and back.
template <typename Record>
LPARAM ParamOf(Record* record) {
    return reinterpret_cast<LPARAM>(record);
}

template <typename Record>
Record& RecordOf(LPARAM lParam) {
    return *reinterpret_cast<Record*>(lParam);
}

// WM_COMMAND carries the id in wParam, the control (low) and its notification code (high) in
// lParam.
struct Command {
    int id = 0;
    HWND control = nullptr;
    int code = 0;  // signed: a spin button steps by -1

    LPARAM Packed() const { return MAKELONG(WordFromHandle(control), code); }
};

inline Command CommandOf(WPARAM wParam, LPARAM lParam) {
    return {LOWORD(wParam), HandleFromWord<HWND>(lParam), static_cast<int16_t>(HIWORD(lParam))};
}

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;  // of a key message: MK_SHIFT and MK_CONTROL (low), its character (high)
};

// 0 for a window that is gone.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
bool PostMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
LRESULT SendCommand(HWND window, const Command& command);
bool PostCommand(HWND window, const Command& command);
// Sends the control's parent WM_COMMAND with this code.
void NotifyParent(HWND control, int code);
void PostQuitMessage(int exitCode);

// Passes everything by default; a window also passes its children's messages.
struct MessageFilter {
    HWND window = nullptr;
    UINT first = 0;
    UINT last = UINT32_MAX;
};

enum class PeekMode { kKeep, kRemove };

// These three also paint the windows that need it, at most 60 times a second. Before the first
// window exists they do nothing and need no display. Only GetMessage sees WM_QUIT, and answers
// false.
bool GetMessage(MSG& message);
bool PeekMessage(MSG& message, PeekMode mode, const MessageFilter& filter = {});
// Sleeps until something new happens, at most this long.
void WaitMessage(int milliseconds);

// Queues the WM_CHAR or WM_SYSCHAR that a key-down stands for.
void TranslateMessage(const MSG& message);
LRESULT DispatchMessage(const MSG& message);

// For long work: dispatches what is queued, but stops at an Esc key and swallows it. True then.
bool PumpMessagesUntilEscape();

// The same number for the same name.
UINT RegisterWindowMessage(std::string_view name);

// Setting a timer again restarts it; it ends with its window.
bool SetTimer(HWND window, WPARAM id, int milliseconds);
bool KillTimer(HWND window, WPARAM id);

int GetDoubleClickTime();
