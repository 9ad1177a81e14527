// The browse table's sort, its tree search and its texts, without a window.
#include "filepick/file_table.h"

#include <gmock/gmock.h>

#include <filesystem>

#include "filepick/text_formats.h"
#include "platform/system/file.h"
#include "tests/support/temp_dir.h"

namespace {

using testing::ElementsAre;

// The directory ends with a slash, as it does in the tables that MakeFileTable builds.
BrowseFileRecord Record(const char* name, int64_t size = 0, int64_t modified = 0) {
    return {"/clips/", name, size, modified};
}

// Reads through At, so the names come in the sorted order and not in the order of the records.
std::vector<std::string> Names(const FileTable& table) {
    std::vector<std::string> names;
    for (size_t line = 0; line < table.Count(); ++line) names.push_back(table.At(line).name);
    return names;
}

// The records stay apart from order, which lists their indexes in the sequence shown. It starts as
// 0, 1, 2 and so on, and must hold each index once.
FileTable TableOf(std::vector<BrowseFileRecord> records) {
    FileTable table{std::move(records), {}};
    for (size_t i = 0; i < table.records.size(); ++i) table.order.push_back(i);
    return table;
}

TEST(FileTable, SortsByEachKeyInBothOrders) {
    FileTable table = TableOf({Record("clip.mpg", 30, 5), Record("b.avi", 10, 9),
                               Record("clip.avi", 20, 5), Record("A.avi", 40, 1)});
    struct Case {
        SortKey key;
        SortOrder order;
        std::vector<std::string> expected;
    };
    // Equal keys fall back on the name, in the chosen direction. By date, descending, the two
    // files dated 5 come as clip.mpg, clip.avi, though the case before leaves them the other way
    // round.
    const Case cases[] = {
        {kSortByName, kAscending, {"A.avi", "b.avi", "clip.avi", "clip.mpg"}},
        {kSortByType, kAscending, {"A.avi", "b.avi", "clip.avi", "clip.mpg"}},
        {kSortByType, kDescending, {"clip.mpg", "clip.avi", "b.avi", "A.avi"}},
        {kSortBySize, kAscending, {"b.avi", "clip.avi", "clip.mpg", "A.avi"}},
        {kSortByDate, kDescending, {"b.avi", "clip.mpg", "clip.avi", "A.avi"}},
    };
    // The same table is sorted again each time, so no result may depend on the order it was in.
    for (const Case& test : cases) {
        SortFileTable(table, test.key, test.order);
        EXPECT_EQ(Names(table), test.expected) << test.key << " " << test.order;
    }
}

TEST(FileTable, SortsLargeTablesOfEqualKeysToTheEnd) {
    // Many equal keys once left a bounded sort half done.
    std::vector<BrowseFileRecord> records;
    // 7919 shares no factor with 20000, so each number from 0 to 19999 occurs once, in scattered
    // order. Sizes are only 0, 1 and 2, which gives more than 6600 equal keys for each.
    for (int i = 0; i < 20000; ++i) {
        records.push_back({"/d/", "f" + std::to_string((i * 7919) % 20000) + ".avi", i % 3, 0});
    }
    FileTable table = TableOf(std::move(records));
    SortFileTable(table, kSortBySize, kDescending);
    for (size_t line = 1; line < table.Count(); ++line) {
        ASSERT_GE(table.At(line - 1).size, table.At(line).size) << line;
    }
    SortFileTable(table, kSortByName, kAscending);
    EXPECT_EQ(table.At(0).name, "f0.avi");
    // The dot sorts before the digits, so "f1.avi" comes ahead of "f10.avi".
    EXPECT_EQ(table.At(1).name, "f1.avi");
}

TEST(FileTable, RemovingLinesKeepsTheOthersInOrder) {
    FileTable table = TableOf({Record("a"), Record("b"), Record("c"), Record("d"), Record("e")});
    SortFileTable(table, kSortByName, kDescending);  // e d c b a
    // The numbers are lines of the sorted view, not indexes into records.
    const int lines[] = {1, 3};                      // d and b
    RemoveFileEntries(table, lines);
    EXPECT_THAT(Names(table), ElementsAre("e", "c", "a"));
    // The records go too, so the remaining indexes have to be renumbered: "e" was record 4, and
    // only 0 to 2 are left.
    EXPECT_EQ(table.records.size(), 3u);
    EXPECT_EQ(ListLine(table.At(0)), "e\t/clips");
    // The closing slash is dropped from the directory, except for the root, which would otherwise
    // be empty.
    EXPECT_EQ(ListLine({"/", "vmlinuz", 0, 0}), "vmlinuz\t/");
}

TEST(FileTable, TheTreeSearchPassesOverLinksAndHiddenNames) {
    TempDir dir;
    for (const char* name : {"top.WAV", "sub/inner.wav", "sub/deeper/last.wav", ".hidden/no.wav",
                             "sub/.no.wav", "sub/skip.mp2"}) {
        std::filesystem::create_directories(std::filesystem::path(dir / name).parent_path());
        File file = File::Create(dir / name);
        ASSERT_TRUE(file.Close());
    }
    // A link back up would lead the search round for ever.
    std::filesystem::create_directory_symlink(dir.Path(), dir / "sub/loop");
    std::vector<std::string> found;
    std::vector<std::string> visited;
    // Called for each directory searched; true lets the search go on.
    const auto all = [&](const std::string& directory) {
        visited.push_back(directory);
        return true;
    };
    EXPECT_EQ(ScanDirectoryTree(dir.Path(), "*.wav", found, all), ScanResult::kDone);
    // A directory's own files come before those below it, and "*.wav" also matches "top.WAV".
    EXPECT_THAT(found,
                ElementsAre(dir / "top.WAV", dir / "sub/inner.wav", dir / "sub/deeper/last.wav"));
    // The top, "sub" and "sub/deeper": neither the hidden directory nor the link was entered.
    EXPECT_EQ(visited.size(), 3u);

    found.clear();
    const auto firstOnly = [](const std::string&) { return false; };
    // Stopping at the first directory still keeps the file found there.
    EXPECT_EQ(ScanDirectoryTree(dir.Path(), "*.wav", found, firstOnly), ScanResult::kStopped);
    EXPECT_THAT(found, ElementsAre(dir / "top.WAV"));

    // A path that does not exist and a directory are both dropped, which leaves one record.
    const std::string paths[] = {dir / "top.WAV", dir / "gone.wav", dir / "sub"};
    const FileTable table = MakeFileTable(paths);
    ASSERT_EQ(table.Count(), 1u);
    EXPECT_EQ(table.At(0).directory, dir.Path() + "/");
}

TEST(TextFormats, SizesDatesAndTimesFollowTheSettings) {
    const IntlSettings intl;
    struct SizeCase {
        int64_t size;
        const char* text;
    };
    // Sizes turn to KB from 100,000 bytes on and are rounded, not cut: 100,000 / 1024 is 97.66 and
    // gives 98.
    const SizeCase sizes[] = {{99'999, "99,999 Bytes"},
                              {100'000, "98 KB"},
                              {123'456, "121 KB"},
                              {5'368'709'120, "5,242,880 KB"},  // above 4 GB
                              {0, "0 Bytes"}};
    for (const SizeCase& test : sizes) EXPECT_EQ(FormatFileSize(test.size, intl), test.text);

    EXPECT_EQ(FormatTime(13, 5, 8, intl), "1:05:08 PM");
    EXPECT_EQ(FormatTime(12, 30, 0, intl), "12:30:00 PM");
    // In the 12-hour form midnight stays 0, while noon is 12 PM.
    EXPECT_EQ(FormatTime(0, 5, 0, intl), "0:05:00 AM");
    // A changed copy, so that intl still has the defaults for the checks that follow.
    IntlSettings european = intl;
    european.timeFormat = 1;
    european.leadingZero = 1;
    european.timeSeparator = ".";
    european.shortDate = "DD.MM.YYYY";
    european.thousands = ".";
    EXPECT_EQ(FormatTime(9, 5, 8, european), "09.05.08");
    EXPECT_EQ(FormatDate(2026, 3, 7, european), "07.03.2026");
    EXPECT_EQ(FormatDate(1999, 12, 31, intl), "12/31/99");
    // The default date has a two-digit year, padded with a zero: 2005 gives "05".
    EXPECT_EQ(FormatDate(2005, 1, 2, intl), "01/02/05");
    EXPECT_EQ(FormatFileSize(1'234'567, european), "1.206 KB");
}

}  // namespace
