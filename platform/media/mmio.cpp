/*
 * Reads and writes files made of nested chunks, through one buffer per file. When reading,
 * mmioDescend takes a header and leaves the position at the chunk's contents, and mmioAscend skips
 * to the next chunk. When writing, mmioCreateChunk leaves the size at zero and mmioAscend fills it
 * in from the current position, so inner chunks must be closed before outer ones. A write error is
 * remembered and comes out at the latest in mmioClose, which also writes what is still buffered.
 */
#include "platform/media/mmio.h"

#include <algorithm>

#include "platform/system/file.h"

struct MmioFile {
    File file;
    bool writing = false;
    // Once set it stays set: later writes store nothing, and mmioClose answers false.
    bool failed = false;
    int64_t position = 0;
    int64_t size = 0;  // with what is still buffered
    // Reading: a copy of the file from bufferStart on. Writing: what is yet to go there.
    std::vector<uint8_t> buffer;
    int64_t bufferStart = 0;
    // The data offset of the outermost created chunk that is still open.
    std::optional<int64_t> outerChunk;
};

namespace {

// Small, because a walk over large chunks wants only their headers.
constexpr size_t kReadBufferSize = 4096;
constexpr size_t kWriteBufferSize = size_t{64} * 1024;
// A whole file then stays within the reach of a 32-bit offset.
constexpr int64_t kMaxChunkSize = UINT32_MAX - kChunkHeaderSize;

struct ChunkHeader {
    FOURCC id;
    uint32_t size;
};

bool HasType(FOURCC id) {
    return id == FOURCC_RIFF || id == FOURCC_LIST;
}

bool IsBuffered(const MmioFile& file, int64_t offset, size_t size) {
    return offset >= file.bufferStart && offset - file.bufferStart + size <= file.buffer.size();
}

void WriteThrough(MmioFile& file, int64_t offset, std::span<const uint8_t> bytes) {
    file.failed = file.failed || !file.file.WriteAt(offset, bytes);
}

// Leaves bufferStart as it is; Store sets it anew before it adds bytes.
void Flush(MmioFile& file) {
    WriteThrough(file, file.bufferStart, file.buffer);
    file.buffer.clear();
}

void Store(MmioFile& file, int64_t offset, std::span<const uint8_t> bytes) {
    // Overwrites bytes that have not reached the file yet, such as the size of a chunk begun a
    // moment ago.
    if (IsBuffered(file, offset, bytes.size())) {
        std::ranges::copy(bytes, file.buffer.begin() + (offset - file.bufferStart));
        return;
    }
    // The buffer holds one unbroken run of bytes. A write elsewhere, or one that would take it
    // past 64 KB, sends that run to the file and starts another.
    const bool continues = offset == file.bufferStart + std::ssize(file.buffer);
    if (!continues || file.buffer.size() + bytes.size() > kWriteBufferSize) {
        Flush(file);
        file.bufferStart = offset;
    }
    // The buffer is empty by now, so writing a large block directly cannot overtake older bytes.
    if (bytes.size() >= kWriteBufferSize) {
        WriteThrough(file, offset, bytes);
    } else {
        file.buffer.insert(file.buffer.end(), bytes.begin(), bytes.end());
    }
}

bool EndCreatedChunk(const HMMIO& file, const MMCKINFO& chunk) {
    // The size is taken before the padding byte is written, since that byte is not part of it: 5
    // bytes of data are stored as size 5 and take up 6.
    const auto size = static_cast<uint32_t>(file->position - chunk.dwDataOffset);
    Store(*file, chunk.dwDataOffset - static_cast<int64_t>(sizeof size), BytesOf(size));
    if (size % 2 != 0) mmioWrite(file, BytesOf(uint8_t{0}));
    if (file->outerChunk == chunk.dwDataOffset) file->outerChunk.reset();
    return !file->failed;
}

// A plain chunk is found by its id. Lists and forms share their ids, so for them the code is
// compared with the type.
bool Matches(const MMCKINFO& chunk, MmioFind find, FOURCC code) {
    if (find == MMIO_FINDCHUNK) return chunk.ckid == code;
    return chunk.ckid == (find == MMIO_FINDLIST ? FOURCC_LIST : FOURCC_RIFF) &&
           chunk.fccType == code;
}

}  // namespace

HMMIO mmioOpen(const std::string& path, MmioMode mode) {
    auto file = std::make_shared<MmioFile>();
    file->writing = mode == MMIO_CREATE;
    file->buffer.reserve(file->writing ? kWriteBufferSize : kReadBufferSize);
    file->file = file->writing ? File::Create(path) : File::Open(path);
    if (!file->file) return nullptr;
    file->size = file->file.Size();
    return file;
}

bool mmioClose(HMMIO& file) {
    // Empties the caller's handle, so closing it a second time answers false.
    const HMMIO closing = std::move(file);
    if (!closing) return false;
    if (closing->writing) Flush(*closing);
    return closing->file.Close() && !closing->failed;
}

int64_t mmioRead(const HMMIO& file, std::span<uint8_t> buffer) {
    if (file->writing) return -1;
    int64_t count = std::ssize(buffer);
    // Large reads go straight to the caller's memory and leave the buffer alone.
    if (buffer.size() >= kReadBufferSize) {
        count = file->file.ReadAt(file->position, buffer);
    } else {
        if (!IsBuffered(*file, file->position, buffer.size())) {
            file->bufferStart = file->position;
            file->buffer.resize(kReadBufferSize);
            const int64_t filled = file->file.ReadAt(file->position, file->buffer);
            file->buffer.resize(std::max<int64_t>(filled, 0));
            // Near the end fewer bytes come back: with 100 left, a request for 512 gives 100. A
            // failure gives -1, for which nothing is copied and the position stays.
            count = std::min(count, filled);
        }
        std::copy_n(file->buffer.begin() + (file->position - file->bufferStart), count,
                    buffer.begin());
    }
    if (count > 0) file->position += count;
    return count;
}

// A short read counts as failure, though the position has moved past the bytes that were read.
bool mmioReadAll(const HMMIO& file, std::span<uint8_t> buffer) {
    return mmioRead(file, buffer) == std::ssize(buffer);
}

bool mmioWrite(const HMMIO& file, std::span<const uint8_t> bytes) {
    if (!file->writing) return false;
    const int64_t end = file->position + std::ssize(bytes);
    // The outermost chunk stores its size in 32 bits, so growth beyond that must fail rather than
    // wrap.
    if (file->outerChunk && end - *file->outerChunk > kMaxChunkSize) file->failed = true;
    if (!file->failed) Store(*file, file->position, bytes);
    // The position advances even after a failure, so the offsets of open chunks still add up.
    file->position = end;
    file->size = std::max(file->size, end);
    return !file->failed;
}

void mmioSeek(const HMMIO& file, int64_t offset) {
    // Writing beyond the end needs the gap filled. From size 1000 to offset 3000 this writes 2000
    // zeros; to 10000 it writes the last 4096, from 5904 on.
    if (file->writing && offset > file->size) {
        static constexpr uint8_t kZeros[4096] = {};
        const auto zeros = std::span(kZeros);
        // The system fills a longer gap itself.
        file->position = std::max(file->size, offset - std::ssize(zeros));
        mmioWrite(file, zeros.first(offset - file->position));
    }
    file->position = std::max<int64_t>(offset, 0);
}

int64_t mmioTell(const HMMIO& file) {
    return file->position;
}

std::optional<MMCKINFO> mmioDescend(const HMMIO& file, const MMCKINFO* parent) {
    const int64_t parentEnd = parent ? parent->End() : file->size;
    ChunkHeader header{};
    // Too little is left for another header, which is the normal end of a walk.
    if (file->position > parentEnd - kChunkHeaderSize) return std::nullopt;
    // No id is zero. Stopping here spares a walk through a file's unwritten tail.
    if (!mmioReadAll(file, WritableBytesOf(header)) || header.id == 0) return std::nullopt;

    // Writers often get a form's size a little wrong, so only a list bounds its chunks.
    const int64_t end = parent && parent->ckid == FOURCC_LIST ? parentEnd : file->size;
    const int64_t room = std::clamp<int64_t>(end - file->position, 0, UINT32_MAX);
    // A writer that never finished leaves the sizes of its lists at zero.
    const int64_t claimed = HasType(header.id) && header.size == 0 ? room : header.size;
    // A chunk that claims more than there is gets cut: 5000 claimed with 3000 left gives a cksize
    // of 3000 and sets truncated.
    MMCKINFO chunk{.ckid = header.id,
                   .cksize = static_cast<uint32_t>(std::min(claimed, room)),
                   .dwDataOffset = file->position,
                   .truncated = claimed > room};
    // Reading the type leaves the position at the first chunk inside, ready for the next
    // mmioDescend.
    if (HasType(chunk.ckid) && chunk.cksize >= sizeof(FOURCC) &&
        !mmioReadAll(file, WritableBytesOf(chunk.fccType))) {
        return std::nullopt;
    }
    return chunk;
}

std::optional<MMCKINFO> mmioDescend(const HMMIO& file, const MMCKINFO* parent, MmioFind find,
                                    FOURCC code) {
    const int64_t start = file->position;
    while (const auto chunk = mmioDescend(file, parent)) {
        if (Matches(*chunk, find, code)) return chunk;
        mmioAscend(file, *chunk);
    }
    // A failed search goes back to where it began, so another one can look for something else from
    // there.
    file->position = start;
    return std::nullopt;
}

// Reads at most limit bytes from the start of the chunk. The position ends after those bytes, not
// after the chunk, so use mmioAscend to go on.
std::optional<std::vector<uint8_t>> mmioReadChunk(const HMMIO& file, const MMCKINFO& chunk,
                                                  size_t limit) {
    std::vector<uint8_t> data(std::min<size_t>(chunk.cksize, limit));
    mmioSeek(file, chunk.dwDataOffset);
    if (!mmioReadAll(file, data)) return std::nullopt;
    return data;
}

MMCKINFO mmioCreateChunk(const HMMIO& file, FOURCC id, FOURCC type) {
    mmioWrite(file, BytesOf(ChunkHeader{id, 0}));
    const MMCKINFO chunk{.ckid = id, .fccType = type, .dwDataOffset = file->position};
    // Chunks created inside an open one leave this alone; the size limit is measured from the
    // outermost.
    if (!file->outerChunk) file->outerChunk = chunk.dwDataOffset;
    if (HasType(id)) mmioWrite(file, BytesOf(type));
    return chunk;
}

bool mmioAscend(const HMMIO& file, const MMCKINFO& chunk) {
    if (file->writing) return EndCreatedChunk(file, chunk);
    // Chunks start at even offsets, so an odd size is followed by one padding byte to skip.
    file->position = chunk.End() + chunk.cksize % 2;
    return true;
}

bool mmioWriteChunk(const HMMIO& file, FOURCC id, std::span<const uint8_t> data) {
    // Checked before the cast below cuts the size to 32 bits; after this the writes store nothing.
    if (data.size() > kMaxChunkSize) file->failed = true;
    mmioWrite(file, BytesOf(ChunkHeader{id, static_cast<uint32_t>(data.size())}));
    mmioWrite(file, data);
    if (data.size() % 2 != 0) mmioWrite(file, BytesOf(uint8_t{0}));
    return !file->failed;
}
