// The Select, Load, Save, Browse and Scratch buttons, through the file dialogs and the Scratch Pad.
#include "app/batch.h"
#include "app/list_file.h"
#include "app/messages.h"
#include "app/shell/shell.h"
#include "app/source_probe.h"
#include "platform/window/cursor.h"

#ifdef MOXAN_HAS_FILE_DIALOGS
#include "app/dialogs/dialogs.h"
#endif

namespace {

#ifndef MOXAN_HAS_FILE_DIALOGS
// Until the file dialogs and the Scratch Pad are in this build, their buttons say so.
void ReportDialogsMissing() {
    ErrorMessage(TheShell().app, kMsgNotSupported);
}
#endif

}  // namespace

void RunSelectFiles() {
#ifdef MOXAN_HAS_FILE_DIALOGS
    Shell& shell = TheShell();
    const std::optional<std::string> names = RunSelectFilesDialog(shell.app, shell.dialog);
    if (!names) return;
    const WaitCursor wait;
    AddFilesToList(shell.app, *names, true);
    ShowFileList();
    RefreshConversionPages();
#else
    ReportDialogsMissing();
#endif
}

void RunLoadList() {
#ifdef MOXAN_HAS_FILE_DIALOGS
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
#else
    ReportDialogsMissing();
#endif
}

void RunSaveList() {
#ifdef MOXAN_HAS_FILE_DIALOGS
    Shell& shell = TheShell();
    const std::optional<std::string> name = RunListFileDialog(shell.app, shell.dialog, true);
    if (!name || !ConfirmReplaceFile(shell.app, *name)) return;
    ReadDestination();
    if (const ResultCode result = SaveListFile(shell.app, *name); result != kOk) {
        ErrorMessage(shell.app, result, *name);
    }
#else
    ReportDialogsMissing();
#endif
}

void RunBrowse() {
#ifdef MOXAN_HAS_FILE_DIALOGS
    Shell& shell = TheShell();
    RunDirectoryDialog(shell.app, shell.dialog, GetDlgItem(shell.dialog, kIdDirectory));
#else
    ReportDialogsMissing();
#endif
}

void RunScratch(int entryIndex) {
#ifdef MOXAN_HAS_FILE_DIALOGS
    Shell& shell = TheShell();
    RunScratchPad(shell.app, shell.dialog, entryIndex);
    RefreshConversionPages();
#else
    (void)entryIndex;
    ReportDialogsMissing();
#endif
}
