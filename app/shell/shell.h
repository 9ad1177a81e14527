// The converter's windows: the frame window with its status panels, the main dialog with its list,
// destination, toolbar and tabbed pages, and the modal dialogs. One record holds what they share.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/main_dialog_ids.h"
#include "app/option_pages.h"
#include "include/spin_button.h"
#include "platform/window/dialog.h"
#include "platform/window/drawing.h"

// Commands of the frame window, from the toolbar, and posted to the main dialog.
enum ShellCommand : int {
    kCmdConvert = 28,
    kCmdHelp = 29,
    kCmdExit = 30,
    kCmdLoadSavedList = 1250,
    kCmdAddCommandLine = 1260,
    kCmdTrimSelection = 1261,
};

// Items of the system menu.
enum SystemItem : int { kSysProducts = 101, kSysAbout = 102, kSysPreferences = 103 };

struct Shell {
    AppState app;
    PageState pages;
    HINSTANCE instance = nullptr;
    HWND frame = nullptr;
    HWND dialog = nullptr;
    // message, time, track, bar, frame rate, frame size
    HWND messagePanel = nullptr, timePanel = nullptr, trackPanel = nullptr, barPanel = nullptr,
         ratePanel = nullptr, sizePanel = nullptr;
    HWND viewFrame = nullptr;
    std::string programDirectory;
    std::string helpPath;
    // The names of the command line, for command 1260.
    std::vector<std::string> commandNames;
    // Closed during a batch: the window goes once the batch has ended.
    bool closeWhenDone = false;
    // The latest frame of the running job, kept for the preview's next paint: a job hands over
    // pictures far faster than a screen shows them.
    struct PreviewFrame {
        BITMAPINFOHEADER header{};
        std::vector<uint8_t> pixels;  // empty while none is held
        bool owed = false;            // held but not drawn yet
    } preview;
    // Set while the program writes the width and height fields.
    bool updateGuard = false;
    UINT acmHelpMessage = 0;
    HWND playback = nullptr;
    // The MP2 page's format list holds the tags of the audio formats.
    bool formatListBuilt = false;
    uint16_t otherBits = 0;
    // The widest line of the Current Status list, which scrolls to show it whole.
    int statusWidth = 0;
    // For test equipment: told of every step of the progress bar.
    std::function<void(int permille)> progressWatcher;
};

Shell& TheShell();

// Start-up, the message loop and shutdown; the program's entry.
int RunClipconv(int argc, char** argv);
// The two halves of it: false when the program must end at once.
bool StartClipconv(int argc, char** argv);
int RunMessageLoop();

// A spin button in a dialog template; one that steps its edit itself takes kSpinBesideEdit.
constexpr DialogItem SpinButton(int id, DialogUnits place, uint32_t style = kSpinUp | kSpinDown) {
    return {kSpinButtonClass, id, "", place, WS_CHILD | WS_VISIBLE | WS_GROUP | style};
}

// Main dialog.
DialogTemplate MainDialogTemplate();
LRESULT MainDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void RefreshConversionPages();
// Stops and closes the playback window of the file list.
void ClosePlayback();
bool CommitPageSettings();
// The list box shows the list and its selection.
void ShowFileList();
// The destination controls into the application's state, and back.
void ReadDestination();
void ShowDestination();
// The controls of the conversion pages: shown from what the page rules fill in, read back for a
// commit, and answering their own commands (false for any other).
void SetUpPageControls(HWND dialog);
void ShowAviPage(const AviPageControls& controls);
void ShowWavPage(const WavPageControls& controls);
void ShowMpegPage(const MpegPageControls& controls);
void ShowMp2Page(const Mp2PageControls& controls);
PageControls ReadPageControls();
bool PageCommand(const Command& command);
// The main program's tab engine.
int MainTabHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void MainTabFocus(int index);
bool MainTabRemove(int buttonId);
bool MainTabInsert(int buttonId, int position);
bool MainTabShown(int buttonId);

// Status panels and the preview.
void RegisterPanelClasses();
void CreateStatusPanels(HWND frame);
void LayoutStatusPanels(HWND frame);
void ClearStatusPanels();
void SetPanel(HWND panel, std::string_view text, bool repaint);
void CreateViewFrame(HWND dialog);
void DrawFrameFitted(HDC dc, HWND window, const ProgressRecord& record);

// Toolbar, tooltips and help.
void CreateToolbar(HWND dialog);
void ContextHelp();
void CenterWindow(HWND window);
void OpenHelp(HWND owner, int context, bool secondary);

// Modal dialogs.
int RunCompressionDialog(HWND owner);
// By the entry's own type; the list's entries are owned by the frame window.
void ShowInfoDialog(int entryIndex);
void ShowInfoDialog(const SourceEntry& entry, HWND owner);
void RunPreferencesDialog(HWND owner);
void RunAboutDialog(HWND owner);

// The program's own artwork.
Bitmap ProgramIcon();
Bitmap LogoBitmap();
Bitmap ToolbarBitmap(int id);

// The file dialogs and the Scratch Pad, where they are built; see file_dialogs.cpp.
void RunSelectFiles();
void RunLoadList();
void RunSaveList();
void RunBrowse();
void RunScratch(int entryIndex);

// The AppView of the running program.
AppView& WindowView();
