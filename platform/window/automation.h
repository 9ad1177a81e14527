// Where test equipment takes hold of the running program.
#pragma once

#include <functional>
#include <string>

#include "platform/system/types.h"

// Called in place of a sleep, when no message waits and everything is painted. It answers true when
// it has done something, and the program then looks for messages again.
void SetIdleHook(std::function<bool()> hook);
// Called in place of every beep.
void SetBeepHook(std::function<void()> hook);
// Paints and presents whatever is waiting for the next frame.
void FlushPainting();
// Saves a PNG of the window as the screen shows it, with its frame's menu bar. False on failure.
bool SaveWindowPicture(HWND window, const std::string& file);

// The name of the property in which each window's widget carries its handle's number.
constexpr char kWindowHandleProperty[] = "windowHandle";
