// What the program's rules ask of its windows: the status list and panels, message boxes,
// questions, the caption and the message queue. The window layer implements it; tests record it.
#pragma once

#include <string>
#include <string_view>

#include "include/progress.h"

enum class MessageIcon { kExclamation, kInformation, kStop };
enum class BeepSound { kDefault, kExclamation, kStop };

// The status panels along the bottom of the frame window.
enum class StatusPanel { kTime, kTrack, kProgressBar, kFrameRate, kFrameSize };

class AppView {
  public:
    virtual ~AppView() = default;

    // Appends a line to the Current Status list and shows it.
    virtual void AddStatusLine(std::string_view line) = 0;
    virtual void ShowMessage(std::string_view text, MessageIcon icon) = 0;
    // True for Yes.
    virtual bool AskYesNo(std::string_view text) = 0;
    virtual void Beep(BeepSound sound) = 0;
    virtual void SetCaption(std::string_view caption) = 0;

    virtual void ClearStatusPanels() = 0;
    virtual void SetPanelText(StatusPanel panel, std::string_view text) = 0;
    // The bar of the progress panel, in per mille.
    virtual void SetProgress(int permille) = 0;
    virtual void DrawFrame(const ProgressRecord& record) = 0;
    virtual void RefreshViewFrame() = 0;

    // Dispatches every waiting message; true when Esc was among them (it is not dispatched).
    virtual bool PumpMessages() = 0;

    // The Converting page during a batch, the option pages otherwise.
    virtual void ShowConvertingPage(bool converting) = 0;
    // The list shows the file being converted; -1 selects none.
    virtual void ShowConvertingItem(int index) = 0;
    // The main dialog refuses input during a batch.
    virtual void EnableMainDialog(bool enable) = 0;
    virtual void FocusDestination() = 0;
    // The desktop's text viewer shows the file, or our own viewer where the desktop has none.
    virtual void ShowTextFile(const std::string& path) = 0;
};
