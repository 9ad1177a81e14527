// Adding files to the list: each is probed for what it holds and gets the options of its type.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "app/app_state.h"

// A dialog's text: one name, or a directory and names after it, separated by blanks (names with
// blanks in double quotes); a text that is one path whole is that name (NamesInText). The names
// count from the current directory. True when any was added.
bool AddFilesToList(AppState& app, std::string_view text, bool deselectOld);
// Names as they come from the command line or a drop.
bool AddFileNames(AppState& app, std::span<const std::string> names, bool deselectOld);
// One full path; false when refused (a message was shown only for a file that looked valid).
bool AddFileEntry(AppState& app, const std::string& path);

// Fills the entry's information block and facts by its type; false when the file is not usable.
bool GetInfo(AppState& app, const std::string& path, SourceEntry& entry);
bool ReadWavInfo(const std::string& path, WavFileInfo& info, SourceFacts& facts);
