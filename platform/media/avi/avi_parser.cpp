// Reads an AVI file's headers and finds every chunk of its streams.
#include <algorithm>
#include <cstdlib>

#include "platform/media/avi/avi_objects.h"
#include "platform/media/avi_forms.h"
#include "platform/media/codecs/video_drivers.h"
#include "platform/system/file.h"

namespace {

// Opens an AVI for reading. The header lists give the streams; then the index chunk, or a walk
// through the movie list when that index does not fit, tells where their chunks lie. Movie lists
// in extension forms are walked in either case. Last, each stream header is corrected from its
// format and the chunks found, so this must follow the search. The steps share the one read
// position of the file, which is why a chunk that was entered is left again before its neighbour
// is looked for.
constexpr size_t kMaxFormatSize = size_t{64} * 1024;

// Reads a record only when all of it lies before the end of the chunk, so a partial one at the
// tail ends the loop instead of running into the next chunk.
template <typename Record>
bool ReadNext(const HMMIO& io, const MMCKINFO& chunk, Record& record) {
    return chunk.End() - mmioTell(io) >= static_cast<int64_t>(sizeof record) &&
           mmioReadAll(io, WritableBytesOf(record));
}

// A stream without a header keeps its place in the numbering, and has no type.
StoredStream ReadStreamList(const HMMIO& io, const MMCKINFO& list) {
    StoredStream stream;
    while (const auto chunk = mmioDescend(io, &list)) {
        if (chunk->ckid == kStreamHeaderChunk) {
            if (const auto bytes = mmioReadChunk(io, *chunk, sizeof stream.header)) {
                // Only the bytes that were read are overwritten; fields beyond a short header stay
                // zero.
                std::ranges::copy(*bytes, WritableBytesOf(stream.header).begin());
            }
        } else if (chunk->ckid == kStreamFormatChunk) {
            if (auto bytes = mmioReadChunk(io, *chunk, kMaxFormatSize)) stream.format.swap(*bytes);
        }
        mmioAscend(io, *chunk);
    }
    return stream;
}

// Null for an id that belongs to no stream, and for a stream number that the headers did not
// announce.
StoredStream* StreamOf(AviFile& file, FOURCC id) {
    const int number = StreamOfChunk(id);
    return number >= 0 && number < std::ssize(file.streams) ? &file.streams[number] : nullptr;
}

void AddChunk(StoredStream& stream, FOURCC id, const AviChunk& chunk) {
    if (TypeOfChunk(id) == AviChunkType::kPaletteChange) {
        // The change is filed under the number of frames so far, which is the index of the next
        // one: after frames 0 to 9 it gets 10.
        stream.paletteChanges.push_back({std::ssize(stream.chunks), chunk});
    } else {
        stream.chunks.push_back(chunk);
    }
}

// Offsets count from the type of "movi" or from the start of the file: see where the chunk is.
std::optional<int64_t> FindIndexBase(const HMMIO& io, const MMCKINFO& movie,
                                     const AVIINDEXENTRY& entry) {
    // ReadIndex is in the middle of its entries, so each probe puts the position back.
    const int64_t resume = mmioTell(io);
    // With the type of "movi" at 2048 and an entry offset of 4, a header with the same id and
    // length is looked for at 2052, then at 4.
    for (const int64_t base : {movie.dwDataOffset, int64_t{0}}) {
        mmioSeek(io, base + entry.dwChunkOffset);
        const auto chunk = mmioDescend(io, nullptr);
        mmioSeek(io, resume);
        if (chunk && chunk->ckid == entry.ckid && chunk->cksize == entry.dwChunkLength) return base;
    }
    return std::nullopt;
}

// False when the index does not describe the list.
bool ReadIndex(AviFile& file, const MMCKINFO& movie, const MMCKINFO& index) {
    // Found from the first entry that has data, then used for the rest.
    std::optional<int64_t> base;
    int64_t soundBytes = 0;
    for (AVIINDEXENTRY entry{}; ReadNext(file.io, index, entry);) {
        StoredStream* stream = StreamOf(file, entry.ckid);
        if (!stream) continue;
        AviChunk chunk{0, entry.dwChunkLength, (entry.dwFlags & AVIIF_KEYFRAME) != 0};
        // An empty chunk needs no place in the file and keeps offset 0, but still counts as a
        // frame.
        if (chunk.size > 0) {
            if (!base) base = FindIndexBase(file.io, movie, entry);
            if (!base) return false;
            // The entry points at the chunk's header, while AviChunk wants its data.
            chunk.offset = *base + entry.dwChunkOffset + kChunkHeaderSize;
            if (chunk.offset < movie.dwDataOffset || chunk.offset + chunk.size > movie.End()) {
                return false;
            }
        }
        // More bytes than the list holds would mean that entries share data, so such an index is
        // refused.
        if (stream->header.fccType != streamtypeVIDEO) soundBytes += chunk.size;
        AddChunk(*stream, entry.ckid, chunk);
    }
    return base && !index.truncated && soundBytes <= movie.cksize;
}

// Chunks found by walking are in the order of their offsets.
void MarkKeyFrames(AviFile& file, const MMCKINFO& indexChunk) {
    const std::optional<FormIndex> index = ReadFormIndex(file.io, indexChunk);
    StoredStream* stream = index ? StreamOf(file, index->header.chunkId) : nullptr;
    if (!stream) return;
    for (const FormIndexEntry& entry : index->entries) {
        // These offsets lead to the data itself, so no header size is added here, unlike in
        // ReadIndex. An entry that hits no chunk exactly is passed over.
        const auto offset = static_cast<int64_t>(index->header.baseOffset + entry.dataOffset);
        const auto chunk = std::ranges::lower_bound(stream->chunks, offset, {}, &AviChunk::offset);
        if (chunk != stream->chunks.end() && chunk->offset == offset) {
            chunk->keyFrame = !entry.isDelta;
        }
    }
}

void WalkMovie(AviFile& file, const MMCKINFO& movie) {
    mmioSeek(file.io, movie.dwDataOffset + static_cast<int64_t>(sizeof(FOURCC)));
    while (const auto chunk = mmioDescend(file.io, &movie)) {
        // The chunks of a record simply come next.
        if (chunk->ckid == FOURCC_LIST && chunk->fccType == kRecordList) continue;
        if (StoredStream* stream = StreamOf(file, chunk->ckid)) {
            // Where the file was cut, the start of a sound is of use and that of a frame is not.
            if (chunk->truncated && stream->header.fccType == streamtypeVIDEO) return;
            // The walk cannot tell key frames. The flag stays false unless a form index met later
            // in the walk clears the entry of being a delta.
            AddChunk(*stream, chunk->ckid, {chunk->dwDataOffset, chunk->cksize, false});
        } else if (IsFormIndex(chunk->ckid)) {
            MarkKeyFrames(file, *chunk);
        }
        // Also brings the position back after MarkKeyFrames has read elsewhere.
        mmioAscend(file.io, *chunk);
    }
}

void FindChunks(AviFile& file, const MMCKINFO& form, const MMCKINFO& movie) {
    const HMMIO& io = file.io;
    // The index is a neighbour of the movie list inside the form, so the list is left first.
    mmioAscend(io, movie);
    const auto index = mmioDescend(io, &form, MMIO_FINDCHUNK, kIndexChunk);
    if (!index || !ReadIndex(file, movie, *index)) {
        // ReadIndex may have added chunks before it gave up; the walk would add them a second
        // time.
        for (StoredStream& stream : file.streams) {
            stream.chunks.clear();
            stream.paletteChanges.clear();
        }
        WalkMovie(file, movie);
    }
    mmioAscend(io, form);
    while (const auto extension = mmioDescend(io, nullptr, MMIO_FINDRIFF, kAviExtensionForm)) {
        if (const auto more = mmioDescend(io, &*extension, MMIO_FINDLIST, kMovieList)) {
            WalkMovie(file, *more);
        }
        mmioAscend(io, *extension);
    }
}

// Frames are counted by chunk, so the sample size becomes 0. The frame rectangle is taken from the
// format and stays empty when that is unreadable or its size is not sane.
void SettleVideoHeader(StoredStream& stream) {
    AVISTREAMHEADER& header = stream.header;
    header.dwSampleSize = 0;
    header.rcFrame = {};
    const auto format = ParseDibFormat(stream.format);
    if (!format) return;
    // A negative height marks rows stored top down: -240 gives 240. Widening first keeps the
    // lowest 32-bit value from overflowing in abs.
    const int64_t height = std::abs(int64_t{format->header.biHeight});
    if (IsSaneFrameSize(format->header.biWidth, height)) {
        header.rcFrame.right = static_cast<int16_t>(format->header.biWidth);
        header.rcFrame.bottom = static_cast<int16_t>(height);
    }
    // Writers leave the handler out, or name the device that captured the frames.
    const VideoDriver* driver = FindVideoDriver(format->header.biCompression);
    // A handler that leads to the same driver as the format is left alone.
    if (driver && driver != FindVideoDriver(header.fccHandler)) header.fccHandler = driver->handler;
}

void SettleAudioHeader(StoredStream& stream) {
    const auto format = ParseWaveFormat(stream.format);
    if (!format || format->wFormatTag != WAVE_FORMAT_PCM) return;
    // Bits are rounded up to whole bytes: 2 channels of 12 bits give 2 * (19 / 8) = 4.
    const uint32_t blockSize = format->nChannels * ((format->wBitsPerSample + 7u) / 8);
    AVISTREAMHEADER& header = stream.header;
    if (blockSize == 0 || header.dwSampleSize == blockSize) return;
    // One sample is now one block, so the rate in Hz over a scale of 1 is right.
    header.dwSampleSize = blockSize;
    header.dwScale = 1;
    header.dwRate = format->nSamplesPerSec;
}

void SettleHeader(StoredStream& stream) {
    AVISTREAMHEADER& header = stream.header;
    // These come before the loop because they may change the sample size it depends on.
    if (header.fccType == streamtypeVIDEO) SettleVideoHeader(stream);
    if (header.fccType == streamtypeAUDIO) SettleAudioHeader(stream);
    int64_t bytes = 0;
    header.dwSuggestedBufferSize = 0;
    for (const AviChunk& chunk : stream.chunks) {
        bytes += chunk.size;
        // Chunks of 4000 and 2000 bytes with a sample size of 4 give ends of 4000 and 6000 and a
        // length of 1500 samples. Without a sample size the length is the number of chunks.
        if (header.dwSampleSize != 0) stream.chunkEnds.push_back(bytes);
        header.dwSuggestedBufferSize = std::max(header.dwSuggestedBufferSize, chunk.size);
    }
    const int64_t length =
        header.dwSampleSize != 0 ? bytes / header.dwSampleSize : std::ssize(stream.chunks);
    header.dwLength = static_cast<uint32_t>(std::min<int64_t>(length, UINT32_MAX));
    // So that every position fits 32 bits.
    if (header.dwStart > UINT32_MAX - header.dwLength) header.dwStart = 0;
}

}  // namespace

PAVIFILE ReadAviFile(const std::string& path) {
    auto file = std::make_shared<AviFile>();
    const HMMIO& io = file->io = mmioOpen(path, MMIO_READ);
    if (!io) return nullptr;
    const auto form = mmioDescend(io, nullptr, MMIO_FINDRIFF, kAviForm);
    if (!form) return nullptr;
    const auto headers = mmioDescend(io, &*form, MMIO_FINDLIST, kHeaderList);
    if (!headers) return nullptr;
    while (const auto list = mmioDescend(io, &*headers, MMIO_FINDLIST, kStreamList)) {
        if (file->streams.size() == kMaxAviStreams) break;
        file->streams.push_back(ReadStreamList(io, *list));
        mmioAscend(io, *list);
    }
    mmioAscend(io, *headers);
    const auto movie = mmioDescend(io, &*form, MMIO_FINDLIST, kMovieList);
    if (!movie) return nullptr;
    FindChunks(*file, *form, *movie);
    for (StoredStream& stream : file->streams) SettleHeader(stream);
    return file;
}

bool ReadChunkData(const AviFile& file, const AviChunk& chunk, std::span<uint8_t> buffer) {
    mmioSeek(file.io, chunk.offset);
    // A buffer shorter than the chunk gets just its beginning; a longer one is refused.
    return buffer.size() <= chunk.size && mmioReadAll(file.io, buffer);
}
