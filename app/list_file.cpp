/*
 * Stores the source list as one run of raw records and reads it back. The order is marker, entry
 * count, the entries, then the destination; an entry is its header, its sections, a reserved word
 * and the two blocks of its type. SaveListFile gathers all of it in a ListWriter before it touches
 * the file, while LoadListFile takes it apart through a ListReader into a new list and hands that
 * to the program only at the end. The Put and Get calls have to stay in the same order, since
 * nothing in the file names a record.
 */
#include "app/list_file.h"

#include <cstring>
#include <span>
#include <vector>

#include "app/string_table.h"
#include "platform/system/file.h"
#include "platform/system/path.h"
#include "platform/system/pending_output.h"
#include "platform/system/text.h"

namespace {

// A list of ten thousand files is far beyond any batch; larger counts are damage.
constexpr int64_t kMaxListFileSize = int64_t{64} << 20;

struct StoredSection {
    Section range;
    GopIndexEntry start;
};
// Records go to the file as they lie in memory, so a change of size would shift everything behind
// them in lists already saved.
static_assert(sizeof(StoredSection) == kListSectionSize);

struct EntryHeader {
    char path[kStoredPathSize];
    int32_t type;
    int32_t sectionCount;
};
static_assert(sizeof(EntryHeader) == 136);

class ListWriter {
  public:
    template <typename Record>
    void Put(const Record& record) {
        const auto bytes = BytesOf(record);
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    }
    std::span<const uint8_t> Bytes() const { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
};

// Holds a view and no copy: the bytes must outlive the reader. In LoadListFile the content string
// does.
class ListReader {
  public:
    explicit ListReader(std::span<const uint8_t> bytes) : rest_(bytes) {}

    // Takes the next record, or returns false and leaves both the record and the position as they
    // were. The copy by memcpy is needed because a record may start at any address.
    template <typename Record>
    [[nodiscard]] bool Get(Record& record) {
        if (rest_.size() < sizeof record) return false;
        std::memcpy(&record, rest_.data(), sizeof record);
        rest_ = rest_.subspan(sizeof record);
        return true;
    }
    size_t Left() const { return rest_.size(); }

  private:
    std::span<const uint8_t> rest_;
};

// Looks for the zero within the array alone, so a field filled to its last byte with text is
// refused before it is read as a string.
bool IsTerminated(std::span<const char> field) {
    return std::memchr(field.data(), 0, field.size()) != nullptr;
}

bool Within(int64_t value, int64_t low, int64_t high) {
    return value >= low && value <= high;
}

bool IsFlag(int32_t value) {
    return value == 0 || value == 1;
}

// cbSize counts the bytes that follow the WAVEFORMATEX, and size is the room for both: with 50
// bytes in all and 18 for the structure, cbSize may reach 32. The size must be at least that of
// the structure, or the unsigned difference wraps. The sample rate counts only when needsRate is
// set.
bool IsUsableFormat(const WAVEFORMATEX& format, size_t size, bool needsRate) {
    if (format.cbSize > size - sizeof(WAVEFORMATEX)) return false;
    if (format.nChannels > 2 || format.wBitsPerSample > 32) return false;
    return !needsRate || Within(format.nSamplesPerSec, 5125, 48000);
}

// Fills a local pair first, so the entry receives its blocks only when both were complete and the
// options passed their check.
template <typename Blocks>
bool ReadBlocks(ListReader& reader, SourceEntry& entry) {
    Blocks blocks{};
    if (!reader.Get(blocks.info) || !reader.Get(blocks.options)) return false;
    if (!IsUsableOptions(blocks.options)) return false;
    entry.blocks = blocks;
    return true;
}

// The type decides how many bytes come next, so it must have been read and checked before this
// call.
bool ReadEntryBlocks(ListReader& reader, SourceEntry& entry) {
    switch (entry.type) {
        case SourceType::kAvi: return ReadBlocks<AviSource>(reader, entry);
        case SourceType::kWav: return ReadBlocks<WavSource>(reader, entry);
        case SourceType::kMpeg: return ReadBlocks<MpegSource>(reader, entry);
        case SourceType::kMp2: return ReadBlocks<Mp2Source>(reader, entry);
        case SourceType::kUnsupported: break;
    }
    return false;
}

bool ReadEntry(ListReader& reader, SourceEntry& entry) {
    EntryHeader header{};
    if (!reader.Get(header) || !IsTerminated(header.path) || header.path[0] == 0) return false;
    entry.path = FieldText(header.path);
    entry.type = static_cast<SourceType>(header.type);
    // The count is checked before the loop because it serves as the index into the entry's section
    // arrays.
    if (!Within(header.type, 1, 4) || !Within(header.sectionCount, 0, kMaxSections)) return false;
    entry.sectionCount = header.sectionCount;
    for (int k = 0; k < header.sectionCount; ++k) {
        StoredSection stored{};
        if (!reader.Get(stored)) return false;
        // Both ends are part of the check: a section may start and end at the same value, but
        // never run backwards.
        if (stored.range.first < 0 || stored.range.last < stored.range.first) return false;
        entry.sections[k] = stored.range;
        entry.sectionStarts[k] = stored.start;
    }
    return reader.Get(entry.reserved) && ReadEntryBlocks(reader, entry);
}

}  // namespace

bool IsUsableOptions(const AviToMpegOptions& o) {
    return Within(o.dataRate, 60, 200) && Within(o.layer, 1, 2) && IsFlag(o.jointStereo) &&
           Within(o.bitRate, 32, 448) && Within(o.frameRateIndex, 0, 4) &&
           Within(o.width, 32, 480) && Within(o.height, 32, 480) && o.width % 2 == 0 &&
           o.height % 2 == 0;
}

bool IsUsableOptions(const WavToMp2Options& o) {
    return Within(o.layer, 1, 2) && IsFlag(o.jointStereo) && Within(o.bitRate, 32, 448);
}

bool IsUsableOptions(const MpegToAviOptions& o) {
    // The frame size and rate come from the file until the page changes them. The data rate is
    // not checked: the page takes any text for it when the files go to different drives, and the
    // save holds any value.
    return o.rate > 0 && o.scale > 0 && Within(o.width, 1, 4095) && Within(o.height, 1, 4095) &&
           IsFlag(o.interleave) && Within(o.packEvery, 1, 999) && Within(o.targetDrive, 0, 6) &&
           IsFlag(o.pad) && Within(o.quality, 0, 10000) && Within(o.keyFrameEvery, 1, 999) &&
           Within(o.dataType, 1, 32) && Within(o.palette, 0, 2) && IsFlag(o.rateLimit) &&
           IsFlag(o.commonPalette) && IsUsableFormat(o.audio.format, sizeof o.audio, false);
}

bool IsUsableOptions(const Mp2ToWavOptions& o) {
    // IsUsableFormat would let zero channels pass, so the lower limit is set here.
    return Within(o.format.nChannels, 1, 2) && IsUsableFormat(o.format, sizeof o, true);
}

// The three parts are joined as they are, so any separator between them has to come with the
// strings.
std::string SavedListPath() {
    return GetWindowsDirectory() + std::string(LoadResString(kStrDataDirectory)) +
           std::string(LoadResString(kStrSavedList));
}

ResultCode SaveListFile(const AppState& app, const std::string& path) {
    ListWriter writer;
    writer.Put(kListFileMarker);
    writer.Put(static_cast<int32_t>(app.list.size()));
    for (const SourceEntry& entry : app.list) {
        EntryHeader header{};
        // The path must be shorter than the field to leave room for its final zero, which
        // IsTerminated demands on loading. One path that is too long fails the whole save, before
        // the file is written.
        if (!CopyToField(header.path, entry.path) || entry.path.size() >= kStoredPathSize) {
            return kMsgCannotCreate;
        }
        header.type = static_cast<int32_t>(entry.type);
        header.sectionCount = entry.sectionCount;
        writer.Put(header);
        for (int k = 0; k < entry.sectionCount; ++k) {
            writer.Put(StoredSection{entry.sections[k], entry.sectionStarts[k]});
        }
        writer.Put(entry.reserved);
        std::visit(
            [&](const auto& blocks) {
                // Decided at compile time, since std::monostate has no info or options member to
                // name.
                if constexpr (!std::is_same_v<std::decay_t<decltype(blocks)>, std::monostate>) {
                    writer.Put(blocks.info);
                    writer.Put(blocks.options);
                }
            },
            entry.blocks);
    }
    writer.Put(static_cast<int32_t>(app.destination.kind));
    // The directory follows only for this kind; LoadListFile decides by the stored kind whether to
    // read one.
    if (app.destination.kind == DestinationKind::kAnotherDirectory) {
        char directory[kListDirectorySize] = {};
        if (!CopyToField(directory, app.destination.directory) ||
            app.destination.directory.size() >= kListDirectorySize) {
            return kMsgCannotCreate;
        }
        writer.Put(directory);
    }
    return WriteWholeFile(path, writer.Bytes()) ? kOk : kMsgCannotCreate;
}

ResultCode LoadListFile(AppState& app, const std::string& path) {
    const std::optional<std::string> content = ReadWholeFile(path, kMaxListFileSize);
    // A file that exists but gave no content, such as one above the size limit, is reported as
    // damaged rather than missing.
    if (!content) return PathExists(path) ? kMsgListCorrupted : kMsgCannotOpen;
    ListReader reader(BytesOfText(*content));
    uint32_t marker = 0;
    int32_t count = 0;
    if (!reader.Get(marker) || marker != kListFileMarker || !reader.Get(count) || count < 0) {
        return kMsgListCorrupted;
    }
    // Every entry takes at least its header, its reserved word and its smallest blocks.
    constexpr size_t kSmallestEntry =
        sizeof(EntryHeader) + 4 + sizeof(WavFileInfo) + sizeof(WavToMp2Options);
    // Checked before the list is allocated, so a damaged count cannot ask for more entries than
    // the file could hold. Dividing the bytes left avoids the overflow that multiplying the count
    // could bring.
    if (static_cast<size_t>(count) > reader.Left() / kSmallestEntry) return kMsgListCorrupted;

    SourceList list(static_cast<size_t>(count));
    for (SourceEntry& entry : list) {
        if (!ReadEntry(reader, entry)) return kMsgListCorrupted;
    }
    int32_t kind = 0;
    if (!reader.Get(kind)) return kMsgListCorrupted;
    Destination destination;
    if (kind != static_cast<int32_t>(DestinationKind::kSameDirectory)) {
        char directory[kListDirectorySize] = {};
        if (!reader.Get(directory) || !IsTerminated(directory)) return kMsgListCorrupted;
        destination = {DestinationKind::kAnotherDirectory, std::string(FieldText(directory))};
    }
    // The file holds no selection, so a loaded list starts with its first entry selected.
    if (!list.empty()) list.front().selected = true;
    // Every failure has returned by now; up to this line the current list and destination are
    // untouched.
    app.list = std::move(list);
    app.destination = destination;
    return kOk;
}
