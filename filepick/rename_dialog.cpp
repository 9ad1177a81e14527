// The Rename dialog: a new name for the file on the selected line, which never takes the place of
// another file.
#include "filepick/browse_state.h"
#include "platform/system/file.h"
#include "platform/system/path.h"
#include "platform/system/text.h"

// Runs the Rename dialog on the record that the browse state points to, editing that record in
// place. Initialisation shows its directory and name and disables the Rename button, which then
// follows whether the edit field holds text. Rename moves the file within its directory and
// updates the record only once that worked; a failure leaves the dialog open for another try. The
// record pointer must be set before the dialog starts and stay valid until it closes.
MOXAN_EXPORT LRESULT RENAMEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

enum : int { kIdDirectory = 215, kIdCurrentName = 216, kIdNewName = 217 };

constexpr int kLongestName = 255;

constexpr DialogItem kRenameItems[] = {
    item::Group(kNoId, "File to be Renamed", {6, 4, 200, 40}),
    item::Label(kNoId, "Directory:", {12, 16, 52, 9}),
    item::Label(kIdDirectory, "", {66, 16, 136, 9}, SS_LEFT | SS_NOPREFIX),
    item::Label(kNoId, "Current Name:", {12, 29, 52, 9}),
    item::Label(kIdCurrentName, "", {66, 29, 136, 9}, SS_LEFT | SS_NOPREFIX),
    item::Label(kNoId, "&New Name:", {6, 53, 52, 9}),
    item::Edit(kIdNewName, {60, 52, 146, 11}),
    item::Button(IDOK, "&Rename", {214, 6, 50, 13}, BS_DEFPUSHBUTTON),
    item::Button(IDCANCEL, "Cancel", {214, 23, 50, 13}),
};

// A name within its directory, such as a user types it: no path, no pattern.
bool IsPlainName(const std::string& name) {
    // Refusing '/' keeps the file in its directory, because the name is simply appended to the
    // directory's path.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/*?") == std::string::npos;
}

void OnInit(HWND dialog, const BrowseFileRecord& record) {
    std::string directory = record.directory;
    // Drops the trailing slash for display, except for the root, which is nothing but that slash.
    if (directory.size() > 1) directory.pop_back();
    SetFittedPathText(GetDlgItem(dialog, kIdDirectory), directory);
    SetDlgItemText(dialog, kIdCurrentName, record.name);
    SendDlgItemMessage(dialog, kIdNewName, EM_LIMITTEXT, kLongestName);
    EnableDlgItem(dialog, IDOK, false);
    GotoDlgCtrl(GetDlgItem(dialog, kIdNewName));
}

void OnRename(HWND dialog, BrowseFileRecord& record) {
    std::string name = GetDlgItemText(dialog, kIdNewName);
    // A name without a dot takes over the old extension: "report" typed for "notes.txt" gives
    // "report.txt". Any dot, even a final one as in "report.", keeps the name as typed.
    if (name.find('.') == std::string::npos) name += ExtensionOf(record.name);
    // The name is checked before the move is tried, and both kinds of failure end in the same
    // message below.
    if (IsPlainName(name) && MoveFile(record.Path(), record.directory + name)) {
        // Changed only after the move, so that Path() keeps naming the file that exists. The table
        // isn't sorted again here.
        record.name = name;
        Browse().renamed = true;
        EndDialog(dialog, IDOK);
        return;
    }
    Message(dialog, Format(Text(kMsgCannotRename).c_str(), record.Path().c_str()),
            MB_OK | MB_ICONSTOP);
    GotoDlgCtrl(GetDlgItem(dialog, kIdNewName));
}

}  // namespace

DialogTemplate RenameTemplate() {
    return {"Rename", 270, 72, kRenameItems};
}

LRESULT RENAMEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    BrowseFileRecord* record = Browse().renaming;
    // Without a record there is nothing to show or rename, so every message is left unhandled.
    if (!record) return 0;
    if (message == WM_INITDIALOG) {
        OnInit(dialog, *record);
        return 0;
    }
    if (message != WM_COMMAND) return 0;
    const Command command = CommandOf(wParam, lParam);
    switch (command.id) {
        case kIdNewName:
            if (command.code == EN_CHANGE) {
                EnableDlgItem(dialog, IDOK, !GetDlgItemText(dialog, kIdNewName).empty());
            }
            return 1;
        case IDOK: OnRename(dialog, *record); return 1;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return 1;
        default: return 0;
    }
}
