// The preferences in moxan.ini: read at start-up, written by the Preferences dialog only where
// they changed.
#pragma once

#include <string>

#include "app/app_state.h"
#include "include/result_code.h"

constexpr char kIniFile[] = "moxan.ini";

// Where the default log, the saved list and the index caches live; made when missing.
std::string DataDirectory();
// The data directory's log.
std::string DefaultLogPath();
Preferences ReadPreferences();

// What the Preferences dialog holds when OK is pressed.
struct PreferenceChoice {
    bool beepDone = false;
    bool toolTip = false;
    bool saveWhenExit = false;
    bool abortWhenErr = false;
    bool logFile = false;
    std::string logFileName;
};

// kOk after writing every key that changed; kMsgCannotCreate when a new log name cannot be
// created, and then nothing is written.
[[nodiscard]] ResultCode ApplyPreferences(Preferences& stored, const PreferenceChoice& choice);

// Whether a file of this name can be written. An existing file is neither emptied nor removed.
bool CanCreateFile(const std::string& path);
