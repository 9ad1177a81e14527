// The Select, Load, Save, Browse and Scratch buttons, through the file dialogs and the Scratch Pad.
#include "app/batch.h"
#include "app/dialogs/dialogs.h"
#include "app/list_file.h"
#include "app/messages.h"
#include "app/shell/shell.h"
#include "app/source_probe.h"
#include "platform/window/cursor.h"

void RunSelectFiles() {
    Shell& shell = TheShell();
    const std::optional<std::string> names = RunSelectFilesDialog(shell.app, shell.dialog);
    if (!names) return;
    const WaitCursor wait;
    AddFilesToList(shell.app, *names, true);
    ShowFileList();
    RefreshConversionPages();
}

void RunLoadList() {
    Shell& shell = TheShell();
    const std::optional<std::string> name = RunListFileDialog(shell.app, shell.dialog, false);
    if (!name) return;
    if (const ResultCode result = LoadListFile(shell.app, *name); result != kOk) {
        ErrorMessage(shell.app, kMsgListCorrupted, *name);
    }
    const WaitCursor wait;
    ShowDestination();
    ShowFileList();
    RefreshConversionPages();
}

void RunSaveList() {
    Shell& shell = TheShell();
    const std::optional<std::string> name = RunListFileDialog(shell.app, shell.dialog, true);
    if (!name || !ConfirmReplaceFile(shell.app, *name)) return;
    ReadDestination();
    if (const ResultCode result = SaveListFile(shell.app, *name); result != kOk) {
        ErrorMessage(shell.app, result, *name);
    }
}

void RunBrowse() {
    Shell& shell = TheShell();
    RunDirectoryDialog(shell.app, shell.dialog, GetDlgItem(shell.dialog, kIdDirectory));
}

void RunScratch(int entryIndex) {
    Shell& shell = TheShell();
    // The pages are left as they are: what was typed on them is not committed yet.
    RunScratchPad(shell.app, shell.pages.mpeg, shell.dialog, entryIndex);
}
