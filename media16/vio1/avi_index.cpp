/*
 * Adds up the sizes of an AVI file's video and sound chunks from index entries, without reading
 * the media data. The first RIFF form is summed from "idx1"; each extension form after it is
 * walked for the index chunks in its "movi" list. Both paths end in the same Add, which sorts the
 * sizes by chunk id.
 */
#include "media16/vio1/avi_index.h"

#include <vector>

#include "platform/media/avi_format.h"
#include "platform/media/avi_forms.h"
#include "platform/media/mmio.h"
#include "platform/system/file.h"

namespace {

// Looks from the current position on. Empty when there is none, or it cannot be read.
std::vector<AVIINDEXENTRY> ReadAviIndex(const HMMIO& file, const MMCKINFO& form) {
    const auto chunk = mmioDescend(file, &form, MMIO_FINDCHUNK, kIndexChunk);
    if (!chunk) return {};
    // The division drops a partial entry at the end of the chunk.
    std::vector<AVIINDEXENTRY> entries(chunk->cksize / sizeof(AVIINDEXENTRY));
    const std::span bytes(reinterpret_cast<uint8_t*>(entries.data()),
                          std::span(entries).size_bytes());
    if (entries.empty() || !mmioReadAll(file, bytes)) return {};
    return entries;
}

void Add(AviDataSizes& sizes, FOURCC id, uint32_t size) {
    const AviChunkType type = TypeOfChunk(id);
    // A record list groups chunks that have entries of their own, so counting it would add them
    // twice.
    if (id == kRecordList || type == AviChunkType::kPaletteChange) return;
    (type == AviChunkType::kSound ? sizes.audio : sizes.video) += size;
}

// The chunks of a form after the first, which "idx1" does not list, from the indexes of the
// streams that end its "movi" list.
void AddFormIndexes(const HMMIO& file, const MMCKINFO& movie, AviDataSizes& sizes) {
    // The list's data starts with its four-byte type, which has to be skipped to reach the first
    // chunk.
    mmioSeek(file, movie.dwDataOffset + static_cast<int64_t>(sizeof(FOURCC)));
    while (const auto chunk = mmioDescend(file, &movie)) {
        if (const std::optional<FormIndex> index =
                IsFormIndex(chunk->ckid) ? ReadFormIndex(file, *chunk) : std::nullopt) {
            for (const FormIndexEntry& entry : index->entries) {
                Add(sizes, index->header.chunkId, entry.size);
            }
        }
        mmioAscend(file, *chunk);
    }
}

}  // namespace

std::optional<AviDataSizes> AVIGETAVSIZE(const std::string& path) {
    const HMMIO file = mmioOpen(path, MMIO_READ);
    const auto form = file ? mmioDescend(file, nullptr, MMIO_FINDRIFF, kAviForm) : std::nullopt;
    if (!form) return std::nullopt;
    AviDataSizes sizes;
    for (const AVIINDEXENTRY& entry : ReadAviIndex(file, *form)) {
        Add(sizes, entry.ckid, entry.dwChunkLength);
    }
    // Leaves the first form, so that the search below starts at the RIFF chunk that follows it.
    mmioAscend(file, *form);
    while (const auto extension = mmioDescend(file, nullptr, MMIO_FINDRIFF, kAviExtensionForm)) {
        if (const auto movie = mmioDescend(file, &*extension, MMIO_FINDLIST, kMovieList)) {
            AddFormIndexes(file, *movie, sizes);
        }
        mmioAscend(file, *extension);
    }
    if (sizes.video == 0) return std::nullopt;
    return sizes;
}
