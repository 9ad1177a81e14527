/*
 * Keeps the group indexes of recently scanned MPEG files in a fixed number of numbered slot files,
 * so that a file need not be scanned again. Saving describes the source by name, size and
 * checksum, puts that in a header before the raw entries, and writes to a free slot or else the
 * oldest. Loading describes the source afresh and tries the slots in turn until one matches. A
 * slot's content is checked against the MPEG file before it is returned, and any failure simply
 * yields no index.
 */
#include "mpeg/videodec/gop_cache.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>

#include "mpeg/videodec/stream_reader.h"
#include "platform/system/file.h"
#include "platform/system/path.h"
#include "platform/system/pending_output.h"
#include "platform/system/text.h"

namespace {

constexpr char kMagic[] = "QV QRV INDEX 1";
constexpr uint8_t kUniformHeadersMark = 'U';
// The checksum covers only the first 2048 bytes, which keeps it quick for large files.
constexpr size_t kChecksumWords = 512;

struct GopCacheHeader {
    char magic[sizeof kMagic];
    uint8_t mark;   // kUniformHeadersMark, or anything else
    char name[48];  // cut to fit
    uint32_t fileSize;
    uint32_t checksum;
    int32_t pictureCount;
    uint32_t entryCount;
};
// The fields add up to 80 bytes without padding: 15 for the magic with its terminator, 1 for the
// mark, 48 for the name and four words. The struct is written and read as raw bytes, so its layout
// is the file format.
static_assert(sizeof(GopCacheHeader) == 80 && offsetof(GopCacheHeader, name) == 16);

struct SourceFile {
    FileStatus status;
    GopCacheHeader header;  // the fields that identify the file
};

// In a short file, the last whole word stands in for the missing ones.
std::optional<uint32_t> Checksum(const std::string& path) {
    std::array<uint32_t, kChecksumWords> words{};
    const File file = File::Open(path);
    const int64_t bytes = file ? file.ReadAt(0, WritableBytesOf(words)) : -1;
    // This catches a failed read, which gives -1, and also ensures one whole word, without which
    // end[-1] would lie before the array.
    if (bytes < static_cast<int64_t>(sizeof(uint32_t))) return std::nullopt;
    const auto end = words.begin() + static_cast<size_t>(bytes) / sizeof(uint32_t);
    // A file of 10 bytes has two whole words; the second is repeated 510 times, over the two odd
    // bytes as well.
    std::fill(end, words.end(), uint32_t{end[-1]});
    return std::accumulate(words.begin(), words.end(), uint32_t{0});
}

std::optional<SourceFile> DescribeSource(const std::string& path) {
    const auto status = GetFileStatus(path);
    const auto checksum = Checksum(path);
    if (!status || !checksum) return std::nullopt;
    // The size is cut to 32 bits here for saving and loading alike, so the two stay comparable.
    GopCacheHeader header{.fileSize = static_cast<uint32_t>(status->size), .checksum = *checksum};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    CopyToField(header.name, FileNameOf(path));
    return SourceFile{*status, header};
}

// The name is compared without its directory, so an index still matches after the MPEG file is
// moved.
bool Describes(const GopCacheHeader& stored, const GopCacheHeader& source) {
    return std::ranges::equal(stored.magic, kMagic) &&
           EqualsNoCase(FieldText(stored.name), FieldText(source.name)) &&
           stored.fileSize == source.fileSize && stored.checksum == source.checksum;
}

// Positions compare by packet first and then by offset, so two groups may share a packet if the
// second starts later in it.
bool Follows(const GopIndexEntry& earlier, const GopIndexEntry& later) {
    return later.picturesBefore > earlier.picturesBefore &&
           std::pair(later.packetOffset, later.startCodeOffset) >
               std::pair(earlier.packetOffset, earlier.startCodeOffset);
}

bool IsPlausible(const GopIndex& index, int64_t fileSize) {
    const auto fits = [&](const GopIndexEntry& entry) {
        return entry.picturesBefore >= 0 && entry.picturesBefore < index.pictureCount &&
               entry.firstPicture >= entry.picturesBefore &&
               int64_t{entry.packetOffset} + entry.startCodeOffset < fileSize;
    };
    // A picture takes at least one byte, so the file size bounds the count.
    return index.pictureCount >= 0 && index.pictureCount <= fileSize &&
           std::ranges::all_of(index.entries, fits) &&
           std::ranges::adjacent_find(index.entries, std::not_fn(Follows)) == index.entries.end();
}

// Each group of a system stream lies in a packet of the video stream that is decoded. An index
// that a scan saved before it left other streams out may hold their groups too, and count their
// pictures.
bool HoldsOnlyTheDecodedStream(const GopIndex& index, const std::string& mpegPath) {
    videodec::StreamReader reader;
    if (reader.OpenVideo(mpegPath) != kOk) return false;
    const std::optional<uint8_t> id = reader.StreamId();
    // Without a stream id there are no packets to check, as in a plain video stream.
    if (!id) return true;
    const File file = File::Open(mpegPath);
    const std::array<uint8_t, videodec::kStartCodeSize> packetStart{0, 0, 1, *id};
    return std::ranges::all_of(index.entries, [&](const GopIndexEntry& entry) {
        std::array<uint8_t, videodec::kStartCodeSize> bytes{};
        return file.ReadAt(entry.packetOffset, bytes) == std::ssize(bytes) && bytes == packetStart;
    });
}

std::optional<GopIndex> ReadSlot(const std::string& path, const SourceFile& source,
                                 const std::string& mpegPath) {
    const auto status = GetFileStatus(path);
    // A slot older than the MPEG file may describe its earlier content, even if name, size and
    // checksum agree.
    if (!status || status->modified < source.status.modified) return std::nullopt;
    File file = File::Open(path);
    GopCacheHeader header{};
    if (!file || file.Read(WritableBytesOf(header)) != sizeof header) return std::nullopt;
    const auto entryBytes = static_cast<int64_t>(header.entryCount * sizeof(GopIndexEntry));
    // The entry count must match the bytes left in the file before the vector is allocated, so a
    // damaged count cannot ask for a huge one.
    if (!Describes(header, source.header) || file.Size() - file.Position() != entryBytes) {
        return std::nullopt;
    }

    GopIndex index{.entries = std::vector<GopIndexEntry>(header.entryCount),
                   .pictureCount = header.pictureCount,
                   .uniformHeaders = header.mark == kUniformHeadersMark};
    const std::span entries(reinterpret_cast<uint8_t*>(index.entries.data()),
                            static_cast<size_t>(entryBytes));
    // The checks run from cheap to costly, as the last one opens the MPEG file and reads from it
    // for each entry.
    if (file.Read(entries) != entryBytes || !IsPlausible(index, source.status.size) ||
        !HoldsOnlyTheDecodedStream(index, mpegPath)) {
        return std::nullopt;
    }
    return index;
}

int NextSlot(const std::string& dataDirectory) {
    int oldest = 1;
    int64_t oldestTime = INT64_MAX;
    for (int slot = 1; slot <= kIndexCacheSlots; ++slot) {
        const auto status = GetFileStatus(GetIndexCachePath(dataDirectory, slot));
        // The first missing slot is taken at once, so nothing is overwritten until all are in use.
        if (!status) return slot;
        // On equal times the lower slot stays chosen, as only a strictly older one replaces it.
        if (status->modified < oldestTime) {
            oldest = slot;
            oldestTime = status->modified;
        }
    }
    return oldest;
}

}  // namespace

std::string GetIndexCachePath(const std::string& dataDirectory, int slot) {
    if (slot == kNextIndexCacheSlot) slot = NextSlot(dataDirectory);
    return JoinPath(dataDirectory, Format("mpcache%d.idx", slot));
}

void SaveGopIndexCache(const std::string& dataDirectory, const std::string& mpegPath,
                       const GopIndex& index) {
    const auto source = DescribeSource(mpegPath);
    if (!source) return;
    GopCacheHeader header = source->header;
    header.mark = index.uniformHeaders ? kUniformHeadersMark : 0;
    header.pictureCount = index.pictureCount;
    header.entryCount = static_cast<uint32_t>(index.entries.size());

    // The whole content is gathered in memory first and then handed over in a single write.
    std::vector<uint8_t> content(BytesOf(header).begin(), BytesOf(header).end());
    for (const GopIndexEntry& entry : index.entries) {
        content.insert(content.end(), BytesOf(entry).begin(), BytesOf(entry).end());
    }
    (void)WriteWholeFile(GetIndexCachePath(dataDirectory, kNextIndexCacheSlot), content);
}

// A stale slot does not end the search: the one saved after the file changed may come later.
std::optional<GopIndex> LoadGopIndexCache(const std::string& dataDirectory,
                                          const std::string& mpegPath) {
    const auto source = DescribeSource(mpegPath);
    // A source that cannot be described ends the loop before it starts, so no slot is opened.
    for (int slot = 1; source && slot <= kIndexCacheSlots; ++slot) {
        const std::string slotPath = GetIndexCachePath(dataDirectory, slot);
        if (auto index = ReadSlot(slotPath, *source, mpegPath)) return index;
    }
    return std::nullopt;
}
