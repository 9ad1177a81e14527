// The control library's own controls: the check-list box, the bitmap button, the sliders, the
// knob, the navigator and the message box, with the numbers of their private messages.
#pragma once

#include <cstdint>

#include "platform/window/window.h"

// Registers the classes of these controls for every module; false when one is taken.
bool RegisterControlClasses();
void UnregisterControlClasses();

constexpr char kIconButtonClass[] = "Qv3dIconButton";
constexpr char kSliderClass[] = "Qv3dSlider";
constexpr char kIndexSliderClass[] = "Qv3dSlider1";
constexpr char kTickSliderClass[] = "Qv3dSlider2";
constexpr char kNavigatorClass[] = "Qv3dMover";
constexpr char kKnobClass[] = "Qv3dKnob";
constexpr char kCheckListClass[] = "SuperListbox";

// A control without a picture of its own asks its parent to paint it: wParam its id, lParam its
// PAINTREQUEST.
constexpr UINT kPaintRequest = 0x0500;
struct PaintRequest {
    HDC dc;
    RECT rect;
};

// The bitmap button and the slider report every mouse message to their parent first, as
// WM_COMMAND with this id and lParam MAKELONG(their id, the message).
constexpr int kMouseReportId = 32000;

// --- Check-list box ------------------------------------------------------------------------------
enum : uint32_t {
    kCheckOnRelease = 0x2000,  // a click without dragging toggles when the button is released
    kCheckOnPress = 0x4000,    // a press toggles at once; no dragging
    kDragOnly = 0x8000,        // no check boxes, only drag reordering
};
enum : UINT {
    kGetCheck = 0x0428,
    kSetCheck = 0x0429,
    kItemMoved = 0x042A,  // posted: wParam the id, lParam MAKELONG(from, to)
};
MOXAN_EXPORT LRESULT QV3DCHKLSTSUBCLASSPROC(HWND dialog, UINT message, WPARAM wParam,
                                            LPARAM lParam);
MOXAN_EXPORT LRESULT QV3DNEWLISTPROC(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
MOXAN_EXPORT int ENUMCALLBACK(HWND child, LPARAM lParam);

// --- Bitmap button -------------------------------------------------------------------------------
enum : uint32_t {
    kIconPush = 0,
    kIconLatch = 1,
    kIconCheck = 2,
    kIconRadio = 4,
    kIconTypeMask = 0x07,
    kIconText = 0x08,
    kIconMouseReports = 0x10,
    kIconSquare = 0x20,
    kIconStrip = 0x40,
    kIconFlat = 0x80,
};
enum : uint32_t {
    kFaceDown = 0x01,
    kFaceDisabled = 0x02,
    kFacePressed = 0x04,
    kFacePush = 0x10,
    kFaceStrip = 0x20,
    kFaceFlat = 0x40,
    kFaceSquare = 0x80,
};
MOXAN_EXPORT LRESULT ICONBUTTONWNDPROC(HWND button, UINT message, WPARAM wParam, LPARAM lParam);
MOXAN_EXPORT void DRAWICONBUTTON(HDC dc, const Bitmap* bitmap, const RECT* target,
                                 const RECT* source, uint32_t state);

// --- Multi-handle slider -------------------------------------------------------------------------
enum : uint32_t {
    kSliderOwnerDrawn = 0x01,
    kSliderNoFrame = 0x02,
    kSliderSymmetricTicks = 0x04,
    kSliderMinimumOnTop = 0x08,
    kSliderVertical = 0x10,
    kSliderMovesItself = 0x20,
    kSliderTrackNearEdge = 0x40,
    kSliderHollowSecond = 0x80,
};
constexpr uint32_t SliderTicks(int ticks) {
    return static_cast<uint32_t>(ticks & 15) << 8;
}
constexpr uint32_t SliderHandles(int handles) {
    return static_cast<uint32_t>(handles & 3) << 12;
}
enum : UINT { kSliderGetWord = 0x0402, kSliderSetWord = 0x0403 };
MOXAN_EXPORT LRESULT SLIDERWNDPROC(HWND slider, UINT message, WPARAM wParam, LPARAM lParam);
MOXAN_EXPORT void SETSLIDERRANGE(HWND slider, int16_t minimum, int16_t maximum);
MOXAN_EXPORT int32_t GETSLIDERRANGE(HWND slider);
MOXAN_EXPORT int16_t GETSLIDERPOS(HWND slider, int handle);
MOXAN_EXPORT void SETSLIDERPOS(HWND slider, int handle, int16_t value, int buddyId);
MOXAN_EXPORT void GETSLIDERHANDLERECT(HWND slider, int handle, RECT* rect, int handleSize);
MOXAN_EXPORT int32_t GETSLIDERHANDLESIZE(int handleType);
MOXAN_EXPORT void SLIDERDRAWHANDLE(HDC dc, int x, int y, int handleType, int kind);

// --- Message box ---------------------------------------------------------------------------------
struct MessageBoxParams {
    int16_t systemModal;
    int16_t icon;  // 16 stop, 32 question, 48 exclamation, 64 information
    int16_t buttons;
    char caption[32];
    HINSTANCE textModule;
    int16_t textId;  // 0: the text is given
    char text[256];
    HINSTANCE detailModule;
    int16_t detailId;  // 0: the text is given; -1: none
    char detail[256];
    void (*notify)(int16_t stage);
};
MOXAN_EXPORT int16_t QV_SHOWMESSAGE(int16_t value, HWND owner, MessageBoxParams* params);
MOXAN_EXPORT LRESULT ERRMSGDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Empties the table of open boxes and loads the button texts. False when a text is missing.
bool InitMessageBox();

// --- Knob ----------------------------------------------------------------------------------------
enum : UINT { kKnobSetValue = 0x0470, kKnobGetValue = 0x0471 };
constexpr int kKnobLimit = 7200;
MOXAN_EXPORT LRESULT KNOBPROC(HWND knob, UINT message, WPARAM wParam, LPARAM lParam);

// --- Tick slider and index slider ----------------------------------------------------------------
enum : UINT { kStepSetValue = 0x046E, kStepGetValue = 0x046F };
enum : int { kStepDragging = 5, kStepReleased = 4 };
MOXAN_EXPORT LRESULT SLIDER1PROC(HWND slider, UINT message, WPARAM wParam, LPARAM lParam);
MOXAN_EXPORT LRESULT SLIDER2PROC(HWND slider, UINT message, WPARAM wParam, LPARAM lParam);

// --- Navigator -----------------------------------------------------------------------------------
enum : UINT {
    kNavigatorSetMaximum = 0x0473,
    kNavigatorSetPosition = 0x0474,
    kNavigatorGetPosition = 0x0475,
};
constexpr uint32_t kNavigatorFinal = 0x8000'0000;
MOXAN_EXPORT LRESULT MOVERPROC(HWND navigator, UINT message, WPARAM wParam, LPARAM lParam);
