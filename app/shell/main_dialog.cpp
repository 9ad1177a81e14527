// The main dialog: the source list and its buttons, the destination, and the tabs of the option
// pages, which every change of the selection merges anew and every command that leaves it commits.
#include <algorithm>

#include "app/batch.h"
#include "app/list_file.h"
#include "app/messages.h"
#include "app/shell/main_controls.h"
#include "app/source_description.h"
#include "app/source_probe.h"
#include "app/string_table.h"
#include "bridge32/clipio32.h"
#include "ctlkit/tabs/tab_engine.h"
#include "platform/system/path.h"
#include "platform/window/cursor.h"
#include "platform/window/shell.h"

using namespace main_dialog;

namespace {

// The help context of the audio format chooser, which asks the main dialog for it.
constexpr int kHelpAudioChooser = 612;

// --- The main program's tab engine -------------------------------------------------------------

TabEngine& Tabs() {
    // Built at the first call and kept for the whole run, so the MainTab functions all work on the
    // same tab records.
    static TabEngine engine({
        .showsFirstPageAtSetUp = true,
        .managesTabButtons = false,
        .keepsHiddenControls = false,
        .grayByItemState = false,
        .removeBatchSize = 32,
        .strings = nullptr,
        .reportError = nullptr,
    });
    return engine;
}

// --- Refresh and commit ------------------------------------------------------------------------

void ShowStatus(const StatusTexts& texts) {
    // A text that is absent leaves its panel alone, which is how panels blanked by
    // RefreshConversionPages stay blank.
    const Shell& shell = TheShell();
    if (texts.time) SetPanel(shell.timePanel, *texts.time, false);
    if (texts.track) SetPanel(shell.trackPanel, *texts.track, false);
    if (texts.frameRate) SetPanel(shell.ratePanel, *texts.frameRate, false);
    if (texts.frameSize) SetPanel(shell.sizePanel, *texts.frameSize, false);
}

// The panels describe a single file, so with none or several selected nothing is written. The kind
// of source held in the entry decides which description is used; any other kind shows nothing.
void ShowOneFileStatus() {
    const SourceList& list = App().list;
    if (std::ranges::count_if(list, &SourceEntry::selected) != 1) return;
    const SourceEntry& entry = *std::ranges::find_if(list, &SourceEntry::selected);
    if (const auto* avi = std::get_if<AviSource>(&entry.blocks)) {
        ShowStatus(AviStatus(avi->info, entry.facts));
    } else if (const auto* wav = std::get_if<WavSource>(&entry.blocks)) {
        ShowStatus(WavStatus(wav->info, entry.facts));
    } else if (const auto* mpeg = std::get_if<MpegSource>(&entry.blocks)) {
        ShowStatus(MpegStatus(mpeg->info));
    } else if (const auto* mp2 = std::get_if<Mp2Source>(&entry.blocks)) {
        ShowStatus(Mp2Status(mp2->info));
    }
}

// The list box's selection into the entries.
void ReadListSelection() {
    // All flags are cleared first, so an entry that is no longer selected in the box loses its
    // mark. An index beyond the entries is ignored.
    SourceList& list = App().list;
    for (SourceEntry& entry : list) entry.selected = false;
    for (const int index : Items(kIdFileList).Selection()) {
        if (index >= 0 && index < static_cast<int>(list.size())) list[index].selected = true;
    }
}

// The user may already have clicked other files when the commit fails, while the pages still show
// the earlier ones. The selection is therefore rebuilt from the pages, both in the list box and in
// the entries, so that the files marked are those the failing option belongs to.
void ReportInvalidOption(PageType failed) {
    PageState& pages = Pages();
    SourceList& list = App().list;
    const ItemList files = Items(kIdFileList);
    files.Select(-1, false);
    for (SourceEntry& entry : list) entry.selected = false;
    for (const auto& selection : pages.selection) {
        for (const int index : selection) {
            files.Select(index, true);
            list[index].selected = true;
        }
    }
    // The tab must come forward before its control can take the focus.
    MainTabFocus(FailingTabIndex(pages, failed));
    const HWND control = GetDlgItem(Dialog(), pages.failing.control);
    GotoDlgCtrl(control);
    MessageBeep();
    MessageBox(TheShell().frame, InvalidOptionText(pages.failing), LoadResString(kStrTitle),
               MB_OK | MB_ICONEXCLAMATION);
    // The message box took the focus away, so it is given back to the failing control.
    GotoDlgCtrl(control);
    pages.failing = {};
}

// --- Commands ----------------------------------------------------------------------------------

}  // namespace

void ClosePlayback() {
    Shell& shell = TheShell();
    if (IsWindow(shell.playback)) DestroyMciWindow(shell.playback);
    // Cleared even when the user has closed the window already, so no stale handle stays behind.
    shell.playback = nullptr;
}

namespace {

void PlayFileInMciWindow(const std::string& path) {
    const SourceType type = GetSourceType(path);
    // These two types are not played here; a beep is all the answer they get.
    if (type == SourceType::kMpeg || type == SourceType::kMp2) {
        MessageBeep();
        return;
    }
    Shell& shell = TheShell();
    // One playback window at a time: a request while one is open does nothing.
    if (IsWindow(shell.playback)) return;
    shell.playback =
        CreateMciWindow(path.c_str(), Dialog(), shell.instance, WS_POPUP | WS_CAPTION | WS_SYSMENU);
    if (!shell.playback) {
        ErrorMessage(App(), kMsgCannotCreateMci);
        return;
    }
    SetWindowText(shell.playback, FileNameOf(path));
    CenterWindow(shell.playback);
    ShowWindow(shell.playback, true);
    if (PlayMciWindow(shell.playback) != 0) ErrorMessage(App(), kMsgCannotPlayMci);
}

// Asks the list box and not the entries' flags, which may lag behind it until ReadListSelection
// runs.
std::optional<int> FirstSelected() {
    const std::vector<int> selection = Items(kIdFileList).Selection();
    if (selection.empty()) return std::nullopt;
    return selection.front();
}

void DropMouseMessages() {
    MSG message;
    while (PeekMessage(message, PeekMode::kRemove, {nullptr, WM_MOUSEFIRST, WM_MOUSELAST})) {
    }
}

// Nothing is committed: the edits on the pages belong to the selected files, and those are the
// ones that go.
void Remove(bool all) {
    ClosePlayback();
    const WaitCursor wait;
    SourceList& list = App().list;
    if (all) {
        list.clear();
    } else {
        // RemoveSelectedEntries goes by the entries' flags, so they are brought up to date with
        // the list box first.
        ReadListSelection();
        RemoveSelectedEntries(list);
    }
    ShowFileList();
    RefreshConversionPages();
}

void InitDialog(HWND dialog) {
    // Stored first, because the helpers below reach the dialog through the Shell.
    TheShell().dialog = dialog;
    CreateToolbar(dialog);
    CreateViewFrame(dialog);
    // Leaves one pixel free at the top, which the frame counts in when it works out its height.
    MoveWindow(dialog, RECT::At({0, 1}, GetWindowPlacement(dialog).Size()));
    Enable(kIdRemove, false);
    CheckRadioButton(dialog, kIdSameDirectory, kIdAnotherDirectory, kIdSameDirectory);
    EnableAll({kIdDirectory, kIdBrowse}, false);
    SetUpPageControls(dialog);
}

// Info and Scratch: the dialog of the first selected file, when it still exists.
void OpenEntryDialog(int id) {
    AppState& app = App();
    ClosePlayback();
    const std::optional<int> first = FirstSelected();
    // Nothing selected, or a line without an entry, ends the command silently.
    if (!first || *first >= static_cast<int>(app.list.size())) return;
    const SourceEntry& entry = app.list[*first];
    if (!FileExists(entry.path)) {
        ErrorMessage(app, kMsgDoesNotExist, entry.path);
        return;
    }
    if (id == kIdInfo) {
        ShowInfoDialog(*first);
    } else {
        RunScratch(*first);
    }
}

// The commit has to come before the new selection is read: the entries' flags and the pages still
// stand for the old files, and these are the ones that get the edits. If an option is refused,
// ReportInvalidOption puts the old selection back and the new one is dropped.
void FileListCommand(int code) {
    if (code == LBN_SELCHANGE) {
        ClosePlayback();
        if (CommitPageSettings()) {
            ReadListSelection();
            RefreshConversionPages();
        }
    } else if (code == LBN_DBLCLK) {
        if (const std::optional<int> first = FirstSelected()) {
            // ShowFileList fills the box with full paths, so the line's text can be opened as it
            // is.
            PlayFileInMciWindow(Items(kIdFileList).Text(*first));
        }
    }
}

// Only the kind is stored at once; the directory typed beside it is taken up later by
// ReadDestination.
void ChooseDestination(bool another) {
    EnableAll({kIdDirectory, kIdBrowse}, another);
    App().destination.kind =
        another ? DestinationKind::kAnotherDirectory : DestinationKind::kSameDirectory;
}

// The saved list and the command line, which start-up posts. Clicks made meanwhile are dropped.
void AddStartFiles(int command) {
    AppState& app = App();
    {
        const WaitCursor wait;
        if (command == kCmdLoadSavedList) {
            (void)LoadListFile(app, SavedListPath());
            ShowDestination();
        } else {
            AddFileNames(app, TheShell().commandNames, true);
        }
        ShowFileList();
        RefreshConversionPages();
    }
    // Cleared only after the list and pages are filled, so Convert and Exit cannot run on a
    // half-built list.
    app.busy = false;
    DropMouseMessages();
}

// More files were selected than the pages take: only the first stays selected.
void TrimSelection() {
    AppState& app = App();
    // The one kept is entry 0 of the list, whether or not it was among those selected.
    for (size_t i = 0; i < app.list.size(); ++i) app.list[i].selected = i == 0;
    ShowFileList();
    SendDlgItemMessage(Dialog(), kIdFileList, LB_SETTOPINDEX, 0);
    RefreshConversionPages();
    // Shown last, so the pages behind the message already match the reduced selection.
    ErrorMessage(app, kMsgTooManySelected);
}

// The list, its buttons and the destination, which wait while a batch runs.
void ListCommand(const Command& command) {
    switch (command.id) {
        case kIdInfo:
        case kIdScratch: OpenEntryDialog(command.id); return;
        case kIdFileList: FileListCommand(command.code); return;
        case kIdLoad:
            ClosePlayback();
            RunLoadList();
            return;
        case kIdSave:
            ClosePlayback();
            // Saving needs the commit first, since the list file is written from the entries and
            // not from the pages.
            if (CommitPageSettings()) RunSaveList();
            return;
        case kIdSelect:
            ClosePlayback();
            if (CommitPageSettings()) RunSelectFiles();
            return;
        case kIdRemove: Remove(false); return;
        case kIdRemoveAll: Remove(true); return;
        case kIdBrowse:
            ClosePlayback();
            RunBrowse();
            return;
        case kIdSameDirectory:
        case kIdAnotherDirectory: ChooseDestination(command.id == kIdAnotherDirectory); return;
        case kCmdLoadSavedList:
        case kCmdAddCommandLine: AddStartFiles(command.id); return;
        case kCmdTrimSelection: TrimSelection(); return;
        default: return;
    }
}

void OnCommand(const Command& command) {
    // The pages see each command first, also during a batch; what they do not take reaches the
    // list only when no batch runs.
    if (PageCommand(command) || App().batchActive) return;
    ListCommand(command);
}

}  // namespace

// --- Tab engine calls --------------------------------------------------------------------------

int MainTabHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return Tabs().Hook(dialog, message, wParam, lParam);
}

void MainTabFocus(int index) {
    Tabs().SetFocus(Dialog(), index);
}

bool MainTabRemove(int buttonId) {
    return Tabs().Remove(Dialog(), buttonId);
}

bool MainTabInsert(int buttonId, int position) {
    return Tabs().Insert(Dialog(), buttonId, position);
}

// Only the first active records count as shown. A dialog that the engine does not know yet has no
// record, and no tab of it is shown.
bool MainTabShown(int buttonId) {
    const TabDialogRecord* record = Tabs().RecordOf(Dialog());
    if (!record) return false;
    for (int i = 0; i < record->active; ++i) {
        if (record->tabs[i].buttonId == buttonId) return true;
    }
    return false;
}

// --- The list and the destination ---------------------------------------------------------------

void ShowFileList() {
    const ItemList files = Items(kIdFileList);
    const SourceList& list = App().list;
    SendMessage(files, WM_SETREDRAW, 0);
    files.Clear();
    int widest = 0;
    for (const SourceEntry& entry : list) {
        files.Add(entry.path);
        // The widest path sets the scroll range with 8 added: 300 wide gives 308.
        widest = std::max(widest, GetTextExtent(Font{}, entry.path).cx);
    }
    // A long path scrolls; it is never cut.
    SendMessage(files, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + 8));
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].selected) files.Select(static_cast<int>(i), true);
    }
    SendMessage(files, WM_SETREDRAW, 1);
    InvalidateWindow(files);
}

// Typing in the directory field is not followed key by key, so this has to run before a list is
// saved or converted.
void ReadDestination() {
    Destination& destination = App().destination;
    destination.kind = Checked(kIdAnotherDirectory) ? DestinationKind::kAnotherDirectory
                                                    : DestinationKind::kSameDirectory;
    destination.directory = TextOf(kIdDirectory);
}

// The reverse of ReadDestination, for when a loaded list has brought its own destination; the
// directory field is enabled only for the choice that uses it.
void ShowDestination() {
    const Destination& destination = App().destination;
    const bool another = destination.kind == DestinationKind::kAnotherDirectory;
    CheckRadioButton(Dialog(), kIdSameDirectory, kIdAnotherDirectory,
                     another ? kIdAnotherDirectory : kIdSameDirectory);
    Text(kIdDirectory, destination.directory);
    EnableAll({kIdDirectory, kIdBrowse}, another);
}

// --- Refresh and commit ------------------------------------------------------------------------

void RefreshConversionPages() {
    Shell& shell = TheShell();
    PageState& pages = shell.pages;
    const MergeResult merged = MergeSelection(shell.app.list, pages);
    if (merged.tooMany) {
        // The pages stay as they are until the posted command reaches TrimSelection, which cuts
        // the selection down and calls this function again.
        PostMessage(Dialog(), WM_COMMAND, kCmdTrimSelection, 0);
        MessageBeep();
        return;
    }
    // Blanked first, so nothing of the previous file remains when ShowOneFileStatus finds no
    // single file to describe.
    for (const HWND panel : {shell.timePanel, shell.trackPanel, shell.sizePanel, shell.ratePanel}) {
        SetPanel(panel, "", false);
    }
    // The order has to match the indexes of the selections and merge flags: 0 AVI, 1 WAV, 2 MPEG,
    // 3 MP2.
    const int tabs[] = {kTabAvi, kTabWav, kTabMpeg, kTabMp2};
    for (size_t t = 0; t < 4; ++t) Enable(tabs[t], !pages.selection[t].empty());
    if (!pages.selection[0].empty()) ShowAviPage(FillAviToMpegPage(pages, merged.flags[0]));
    if (!pages.selection[1].empty()) ShowWavPage(FillWavToMp2Page(pages, merged.flags[1]));
    if (!pages.selection[2].empty()) ShowMpegPage(FillMpegToAviPage(pages, merged.flags[2]));
    if (!pages.selection[3].empty()) ShowMp2Page(FillMp2ToWavPage(pages));
    ShowOneFileStatus();

    // The tabs of the selected types, in their order; "Nothing Selected" without any.
    int position = 0;
    for (size_t t = 0; t < 4; ++t) {
        if (pages.selection[t].empty()) {
            if (MainTabShown(tabs[t])) MainTabRemove(tabs[t]);
        } else {
            // A tab that is shown already is taken out and put back, so its place follows the
            // count. With WAV and MP2 files selected, WAV goes to 0 and MP2 to 1, and the other
            // two are removed.
            if (MainTabShown(tabs[t])) MainTabRemove(tabs[t]);
            MainTabInsert(tabs[t], position++);
        }
    }
    if (position > 0) {
        if (MainTabShown(kTabNothing)) MainTabRemove(kTabNothing);
    } else if (!MainTabShown(kTabNothing)) {
        MainTabInsert(kTabNothing, 0);
    }
    MainTabFocus(0);

    // The buttons follow the list as it now stands, so this has to come after each change to it.
    const FileButtons buttons = FileButtonStates(shell.app.list);
    Enable(kIdSave, buttons.save);
    EnableAll({kIdRemove, kIdRemoveAll}, buttons.remove);
    Enable(kIdInfo, buttons.info);
    Enable(kIdScratch, buttons.scratch);
    RedrawWindow(Dialog());
    for (const HWND panel : {shell.timePanel, shell.trackPanel, shell.sizePanel, shell.ratePanel}) {
        RedrawWindow(panel);
    }
}

// Returns false when an option is refused. The user has been told by then, so callers simply give
// up what they were about to do.
bool CommitPageSettings() {
    Shell& shell = TheShell();
    const PageControls controls = ReadPageControls();
    // Cleared first, so a failure from an earlier commit cannot be reported again.
    shell.pages.failing = {};
    const std::optional<PageType> failed =
        ::CommitPageSettings(shell.app.list, shell.pages, controls);
    if (!failed) {
        // The files keep the audio rate that their sound is encoded at, and the page shows it.
        if (!shell.pages.selection[0].empty()) {
            Text(kIdAviBitRate, CommittedAviBitRate(shell.app.list, shell.pages));
        }
        return true;
    }
    ReportInvalidOption(*failed);
    return false;
}

LRESULT MainDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    Shell& shell = TheShell();
    // The id is 0 until the message is known, and without this check message 0 would open the
    // help.
    if (shell.acmHelpMessage != 0 && message == shell.acmHelpMessage) {
        OpenHelp(dialog, kHelpAudioChooser, true);
    }
    // The tab engine sees each message before the dialog does; its result is not used, so the
    // switch below runs in any case.
    MainTabHook(dialog, message, wParam, lParam);
    switch (message) {
        // Passed on to the frame, whose OnDrop then has the duty to release the drop handle.
        case WM_DROPFILES: PostMessage(shell.frame, WM_DROPFILES, wParam, lParam); return 1;
        case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
        case WM_INITDIALOG: InitDialog(dialog); return 0;
        case WM_COMMAND:
            // Tab ids form one unbroken range, so the bounds are enough to tell them from other
            // commands, and none of them goes on to OnCommand.
            if (LOWORD(wParam) >= kTabAvi && LOWORD(wParam) <= kTabConverting) {
                // A tab chosen without the focus, by its mnemonic or a program, shows as chosen.
                for (int tab = kTabAvi; tab <= kTabConverting; ++tab) {
                    InvalidateWindow(GetDlgItem(dialog, tab));
                }
                return 1;
            }
            OnCommand(CommandOf(wParam, lParam));
            return 1;
        default: return 0;
    }
}
