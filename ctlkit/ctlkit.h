// The control library. Loading it registers its window classes for every dialog.
#pragma once

#include "platform/window/window.h"

// The library's exit: for these two codes it unregisters the classes and deletes the navigator's
// pictures. 1 for every code.
enum : int { kExitLibraryFreed = 0, kExitSystem = 1 };
MOXAN_EXPORT int WEP(int exitCode);

// The users of the shared drawing objects pair these two up. 1 on success.
MOXAN_EXPORT int QV3DREGISTER(HINSTANCE instance);
MOXAN_EXPORT void QV3DUNREGISTER(HINSTANCE instance);

// Tabbed dialogs; see tabs/tab_engine.h.
MOXAN_EXPORT int QV3DTABSUBCLASSPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
MOXAN_EXPORT void QV3DSETTABFOCUS(HWND dialog, int index);
MOXAN_EXPORT int QV3DGETTABFOCUS(HWND dialog);
MOXAN_EXPORT int QV3DREMOVETAB(HWND dialog, int buttonId);
MOXAN_EXPORT int QV3DINSERTTAB(HWND dialog, int buttonId, int position);
MOXAN_EXPORT int QV3DRESIZETABPANEL(HWND dialog, int x, int y, int width, int height);

// The spin button; its class and styles are in include/spin_button.h.
MOXAN_EXPORT LRESULT SPINBUTTONWNDPROC(HWND spin, UINT message, WPARAM wParam, LPARAM lParam);
MOXAN_EXPORT void SETSPINBUTTONATTR(HWND spin, int16_t minimum, int16_t maximum, int buddyId,
                                    int16_t value);
MOXAN_EXPORT int16_t GETSPINBUTTONATTR(HWND spin, int16_t* minimum, int16_t* maximum,
                                       int16_t* value);
