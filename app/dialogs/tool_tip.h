// The program's one tooltip: a button's window text in a small yellow box, shown once the cursor
// has rested on the button for 700 ms. While it is up the button holds the mouse, so that it sees
// the cursor leave.
#pragma once

#include "platform/system/types.h"
#include "platform/window/geometry.h"

// Starts the tooltip for the button, keeps it while the position (in the button's client
// coordinates) lies inside, and removes it once the cursor has left. A null button removes it.
void UpdateToolTip(HWND button, POINT position);
void RemoveToolTip();
// The tooltip while it exists, else null.
HWND ToolTipWindow();
