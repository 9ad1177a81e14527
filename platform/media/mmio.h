// Buffered file input and output, and the walking and writing of RIFF chunks.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/system/media_formats.h"

constexpr FOURCC FOURCC_RIFF = FourCC("RIFF");
constexpr FOURCC FOURCC_LIST = FourCC("LIST");
constexpr FOURCC kJunkChunk = FourCC("JUNK");
constexpr int kChunkHeaderSize = 8;

// Letting go of the handle closes the file, but only mmioClose completes a written one.
using HMMIO = std::shared_ptr<struct MmioFile>;

enum MmioMode { MMIO_READ, MMIO_CREATE };
enum MmioFind { MMIO_FINDCHUNK, MMIO_FINDLIST, MMIO_FINDRIFF };

struct MMCKINFO {
    FOURCC ckid = 0;
    // With the type of a list or form. When read, no more than the file and the list around hold.
    uint32_t cksize = 0;
    FOURCC fccType = 0;        // of a list or form, else 0
    int64_t dwDataOffset = 0;  // just after the size field
    bool truncated = false;    // the chunk claimed more than cksize

    int64_t End() const { return dwDataOffset + cksize; }
};

// Null on failure. A file is either read or written.
HMMIO mmioOpen(const std::string& path, MmioMode mode);
// Writes what is buffered and clears the handle. False when this or any earlier write failed.
[[nodiscard]] bool mmioClose(HMMIO& file);

// The bytes read, fewer than asked only at the end of the file; -1 on an error.
[[nodiscard]] int64_t mmioRead(const HMMIO& file, std::span<uint8_t> buffer);
// Whether the whole buffer could be filled.
[[nodiscard]] bool mmioReadAll(const HMMIO& file, std::span<uint8_t> buffer);
// Fails too when an open chunk would outgrow its 32-bit size. After one failure every later
// write, mmioAscend and mmioClose fails, so a run of writes needs only its last result checked.
bool mmioWrite(const HMMIO& file, std::span<const uint8_t> bytes);

// From the start of the file. Seeking past the end of a written file extends it with zeros.
void mmioSeek(const HMMIO& file, int64_t offset);
int64_t mmioTell(const HMMIO& file);

// Enters the chunk at the current position, which moves to its data (in a list or form, past the
// type). Nothing at the end of the parent, or of the file when the parent is null.
std::optional<MMCKINFO> mmioDescend(const HMMIO& file, const MMCKINFO* parent);
// Enters the next chunk with this id, or list or form of this type. When there is none the
// position stays.
std::optional<MMCKINFO> mmioDescend(const HMMIO& file, const MMCKINFO* parent, MmioFind find,
                                    FOURCC code);
// The first `limit` bytes of a chunk's data, or all when it has fewer. Nothing on a read error.
std::optional<std::vector<uint8_t>> mmioReadChunk(const HMMIO& file, const MMCKINFO& chunk,
                                                  size_t limit);

// Starts a chunk at the current position. A list or form takes a type.
MMCKINFO mmioCreateChunk(const HMMIO& file, FOURCC id, FOURCC type = 0);
// Reading: moves past the chunk, and cannot fail. Writing: ends the chunk at the current position,
// stores its size and adds the filler byte after an odd one.
bool mmioAscend(const HMMIO& file, const MMCKINFO& chunk);
// A whole chunk in one call.
bool mmioWriteChunk(const HMMIO& file, FOURCC id, std::span<const uint8_t> data);
