// The Switch popup: the suite's other programs from section QPL of "moxan.ini", the desktop's
// utilities, starting or bringing forward the one chosen, and a hint for each item.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/system/module.h"
#include "platform/system/path.h"
#include "platform/system/process.h"
#include "platform/system/profile.h"
#include "platform/system/text.h"
#include "platform/window/menu.h"
#include "platform/window/shell.h"
#include "platform/window/window.h"
#include "prodcfg/product_table.h"

namespace {

constexpr char kSection[] = "QPL";
constexpr size_t kValueLimit = 255;
constexpr const char* kUtilities[] = {"progman.exe", "winfile.exe", "clipbrd.exe"};

// A file exists when it can be opened for reading.
bool FileExists(const std::string& path) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) return false;
    const std::ifstream file(path);
    return file.good();
}

std::string NameOfKey(std::string_view key) {
    return std::string(key.starts_with('#') ? key.substr(1) : key);
}

std::string ValueOf(const std::string& key) {
    std::string value = GetPrivateProfileString(kSection, key, "", kIniFile);
    if (value.size() > kValueLimit) value.resize(kValueLimit);
    return value;
}

// The value's first field: the program's path.
std::string ProgramPathOf(const std::string& value) {
    return value.substr(0, value.find_first_of(";,"));
}

std::string UtilityPath(int index) {
    return JoinPath(GetWindowsDirectory(), kUtilities[index]);
}

// Makes the program's directory current; false when it cannot.
bool ChangeToProgramDir(std::string directory) {
    if (directory.size() > kMaxTextLength) directory.resize(kMaxTextLength);
    if (directory.size() > 1 && directory.back() == '/') directory.pop_back();
    return !directory.empty() && SetCurrentDirectory(directory);
}

// The system's error code for a start that failed for this reason.
int StartErrorOf(const std::string& path, int error) {
    if (!FileExists(path)) return kExecFileNotFound;
    if (error == ENOMEM || error == EAGAIN) return kExecOutOfMemory;
    // Not marked as a program, not one that this system runs, or its interpreter is missing.
    return kExecInvalidExe;
}

// Starts the program, shown normally, without a shell; a failure is told as a warning.
bool Start(const std::string& path) {
    const std::string arguments[] = {path};
    errno = 0;
    if (StartProgram(arguments)) return true;
    const int error = errno;
    ShowConfigMessage(ExecErrorToMessage(StartErrorOf(path, error)), false);
    return false;
}

// The name that a popup item stands for: its text without the "&n " in front.
std::string NameOfItem(const std::string& text) {
    const size_t blank = text.find(' ');
    return blank == std::string::npos ? text : text.substr(blank + 1);
}

}  // namespace

MOXAN_EXPORT HMENU QVCAPPENDMATESMENU(ProductId caller, uint16_t /*unused*/, HMENU menu) {
    const HMENU popup = CreateMenu();
    if (!popup) return nullptr;
    const std::vector<std::string> keys = GetPrivateProfileKeys(kSection, kIniFile);
    if (keys.empty()) {
        DestroyMenu(popup);
        return nullptr;
    }
    const std::string callerName = ConfigText(caller + kShortNameBase);
    std::vector<std::string> names;
    for (const std::string& key : keys) {
        if (key.starts_with('@')) continue;
        const std::string name = NameOfKey(key);
        if (EqualsNoCase(name, callerName)) continue;
        const std::string value = ValueOf(key);
        if (value.empty() || !FileExists(ProgramPathOf(value))) continue;
        // Before the first name that is equal or greater, without regard to case.
        const auto place = std::ranges::find_if(
            names, [&](const std::string& other) { return ToLower(other) >= ToLower(name); });
        names.insert(place, name);
    }
    int position = 0;
    for (const std::string& name : names) {
        ++position;
        AppendMenu(popup,
                   {kFirstMateItem + position - 1, "&" + std::to_string(position) + " " + name});
    }
    bool exists[3];
    for (int i = 0; i < 3; ++i) exists[i] = FileExists(UtilityPath(i));
    if ((exists[0] || exists[1] || exists[2]) && !names.empty()) AppendMenu(popup, {});
    for (int i = 0; i < 2; ++i) {
        if (exists[i])
            AppendMenu(popup, {kProgramManagerItem + i, ConfigText(kProgramManagerText + i)});
    }
    if ((exists[0] || exists[1]) && exists[2]) AppendMenu(popup, {});
    if (exists[2]) AppendMenu(popup, {kClipboardViewerItem, ConfigText(kProgramManagerText + 2)});
    if (GetMenuItems(popup).empty()) {
        DestroyMenu(popup);
        return nullptr;
    }
    std::string title = ConfigText(kSwitchTitle);
    const uint32_t version = GetVersion();
    if ((version & 0xFF) == 3 && (version >> 8 & 0xFF) == 95 && title.size() > 2) {
        // There the menu bar right-aligns by a flag; ours knows only the backspace.
        title = "\b" + title.substr(2);
    }
    AppendMenu(menu, {0, title, popup});
    return popup;
}

MOXAN_EXPORT int QVCMATESEXEC(HMENU popup, int item) {
    if (item >= kProgramManagerItem && item <= kClipboardViewerItem) {
        return Start(UtilityPath(item - kProgramManagerItem)) ? 1 : 0;
    }
    const std::string chosen = NameOfItem(GetMenuString(popup, item));
    const std::vector<std::string> keys = GetPrivateProfileKeys(kSection, kIniFile);
    if (keys.empty()) return ShowConfigMessage(kMsgBadIni, false);
    for (const std::string& key : keys) {
        const std::string value = ValueOf(key);
        if (value.empty()) return ShowConfigMessage(kMsgBadIni, false);
        // Exactly the program of that name, not the first whose name occurs in the item's text.
        if (chosen.empty() || !EqualsNoCase(NameOfKey(key), chosen)) continue;
        if (key.starts_with('#')) {
            const size_t first = value.find(';');
            const size_t second = first == std::string::npos ? first : value.find(';', first + 1);
            if (second == std::string::npos || second == first + 1) {
                return ShowConfigMessage(kMsgBadIni, false);
            }
            if (const HWND running = FindWindow(value.substr(first + 1, second - first - 1))) {
                ShowWindow(running, true);
                SetForegroundWindow(running);
                return 0;
            }
        }
        // Taken against the current directory, where the popup found it: a name without a
        // directory would otherwise be looked up along PATH, and a relative one would be sought
        // again from inside its own directory.
        const std::string path = GetFullPathName(ProgramPathOf(value));
        if (!FileExists(path)) return ShowConfigMessage(kMsgNoProgramFile, false);
        const std::string former = GetCurrentDirectory();
        const std::string directory = DirectoryOf(path);
        if (!directory.empty()) ChangeToProgramDir(directory);
        const bool started = Start(path);
        SetCurrentDirectory(former);
        return started ? 1 : 0;
    }
    return 0;
}

MOXAN_EXPORT int QVCGETHINT(int item, HMENU menu, int flags, char* buffer, int size) {
    if (flags == -1 || !menu || !buffer || size <= 0) return 0;
    std::string hint;
    if (item >= kProgramManagerItem && item <= kClipboardViewerItem) {
        hint = ConfigText(kProgramManagerHint + item - kProgramManagerItem);
    } else if (const std::string text = GetMenuString(menu, item); !text.empty()) {
        const std::string format = ConfigText(kMateHint);
        const size_t at = format.find("%s");
        hint = at == std::string::npos
                   ? format
                   : format.substr(0, at) + NameOfItem(text) + format.substr(at + 2);
    } else {
        hint = ConfigText(kSwitchHint);
    }
    CopyToField(std::span(buffer, static_cast<size_t>(size)), hint);
    return static_cast<int>(std::strlen(buffer));
}

MOXAN_EXPORT HWND QVCLOOKFORMATES(const char* ownClass) {
    const std::string own = ownClass ? ownClass : "";
    for (const std::string& key : GetPrivateProfileKeys(kSection, kIniFile)) {
        const std::string value = ValueOf(key);
        if (value.empty()) continue;
        const size_t start = value.find_first_of(";,");
        std::string className = value;
        if (start != std::string::npos) {
            const size_t end = value.find_first_of(";,", start + 1);
            className = value.substr(start + 1, end == std::string::npos ? end : end - start - 1);
        }
        if (className.empty() || EqualsNoCase(className, own)) continue;
        if (const HWND window = FindWindow(className)) return window;
    }
    return nullptr;
}
