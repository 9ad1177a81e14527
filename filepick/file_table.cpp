// The file table: its records, its sort and the tree search that can replace it.
#include "filepick/file_table.h"

#include <algorithm>

#include "platform/system/file.h"
#include "platform/system/path.h"
#include "platform/system/text.h"

namespace {

// The part of a name that sorts as its type, and the part before it.
struct NameParts {
    // Stem and type are both held in lower case, so comparing two of these ignores case.
    std::string stem;
    std::string type;
};

// The stem is what remains once as many characters as the extension has are cut from the end, so
// stem and type together always cover the whole name.
NameParts PartsOf(const std::string& name) {
    const std::string extension = ExtensionOf(name);
    const std::string stem = name.substr(0, name.size() - extension.size());
    return {ToLower(stem), ToLower(extension)};
}

// Gives -1, 0 or 1. A zero is possible for different files, such as two of the same size, and
// SortFileTable then has to settle it.
int Compare(const BrowseFileRecord& a, const BrowseFileRecord& b, SortKey key) {
    const auto three = [](const auto& x, const auto& y) { return x < y ? -1 : y < x ? 1 : 0; };
    switch (key) {
        case kSortBySize: return three(a.size, b.size);
        case kSortByDate: return three(a.modified, b.modified);
        case kSortByType: {
            const NameParts pa = PartsOf(a.name), pb = PartsOf(b.name);
            if (const int type = three(pa.type, pb.type)) return type;
            return three(pa.stem, pb.stem);
        }
        case kSortByName:
        default: {
            // The stem decides before the type, which differs from comparing whole names: "a.txt"
            // comes before "a-b.txt" because "a" is a prefix of "a-b", although '-' sorts before
            // '.'.
            const NameParts pa = PartsOf(a.name), pb = PartsOf(b.name);
            if (const int stem = three(pa.stem, pb.stem)) return stem;
            return three(pa.type, pb.type);
        }
    }
}

}  // namespace

FileTable MakeFileTable(std::span<const std::string> paths) {
    FileTable table;
    table.records.reserve(paths.size());
    for (const std::string& path : paths) {
        const std::optional<FileStatus> status = GetFileStatus(path);
        // The table can therefore end up shorter than the list of paths, and a line number is no
        // index into `paths`.
        if (!status || status->isDirectory) continue;
        table.records.push_back(
            {DirectoryOf(path), FileNameOf(path), status->size, status->modified});
    }
    table.order.resize(table.records.size());
    for (size_t i = 0; i < table.order.size(); ++i) table.order[i] = i;
    return table;
}

void SortFileTable(FileTable& table, SortKey key, SortOrder order) {
    const auto before = [&](size_t a, size_t b) {
        const BrowseFileRecord& ra = table.records[a];
        const BrowseFileRecord& rb = table.records[b];
        int sign = Compare(ra, rb, key);
        // Ties fall back to the full path, case included, so the order of the lines doesn't depend
        // on the sort being stable. Descending turns this around as well.
        if (sign == 0) sign = ra.Path() < rb.Path() ? -1 : ra.Path() > rb.Path() ? 1 : 0;
        return order == kDescending ? sign > 0 : sign < 0;
    };
    // Only the line numbers move. The records stay where they are, so a pointer to one remains
    // good across a sort.
    std::ranges::sort(table.order, before);
}

std::string ListLine(const BrowseFileRecord& record) {
    std::string directory = record.directory;
    // For the root, "/", the size check keeps the only slash.
    if (directory.size() > 1 && directory.back() == '/') directory.pop_back();
    return record.name + "\t" + directory;
}

// Lines are positions in `order`, not record indexes. They are first turned into marks on records,
// so their sequence and duplicates don't matter, and numbers out of range are ignored. The records
// move to a new vector, which makes earlier pointers to them invalid.
void RemoveFileEntries(FileTable& table, std::span<const int> lines) {
    std::vector<bool> gone(table.records.size(), false);
    for (const int line : lines) {
        if (line >= 0 && static_cast<size_t>(line) < table.order.size()) {
            gone[table.order[line]] = true;
        }
    }
    std::vector<size_t> newNumber(table.records.size());
    std::vector<BrowseFileRecord> kept;
    for (size_t i = 0; i < table.records.size(); ++i) {
        newNumber[i] = kept.size();
        if (!gone[i]) kept.push_back(std::move(table.records[i]));
    }
    std::vector<size_t> order;
    for (const size_t record : table.order) {
        if (!gone[record]) order.push_back(newNumber[record]);
    }
    table.records = std::move(kept);
    table.order = std::move(order);
}

ScanResult ScanDirectoryTree(const std::string& directory, const std::string& pattern,
                             std::vector<std::string>& found,
                             const std::function<bool(const std::string&)>& visit) {
    const std::string here = WithTrailingSlash(directory);
    std::optional<std::vector<DirectoryEntry>> entries = ListDirectory(here);
    if (!entries) entries.emplace();  // unreadable: nothing to find there
    // Sorted by name, so files and subdirectories are taken in the same sequence whatever order
    // the listing has.
    std::ranges::sort(*entries, {}, &DirectoryEntry::name);
    for (const DirectoryEntry& entry : *entries) {
        if (entry.status.isDirectory || entry.name.starts_with('.')) continue;
        if (MatchesPattern(entry.name, pattern)) found.push_back(here + entry.name);
    }
    // Called before the descent, so a stop here still keeps this directory's own matches in
    // `found`.
    if (!visit(here)) return ScanResult::kStopped;
    for (const DirectoryEntry& entry : *entries) {
        if (!entry.status.isDirectory || entry.status.isLink || entry.name.starts_with('.')) {
            continue;
        }
        // A stop at any depth is handed up through every level, so no sibling directory is
        // searched after it.
        if (ScanDirectoryTree(here + entry.name, pattern, found, visit) == ScanResult::kStopped) {
            return ScanResult::kStopped;
        }
    }
    return ScanResult::kDone;
}
