// A batch: every file of the list in turn into the destination, each step a line in the status
// list and the log, and at the end one message, or the log in the text viewer after errors.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "app/app_state.h"

// The three steps of Convert, always in this order; the last always runs.
void BeginConversion(AppState& app);
void ConvertList(AppState& app);
void EndConversion(AppState& app);

void AddStatusLine(AppState& app, std::string_view line);
// A string-table text with its %s filled.
void AddStatusLine(AppState& app, int id, std::string_view text);

// Whether the batch may start: every directory to write into can be written, and the user agrees
// to replace any output that exists. Without a directory, each source's own.
bool CheckDestination(AppState& app, const std::optional<std::string>& directory);
bool AnyOutputExists(const AppState& app, const std::optional<std::string>& directory);
// True when the file does not exist or the user agrees to replace it.
bool ConfirmReplaceFile(AppState& app, const std::string& path);

// Whether a file can be made in the directory; leaves nothing behind and never touches a file
// that exists.
bool CanWriteInDirectory(const std::string& directory);

// "Thu Jan  5 10:20:30 1995".
std::string FormatLogTime(std::time_t time);
// The directory that a file of the list converts into.
std::string OutputDirectoryFor(const AppState& app, const std::string& source);
