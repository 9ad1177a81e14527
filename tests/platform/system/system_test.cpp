/*
 * Checks the system layer against the real file system, processes and environment: names and
 * paths, files, output that replaces its target only on commit, INI files, drives, handles,
 * programs and the instance lock. Tests that make files mostly do so in a TempDir of their own and
 * then compare its whole listing, which also shows up anything left behind. Inner blocks end the
 * life of a PendingOutput at a chosen point, because its cleanup happens on destruction.
 */
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/system/drives.h"
#include "platform/system/file.h"
#include "platform/system/global_memory.h"
#include "platform/system/instance.h"
#include "platform/system/module.h"
#include "platform/system/path.h"
#include "platform/system/pending_output.h"
#include "platform/system/process.h"
#include "platform/system/profile.h"
#include "platform/system/text.h"
#include "tests/support/temp_dir.h"

namespace {

using testing::ElementsAre;

TEST(Names, SurviveJoiningAndSplitting) {
    const std::vector<std::string> names = {"a.avi", "My Vidéo.AVI", "\"q\" 2\".wav", "x;y"};
    EXPECT_EQ(SplitNames(JoinNames(names)), names);
    // Only the name that needs quotes gets them. When splitting, runs of spaces count as one and a
    // quote left open reaches to the end.
    EXPECT_EQ(JoinNames(std::span(names).first(2)), "a.avi \"My Vidéo.AVI\"");
    EXPECT_THAT(SplitNames("  a   \"b c"), ElementsAre("a", "b c"));
}

TEST(Fields, AreCutBetweenCharactersAndReadWithinBounds) {
    char field[4];
    // With its closing zero the text needs five bytes, as é takes two in UTF-8. A cut after three
    // would split é, so it goes altogether and the result is false. In the next case a, é and the
    // zero fill the four bytes exactly.
    EXPECT_FALSE(CopyToField(field, "abé"));
    EXPECT_EQ(FieldText(field), "ab");
    EXPECT_TRUE(CopyToField(field, "aé"));
    // With no closing zero in the field, reading has to stop at the array's size.
    const char unterminated[] = {'x', 'y'};
    EXPECT_EQ(FieldText(unterminated), "xy");
}

TEST(Paths, KeepTheirCaseAndFollowLinksUpwards) {
    // Only dots in the last part of a path count, and only the last of them starts the extension.
    EXPECT_EQ(StemOf("/a.b/My.Clip.AVI"), "My.Clip");
    EXPECT_EQ(ExtensionOf("/a.b/clip"), "");
    EXPECT_EQ(GetFullPathName("/A/./b//../C.avi"), "/A/C.avi");
    // Patterns ignore case, take brackets literally, let *.* match a name without a dot, and must
    // match up to the end of the name.
    EXPECT_TRUE(MatchesPattern("Clip [1].AVI", "clip [1].*"));
    EXPECT_TRUE(MatchesPattern("README", "*.*"));
    EXPECT_FALSE(MatchesPattern("a.avi.bak", "*.avi"));

    const TempDir dir;
    ASSERT_TRUE(CreateDirectory(dir / "a") && CreateDirectory(dir / "a/b"));
    // The .. after a link leads to the parent of the link's target, dir/a, and not to the folder
    // that holds the link. Shortening the path as text alone would give dir/x.
    ASSERT_EQ(symlink("a/b", (dir / "link").c_str()), 0);
    EXPECT_EQ(GetFullPathName(dir / "link/../x"), dir / "a/x");
}

TEST(Files, OnlyRegularOnesOpenAndAMoveReplacesNothing) {
    const TempDir dir;
    // Opening a pipe for reading normally waits for a writer, so a plain open would hang here.
    mkfifo((dir / "pipe.avi").c_str(), 0600);
    EXPECT_FALSE(File::Open(dir / "pipe.avi"));
    EXPECT_FALSE(File::Open(dir.Path()));

    WriteText(dir / "a", "first");
    WriteText(dir / "b", "second");
    EXPECT_FALSE(MoveFile(dir / "a", dir / "b"));
    EXPECT_FALSE(File::CreateNew(dir / "b"));
    EXPECT_EQ(ReadText(dir / "b"), "second");
}

TEST(PendingOutput, LeavesTheOldFileUntilCommitted) {
    const TempDir dir;
    WriteText(dir / "clip.avi", "old");
    // Takes the first choice of working name, so the output has to move on to clip.@$$ and leave
    // this file as it is.
    WriteText(dir / "clip.@#$", "someone else's");
    for (const bool commit : {false, true}) {
        {
            PendingOutput output(dir / "clip.avi");
            EXPECT_EQ(output.WorkingPath(), dir / "clip.@$$");
            WriteText(output.WorkingPath(), "new");
            // Commit is called only in the second round. In the first, the end of the block has to
            // remove the working file and keep the old clip.
            EXPECT_TRUE(!commit || output.Commit());
        }
        EXPECT_EQ(ReadText(dir / "clip.avi"), commit ? "new" : "old");
        EXPECT_THAT(dir.Names(), ElementsAre("clip.@#$", "clip.avi"));
    }
    EXPECT_EQ(BackupFileName("/data.dir/file"), "/data.dir/file.@#$");
}

TEST(PendingOutput, ThatCannotBeMadeOrPutInPlaceSaysWhy) {
    const TempDir dir;
    // A missing folder and an empty target both fail on construction. The object then tests false,
    // has no working path and keeps the reason in Error.
    for (const std::string& target : {dir / "missing/clip.avi", std::string()}) {
        PendingOutput output(target);
        EXPECT_FALSE(output);
        EXPECT_EQ(output.WorkingPath(), "");
        EXPECT_EQ(output.Error(), ENOENT);
        EXPECT_FALSE(output.Commit());
    }
    EXPECT_THAT(dir.Names(), ElementsAre());

    // A folder in the target's place is a file that cannot be created, not a full disk.
    ASSERT_TRUE(CreateDirectory(dir / "clip.avi"));
    {
        PendingOutput output(dir / "clip.avi");
        // The working file can be made beside the folder, so the failure shows only at Commit. The
        // block's end then still removes that file.
        ASSERT_TRUE(output);
        WriteText(output.WorkingPath(), "new");
        EXPECT_FALSE(output.Commit());
        EXPECT_EQ(output.Error(), EISDIR);
        EXPECT_FALSE(IsOutOfRoom(output.Error()));
    }
    EXPECT_TRUE(IsOutOfRoom(ENOSPC) && IsOutOfRoom(EDQUOT) && IsOutOfRoom(EFBIG));
    EXPECT_THAT(dir.Names(), ElementsAre("clip.avi"));
    EXPECT_TRUE(IsDirectory(dir / "clip.avi"));
}

TEST(PendingOutput, DeletesOnlyTheFileThatItMade) {
    const TempDir dir;
    {
        PendingOutput output(dir / "clip.avi");
        // The writer deleted it, and someone else has made a file of the same name since.
        ASSERT_TRUE(DeleteFile(output.WorkingPath()));
        // The file now has the working name but is not the one that the output made, so a
        // destructor that went by name alone would delete it.
        WriteText(output.WorkingPath(), "someone else's");
    }
    EXPECT_EQ(ReadText(dir / "clip.@#$"), "someone else's");
}

TEST(PendingOutput, GivenAnotherOnesWorkingFileWritesIntoItAndLeavesTheCommitToIt) {
    const TempDir dir;
    for (const bool commit : {false, true}) {
        {
            PendingOutput outer(dir / "clip.avi");
            {
                // The inner output recognises its target as a working file and writes straight
                // into it. Its Commit reports success, but the file keeps its working name until
                // the outer one commits or drops it.
                PendingOutput inner(outer.WorkingPath());
                EXPECT_EQ(inner.WorkingPath(), outer.WorkingPath());
                WriteText(inner.WorkingPath(), "whole");
                EXPECT_TRUE(inner.Commit());
            }
            EXPECT_THAT(dir.Names(), ElementsAre("clip.@#$"));
            EXPECT_TRUE(!commit || outer.Commit());
        }
        EXPECT_EQ(dir.Names(),
                  commit ? std::vector<std::string>{"clip.avi"} : std::vector<std::string>{});
    }
    EXPECT_EQ(ReadText(dir / "clip.avi"), "whole");
}

TEST(Profile, AWriteKeepsEveryOtherLine) {
    const std::string path = JoinPath(GetWindowsDirectory(), "test.ini");
    WriteText(path, "; top\n[One]\r\n a = 1 \r\n\n; about two\n[Two]\na=2x\nb=\n");
    // Sections and keys are found without regard to case, spaces around a value are dropped, and
    // an empty value yields the default of 7.
    EXPECT_EQ(GetPrivateProfileInt("one", "A", 7, "test.ini"), 1);
    EXPECT_EQ(GetPrivateProfileInt("One", "b", 7, "test.ini"), 7);
    EXPECT_THAT(GetPrivateProfileKeys("Two", "test.ini"), ElementsAre("a", "b"));

    // A new key goes after the section's last line with content, before the blank one, and is
    // quoted to keep its outer spaces. No value deletes a key, and a new section goes to the end
    // of the file.
    EXPECT_TRUE(WritePrivateProfileString("One", "c", " padded ", "test.ini"));
    EXPECT_TRUE(WritePrivateProfileString("Two", "a", std::nullopt, "test.ini"));
    EXPECT_TRUE(WritePrivateProfileString("Three", "d", "4", "test.ini"));
    // A line break in the value would add a line e=5 of its own, so the write is refused and the
    // file stays as it was.
    EXPECT_FALSE(WritePrivateProfileString("Three", "d", "4\ne=5", "test.ini"));
    EXPECT_EQ(
        ReadText(path),
        "; top\n[One]\r\n a = 1 \r\nc=\" padded \"\n\n; about two\n[Two]\nb=\n[Three]\nd=4\n");
    EXPECT_EQ(GetPrivateProfileString("One", "c", "", "test.ini"), " padded ");

    // With neither key nor value the whole section goes, and the one behind it must survive.
    EXPECT_TRUE(WritePrivateProfileString("Two", std::nullopt, std::nullopt, "test.ini"));
    EXPECT_THAT(GetPrivateProfileKeys("Two", "test.ini"), ElementsAre());
    EXPECT_EQ(GetPrivateProfileInt("Three", "d", 0, "test.ini"), 4);
}

TEST(Drives, RootIsCAndHomeIsD) {
    const TempDir home;
    setenv("HOME", home.Path().c_str(), true);
    // The home folder lies below / as well, so the closer root has to win.
    EXPECT_EQ(DriveOfPath(home / "clip.avi").letter, 'D');
    EXPECT_EQ(DriveOfPath("/usr").letter, 'C');
    EXPECT_EQ(FindDrive('d')->root, home.Path());
    EXPECT_FALSE(FindDrive('A'));
}

TEST(Handles, StaleOnesFail) {
    const HGLOBAL memory = GlobalAlloc(10);
    EXPECT_EQ(GlobalHandle(GlobalLock(memory)), memory);
    EXPECT_TRUE(GlobalFree(memory));
    // A freed handle must be recognised as stale and refused, not followed to memory that is gone.
    EXPECT_FALSE(GlobalFree(memory));
    EXPECT_EQ(GlobalLock(memory), nullptr);
    EXPECT_EQ(LoadLibrary("missing.dll"), nullptr);
    // The name exists in the process, and dlsym with a null handle would find it on Linux, so a
    // null module needs a check of its own.
    EXPECT_EQ(GetProcAddress(nullptr, "malloc"), nullptr);
}

TEST(Programs, StartWithoutAShell) {
    const TempDir dir;
    const std::vector<std::string> touch = {"touch", dir / "a b; $(c)"};
    ASSERT_TRUE(StartProgram(touch));
    // The program runs on its own, so its end must be awaited before the folder is listed. A shell
    // would have split the name at the semicolon and run what is in the brackets.
    wait(nullptr);
    EXPECT_THAT(dir.Names(), ElementsAre("a b; $(c)"));
    // A program that cannot be started has to be reported to the caller, not just end a child
    // process.
    EXPECT_FALSE(StartProgram(std::vector<std::string>{dir / "missing"}));
}

TEST(InstanceLock, HearsASecondStartAndDiesWithItsProcess) {
    if (fork() == 0) {
        const InstanceLock crashed("test");
        // SIGKILL lets no destructor run, so the lock must be one that the system releases with
        // the process. The parent waits for that end before taking the lock itself.
        raise(SIGKILL);
    }
    wait(nullptr);
    const InstanceLock first("test");
    EXPECT_FALSE(first.HeldByAnother());
    EXPECT_FALSE(first.TakeKnocks());
    // Both locks live in one process here, and the second must still see the first as another
    // holder.
    const InstanceLock second("test");
    EXPECT_TRUE(second.HeldByAnother());
    second.Knock();
    EXPECT_TRUE(first.TakeKnocks());
}

}  // namespace
