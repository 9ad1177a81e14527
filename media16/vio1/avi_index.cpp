#include "media16/vio1/avi_index.h"

#include <vector>

#include "platform/media/avi_format.h"
#include "platform/media/mmio.h"

namespace {

// Looks from the current position on. Empty when there is none, or it cannot be read.
std::vector<AVIINDEXENTRY> ReadAviIndex(const HMMIO& file, const MMCKINFO& form) {
    const auto chunk = mmioDescend(file, &form, MMIO_FINDCHUNK, kIndexChunk);
    if (!chunk) return {};
    std::vector<AVIINDEXENTRY> entries(chunk->cksize / sizeof(AVIINDEXENTRY));
    const std::span bytes(reinterpret_cast<uint8_t*>(entries.data()),
                          std::span(entries).size_bytes());
    if (entries.empty() || !mmioReadAll(file, bytes)) return {};
    return entries;
}

}  // namespace

std::optional<AviDataSizes> AVIGETAVSIZE(const std::string& path) {
    const HMMIO file = mmioOpen(path, MMIO_READ);
    const auto form = file ? mmioDescend(file, nullptr, MMIO_FINDRIFF, kAviForm) : std::nullopt;
    if (!form) return std::nullopt;
    AviDataSizes sizes;
    for (const AVIINDEXENTRY& entry : ReadAviIndex(file, *form)) {
        const AviChunkType type = TypeOfChunk(entry.ckid);
        if (entry.ckid == kRecordList || type == AviChunkType::kPaletteChange) continue;
        (type == AviChunkType::kSound ? sizes.audio : sizes.video) += entry.dwChunkLength;
    }
    if (sizes.video == 0) return std::nullopt;
    return sizes;
}
