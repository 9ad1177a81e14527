// The preferences in moxan.ini: defaults, and writing only what changed.
#include "app/preferences.h"

#include <gtest/gtest.h>

#include "platform/system/file.h"
#include "platform/system/path.h"
#include "platform/system/profile.h"
#include "tests/support/temp_dir.h"

namespace {

// Checks reading and applying preferences against a real ini file in the Windows directory. The
// fixture deletes that file before and after each test, so every test starts from the defaults.
// ReadPreferences gives the stored values, ChoiceOf turns them into an unchanged dialog choice,
// and ApplyPreferences compares the two, writes the keys that differ and updates stored.
class PreferencesFile : public testing::Test {
  protected:
    PreferencesFile() { DeleteFile(ini_); }
    ~PreferencesFile() override { DeleteFile(ini_); }

    static PreferenceChoice ChoiceOf(const Preferences& p) {
        return {p.beepDone, p.toolTip, p.saveWhenExit, p.abortWhenErr, p.logFile, p.logFileName};
    }

    const std::string ini_ = JoinPath(GetWindowsDirectory(), kIniFile);
    const TempDir dir_;
};

TEST_F(PreferencesFile, StartFromTheDefaultsAndWriteOnlyChanges) {
    Preferences stored = ReadPreferences();
    EXPECT_FALSE(stored.beepDone);
    EXPECT_TRUE(stored.toolTip);
    EXPECT_TRUE(stored.saveWhenExit);
    EXPECT_FALSE(stored.abortWhenErr);
    EXPECT_TRUE(stored.logFile);
    EXPECT_EQ(stored.logFileName, GetWindowsDirectory() + "/moxan.dat/clipconv.log");

    // Nothing differs, so no ini file may even be created.
    ASSERT_EQ(ApplyPreferences(stored, ChoiceOf(stored)), kOk);
    EXPECT_FALSE(PathExists(ini_));

    PreferenceChoice choice = ChoiceOf(stored);
    choice.logFile = false;
    // This name could not be created, yet the call succeeds: with logging off the name is neither
    // tried nor written, and the old one stays.
    choice.logFileName = "/nowhere/x.log";
    choice.abortWhenErr = true;
    ASSERT_EQ(ApplyPreferences(stored, choice), kOk);
    EXPECT_EQ(GetPrivateProfileKeys("Streamwright", kIniFile),
              (std::vector<std::string>{"LogFile", "AbortWhenErr"}));
    const Preferences reread = ReadPreferences();
    EXPECT_FALSE(reread.logFile);
    EXPECT_TRUE(reread.abortWhenErr);
    EXPECT_EQ(reread.logFileName, stored.logFileName);
}

TEST_F(PreferencesFile, ANewLogNameIsTriedWithoutHarmToAFileOfThatName) {
    Preferences stored = ReadPreferences();
    PreferenceChoice choice = ChoiceOf(stored);
    choice.logFileName = dir_ / "missing/x.log";
    EXPECT_EQ(ApplyPreferences(stored, choice), kMsgCannotCreate);
    EXPECT_FALSE(PathExists(ini_));

    choice.logFileName = dir_ / "old.log";
    // Trying the name must not truncate a log that already exists.
    WriteText(choice.logFileName, "last week's log");
    ASSERT_EQ(ApplyPreferences(stored, choice), kOk);
    EXPECT_EQ(ReadText(choice.logFileName), "last week's log");
    EXPECT_EQ(ReadPreferences().logFileName, choice.logFileName);

    choice.logFileName = dir_ / "new.log";
    ASSERT_EQ(ApplyPreferences(stored, choice), kOk);
    // The trial leaves no empty file behind when the name is new.
    EXPECT_FALSE(PathExists(choice.logFileName));
    EXPECT_EQ(stored.logFileName, choice.logFileName);
}

}  // namespace
