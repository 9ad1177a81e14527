// What stands behind the AVI library's file and stream handles.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/media/avi_file.h"
#include "platform/media/compressor.h"
#include "platform/media/mmio.h"
#include "platform/system/pending_output.h"

// Lies wholly inside the file, or is empty.
struct AviChunk {
    int64_t offset;  // of its data
    uint32_t size;
    bool keyFrame;
};

struct PaletteChange {
    int64_t frame;  // the first that it colours
    AviChunk chunk;
};

struct StoredStream {
    AVISTREAMHEADER header{};
    std::vector<uint8_t> format;

    // Reading.
    std::vector<AviChunk> chunks;
    std::vector<PaletteChange> paletteChanges;
    // With a sample size: the bytes of the stream up to the end of each chunk.
    std::vector<int64_t> chunkEnds;

    // Writing.
    std::vector<uint8_t> compressorState;
    ColorTable colors{};  // after the palette changes so far
};

struct AviOutput {
    explicit AviOutput(const std::string& path) : pending(path) {}

    PendingOutput pending;
    MMCKINFO form;
    std::optional<MMCKINFO> movie;  // once the headers are written
    std::vector<AVIINDEXENTRY> index;
    bool isFull = false;  // a chunk was refused for the room left in the form
};

struct AviFile {
    std::optional<AviOutput> output;  // of a created file
    HMMIO io;                         // null once a created file is released
    std::vector<StoredStream> streams;
};

struct StreamCompression {
    HIC compressor;
    AVICOMPRESSOPTIONS options;
    int framesSinceKey = 0;
};

struct AviStream {
    PAVIFILE file;
    int number;
    std::optional<StreamCompression> compression;

    StoredStream& Stored() const { return file->streams[number]; }
};

// As many as a chunk id can tell apart.
constexpr size_t kMaxAviStreams = 256;

// Null on failure.
PAVIFILE ReadAviFile(const std::string& path);
PAVIFILE CreateAviFile(const std::string& path);
[[nodiscard]] bool CompleteAviFile(AviFile& file);

// Fills the buffer from the start of the chunk.
[[nodiscard]] bool ReadChunkData(const AviFile& file, const AviChunk& chunk,
                                 std::span<uint8_t> buffer);
