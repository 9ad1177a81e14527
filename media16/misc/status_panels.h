// The program's status panels, which the long conversions take over to show their progress.
#pragma once

#include <string_view>

#include "platform/system/types.h"

struct StatusPanels {
    HWND time = nullptr;
    HWND track = nullptr;
    HWND message = nullptr;
    HWND bar = nullptr;
};

// Handed over once at start-up.
void KeepStatusPanels(const StatusPanels& panels);

// Shows the text in place of the time and track, and the bar as a bar.
void BeginPanelProgress(std::string_view text);
void EndPanelProgress();

// Makes a status panel a progress bar.
void ShowAsProgressBar(HWND bar);
// Moves the bar to the value in thousandths and keeps the program's windows alive. True when the
// user pressed Esc, which is then not passed on.
bool ShowProgress(HWND bar, int perMille);
// The same with the bar among the status panels.
MOXAN_EXPORT bool SAVECALLBACK(int perMille);
