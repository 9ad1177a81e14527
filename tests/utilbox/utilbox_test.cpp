/*
 * Exercises the exported error record, disk and memory calls. Where a call is refused, a test
 * reads the shared last-error record through LastError, which has to happen before another failure
 * overwrites it. The disk tests also work on the current directory of the whole process, so the
 * one that changes it has to restore it.
 */
#include "utilbox/utilbox.h"

#include <gmock/gmock.h>

#include <cstring>

#include "platform/system/drives.h"
#include "platform/system/global_memory.h"
#include "platform/system/path.h"
#include "tests/support/temp_dir.h"

namespace {

using testing::ElementsAre;

constexpr int kDriveA = 1;
constexpr int kDriveC = 3;
constexpr int kDriveD = 4;

// The order is that of the numbers in the ElementsAre lists; module and text are left out.
std::vector<int> LastError() {
    ErrorInfo info;
    QKERRGETERRINFO(&info);
    return {info.category, info.function, info.step, info.code};
}

TEST(ErrorRecord, KeepsItsTextUntilAnotherIsGiven) {
    ErrorInfo info;
    // 300 characters are more than the text field holds; the checks below find the first 127.
    QKERRSETERRSTRING(6500, 1, 2, 3, std::string(300, 'x').c_str());
    // The null pointers make the copy fail, which replaces the numbers and the module but leaves
    // the text alone.
    QKMISCMEMCOPY(nullptr, nullptr, 1);
    QKERRGETERRINFO(&info);
    EXPECT_NE(info.module, 0);
    EXPECT_THAT(LastError(), ElementsAre(105, 1, 1, 1));

    // A null text keeps the earlier text, while the module becomes 0 because the record no longer
    // comes from the library itself.
    QKERRSETERRSTRING(6500, 4, 5, 6, nullptr);
    QKERRGETERRINFO(&info);
    EXPECT_EQ(info.module, 0);
    EXPECT_EQ(info.text, std::string(127, 'x'));
    EXPECT_THAT(LastError(), ElementsAre(6500, 4, 5, 6));
}

TEST(Disk, FreeSpaceSaturatesBelowTheFailureValue) {
    const auto expected = std::min<uint64_t>(*GetDiskFreeSpace("/"), kNoFreeSpaceFigure - 1);
    // Free space can change between the two readings, hence the tolerance.
    EXPECT_NEAR(QKMISCDOSFREESPACE(kDriveC), static_cast<double>(expected), 200e6);
    EXPECT_NE(QKMISCDOSFREESPACE(0), kNoFreeSpaceFigure);
    EXPECT_EQ(QKMISCDOSFREESPACE(-1), kNoFreeSpaceFigure);
    EXPECT_THAT(LastError(), ElementsAre(102, 1, 1, 1));
    // 40 lies past the 26 drive letters, so it fails at step 2 as a missing drive, not at step 1
    // as a bad argument.
    EXPECT_EQ(QKMISCDOSFREESPACE(40), kNoFreeSpaceFigure);
    EXPECT_THAT(LastError(), ElementsAre(102, 1, 2, 2));
}

TEST(Disk, ADriveIsEnteredWhereItWasLeft) {
    const std::string start = GetCurrentDirectory();
    const TempDir home;
    setenv("HOME", home.Path().c_str(), true);
    ASSERT_TRUE(CreateDirectory(home / "My Clips"));

    EXPECT_EQ(QKMISCDOSCHANGEDRVDIR(0, "  /usr"), 1);
    EXPECT_EQ(QKMISCDOSCHANGEDRVDIR(kDriveD, "My Clips"), 1);
    // Without a directory the call just selects the drive. C was left at /usr when D was entered,
    // so that is where it is entered again.
    EXPECT_EQ(QKMISCDOSCHANGEDRVDIR(kDriveC, nullptr), 1);
    EXPECT_EQ(GetCurrentDirectory(), "/usr");
    // The drive is selected before the directory is tried, so this failure still leaves the
    // process in "My Clips" on D. The path checks below rely on that.
    EXPECT_EQ(QKMISCDOSCHANGEDRVDIR(kDriveD, "missing"), -1);
    EXPECT_THAT(LastError(), ElementsAre(102, 2, 3, 3));
    EXPECT_EQ(QKMISCDOSCHANGEDRVDIR(kDriveA, nullptr), -2);
    EXPECT_THAT(LastError(), ElementsAre(102, 2, 4, 2));
    EXPECT_EQ(QKMISCDOSCHANGEDRVDIR(0, nullptr), 0);
    EXPECT_THAT(LastError(), ElementsAre(102, 2, 2, 1));

    const std::string expected = home / "My Clips";
    // Room for the path and its closing zero. One byte less is refused, and the buffer is emptied.
    std::vector<char> path(expected.size() + 1);
    EXPECT_EQ(QKMISCDOSGETCURPATH(path.data(), path.size()), 1);
    EXPECT_EQ(path.data(), expected);
    EXPECT_EQ(QKMISCDOSGETCURPATH(path.data(), path.size() - 1), 0);
    EXPECT_STREQ(path.data(), "");
    // The process has to step out before `home` deletes the directory it stands in.
    SetCurrentDirectory(start);
}

TEST(Disk, FileLengthByNameOrHandle) {
    const TempDir dir;
    WriteText(dir / "a", "12345");
    File file = File::Open(dir / "a");
    // Moved off the start, so that the later check shows that asking for the length leaves the
    // position as it was.
    file.Seek(2);
    EXPECT_EQ(QKMISCDOSFILELENGTH((dir / "a").c_str(), nullptr), 5);
    EXPECT_EQ(QKMISCDOSFILELENGTH(nullptr, &file), 5);
    EXPECT_EQ(file.Position(), 2);
    // A name goes before a handle: the open file does not stand in for the missing "b".
    EXPECT_EQ(QKMISCDOSFILELENGTH((dir / "b").c_str(), &file), -1);
    EXPECT_THAT(LastError(), ElementsAre(102, 5, 1, 6));
    EXPECT_EQ(QKMISCDOSFILELENGTH(nullptr, nullptr), -1);
    EXPECT_THAT(LastError(), ElementsAre(102, 5, 2, 7));
}

TEST(Memory, DuplicatesABlock) {
    const HGLOBAL block = GlobalAlloc(100000);
    static_cast<char*>(GlobalLock(block))[99999] = 'z';
    const HGLOBAL copy = QKMISCODUPLICATEHANDLE(block);
    EXPECT_EQ(std::memcmp(GlobalLock(copy), GlobalLock(block), 100000), 0);
    GlobalFree(copy);
    GlobalFree(block);
    // The freed handle is reported as size 0, which is refused at step 2.
    EXPECT_EQ(QKMISCODUPLICATEHANDLE(block), nullptr);
    EXPECT_THAT(LastError(), ElementsAre(106, 1, 2, 1));
}

TEST(Memory, WorksOnBytesAndBits) {
    Bytes a = {9, 1, 5, 6, 0, 0, 0, 200, 4, 255};
    Bytes b(a.size());
    ASSERT_EQ(QKMISCMEMCOPY(b.data(), a.data(), 10), 1);
    EXPECT_EQ(QKMISCMEMCMP(a.data(), b.data(), 10), 0);
    // With no destination the byte is inverted in place: 5 becomes 250.
    ASSERT_EQ(QKMISCMEMBYTEINVERT(nullptr, &b[2], 1), 1);
    // The result is the index of the first difference plus one, here 2 + 1.
    EXPECT_EQ(QKMISCMEMCMP(a.data(), b.data(), 10), 3);
    ASSERT_EQ(QKMISCMEMEXCHANGE(a.data(), b.data(), 10), 1);
    EXPECT_EQ(a[2], 250);

    Bytes bits(2);
    // A byte has to be above the threshold, so 9, 6, 200 and 255 give ones and 5 itself gives a
    // zero. The last two bits start the second byte from its high end.
    ASSERT_EQ(QKMISCMEMBYTETOBIT(bits.data(), b.data(), 10, 5), 1);
    EXPECT_THAT(bits, ElementsAre(0b1001'0001, 0b0100'0000));
    ASSERT_EQ(QKMISCMEMBITTOBYTE(a.data(), bits.data(), 10), 1);
    EXPECT_THAT(a, ElementsAre(1, 0, 0, 1, 0, 0, 0, 1, 0, 1));
}

TEST(Memory, Packs565HighByteFirst) {
    Bytes wide = {8, 4, 248, 0, 0, 0};
    Bytes packed(4);
    // The bytes are blue, green, red: 31 << 11 | 1 << 5 | 1 is 0xF821.
    QKMISCMEM888TO565(packed.data(), wide.data(), 2);
    EXPECT_THAT(packed, ElementsAre(0xF8, 0x21, 0, 0));
    QKMISCMEM565TO888(wide.data(), packed.data(), 2);
    // Widening fills the low bits with ones, so black comes back as 7, 3, 7.
    EXPECT_THAT(wide, ElementsAre(15, 7, 255, 7, 3, 7));
}

TEST(Memory, FillsEnlargesAndReducesRows) {
    std::string row(12, '.');
    ASSERT_EQ(QKMISCMEMFILL(row.data(), "abc", 3, 3), 1);
    EXPECT_EQ(row, "abcabcabc...");
    ASSERT_EQ(QKMISCMEMENLARGE(row.data(), "1234", 2, 2, 3), 1);
    EXPECT_EQ(row, "121212343434");
    // Elements of four bytes, every second one taken: "abcd" and "ijkl". Eight bytes are written,
    // so the old "3434" stays.
    ASSERT_EQ(QKMISCMEMREDUCE(row.data(), "abcdEFGHijklMNOP", 4, 2, 2), 1);
    EXPECT_EQ(row, "abcdijkl3434");
    // An element size of 0 succeeds and writes nothing.
    EXPECT_EQ(QKMISCMEMFILL(row.data(), "x", 0, 5), 1);
    EXPECT_EQ(row[0], 'a');

    Bytes large(65536);
    // 2 * 32767 = 65534 bytes still fit in a row; one element more makes 65536 and is refused.
    EXPECT_EQ(QKMISCMEMFILL(large.data(), "ab", 2, 32767), 1);
    EXPECT_EQ(QKMISCMEMFILL(large.data(), "ab", 2, 32768), 0);
    EXPECT_THAT(LastError(), ElementsAre(107, 1, 1, 1));
    EXPECT_EQ(QKMISCMEMREDUCE(row.data(), large.data(), 5, 1, 1), 0);
    EXPECT_THAT(LastError(), ElementsAre(107, 3, 1, 1));
}

}  // namespace
