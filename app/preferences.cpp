/*
 * Loads the preference flags and the log name from one section of the ini file, and later writes
 * back the entries in which a dialog's choice differs. Reading and writing meet through the same
 * string ids, which give the section and key names. The caller's Preferences object mirrors the
 * file: differences are judged against it, and it is updated along with each write.
 */
#include "app/preferences.h"

#include "app/string_table.h"
#include "platform/system/file.h"
#include "platform/system/path.h"
#include "platform/system/profile.h"
#include "platform/system/text.h"

namespace {

std::string IniSection() {
    return std::string(LoadResString(kStrIniSection));
}

bool ReadFlag(int key, bool fallback) {
    return GetPrivateProfileInt(IniSection(), LoadResString(key), fallback ? 1 : 0, kIniFile) != 0;
}

void WriteFlag(int key, bool& stored, bool chosen) {
    // An unchanged flag costs no file access, and a key missing from the file stays missing while
    // its default is kept.
    if (stored == chosen) return;
    stored = chosen;
    WritePrivateProfileString(IniSection(), LoadResString(key), chosen ? "1" : "0", kIniFile);
}

}  // namespace

std::string DataDirectory() {
    const std::string directory =
        GetWindowsDirectory() + std::string(LoadResString(kStrDataDirectory));
    // One that cannot be made shows later, when a file in it cannot be written.
    CreateDirectory(directory);
    return directory;
}

std::string DefaultLogPath() {
    return DataDirectory() + std::string(LoadResString(kStrLogName));
}

Preferences ReadPreferences() {
    const Preferences defaults;
    Preferences p;
    p.beepDone = ReadFlag(kStrKeyBeepDone, defaults.beepDone);
    p.toolTip = ReadFlag(kStrKeyToolTip, defaults.toolTip);
    p.saveWhenExit = ReadFlag(kStrKeySaveWhenExit, defaults.saveWhenExit);
    p.abortWhenErr = ReadFlag(kStrKeyAbortWhenErr, defaults.abortWhenErr);
    p.logFile = ReadFlag(kStrKeyLogFile, defaults.logFile);
    // The fallback is built before the call, so DataDirectory tries to create its directory on
    // each read, even when the file already names a log.
    p.logFileName = GetPrivateProfileString(IniSection(), LoadResString(kStrKeyLogFileName),
                                            DefaultLogPath(), kIniFile);
    return p;
}

bool CanCreateFile(const std::string& path) {
    if (const std::optional<FileStatus> status = GetFileStatus(path)) {
        return !status->isDirectory && !status->isReadOnly;
    }
    // A missing file can be judged by making one; it is closed and deleted again, so the question
    // leaves nothing behind.
    File file = File::CreateNew(path);
    if (!file) return false;
    (void)file.Close();
    DeleteFile(path);
    return true;
}

// With logging switched off, an edited name is neither checked nor stored.
ResultCode ApplyPreferences(Preferences& stored, const PreferenceChoice& choice) {
    // A name differing only in case names another file here.
    if (choice.logFile && choice.logFileName != stored.logFileName) {
        // The name is the one entry that can be refused, so it is tested before the first write.
        if (!CanCreateFile(choice.logFileName)) return kMsgCannotCreate;
        WritePrivateProfileString(IniSection(), LoadResString(kStrKeyLogFileName),
                                  choice.logFileName, kIniFile);
        stored.logFileName = choice.logFileName;
    }
    WriteFlag(kStrKeyLogFile, stored.logFile, choice.logFile);
    WriteFlag(kStrKeyBeepDone, stored.beepDone, choice.beepDone);
    WriteFlag(kStrKeyToolTip, stored.toolTip, choice.toolTip);
    WriteFlag(kStrKeySaveWhenExit, stored.saveWhenExit, choice.saveWhenExit);
    WriteFlag(kStrKeyAbortWhenErr, stored.abortWhenErr, choice.abortWhenErr);
    return kOk;
}
