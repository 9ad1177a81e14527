#include "platform/media/wave_file.h"

#include "platform/system/file.h"

std::optional<WaveChunks> FindWaveChunks(const HMMIO& file, const MMCKINFO& form) {
    const auto formatChunk = mmioDescend(file, &form, MMIO_FINDCHUNK, kWaveFormatChunk);
    if (!formatChunk) return std::nullopt;
    const auto stored = mmioReadChunk(file, *formatChunk, sizeof(WaveFormat));
    const auto format = stored ? ParseWaveFormat(*stored) : std::nullopt;
    if (!format || format->nChannels == 0) return std::nullopt;
    WaveChunks chunks = {.format = *format};

    mmioAscend(file, *formatChunk);
    if (const auto fact = mmioDescend(file, &form, MMIO_FINDCHUNK, kWaveFactChunk)) {
        if (fact->cksize < sizeof chunks.statedFrames) return std::nullopt;
        if (!mmioReadAll(file, WritableBytesOf(chunks.statedFrames))) return std::nullopt;
    }
    // The sound may also stand before the "fact" chunk.
    mmioAscend(file, *formatChunk);
    const auto data = mmioDescend(file, &form, MMIO_FINDCHUNK, kWaveDataChunk);
    if (!data) return std::nullopt;
    chunks.data = *data;
    return chunks;
}
