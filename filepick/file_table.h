// The browse dialog's table of files: what each line of its list stands for, in the order of one
// sort key. Every record keeps the host's own name and directory, so an action on a line acts on
// exactly the file that it shows.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

struct BrowseFileRecord {
    std::string directory;  // with a trailing slash
    std::string name;
    int64_t size = 0;
    int64_t modified = 0;  // nanoseconds since 1970

    std::string Path() const { return directory + name; }
};

enum SortKey : int { kSortByName = 2001, kSortByType, kSortBySize, kSortByDate };
enum SortOrder : int { kAscending = 204, kDescending = 205 };

struct FileTable {
    std::vector<BrowseFileRecord> records;
    std::vector<size_t> order;  // the record shown on each line

    size_t Count() const { return order.size(); }
    BrowseFileRecord& At(size_t line) { return records[order[line]]; }
    const BrowseFileRecord& At(size_t line) const { return records[order[line]]; }
};

// The named files as they are now; a file that went away meanwhile is left out.
FileTable MakeFileTable(std::span<const std::string> paths);
void SortFileTable(FileTable& table, SortKey key, SortOrder order);
// The name, a tab, and the directory without its trailing slash unless it is the root.
std::string ListLine(const BrowseFileRecord& record);
// Takes the records of these lines out of the table.
void RemoveFileEntries(FileTable& table, std::span<const int> lines);

enum class ScanResult { kDone, kStopped };

// Depth first, from the directory down, every file whose name matches the pattern in any case.
// Hidden names are passed over and links to directories are not followed, so the search ends
// in every tree. `visit` hears of each directory once its files are found; false stops the
// search, keeping what was found.
ScanResult ScanDirectoryTree(const std::string& directory, const std::string& pattern,
                             std::vector<std::string>& found,
                             const std::function<bool(const std::string&)>& visit);
