// Start-up, the frame window that holds the main dialog and the status panels, the message loop,
// and shutdown.
#include <vector>

#include "app/batch.h"
#include "app/converters.h"
#include "app/dialogs/dialogs.h"
#include "app/dialogs/status_panel.h"
#include "app/list_file.h"
#include "app/messages.h"
#include "app/preferences.h"
#include "app/shell/shell.h"
#include "app/source_probe.h"
#include "app/string_table.h"
#include "bridge32/clipio32.h"
#include "mpeg/videodec/mpeg_to_avi.h"
#include "platform/system/module.h"
#include "platform/system/path.h"
#include "platform/window/cursor.h"
#include "platform/window/menu.h"
#include "platform/window/shell.h"

namespace {

// Used both to work out the frame's size and to create it; the two must agree or the dialog would
// not fit. Without a sizing border or maximize box, the size set in OnCreate lasts.
constexpr uint32_t kFrameStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// The same name registers the class, claims the single instance and finds the running one, so all
// three must take it from here.
std::string FrameClass() {
    return std::string(LoadResString(kStrFrameClass));
}

std::string Title() {
    return std::string(LoadResString(kStrTitle));
}

// Each PeekMessage takes one message out of the queue, whatever window it is for, until no mouse
// message is left; the loop needs no body.
void DropMouseMessages() {
    MSG message;
    while (PeekMessage(message, PeekMode::kRemove, {nullptr, WM_MOUSEFIRST, WM_MOUSELAST})) {
    }
}

// Runs inside CreateWindow, so the frame and the main dialog are both in the Shell by the time
// InitApplication gets the handle back. The status panels are made only after that.
void OnCreate(HWND frame) {
    Shell& shell = TheShell();
    shell.frame = frame;
    const HMENU system = GetSystemMenu(frame);
    AppendMenu(system, {});
    AppendMenu(system, {kSysPreferences, std::string(LoadResString(kStrPreferencesMenu))});
    AppendMenu(system, {});
    AppendMenu(system, {kSysProducts, std::string(LoadResString(kStrAboutProducts))});
    AppendMenu(system, {kSysAbout, std::string(LoadResString(kStrAboutProgram))});

    const HWND dialog = CreateDialog(MainDialogTemplate(), frame, MainDlgProc, 0, shell.instance);
    shell.dialog = dialog;
    // The list starts empty, so the four type tabs give way to the one for no selection, the state
    // RefreshConversionPages also shows for an empty selection.
    for (const int tab : {kTabAvi, kTabWav, kTabMpeg, kTabMp2}) MainTabRemove(tab);
    MainTabInsert(kTabNothing, 0);
    MainTabFocus(0);
    const RECT client = GetClientRect(dialog);
    // The one extra pixel is the line that InitDialog leaves free above the dialog.
    const SIZE wanted{client.Width(), client.Height() + 1 + kStatusPanelHeight};
    SIZE size = AdjustWindowSize(wanted, kFrameStyle);
    MoveWindow(frame, RECT::At({0, 0}, size));
    // The slim menu bar of the system menu's items takes its share of the height.
    const RECT got = GetClientRect(frame);
    // Corrects by what the first size fell short: if 300 were wanted and the client area came out
    // 280 high, 20 are added and the frame is sized again.
    size.cx += wanted.cx - got.Width();
    size.cy += wanted.cy - got.Height();
    MoveWindow(frame, RECT::At({0, 0}, size));
}

// During a batch this only asks for the end; Convert sees closeWhenDone afterwards and posts
// WM_CLOSE again, which then takes the path below.
void OnClose(HWND frame) {
    Shell& shell = TheShell();
    AppState& app = shell.app;
    if (app.batchActive) {
        // Asks as Esc does; the window goes once the batch has ended.
        shell.closeWhenDone = true;
        app.converting = false;
        app.job.flags.bEscRequest = true;
        return;
    }
    // The list is saved only when the pages commit, but the window is destroyed either way.
    if (app.preferences.saveWhenExit && CommitPageSettings()) {
        ReadDestination();
        (void)SaveListFile(app, SavedListPath());
    }
    DestroyWindow(frame);
}

// The windows go before the control libraries are unregistered, and the quit message comes last,
// since it ends RunMessageLoop.
void OnDestroy() {
    Shell& shell = TheShell();
    shell.app.list.clear();
    shell.app.converters.closeSource();
    DestroyWindow(shell.dialog);
    for (const HWND panel : {shell.messagePanel, shell.timePanel, shell.trackPanel, shell.barPanel,
                             shell.ratePanel, shell.sizePanel}) {
        DestroyWindow(panel);
    }
    Qv3dUnregister(shell.instance);
    Ctl3dUnregister(shell.instance);
    // Help is told to quit only if this run opened it.
    if (shell.app.helpUsed) WinHelp(shell.frame, shell.helpPath, HelpCommand::kQuit);
    CloseOpenPreview(shell.app, false);
    PostQuitMessage(0);
}

// The drop handle belongs to this function, so each path has to end it with DragFinish. The pages
// are committed before files are added, because the refresh fills them anew and would lose what
// was typed.
void OnDrop(WPARAM drop) {
    Shell& shell = TheShell();
    // The list stays as it is while a batch runs.
    if (shell.app.batchActive || !CommitPageSettings()) {
        DragFinish(drop);
        return;
    }
    // The names are copied out here, since the handle is no longer valid after DragFinish.
    const std::vector<std::string> names = DragQueryFiles(drop);
    {
        const WaitCursor wait;
        AddFileNames(shell.app, names, true);
        DragFinish(drop);
        ShowFileList();
        RefreshConversionPages();
    }
}

// Playback closes first; then the pages and the destination are read into the application state,
// because the batch works from that state and not from the controls.
void Convert() {
    Shell& shell = TheShell();
    AppState& app = shell.app;
    if (app.batchActive) return;
    ClosePlayback();
    if (app.list.empty()) {
        ErrorMessage(app, kMsgSelectFileFirst);
        return;
    }
    // A refused option has already been reported by CommitPageSettings, so there is nothing more
    // to say here.
    if (!CommitPageSettings()) return;
    ReadDestination();
    {
        const WaitCursor wait;
        BeginConversion(app);
        ConvertList(app);
        EndConversion(app);
    }
    if (shell.closeWhenDone) {
        shell.closeWhenDone = false;
        // Posted, so Convert returns before the frame is taken down.
        PostMessage(shell.frame, WM_CLOSE);
    }
}

LRESULT FrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    Shell& shell = TheShell();
    AppState& app = shell.app;
    switch (message) {
        case WM_CREATE: OnCreate(frame); return 0;
        case WM_SIZE: LayoutStatusPanels(frame); return 0;
        case WM_SETFOCUS:
            // The frame passes the focus on to its dialog, except while that is disabled, as under
            // a modal dialog.
            if (IsWindow(shell.dialog) && IsWindowEnabled(shell.dialog)) SetFocus(shell.dialog);
            return 0;
        case WM_CLOSE: OnClose(frame); return 0;
        case WM_DESTROY: OnDestroy(); return 0;
        case WM_CHAR:
            // Only sets the request; nothing is stopped from within the window procedure.
            if (wParam == VK_ESCAPE && app.converting) app.job.flags.bEscRequest = true;
            return 0;
        case WM_MOUSEMOVE:
            if (app.converting) SetCursor({Cursor::Shape::kWait});
            return 0;
        case WM_DROPFILES: OnDrop(wParam); return 0;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case kCmdConvert:
                    if (!app.busy) Convert();
                    return 0;
                case kCmdHelp:
                    if (app.busy) return 0;
                    ClosePlayback();
                    OpenHelp(frame, 0, false);
                    return 0;
                case kCmdExit:
                    // Exit goes through WM_CLOSE, so the saving and the wait for a running batch
                    // in OnClose apply to it too.
                    if (!app.busy) PostMessage(frame, WM_CLOSE);
                    return 0;
                default: return 0;
            }
        case WM_SYSCOMMAND:
            switch (wParam) {
                case kSysProducts:
                    WinHelp(shell.dialog,
                            shell.programDirectory + std::string(LoadResString(kStrProductsHelp)),
                            HelpCommand::kContents);
                    shell.app.helpUsed = true;
                    return 0;
                case kSysAbout: RunAboutDialog(shell.dialog); return 0;
                case kSysPreferences: RunPreferencesDialog(shell.dialog); return 0;
                // The menu's standard items, such as Close and Move, still need the default
                // handling.
                default: return DefWindowProc(frame, message, wParam, lParam);
            }
        default: return DefWindowProc(frame, message, wParam, lParam);
    }
}

// The string table under the program's instance, where the libraries look its texts up.
HINSTANCE RegisterProgram() {
    // Filled by the loop below on each call, so the function must run only once or the strings
    // would be entered twice.
    static std::vector<StringResource> strings;
    constexpr int kLastString = 4000;
    for (int id = 0; id <= kLastString; ++id) {
        // Ids without a text come back empty and are left out of the table.
        const std::string_view text = LoadResString(id);
        // The table's texts are constant and end with a zero.
        if (!text.empty()) strings.push_back({id, text.data()});
    }
    return RegisterModule(strings);
}

bool InitApplication() {
    Shell& shell = TheShell();
    shell.instance = RegisterProgram();
    // One instance: a second start brings the first forward.
    if (!ClaimInstance(FrameClass())) {
        if (const HWND running = FindWindow(FrameClass())) SetForegroundWindow(running);
        MessageBeep();
        return false;
    }
    const uint32_t version = GetVersion();
    // The low byte is the major version: 0x0A03 gives 3, which is refused unless the thunk flag is
    // set.
    if ((version & 0xFF) < 4 && (version & kVersionHasThunk) == 0) {
        ErrorMessage(shell.app, kMsgNeedsWin32s);
        return false;
    }
    shell.programDirectory = GetProgramDirectory();
    DataDirectory();
    shell.helpPath = shell.programDirectory + std::string(LoadResString(kStrHelpName));
    Ctl3dRegister(shell.instance);
    Ctl3dAutoSubclass(shell.instance);
    Qv3dRegister(shell.instance);

    AppState& app = shell.app;
    // The view, preferences and converters are in place before CreateWindow, which runs OnCreate
    // and the dialog's set-up at once.
    app.view = &WindowView();
    app.preferences = ReadPreferences();
    app.converters = BindConverters();
    // Info in Select Files describes the file under the cursor, over that dialog.
    SetInfoDialogRunner(
        [](AppState&, HWND owner, const SourceEntry& probed) { ShowInfoDialog(probed, owner); });

    if (!RegisterClass({.name = FrameClass(),
                        .procedure = FrameProc,
                        .background = kButtonFace,
                        .icon = ProgramIcon})) {
        return false;
    }
    RegisterPanelClasses();
    // The frame takes the size of its dialog once that exists.
    constexpr SIZE kFirstSize{640, 300};
    const HWND frame = CreateWindow(FrameClass(), Title(), kFrameStyle,
                                    RECT::At({0, 0}, kFirstSize), nullptr, 0, shell.instance);
    if (!frame) return false;
    CreateStatusPanels(frame);
    // An old video system brings a message, but start-up goes on.
    if (SendWindowHandles(shell.timePanel, shell.trackPanel, shell.messagePanel, shell.barPanel) ==
        kMsgOldVideoForWindows) {
        ErrorMessage(app, kMsgOldVideoForWindows);
    }
    SetWindowText(frame, Title());
    ClearStatusPanels();
    EnableWindow(shell.dialog, true);
    ShowWindow(shell.dialog, true);
    // Centred after OnCreate has given the final size and before the frame is shown, so it does
    // not jump on screen.
    CenterWindowOver(frame, nullptr);
    ShowWindow(frame, true);
    SetFocus(shell.dialog);
    DragAcceptFiles(frame);
    DragAcceptFiles(shell.dialog);
    app.batchActive = false;
    return true;
}

}  // namespace

// Made at first use and never deleted, so no destructor runs at exit and late callers still find
// it.
Shell& TheShell() {
    static auto& shell = *new Shell;
    return shell;
}

// Returns 0 also when start-up stops early, as for a second instance.
int RunClipconv(int argc, char** argv) {
    if (!StartClipconv(argc, argv)) return 0;
    return RunMessageLoop();
}

// Loading is posted, not done here, so the window is up first. Busy is set with each post and
// holds off Convert, Help and Exit until AddStartFiles clears it. The saved list is posted first,
// so the files of the command line are added after it.
bool StartClipconv(int argc, char** argv) {
    if (!InitApplication()) return false;
    Shell& shell = TheShell();
    AppState& app = shell.app;
    DropMouseMessages();
    if (app.preferences.saveWhenExit) {
        app.busy = true;
        PostMessage(shell.dialog, WM_COMMAND, kCmdLoadSavedList, 0);
    }
    for (int i = 1; i < argc; ++i) shell.commandNames.emplace_back(argv[i]);
    if (!shell.commandNames.empty()) {
        app.busy = true;
        PostMessage(shell.dialog, WM_COMMAND, kCmdAddCommandLine, 0);
    }
    return true;
}

int RunMessageLoop() {
    const Shell& shell = TheShell();
    MSG message;
    while (GetMessage(message)) {
        // F1 is caught before the dialog handling, so it works whichever control has the focus;
        // the message still takes its normal way afterwards.
        if (message.message == WM_KEYDOWN && message.wParam == VK_F1) ContextHelp();
        if (!IsDialogMessage(shell.dialog, message)) {
            TranslateMessage(message);
            DispatchMessage(message);
        }
    }
    // GetMessage ends the loop at the quit message, whose wParam is the value given to
    // PostQuitMessage.
    return static_cast<int>(message.wParam);
}
