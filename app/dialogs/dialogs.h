// The program's file dialogs, with the Select Files preview, and the Scratch Pad: what the main
// dialog opens from its Select, Load, Save, Browse and Scratch buttons.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/app_state.h"
#include "include/conversion_options.h"
#include "platform/system/types.h"

// The chosen names as one text (a directory, then names, as the command line has them), or
// nothing when the user cancelled.
std::optional<std::string> RunSelectFilesDialog(AppState& app, HWND owner);
// Load List File and Save List File.
std::optional<std::string> RunListFileDialog(AppState& app, HWND owner, bool save);
// The destination directory; it goes into the directory edit of the main dialog. False when
// cancelled.
bool RunDirectoryDialog(AppState& app, HWND owner, HWND directoryEdit);
// The Info button of Select Files shows the information dialog of the file under the cursor
// through this, once it has been probed. The main window sets it; without one, Info does nothing.
using InfoDialogRunner = std::function<void(AppState& app, HWND owner, const SourceEntry& probed)>;
void SetInfoDialogRunner(InfoDialogRunner runner);
// Stops and closes the playback window of the file list and of the Select Files preview.
void CloseOpenPreview(AppState& app, bool repaint);

// Cuts the entry into sections; they are kept when it closes with Eject or OK. An MPEG file's
// size goes into the width and height of the MPEG to AVI page block.
void RunScratchPad(AppState& app, MpegToAviOptions& mpegPage, HWND owner, int entryIndex);
