// F1 in a modal dialog: the message loop of the main window does not see it there.
#pragma once

#include "platform/system/types.h"

// F1 anywhere in the dialog presses its Help button.
void HelpOnF1(HWND dialog, int helpButton);
