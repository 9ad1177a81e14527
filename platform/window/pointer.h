// Moving the mouse pointer, for a control that puts it where its user grabbed.
#pragma once

#include "platform/window/geometry.h"

// On the screen. Where the desktop does not let programs move the pointer, nothing happens.
void SetCursorPos(POINT point);
