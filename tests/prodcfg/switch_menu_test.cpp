// The Switch popup built from a real "moxan.ini", starting a real program without a shell.
#include <gmock/gmock.h>

#include <filesystem>

#include "platform/system/file.h"
#include "platform/system/path.h"
#include "platform/system/profile.h"
#include "platform/window/menu.h"
#include "platform/window/shell.h"
#include "prodcfg/prodcfg.h"
#include "tests/platform/window/window_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

// Writes the "QPL" section of "moxan.ini", has QVCAPPENDMATESMENU build the popup from it, and
// checks the entries, their hints and what choosing one starts. The ini file and the utilities lie
// in the Windows directory, which the tests share, while the programs lie in a temporary directory
// for each test. Keys and files must therefore be written before the popup is made. Entries turns
// a popup into comparable pairs, and a started program is recognised by the mark file that it
// leaves.
struct Entry {
    int id;
    std::string text;
    bool operator==(const Entry&) const = default;
};

// Separators come out as entries with id 0 and an empty text, so the tests can check their places
// too.
std::vector<Entry> Entries(HMENU menu) {
    std::vector<Entry> entries;
    for (const MenuItem& item : GetMenuItems(menu)) entries.push_back({item.id, item.text});
    return entries;
}

// The suite's ini file and programs: each program is a copy of the marking program.
class SwitchPopup : public testing::Test {
  protected:
    // Leaving out key and value deletes the whole section. With the utilities removed as well,
    // nothing from an earlier test gets into the popup.
    SwitchPopup() {
        WritePrivateProfileString("QPL", std::nullopt, std::nullopt, "moxan.ini");
        for (const char* utility : {"progman.exe", "winfile.exe", "clipbrd.exe"}) {
            fs::remove(JoinPath(GetWindowsDirectory(), utility));
        }
    }
    ~SwitchPopup() override {
        WritePrivateProfileString("QPL", std::nullopt, std::nullopt, "moxan.ini");
    }

    // The name may contain a directory, as in "bin/tool", but that directory must exist already.
    std::string Program(const std::string& name) {
        const std::string path = programs_ / name;
        fs::copy_file(MARK_STARTED_PROGRAM, path, fs::copy_options::overwrite_existing);
        return path;
    }
    void Key(const std::string& key, const std::string& value) {
        WritePrivateProfileString("QPL", key, value, "moxan.ini");
    }
    // The program writes its mark to its current directory under the last part of its own name.
    // For "bin/tool" this looks for "bin/tool.started", which is there only if the program ran in
    // "bin".
    bool Started(const std::string& name) const {
        return PathExists(programs_ / (name + ".started"));
    }
    // An empty file will do, because the popup only needs the utility to exist.
    void Utility(const char* name) { WriteBytes(JoinPath(GetWindowsDirectory(), name), {}); }

    Pump pump_;
    TempDir programs_;
};

TEST_F(SwitchPopup, ListsTheOtherProgramsSortedAndTheUtilitiesThatExist) {
    // The value holds the path, then a window class after the first semicolon. The '#' before the
    // name does not show in the menu.
    Key("#B", Program("b") + ";BClass;x");
    Key("a", Program("a") + ",more");
    // This key and the next three give no entry: a name starting with '@', the caller itself, a
    // missing file and an empty value.
    Key("@hidden", Program("hidden"));
    Key("Streamwright", Program("self"));
    Key("Gone", programs_ / "gone");
    Key("Empty", "");
    Utility("progman.exe");
    Utility("clipbrd.exe");
    const HMENU bar = CreateMenu();
    const HMENU popup = QVCAPPENDMATESMENU(kStreamwright, 0, bar);
    ASSERT_NE(popup, nullptr);
    // Sorting ignores case, as "a" would follow "B" by character code. Programs count up from
    // 30000 in menu order, while Clipboard Viewer has 30042 even though winfile.exe is missing.
    EXPECT_THAT(Entries(popup), ElementsAre(Entry{30000, "&1 a"}, Entry{30001, "&2 B"},
                                            Entry{0, ""}, Entry{30040, "&Program Manager"},
                                            Entry{0, ""}, Entry{30042, "&Clipboard Viewer"}));
    ASSERT_EQ(GetMenuItems(bar).size(), 1u);
    EXPECT_EQ(GetMenuItems(bar)[0].text, "\b&Switch");
    EXPECT_EQ(GetMenuItems(bar)[0].popup, popup);

    char hint[64];
    // The full hint has 28 characters. With a size of 10 it is cut to 9 and the terminator.
    EXPECT_EQ(QVCGETHINT(30001, popup, 0, hint, sizeof hint), 28);
    EXPECT_STREQ(hint, "Run the B program of Vexamo.");
    EXPECT_EQ(QVCGETHINT(30001, popup, 0, hint, 10), 9);
    EXPECT_STREQ(hint, "Run the B");
    QVCGETHINT(30040, popup, 0, hint, sizeof hint);
    EXPECT_STREQ(hint, "Return to the Windows Program Manager.");
    // An id that is not in the popup gets the general hint.
    QVCGETHINT(4711, popup, 0, hint, sizeof hint);
    EXPECT_STREQ(hint, "Run other Vexamo programs or selected Windows utilities.");
    EXPECT_EQ(QVCGETHINT(30001, popup, -1, hint, sizeof hint), 0);
    // Destroying the bar destroys the popup attached to it.
    DestroyMenu(bar);
}

TEST_F(SwitchPopup, GivesNoPopupWhenOnlyTheCallerIsListed) {
    Key("Streamwright", Program("self"));
    const HMENU bar = CreateMenu();
    EXPECT_EQ(QVCAPPENDMATESMENU(kStreamwright, 0, bar), nullptr);
    EXPECT_TRUE(GetMenuItems(bar).empty());
    // Only utilities: Program Manager, a separator, Clipboard Viewer.
    Utility("progman.exe");
    Utility("clipbrd.exe");
    const HMENU popup = QVCAPPENDMATESMENU(kStreamwright, 0, bar);
    // Without programs above them, the utilities start without a leading separator.
    EXPECT_THAT(Entries(popup), ElementsAre(Entry{30040, "&Program Manager"}, Entry{0, ""},
                                            Entry{30042, "&Clipboard Viewer"}));
    DestroyMenu(bar);
}

TEST_F(SwitchPopup, StartsExactlyTheChosenProgramInItsOwnDirectory) {
    // "Video" occurs in "Video Tool", but only the program of that exact name may start.
    Key("Video", Program("video"));
    Key("Video Tool", Program("videotool"));
    const HMENU bar = CreateMenu();
    const HMENU popup = QVCAPPENDMATESMENU(kStreamwright, 0, bar);
    ASSERT_THAT(Entries(popup),
                ElementsAre(Entry{30000, "&1 Video"}, Entry{30001, "&2 Video Tool"}));
    const std::string before = GetCurrentDirectory();
    // Sorted order puts "Video" at 30000 and "Video Tool" at 30001, so this chooses the longer
    // name.
    EXPECT_EQ(QVCMATESEXEC(popup, 30001), 1);
    EXPECT_EQ(GetCurrentDirectory(), before);
    // It ran in its own directory, where it left its mark.
    ASSERT_TRUE(pump_.RunUntil([&] { return Started("videotool"); }, 5000));
    EXPECT_FALSE(Started("video"));
    DestroyMenu(bar);
}

TEST_F(SwitchPopup, StartsAProgramNamedWithoutAFullPathFromWhereThePopupFoundIt) {
    pump_.AnswerBoxes();
    fs::create_directory(programs_ / "bin");
    Program("bin/tool");
    Program("here");
    const std::string before = GetCurrentDirectory();
    // Must come before the popup is made, because both paths below are relative to this directory.
    SetCurrentDirectory(programs_.Path());
    Key("Tool", "bin/tool");
    Key("Here", "here;HereClass");
    const HMENU bar = CreateMenu();
    const HMENU popup = QVCAPPENDMATESMENU(kStreamwright, 0, bar);
    ASSERT_THAT(Entries(popup), ElementsAre(Entry{30000, "&1 Here"}, Entry{30001, "&2 Tool"}));
    EXPECT_EQ(QVCMATESEXEC(popup, 30001), 1);
    // "here" is started after "bin/tool" on purpose: it would not be found if the first start left
    // the current directory at "bin".
    EXPECT_EQ(QVCMATESEXEC(popup, 30000), 1);
    EXPECT_EQ(GetCurrentDirectory(), programs_.Path());
    EXPECT_THAT(pump_.Boxes(), testing::IsEmpty());
    EXPECT_TRUE(pump_.RunUntil([&] { return Started("bin/tool") && Started("here"); }, 5000));
    // The current directory belongs to the whole process, so it is put back for later tests before
    // the temporary one goes.
    SetCurrentDirectory(before);
    DestroyMenu(bar);
}

TEST_F(SwitchPopup, BringsARunningProgramForwardAndReportsWhatCannotStart) {
    pump_.AnswerBoxes();
    RegisterClass({.name = "RunningMate", .procedure = DefWindowProc, .background = kWhite});
    // This window stands for a running copy of "Mate": its class is the one named in the key
    // below.
    const HWND running = CreateWindow("RunningMate", "Mate", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                      RECT::At(0, 0, 50, 50), nullptr);
    Key("#Mate", Program("mate") + ";RunningMate;");
    Key("Broken", Program("broken"));
    Key("Plain", programs_ / "plain.txt");
    WriteBytes(programs_ / "plain.txt", Bytes{'x'});
    // Marked as a program, but not one.
    Key("Text", programs_ / "text");
    WriteBytes(programs_ / "text", Bytes{'x'});
    // With the execute permission set, this file differs from "plain.txt", yet its single byte is
    // no program.
    fs::permissions(programs_ / "text", fs::perms::owner_all);
    const HMENU bar = CreateMenu();
    const HMENU popup = QVCAPPENDMATESMENU(kStreamwright, 0, bar);
    ASSERT_THAT(Entries(popup), ElementsAre(Entry{30000, "&1 Broken"}, Entry{30001, "&2 Mate"},
                                            Entry{30002, "&3 Plain"}, Entry{30003, "&4 Text"}));
    // The result is 0 because nothing new is started, and no box appears: the three boxes below
    // belong to the later calls.
    EXPECT_EQ(QVCMATESEXEC(popup, 30001), 0);
    // The argument is the caller's own class, whose windows are passed over. Case does not matter,
    // so "runningmate" rules out the only match.
    EXPECT_EQ(QVCLOOKFORMATES("OwnClass"), running);
    EXPECT_EQ(QVCLOOKFORMATES("runningmate"), nullptr);
    // A program file that is gone since the popup was made, and one that cannot run.
    fs::remove(programs_ / "broken");
    // The popup still lists the removed file, so its absence is noticed only when it is chosen.
    // The boxes are compared in the order of these three calls.
    EXPECT_EQ(QVCMATESEXEC(popup, 30000), 0);
    EXPECT_EQ(QVCMATESEXEC(popup, 30002), 0);
    EXPECT_EQ(QVCMATESEXEC(popup, 30003), 0);
    EXPECT_THAT(pump_.Boxes(), ElementsAre("Unable to find the program file.", "Invalid .EXE file.",
                                           "Invalid .EXE file."));
    pump_.Run();
    EXPECT_FALSE(Started("mate"));
    DestroyWindow(running);
    DestroyMenu(bar);
}

}  // namespace
