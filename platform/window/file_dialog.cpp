// The common file dialogs. The dialog follows the user through the host's directories: a typed or
// pasted path, a typed directory and ".." all lead where they say, and a directory that cannot be
// read says so and keeps the dialog where it was.
#include "platform/window/file_dialog.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>

#include "platform/system/drives.h"
#include "platform/system/file.h"
#include "platform/system/path.h"
#include "platform/system/text.h"
#include "platform/window/cursor.h"
#include "platform/window/drawing.h"

namespace {

// Runs the Open and Save As dialogs on a request and writes the user's choice back into it.
// RunFileDialog builds the layout, keeps the state and routes messages: first to Initialise, later
// to the caller's hook and then to OnCommand. Moves between directories go through OpenDirectory,
// which changes the state and the lists only once the new directory has been read. OnOk decides
// whether the name edit holds a directory, a pattern or file names, and Choose stores the names
// and ends the dialog. The name edit is shared by the user and the dialog, so two flags in the
// state record whose text it holds.
constexpr char kUpDirectory[] = "..";

// Laid out as users of the system know it: names left, directories right, buttons beside them.
constexpr DialogItem kStandardItems[] = {
    item::Label(stc3, "File &Name:", {6, 6, 92, 9}),
    item::Edit(edt1, {6, 16, 92, 11}),
    item::List(lst1, {6, 31, 92, 72}),
    item::Label(kNoId, "&Directories:", {106, 6, 92, 9}),
    item::Label(stc1, "", {106, 16, 92, 11}, SS_LEFT | SS_NOPREFIX),
    item::List(lst2, {106, 31, 92, 72}),
    item::Label(stc2, "List Files of &Type:", {6, 108, 92, 9}),
    item::Combo(cmb1, {6, 118, 92, 11}),
    item::Label(stc4, "Dri&ves:", {106, 108, 92, 9}),
    item::Combo(cmb2, {106, 118, 92, 11}),
    item::Button(IDOK, "OK", {206, 6, 50, 13}, BS_DEFPUSHBUTTON),
    item::Button(IDCANCEL, "Cancel", {206, 23, 50, 13}),
    item::Button(pshHelp, "&Help", {206, 44, 50, 13}),
    item::Check(chx1, "&Read Only", {206, 64, 50, 10}),
    item::Button(psh14, "Net&work...", {206, 118, 50, 13}),
};

// The caption is empty because RunFileDialog fills in the one for opening or saving.
constexpr DialogTemplate kStandardTemplate{"", 262, 136, kStandardItems};

// The state of one run. It is a local of RunFileDialog that the message procedure reaches by
// reference, so it lasts as long as the dialog does.
struct FileDialog {
    // Belongs to the caller; Choose writes the result into it.
    OPENFILENAME* request = nullptr;
    bool saving = false;
    std::string directory;  // the current one, with a trailing slash
    // What the file list shows: a name that matches one of them. PatternsOf never leaves it empty.
    std::vector<std::string> patterns;
    // In the order of the drive combo, so that an index into one is valid for the other.
    std::vector<Drive> drives;
    // Lets a return to a drive lead back to the directory last shown there; OpenDirectory keeps it
    // up to date.
    std::map<char, std::string> lastDirectoryOfDrive;
    bool showsPattern = true;  // the name edit holds the patterns, not a name of the user's
    bool writingName = false;  // the dialog itself is changing the name edit
};

bool HasWildcards(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

std::string PatternText(const FileFilter* filter) {
    return filter ? filter->patterns : std::string("*");
}

std::vector<std::string> PatternsOf(std::string_view text) {
    std::vector<std::string> patterns;
    for (const std::string& piece : SplitText(text, ';')) {
        // Blanks around a piece are dropped and empty pieces skipped: "*.avi; *.mpg" gives two
        // patterns. Text with nothing left, such as ";", falls back to "*", so the file list does
        // not go blank.
        const std::string_view pattern = TrimBlanks(piece);
        if (!pattern.empty()) patterns.emplace_back(pattern);
    }
    if (patterns.empty()) patterns.emplace_back("*");
    return patterns;
}

// Users paste paths from file managers and shells: "~/clips", "file:///home/me/My%20Clip.avi".
std::string ExpandTypedPath(std::string_view typed) {
    std::string text(TrimBlanks(typed));
    // Quotes go first, so that a quoted "~/clips" or file address is still recognised below. The
    // length test keeps a lone quote from counting as both ends.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        text = text.substr(1, text.size() - 2);
    }
    if (text.starts_with("file://")) {
        std::string decoded;
        for (size_t i = 7; i < text.size(); ++i) {
            const auto hex = [&](size_t at) {
                return std::isxdigit(static_cast<unsigned char>(text[at])) != 0;
            };
            // A "%" without two hex digits after it is kept as it stands, and stoi never sees text
            // that it would throw on.
            if (text[i] == '%' && i + 2 < text.size() && hex(i + 1) && hex(i + 2)) {
                decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                decoded += text[i];
            }
        }
        text = decoded;
    }
    // Just "~" and "~/" are expanded; a name such as "~old" stays a file name.
    if (text == "~" || text.starts_with("~/")) text = GetHomeDirectory() + text.substr(1);
    return text;
}

// OpenDirectory makes the shown directory the current one, which is what a relative name counts
// from.
std::string Resolve(std::string_view name) {
    return GetFullPathName(ExpandTypedPath(name));
}

// "/a/b/" gives "b", and "/" gives an empty name. The result is a view into the argument, so with
// a temporary it must be used or copied within the same expression, as OnOk does.
std::string_view LastName(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool LessNoCase(const std::string& a, const std::string& b) {
    const std::string lowerA = ToLower(a);
    const std::string lowerB = ToLower(b);
    // Names that differ only in case are ordered by their bytes, so that the order does not depend
    // on how the directory was read.
    return lowerA != lowerB ? lowerA < lowerB : a < b;
}

int Report(HWND dialog, const std::string& text) {
    return MessageBox(dialog, text, GetWindowText(dialog), MB_OK | MB_ICONEXCLAMATION);
}

// "/home/me/.../clips/": the start and the end of a path that does not fit its label.
std::string FittedPath(HWND label, const std::string& path) {
    // Leading directories are dropped one by one until the rest fits behind "...":
    // "/home/me/clips" becomes ".../me/clips", then ".../clips". A label without width gets the
    // whole path.
    const int width = GetClientRect(label).Width();
    if (width <= 0 || GetTextExtent(Font{}, path).cx <= width) return path;
    std::string tail = path;
    while (tail.size() > 1) {
        const size_t slash = tail.find('/', 1);
        if (slash == std::string::npos) break;
        tail = tail.substr(slash);
        if (GetTextExtent(Font{}, "..." + tail).cx <= width) return "..." + tail;
    }
    // The last name is kept even when it is still too wide.
    return "..." + tail;
}

// --- Lists -------------------------------------------------------------------------------------

void FillFileList(HWND dialog, const FileDialog& state,
                  const std::vector<DirectoryEntry>& entries) {
    std::vector<std::string> names;
    for (const DirectoryEntry& entry : entries) {
        // Names that start with a dot are left out here and in the directory list; typing one in
        // the name edit still reaches it.
        if (entry.status.isDirectory || entry.name.starts_with('.')) continue;
        if (std::ranges::any_of(state.patterns, [&](const std::string& pattern) {
                return MatchesPattern(entry.name, pattern);
            })) {
            names.push_back(entry.name);
        }
    }
    // Sorted here because ItemsFor takes LBS_SORT off both lists.
    std::ranges::sort(names, LessNoCase);
    const HWND list = GetDlgItem(dialog, lst1);
    SendMessage(list, LB_RESETCONTENT);
    for (const std::string& name : names) SendMessage(list, LB_ADDSTRING, 0, ParamOf(name.c_str()));
}

void FillDirectoryList(HWND dialog, const FileDialog& state,
                       const std::vector<DirectoryEntry>& entries) {
    std::vector<std::string> names;
    for (const DirectoryEntry& entry : entries) {
        if (entry.status.isDirectory && !entry.name.starts_with('.')) names.push_back(entry.name);
    }
    std::ranges::sort(names, LessNoCase);
    const HWND list = GetDlgItem(dialog, lst2);
    SendMessage(list, LB_RESETCONTENT);
    // The root has no parent, so it gets no "..".
    if (state.directory != "/") SendMessage(list, LB_ADDSTRING, 0, ParamOf(kUpDirectory));
    for (const std::string& name : names) {
        // The slash marks a directory for the user, and OpenChosenDirectory can append the text to
        // the current directory as it is. The temporary string lives until SendMessage returns.
        SendMessage(list, LB_ADDSTRING, 0, ParamOf((name + "/").c_str()));
    }
}

size_t DriveOf(const FileDialog& state, const std::string& directory) {
    const Drive drive = DriveOfPath(directory);
    for (size_t i = 0; i < state.drives.size(); ++i) {
        if (state.drives[i].letter == drive.letter) return i;
    }
    // Also 0 when no letter matches or there are no drives at all, so check that the drive list is
    // not empty before using the result as an index.
    return 0;
}

void WriteName(HWND dialog, FileDialog& state, const std::string& text, bool isPattern) {
    // Setting the text raises EN_CHANGE. Without this flag OnCommand would take the dialog's own
    // change for typing and clear showsPattern.
    state.writingName = true;
    SetDlgItemText(dialog, edt1, text);
    state.writingName = false;
    state.showsPattern = isPattern;
}

void ShowPatternInEdit(HWND dialog, FileDialog& state) {
    // A name that the user typed or picked stays in the edit while directories change.
    if (!state.showsPattern) return;
    std::string text;
    for (const std::string& pattern : state.patterns) text += (text.empty() ? "" : ";") + pattern;
    WriteName(dialog, state, text, true);
}

// False, after saying so, when the directory cannot be read; the dialog then stays where it was.
bool OpenDirectory(HWND dialog, FileDialog& state, const std::string& path) {
    const WaitCursor wait;
    const std::string directory = WithTrailingSlash(GetFullPathName(path));
    std::optional<std::vector<DirectoryEntry>> entries;
    int error = 0;
    // Listing a directory needs read permission, and entering it needs search permission.
    if (access(directory.c_str(), R_OK | X_OK) != 0) {
        error = errno;
    } else {
        entries = ListDirectory(directory);
        // The current directory changes only after the listing has succeeded. If errno is not set,
        // EACCES stands in, because a zero here would pass for success and the missing entries
        // would be used below.
        if (!entries || !SetCurrentDirectory(directory)) error = errno ? errno : EACCES;
    }
    if (error) {
        Report(dialog, Format("The directory %s cannot be read: %s.", directory.c_str(),
                              std::strerror(error)));
        return false;
    }
    // Nothing in the state or the controls has changed before this point, which is why a failure
    // leaves the dialog as it was. The lists are filled from `entries`, so the directory is read
    // once.
    state.directory = directory;
    FillFileList(dialog, state, *entries);
    FillDirectoryList(dialog, state, *entries);
    const HWND label = GetDlgItem(dialog, stc1);
    // Shown without the trailing slash, except for the root, which would become empty.
    const std::string shown =
        directory == "/" ? directory : directory.substr(0, directory.size() - 1);
    SetWindowText(label, FittedPath(label, shown));
    const size_t drive = DriveOf(state, directory);
    if (!state.drives.empty()) {
        // Recorded on each successful move, however it came about, and the combo follows a typed
        // path to another drive.
        state.lastDirectoryOfDrive[state.drives[drive].letter] = directory;
        SendDlgItemMessage(dialog, cmb2, CB_SETCURSEL, drive);
    }
    ShowPatternInEdit(dialog, state);
    return true;
}

// Reads the same directory again, so that changed patterns take effect.
bool Refresh(HWND dialog, FileDialog& state) {
    return OpenDirectory(dialog, state, state.directory);
}

// --- Choosing ----------------------------------------------------------------------------------

// The name with the default extension when it has none and, when opening, is not there as it is.
std::string WithDefaultExtension(const FileDialog& state, const std::string& path) {
    const std::string& extension = state.request->defExt;
    if (extension.empty() || !ExtensionOf(path).empty()) return path;
    // When opening, an existing file called "clip" is taken as it is. When saving, "clip" with the
    // extension "AVI" becomes "clip.avi" even if "clip" exists.
    if (!state.saving && PathExists(path)) return path;
    return path + "." + ToLower(extension);
}

// Nothing, after saying why, when a name does not pass the request's rules.
std::optional<std::string> CheckChoice(HWND dialog, const FileDialog& state,
                                       const std::string& name) {
    // The extension is added before the tests, so that they look at the name which is finally
    // returned.
    const std::string path = WithDefaultExtension(state, Resolve(name));
    const uint32_t flags = state.request->Flags;
    // A file that must exist needs its directory too, so either flag brings this check and its
    // more exact message.
    if ((flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !IsDirectory(DirectoryOf(path))) {
        Report(dialog, Format("The directory %s does not exist.", DirectoryOf(path).c_str()));
        return std::nullopt;
    }
    if ((flags & OFN_FILEMUSTEXIST) && !PathExists(path)) {
        Report(dialog, Format("The file %s does not exist.", path.c_str()));
        return std::nullopt;
    }
    // Refused without a message. OnOk opens a directory that was typed alone, so this one was
    // among several names or came about through the added extension.
    if (IsDirectory(path)) return std::nullopt;
    return path;
}

void Choose(HWND dialog, FileDialog& state, const std::vector<std::string>& paths) {
    OPENFILENAME& request = *state.request;
    // One file is returned as its full path, with the bare name as title.
    if (paths.size() == 1) {
        request.file = paths[0];
        request.fileTitle = FileNameOf(paths[0]);
    } else {
        // Several are returned as one joined text: the directory first, then the names. A file
        // from elsewhere keeps its full path, as it could not be found from that directory. There
        // is no single title, so it is cleared.
        std::vector<std::string> names{state.directory};
        for (const std::string& path : paths) {
            const bool here = DirectoryOf(path) == state.directory;
            names.push_back(here ? FileNameOf(path) : path);
        }
        request.file = JoinNames(names);
        request.fileTitle.clear();
    }
    const int type = static_cast<int>(SendDlgItemMessage(dialog, cmb1, CB_GETCURSEL));
    // The request counts filters from 1 and the combo from 0. Without a selection the caller's
    // index stays.
    if (type >= 0) request.nFilterIndex = type + 1;
    // A hidden box was never offered to the user, so the caller's flag is then left alone.
    if (IsWindowVisible(GetDlgItem(dialog, chx1))) {
        request.Flags &= ~OFN_READONLY;
        if (IsDlgButtonChecked(dialog, chx1)) request.Flags |= OFN_READONLY;
    }
    // DialogBox hands this value back; Cancel gives 0.
    EndDialog(dialog, 1);
}

void KeepTyping(HWND dialog) {
    GotoDlgCtrl(GetDlgItem(dialog, edt1));
}

void OpenChosenDirectory(HWND dialog, FileDialog& state) {
    const ItemList list(GetDlgItem(dialog, lst2));
    const int current = list.Current();
    if (current < 0) return;
    const std::string name = list.Text(current);
    // The text ends in a slash or is "..", and OpenDirectory resolves the joined path: from
    // "/home/me/", ".." leads to "/home/".
    OpenDirectory(dialog, state, state.directory + name);
}

// OK, Enter and a double click in the file list.
void OnOk(HWND dialog, FileDialog& state) {
    // With the focus in the directory list, Enter opens the marked directory; a name in the edit
    // must not be accepted by it.
    if (GetFocus() == GetDlgItem(dialog, lst2)) {
        OpenChosenDirectory(dialog, state);
        return;
    }
    const std::string typed(TrimBlanks(GetDlgItemText(dialog, edt1)));
    if (typed.empty()) return;
    // The whole text is tried as a directory before it is split, so that a directory with blanks
    // in its name can be typed.
    const std::string whole = Resolve(typed);
    if (IsDirectory(whole)) {
        // Set before the move, so that OpenDirectory replaces the typed directory in the edit with
        // the patterns. Otherwise the text would remain and count as a file name.
        state.showsPattern = true;
        OpenDirectory(dialog, state, whole);
        KeepTyping(dialog);
        return;
    }
    // A text that is one path is not split, even if several files are allowed.
    const bool several =
        (state.request->Flags & OFN_ALLOWMULTISELECT) && !IsOnePath(ExpandTypedPath(typed));
    std::vector<std::string> names = several ? SplitNames(typed) : std::vector{typed};
    if (names.size() == 1 && HasWildcards(LastName(ExpandTypedPath(names[0])))) {
        const std::string pattern(LastName(ExpandTypedPath(names[0])));
        const std::string place = DirectoryOf(Resolve(names[0]));
        state.patterns = PatternsOf(pattern);
        state.showsPattern = true;
        OpenDirectory(dialog, state, IsDirectory(place) ? place : state.directory);
        KeepTyping(dialog);
        return;
    }
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        // Each name must pass before Choose sees any of them. The first that fails ends the
        // attempt, with the request untouched and the focus back in the edit.
        const std::optional<std::string> path = CheckChoice(dialog, state, name);
        if (!path) {
            KeepTyping(dialog);
            return;
        }
        paths.push_back(*path);
    }
    if (!paths.empty()) Choose(dialog, state, paths);
}

void OnFileSelection(HWND dialog, FileDialog& state) {
    const ItemList list(GetDlgItem(dialog, lst1));
    std::vector<std::string> names;
    for (const int row : list.Selection()) names.push_back(list.Text(row));
    // Clearing the selection leaves the edit's text as it is.
    if (names.empty()) return;
    const bool multiple = state.request->Flags & OFN_ALLOWMULTISELECT;
    // With multiple selection even a single name goes through JoinNames, as OnOk will split the
    // text again. Passing false marks it as a name, so it survives a change of directory.
    WriteName(dialog, state, multiple ? JoinNames(names) : names.front(), false);
}

void OnTypeChange(HWND dialog, FileDialog& state) {
    const int type = static_cast<int>(SendDlgItemMessage(dialog, cmb1, CB_GETCURSEL));
    const auto& filters = state.request->filters;
    if (type < 0 || type >= static_cast<int>(filters.size())) return;
    state.patterns = PatternsOf(filters[type].patterns);
    // A typed pattern gives way to those of the new type, while a plain file name is kept.
    if (HasWildcards(GetDlgItemText(dialog, edt1))) state.showsPattern = true;
    Refresh(dialog, state);
}

void OnDriveChange(HWND dialog, FileDialog& state) {
    const int chosen = static_cast<int>(SendDlgItemMessage(dialog, cmb2, CB_GETCURSEL));
    if (chosen < 0 || chosen >= static_cast<int>(state.drives.size())) return;
    const Drive& drive = state.drives[chosen];
    // Taken before the move, to put the combo back if the new drive cannot be opened.
    const size_t current = DriveOf(state, state.directory);
    const auto last = state.lastDirectoryOfDrive.find(drive.letter);
    // Choosing the current drive again reads its directory anew. Another drive opens where it was
    // last left, or at its root on the first visit.
    const std::string target = static_cast<size_t>(chosen) == current     ? state.directory
                               : last != state.lastDirectoryOfDrive.end() ? last->second
                                                                          : drive.root;
    if (!OpenDirectory(dialog, state, target)) {
        SendDlgItemMessage(dialog, cmb2, CB_SETCURSEL, current);
    }
}

void OnCommand(HWND dialog, FileDialog& state, const Command& command) {
    switch (command.id) {
        case IDOK: OnOk(dialog, state); return;
        case IDCANCEL: EndDialog(dialog, 0); return;
        // Ends the dialog with the notification code as its result, without storing a choice.
        case IDABORT: EndDialog(dialog, command.code); return;
        case lst1:
            if (command.code == LBN_SELCHANGE) OnFileSelection(dialog, state);
            // OnOk takes the name from the edit, where the selection change has already put it.
            if (command.code == LBN_DBLCLK) OnOk(dialog, state);
            return;
        case lst2:
            if (command.code == LBN_DBLCLK) OpenChosenDirectory(dialog, state);
            return;
        case cmb1:
            if (command.code == CBN_SELCHANGE) OnTypeChange(dialog, state);
            return;
        case cmb2:
            if (command.code == CBN_SELCHANGE) OnDriveChange(dialog, state);
            return;
        case edt1:
            // Only the user's own typing turns the text into a name; WriteName's changes are
            // filtered out by the flag.
            if (command.code == EN_CHANGE && !state.writingName) state.showsPattern = false;
            return;
        default: return;
    }
}

// --- Setting up --------------------------------------------------------------------------------

void FillTypes(HWND dialog, FileDialog& state) {
    const OPENFILENAME& request = *state.request;
    const ItemList types(GetDlgItem(dialog, cmb1));
    for (const FileFilter& filter : request.filters) types.Add(filter.description);
    const int count = static_cast<int>(request.filters.size());
    // The request counts from 1, so 0 and 1 both mean the first filter. An index of 5 with three
    // filters gives clamp(4, 0, 2) = 2. The inner max keeps the bounds in order when there are no
    // filters, and the pattern is then "*".
    const int index = std::clamp(request.nFilterIndex - 1, 0, std::max(count - 1, 0));
    if (count > 0) types.SetCurrent(index);
    state.patterns = PatternsOf(PatternText(count > 0 ? &request.filters[index] : nullptr));
}

void FillDrives(HWND dialog, FileDialog& state) {
    state.drives = ListDrives();
    const ItemList list(GetDlgItem(dialog, cmb2));
    // Added in the order of state.drives, which OnDriveChange and OpenDirectory rely on when they
    // use the combo's index.
    for (const Drive& drive : state.drives) {
        const char letter =
            static_cast<char>(std::tolower(static_cast<unsigned char>(drive.letter)));
        list.Add(Format("%c:  %s", letter, drive.root.c_str()));
    }
}

// The starting name may bring a directory or a pattern with it.
std::string StartingDirectory(HWND dialog, FileDialog& state) {
    OPENFILENAME& request = *state.request;
    // An initial directory that does not exist is passed over in favour of the current one.
    std::string directory = !request.initialDir.empty() && IsDirectory(Resolve(request.initialDir))
                                ? Resolve(request.initialDir)
                                : GetCurrentDirectory();
    const std::string start(TrimBlanks(request.file));
    if (start.empty()) return directory;
    const std::string path = Resolve(start);
    // The request's file is itself a directory: open it and leave the edit to the patterns.
    if (IsDirectory(path)) return path;
    // Only a name with a slash brings a directory along. Resolve places a bare name in the current
    // directory, which would wrongly override initialDir.
    if (start.find('/') != std::string::npos && IsDirectory(DirectoryOf(path))) {
        directory = DirectoryOf(path);
    }
    const std::string name(LastName(path));
    if (HasWildcards(name)) {
        // Replaces the patterns that FillTypes took from the selected filter, so FillTypes must
        // have run before.
        state.patterns = PatternsOf(name);
    } else {
        WriteName(dialog, state, name, false);
    }
    return directory;
}

void Initialise(HWND dialog, FileDialog& state) {
    const OPENFILENAME& request = *state.request;
    if (!request.title.empty()) SetWindowText(dialog, request.title);
    ShowWindow(GetDlgItem(dialog, psh14), false);
    ShowWindow(GetDlgItem(dialog, pshHelp), request.Flags & OFN_SHOWHELP);
    ShowWindow(GetDlgItem(dialog, chx1), (request.Flags & OFN_HIDEREADONLY) == 0);
    CheckDlgButton(dialog, chx1, request.Flags & OFN_READONLY);
    // In this message 0 asks for the largest limit, which leaves room for long paths and many
    // joined names.
    SendDlgItemMessage(dialog, edt1, EM_LIMITTEXT, 0);
    // The order matters: StartingDirectory may override the patterns set here, and OpenDirectory
    // needs both the patterns and the drives to fill its controls.
    FillTypes(dialog, state);
    FillDrives(dialog, state);
    const std::string directory = StartingDirectory(dialog, state);
    // Each directory that fails is reported before the next is tried: the starting one, the home
    // directory, then the root.
    if (!OpenDirectory(dialog, state, directory) &&
        !OpenDirectory(dialog, state, GetHomeDirectory())) {
        OpenDirectory(dialog, state, "/");
    }
}

// The template with the standard styles that the request asks for.
std::vector<DialogItem> ItemsFor(const OPENFILENAME& request, const DialogTemplate& layout) {
    // Works on a copy, so that neither the standard template nor the caller's is changed.
    std::vector<DialogItem> items(layout.items.begin(), layout.items.end());
    for (DialogItem& control : items) {
        if (control.id == lst1) {
            // FillFileList adds the names in its own order, which LBS_SORT would undo. Extended
            // selection depends on the request alone, whatever the template says.
            control = control.Without(LBS_EXTENDEDSEL | LBS_SORT);
            if (request.Flags & OFN_ALLOWMULTISELECT) control = control.With(LBS_EXTENDEDSEL);
        }
        if (control.id == lst2) control = control.Without(LBS_SORT | LBS_EXTENDEDSEL);
    }
    return items;
}

int RunFileDialog(OPENFILENAME& request, bool saving) {
    // A custom template needs both the flag and the pointer; with either one missing the standard
    // layout is used.
    const bool custom = (request.Flags & OFN_ENABLETEMPLATE) && request.lpTemplate;
    DialogTemplate layout = custom ? *request.lpTemplate : kStandardTemplate;
    // Kept in a local that outlives DialogBox, since the layout refers to these items while the
    // dialog runs.
    const std::vector<DialogItem> items = ItemsFor(request, layout);
    layout.items = items;
    // A custom template keeps its own caption unless that is null or empty. A title in the request
    // replaces either one later, in Initialise.
    if (!custom || !layout.caption || !*layout.caption)
        layout.caption = saving ? "Save As" : "Open";
    const DLGPROC hook = (request.Flags & OFN_ENABLEHOOK) ? request.lpfnHook : DLGPROC{};
    FileDialog state{.request = &request, .saving = saving};
    const auto procedure = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_INITDIALOG) {
            Initialise(dialog, state);
            GotoDlgCtrl(GetDlgItem(dialog, edt1));
            // The hook runs last, so it finds the controls filled and may change them. It gets the
            // request itself as lParam.
            if (hook) hook(dialog, message, wParam, ParamOf(&request));
            // Zero says that the focus has already been set.
            return 0;
        }
        if (hook) {
            // A nonzero answer keeps the message from the dialog's own handling, so a hook can
            // veto OK or take over a button.
            if (const LRESULT handled = hook(dialog, message, wParam, lParam)) return handled;
        }
        if (message != WM_COMMAND) return 0;
        OnCommand(dialog, state, CommandOf(wParam, lParam));
        return 1;
    };
    return DialogBox(layout, request.hwndOwner, procedure, ParamOf(&request), request.hInstance);
}

}  // namespace

// Gives 1 once Choose has filled the request, 0 after Cancel, or the code that came with IDABORT.
int GetOpenFileName(OPENFILENAME& request) {
    return RunFileDialog(request, false);
}

// Same results as for opening; saving changes the caption and adds the default extension even
// where the bare name exists.
int GetSaveFileName(OPENFILENAME& request) {
    return RunFileDialog(request, true);
}
