// List files: the source list with every entry's blocks and sections, and the destination, as
// the user saves and loads them and as the program keeps them between runs.
#pragma once

#include <string>

#include "app/app_state.h"
#include "include/result_code.h"

constexpr uint32_t kListFileMarker = 0xFFFFFFFF;
constexpr size_t kListDirectorySize = 256;
constexpr size_t kListSectionSize = 24;

// kOk, or kMsgCannotCreate when the file could not be written whole; an old file then stays.
[[nodiscard]] ResultCode SaveListFile(const AppState& app, const std::string& path);
// kOk; kMsgCannotOpen when the file cannot be read; kMsgListCorrupted when anything in it is out
// of place or out of range. Only a whole list replaces the current one.
[[nodiscard]] ResultCode LoadListFile(AppState& app, const std::string& path);

// Whether a stored block holds values that a job can use.
bool IsUsableOptions(const AviToMpegOptions& options);
bool IsUsableOptions(const WavToMp2Options& options);
bool IsUsableOptions(const MpegToAviOptions& options);
bool IsUsableOptions(const Mp2ToWavOptions& options);

// The saved list in the data directory.
std::string SavedListPath();
