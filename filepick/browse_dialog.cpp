// The browse dialog: the common Open dialog with a file list of its own that sorts, searches a
// whole tree, shows size and date, and deletes and renames files. It can also choose a directory.
#include <algorithm>
#include <span>

#include "filepick/browse_state.h"
#include "include/file_pick.h"
#include "platform/system/file.h"
#include "platform/system/module.h"
#include "platform/system/path.h"
#include "platform/system/text.h"
#include "platform/window/cursor.h"
#include "platform/window/drawing.h"
#include "platform/window/shell.h"
#include "utilbox/utilbox.h"

MOXAN_EXPORT LRESULT HOOK_LST1_PROC(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
MOXAN_EXPORT LRESULT RENAMEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

enum : int {
    kIdCountText = 200,
    kIdSingleList = 201,
    kIdSortGroup = 202,
    kIdSortKey = 203,
    kIdScan = 206,
    kIdDelete = 207,
    kIdRename = 208,
    kIdSizeValue = 209,
    kIdSizeLabel = 210,
    kIdDateValue = 211,
    kIdDateLabel = 212,
    kIdMultipleList = 213,
    kIdOverlay = 214,
    kIdSortLabel = 218,
};

constexpr int kRebuildCode = 100;  // posted as lst2's notification once the files are refilled
constexpr uint16_t kBrowseCategory = 6500;
constexpr int kHelpContext = 7003;
// The file list scrolls sideways this far, in pixels.
constexpr int kListExtent = 480;
// The directory column stands at least this far in, in dialog units, and a gap after the widest
// name.
constexpr int kDirectoryTabStop = 56;
constexpr int kTabGap = 6;

constexpr StringResource kStrings[] = {
    {kMsgNoMemory, "Unable to allocate or reallocate memory from the global heap."},
    {kMsgBadPattern, "Invalid file-searching criteria."},
    {kMsgCannotRename,
     "Unable to rename the file '%s'. Filename may already exist, be invalid, "
     "read-only, or in use."},
    {kMsgAskDeleteGoOn,
     "Unable to delete file '%s'. \n\nIt may be read only, in use or missed.\n\nDo you want to "
     "continue?"},
    {kMsgAskDelete, "Are you sure you want to delete the file \n\n'%s' ?\n"},
    {kMsgCannotDelete, "Unable to delete file '%s'. \n\nIt may be read only, in use or missed."},
    {kMsgBusy, "The Browse dialog box is in use."},
    {kMsgNoDirectory, "Unable to find directory '%s'."},
    {kTextFilesFound, "%d &Files Found:"},
    {kSortByName, "Name"},
    {kSortByType, "Type"},
    {kSortBySize, "Size"},
    {kSortByDate, "Date/Time"},
    {kTextPressEsc, "Press ESC to Abort."},
    {kTextDirName, "Dir &Name:"},
};

// The hidden controls of the common dialog stay in the template: the file list feeds the table
// and the type label keeps the directory text during a search.
constexpr DialogItem kBrowseItems[] = {
    item::Label(stc3, "File &Name:", {6, 6, 150, 9}),
    item::Edit(edt1, {6, 16, 200, 11}),
    item::Label(kIdCountText, "0 &Files Found:", {6, 31, 200, 9}),
    item::List(kIdSingleList, {6, 41, 200, 96}, LBS_USETABSTOPS),
    item::List(kIdMultipleList, {6, 41, 200, 96}, LBS_USETABSTOPS | LBS_EXTENDEDSEL),
    item::Label(kIdOverlay, "", {6, 41, 200, 96}, SS_CENTER | SS_NOPREFIX).Without(WS_VISIBLE),
    item::Label(kIdSizeLabel, "Size:", {6, 141, 22, 9}),
    item::Label(kIdSizeValue, "", {30, 141, 70, 9}, SS_LEFT | SS_NOPREFIX),
    item::Label(kIdDateLabel, "Date:", {104, 141, 22, 9}),
    item::Label(kIdDateValue, "", {128, 141, 78, 9}, SS_LEFT | SS_NOPREFIX),
    item::Group(kIdSortGroup, "Sort Files", {6, 153, 200, 32}),
    item::Label(kIdSortLabel, "&By:", {12, 167, 16, 9}),
    item::Combo(kIdSortKey, {30, 166, 66, 11}),
    item::FirstRadio(kAscending, "&Ascending", {110, 162, 70, 10}),
    item::Radio(kDescending, "Des&cending", {110, 173, 70, 10}),
    item::Label(kNoId, "&Directories:", {214, 6, 100, 9}),
    item::Label(stc1, "", {214, 18, 100, 9}, SS_LEFT | SS_NOPREFIX),
    item::List(lst2, {214, 31, 100, 106}),
    item::Label(stc4, "Dri&ves:", {214, 141, 100, 9}),
    item::Combo(cmb2, {214, 152, 100, 11}),
    item::Button(IDOK, "OK", {322, 6, 50, 13}, BS_DEFPUSHBUTTON),
    item::Button(IDCANCEL, "Cancel", {322, 23, 50, 13}),
    item::Button(kIdScan, "&Scan", {322, 44, 50, 13}),
    item::Button(kIdDelete, "De&lete", {322, 61, 50, 13}),
    item::Button(kIdRename, "&Rename...", {322, 78, 50, 13}),
    item::Button(pshHelp, "&Help", {322, 99, 50, 13}),
    item::List(lst1, {0, 0, 8, 8}).Without(WS_VISIBLE),
    item::Label(stc2, "", {0, 0, 8, 8}).Without(WS_VISIBLE),
    item::Combo(cmb1, {0, 0, 8, 11}).Without(WS_VISIBLE),
    item::Check(chx1, "", {0, 0, 8, 8}).Without(WS_VISIBLE),
};

constexpr DialogTemplate kBrowseTemplate{"Browse", 378, 190, kBrowseItems};

HINSTANCE instance = RegisterModule(kStrings);
BrowseState state{.intl = ReadIntlSettings()};

// The library's help lies beside the program, with the program's own.
std::string HelpPath() {
    return GetProgramDirectory() + "gloss.hlp>d";
}

void EndWith(HWND dialog, int result) {
    PostCommand(dialog, {IDABORT, nullptr, result});
}

HWND FileList(HWND dialog) {
    return GetDlgItem(dialog, state.multiple ? kIdMultipleList : kIdSingleList);
}

std::string ShownDirectory(const std::string& directory) {
    if (directory.size() > 1 && directory.back() == '/')
        return directory.substr(0, directory.size() - 1);
    return directory;
}

// --- The list and its details ------------------------------------------------------------------

void FillFileList(HWND dialog) {
    const HWND list = FileList(dialog);
    SendMessage(list, LB_RESETCONTENT);
    int widest = 0;
    for (size_t line = 0; line < state.table.Count(); ++line) {
        const BrowseFileRecord& record = state.table.At(line);
        widest = std::max(widest, static_cast<int>(GetTextExtent(Font{}, record.name).cx));
        SendMessage(list, LB_ADDSTRING, 0, ParamOf(ListLine(record).c_str()));
    }
    // Long names push the directories right instead of running into them.
    const int tabStop = std::max(kDirectoryTabStop, widest / (kDialogBaseUnits.cx / 4) + kTabGap);
    SendMessage(list, LB_SETTABSTOPS, 1, ParamOf(&tabStop));
    SetDlgItemText(dialog, kIdCountText,
                   Format(Text(kTextFilesFound).c_str(), static_cast<int>(state.table.Count())));
}

std::vector<int> SelectedLines(HWND dialog) {
    const ItemList list(FileList(dialog));
    if (state.multiple) return list.Selection();
    const int current = list.Current();
    return current >= 0 ? std::vector{current} : std::vector<int>{};
}

void ShowSelectionInfo(HWND dialog) {
    const bool sortable = state.table.Count() > 1;
    for (const int id : {int{kIdSortKey}, int{kIdSortLabel}, int{kAscending}, int{kDescending}}) {
        EnableDlgItem(dialog, id, sortable);
    }
    const std::vector<int> lines = SelectedLines(dialog);
    const bool one = lines.size() == 1;
    if (one) {
        const BrowseFileRecord& record = state.table.At(lines[0]);
        SetDlgItemText(dialog, kIdSizeValue, FormatFileSize(record.size, state.intl));
        SetDlgItemText(dialog, kIdDateValue, FormatModified(record.modified, state.intl));
    } else {
        SetDlgItemText(dialog, kIdSizeValue, "");
        SetDlgItemText(dialog, kIdDateValue, "");
    }
    EnableDlgItem(dialog, kIdSizeLabel, one);
    EnableDlgItem(dialog, kIdDateLabel, one);
    EnableDlgItem(dialog, kIdRename, one);
    EnableDlgItem(dialog, kIdDelete, !lines.empty());
}

// A name with a blank stands in quotes in the name edit, as in every list of names, so that Scan
// and OK read it whole.
void ShowNames(HWND dialog, std::span<const std::string> names) {
    SetDlgItemText(dialog, edt1, JoinNames(names));
}

void ShowName(HWND dialog, const std::string& name) {
    ShowNames(dialog, std::span(&name, 1));
}

// The name edit shows the selected paths; in directory mode the directory of the selected file.
void OnListSelection(HWND dialog) {
    const std::vector<int> lines = SelectedLines(dialog);
    std::vector<std::string> paths;
    for (const int line : lines) {
        const BrowseFileRecord& record = state.table.At(line);
        paths.push_back(state.directoryMode ? ShownDirectory(record.directory) : record.Path());
    }
    ShowNames(dialog, paths);
    ShowSelectionInfo(dialog);
}

bool BuildFileTable(HWND dialog) {
    const WaitCursor wait;
    const ItemList names(GetDlgItem(dialog, lst1));
    const std::string directory = WithTrailingSlash(GetCurrentDirectory());
    std::vector<std::string> paths;
    for (int i = 0; i < names.Count(); ++i) paths.push_back(directory + names.Text(i));
    state.table = MakeFileTable(paths);
    SortFileTable(state.table, state.sortKey, state.sortOrder);
    FillFileList(dialog);
    return true;
}

void Resort(HWND dialog) {
    SortFileTable(state.table, state.sortKey, state.sortOrder);
    FillFileList(dialog);
    ShowSelectionInfo(dialog);
}

// --- Scan --------------------------------------------------------------------------------------

bool EscapePressed() {
    MSG message;
    if (!PeekMessage(message, PeekMode::kRemove, {nullptr, WM_KEYDOWN, WM_KEYDOWN})) return false;
    return message.wParam == VK_ESCAPE;
}

void Scan(HWND dialog) {
    const std::string pattern = FirstToken(GetDlgItemText(dialog, edt1));
    if (pattern.empty()) return;
    ShowName(dialog, pattern);
    SetDlgItemText(dialog, kIdSizeValue, "");
    SetDlgItemText(dialog, kIdDateValue, "");
    EnableDlgItem(dialog, kIdSizeLabel, false);
    EnableDlgItem(dialog, kIdDateLabel, false);
    SetDlgItemText(dialog, stc2, GetDlgItemText(dialog, stc1));
    const HWND list = FileList(dialog);
    const HWND overlay = GetDlgItem(dialog, kIdOverlay);
    SetWindowText(overlay, Text(kTextPressEsc));
    ShowWindow(list, false);
    ShowWindow(overlay, true);

    const std::string full = GetFullPathName(pattern);
    const bool whole = IsDirectory(full);
    const std::string top = whole ? full : DirectoryOf(full);
    const std::string names = whole ? std::string("*") : FileNameOf(full);
    std::vector<std::string> found;
    const auto visit = [&](const std::string& directory) {
        SetFittedPathText(GetDlgItem(dialog, stc1), directory);
        SetDlgItemText(dialog, kIdCountText,
                       Format(Text(kTextFilesFound).c_str(), static_cast<int>(found.size())));
        UpdateWindow(dialog);
        return !EscapePressed();
    };
    {
        const WaitCursor wait;
        ScanDirectoryTree(top, names, found, visit);
    }
    SetDlgItemText(dialog, stc1, GetDlgItemText(dialog, stc2));
    state.table = MakeFileTable(found);
    SortFileTable(state.table, state.sortKey, state.sortOrder);
    FillFileList(dialog);
    ShowSelectionInfo(dialog);
    ShowWindow(overlay, false);
    ShowWindow(list, true);
    SetFocus(GetDlgItem(dialog, edt1));
}

// --- Delete and rename -------------------------------------------------------------------------

void DeleteOne(HWND dialog, int line) {
    const std::string path = state.table.At(line).Path();
    if (Message(dialog, Format(Text(kMsgAskDelete).c_str(), path.c_str()),
                MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return;
    }
    if (!DeleteFile(path)) {
        Message(dialog, Format(Text(kMsgCannotDelete).c_str(), path.c_str()),
                MB_OK | MB_ICONQUESTION);
        return;
    }
    state.deleted = true;
    const int lines[] = {line};
    RemoveFileEntries(state.table, lines);
    FillFileList(dialog);
    SetDlgItemText(dialog, edt1, "");
    ShowSelectionInfo(dialog);
}

void DeleteSeveral(HWND dialog, const std::vector<int>& selected) {
    std::vector<int> deleted;
    for (const int line : selected) {
        const std::string path = state.table.At(line).Path();
        const int answer = Message(dialog, Format(Text(kMsgAskDelete).c_str(), path.c_str()),
                                   MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) break;
        if (answer == IDNO) continue;
        if (DeleteFile(path)) {
            deleted.push_back(line);
            continue;
        }
        if (Message(dialog, Format(Text(kMsgAskDeleteGoOn).c_str(), path.c_str()),
                    MB_YESNO | MB_ICONQUESTION) != IDYES) {
            break;
        }
    }
    if (deleted.empty()) return;
    state.deleted = true;
    std::vector<std::string> stillSelected;
    for (const int line : selected) {
        if (std::ranges::find(deleted, line) == deleted.end())
            stillSelected.push_back(state.table.At(line).Path());
    }
    RemoveFileEntries(state.table, deleted);
    FillFileList(dialog);
    const ItemList list(FileList(dialog));
    for (size_t line = 0; line < state.table.Count(); ++line) {
        if (std::ranges::find(stillSelected, state.table.At(line).Path()) != stillSelected.end()) {
            list.Select(static_cast<int>(line), true);
        }
    }
    OnListSelection(dialog);
}

void Delete(HWND dialog) {
    const std::vector<int> lines = SelectedLines(dialog);
    if (lines.empty()) return;
    if (state.multiple) {
        DeleteSeveral(dialog, lines);
    } else {
        DeleteOne(dialog, lines[0]);
    }
}

void Rename(HWND dialog) {
    const std::vector<int> lines = SelectedLines(dialog);
    if (lines.empty()) return;
    const size_t record = state.table.order[lines[0]];
    state.renaming = &state.table.records[record];
    const int result = DialogBox(RenameTemplate(), dialog, RENAMEDLGPROC, 0, instance);
    state.renaming = nullptr;
    if (result != IDOK) return;
    SortFileTable(state.table, state.sortKey, state.sortOrder);
    FillFileList(dialog);
    const auto at = std::ranges::find(state.table.order, record);
    const int line = static_cast<int>(at - state.table.order.begin());
    const ItemList list(FileList(dialog));
    if (state.multiple) {
        list.Select(line, true);
    } else {
        list.SetCurrent(line);
    }
    ShowName(dialog, state.table.records[record].Path());
    ShowSelectionInfo(dialog);
}

// --- Directory mode ----------------------------------------------------------------------------

// A name in quotes, as the edit shows one with a blank, is read without them; a typed one as it is.
std::string TypedName(std::string_view text) {
    const std::string_view typed = TrimBlanks(text);
    if (!typed.starts_with('"')) return std::string(typed);
    const std::vector<std::string> names = SplitNames(typed);
    return names.empty() ? std::string() : names.front();
}

void ChooseDirectory(HWND dialog) {
    const std::string typed = TypedName(GetDlgItemText(dialog, edt1));
    std::string directory = CurrentPath();
    if (!typed.empty()) {
        directory = GetFullPathName(typed);
        if (!IsDirectory(directory)) {
            Message(dialog, Format(Text(kMsgNoDirectory).c_str(), directory.c_str()),
                    MB_OK | MB_ICONSTOP);
            GotoDlgCtrl(GetDlgItem(dialog, edt1));
            return;
        }
    }
    directory = ShownDirectory(directory);
    ShowName(dialog, directory);
    state.request->file = directory;
    EndWith(dialog, kBrowseChosen);
}

// --- The hook ----------------------------------------------------------------------------------

LRESULT OnInitDialog(HWND dialog, LPARAM lParam) {
    state.request = &RecordOf<OPENFILENAME>(lParam);
    CenterWindowOver(dialog, GetParent(dialog));
    ShowWindow(GetDlgItem(dialog, state.multiple ? kIdSingleList : kIdMultipleList), false);
    SendDlgItemMessage(dialog, edt1, EM_LIMITTEXT, 0);
    const HWND list = FileList(dialog);
    SendMessage(list, LB_SETHORIZONTALEXTENT, kListExtent);
    if (!BuildFileTable(dialog)) {
        EndWith(dialog, kBrowseFailed);
        return 0;
    }
    const ItemList keys(GetDlgItem(dialog, kIdSortKey));
    for (int key = kSortByName; key <= kSortByDate; ++key) keys.Add(Text(key));
    keys.SetCurrent(state.sortKey - kSortByName);
    CheckRadioButton(dialog, kAscending, kDescending, state.sortOrder);
    ShowSelectionInfo(dialog);
    state.fileListProcedure = SubclassWindow(GetDlgItem(dialog, lst1), HOOK_LST1_PROC);
    if (state.directoryMode) {
        SetDlgItemText(dialog, stc3, Text(kTextDirName));
        ShowName(dialog, CurrentPath());
    }
    EnableDlgItem(dialog, kIdScan, !GetDlgItemText(dialog, edt1).empty());
    state.lastDrive = static_cast<int>(SendDlgItemMessage(dialog, cmb2, CB_GETCURSEL));
    return 0;
}

LRESULT OnHookCommand(HWND dialog, const Command& command) {
    const bool isList = command.id == kIdSingleList || command.id == kIdMultipleList;
    switch (command.id) {
        case IDOK:
            if (!state.directoryMode) return 0;
            ChooseDirectory(dialog);
            return 1;
        case kIdSortKey:
            if (command.code != CBN_SELCHANGE) return 1;
            state.sortKey = static_cast<SortKey>(
                kSortByName + SendDlgItemMessage(dialog, kIdSortKey, CB_GETCURSEL));
            Resort(dialog);
            return 1;
        case kAscending:
        case kDescending:
            if (command.code != BN_CLICKED) return 1;
            state.sortOrder = static_cast<SortOrder>(command.id);
            Resort(dialog);
            return 1;
        case kIdScan: Scan(dialog); return 1;
        case kIdDelete: Delete(dialog); return 1;
        case kIdRename: Rename(dialog); return 1;
        case pshHelp: WinHelp(dialog, HelpPath(), HelpCommand::kContext, kHelpContext); return 0;
        case lst2:
            if (command.code != kRebuildCode) return 0;
            if (!BuildFileTable(dialog)) EndWith(dialog, kBrowseFailed);
            ShowSelectionInfo(dialog);
            return 1;
        case cmb2:
            if (command.code == CBN_SELCHANGE) {
                const int drive = static_cast<int>(SendDlgItemMessage(dialog, cmb2, CB_GETCURSEL));
                if (drive == state.lastDrive) {
                    state.rebuildAfterRefill = false;
                } else {
                    state.lastDrive = drive;
                }
            }
            return 0;
        case edt1:
            if (command.code == EN_CHANGE) {
                EnableDlgItem(dialog, kIdScan, !GetDlgItemText(dialog, edt1).empty());
            }
            return 0;
        default:
            if (!isList) return 0;
            if (command.code == LBN_SELCHANGE) OnListSelection(dialog);
            if (command.code == LBN_DBLCLK) {
                SendCommand(dialog, {IDOK, GetDlgItem(dialog, IDOK), BN_CLICKED});
            }
            return 1;
    }
}

}  // namespace

BrowseState& Browse() {
    return state;
}

HINSTANCE BrowseInstance() {
    return instance;
}

DialogTemplate BrowseTemplate() {
    return kBrowseTemplate;
}

void RecordBrowseError(uint16_t function, uint16_t step, int id) {
    QKERRSETERRSTRING(kBrowseCategory, function, step, static_cast<uint16_t>(id), Text(id).c_str());
}

std::string CurrentPath() {
    char path[4096];
    return QKMISCDOSGETCURPATH(path, sizeof path) ? std::string(path) : GetCurrentDirectory();
}

std::string FirstToken(std::string_view text) {
    // A typed path with a blank, or a pattern in a directory with one, is read whole.
    const std::vector<std::string> names = NamesInText(text);
    if (names.empty()) return {};
    return names.front().substr(0, names.front().find(';'));
}

std::string Text(int id) {
    return LoadString(instance, id);
}

int Message(HWND owner, const std::string& text, uint32_t type) {
    return MessageBox(owner, text, state.caption, type);
}

void SetFittedPathText(HWND label, const std::string& path) {
    const int width = GetClientRect(label).Width();
    std::string text = path;
    if (width > 0 && GetTextExtent(Font{}, text).cx > width && path.size() > 3) {
        std::string shown = ShownDirectory(path);
        const size_t last = shown.rfind('/');
        const size_t before =
            last == std::string::npos || last == 0 ? std::string::npos : shown.rfind('/', last - 1);
        if (before != std::string::npos && before > 3) {
            text = shown.substr(0, 3) + "..." + shown.substr(before);
        }
    }
    SetWindowText(label, text);
}

LRESULT FINDFILEHOOKDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: return OnInitDialog(dialog, lParam);
        case WM_COMMAND: return OnHookCommand(dialog, CommandOf(wParam, lParam));
        case WM_DESTROY: WinHelp(dialog, HelpPath(), HelpCommand::kQuit, 0); return 0;
        default: return 0;
    }
}

LRESULT HOOK_LST1_PROC(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == LB_RESETCONTENT) {
        const HWND dialog = GetParent(list);
        if (state.directoryMode) ShowName(dialog, CurrentPath());
        if (state.rebuildAfterRefill) {
            PostCommand(dialog, {lst2, GetDlgItem(dialog, lst2), kRebuildCode});
        } else {
            state.rebuildAfterRefill = true;
        }
    }
    return state.fileListProcedure ? state.fileListProcedure(list, message, wParam, lParam)
                                   : DefWindowProc(list, message, wParam, lParam);
}
