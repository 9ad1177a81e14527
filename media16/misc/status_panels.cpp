/*
 * Swaps the time and track panels for a message while a conversion runs, and moves the bar by
 * window messages. The panel calls share one set of handles, and a null handle is passed over.
 */
#include "media16/misc/status_panels.h"

#include <string>

#include "platform/window/message.h"
#include "platform/window/window.h"

namespace {

StatusPanels panels;

// A progress bar whose text is this takes its position from WM_USER.
constexpr char kProgressBarText[] = "int";

void Show(HWND window, bool visible) {
    if (window) ShowWindow(window, visible);
}

}  // namespace

void KeepStatusPanels(const StatusPanels& given) {
    panels = given;
}

void BeginPanelProgress(std::string_view text) {
    Show(panels.track, false);
    Show(panels.time, false);
    if (panels.message) {
        SetWindowText(panels.message, text);
        Show(panels.message, true);
        // Paints the text now, without waiting for the next pumped message.
        UpdateWindow(panels.message);
    }
    ShowAsProgressBar(panels.bar);
}

void ShowAsProgressBar(HWND bar) {
    if (bar) SetWindowText(bar, kProgressBarText);
}

void EndPanelProgress() {
    Show(panels.track, true);
    Show(panels.time, true);
    Show(panels.message, false);
}

bool ShowProgress(HWND bar, int perMille) {
    // Messages are pumped before the bar moves, so Esc ends the call with the bar where it was.
    if (PumpMessagesUntilEscape()) return true;
    if (bar) {
        SendMessage(bar, WM_USER, static_cast<WPARAM>(perMille));
        InvalidateWindow(bar, false);
        UpdateWindow(bar);
    }
    return false;
}

bool SAVECALLBACK(int perMille) {
    return ShowProgress(panels.bar, perMille);
}
