// Opening files, and reading the samples of their streams.
#include "platform/media/avi_file.h"

#include <algorithm>

#include "platform/media/avi/avi_objects.h"

namespace {

constexpr int kMillisecondsPerSecond = 1000;

// value * multiplier / divisor, rounded down and held to 2^62; 0 without a divisor.
int64_t Rescale(int64_t value, int64_t multiplier, int64_t divisor) {
    constexpr int64_t kLimit = int64_t{1} << 62;
    if (divisor == 0) return 0;
    // The product is formed in 128 bits, where two 64-bit factors cannot overflow, and is limited
    // before it is narrowed again.
    return static_cast<int64_t>(std::min<__int128>(__int128{value} * multiplier / divisor, kLimit));
}

// The samples from `start` on, at most those asked for, that fit `room` bytes.
AviReadCount Measure(const AviStream& stream, int64_t start, int64_t samples, int64_t room) {
    const StoredStream& stored = stream.Stored();
    const AVISTREAMHEADER& header = stored.header;
    if (stream.file->output || start < header.dwStart) return {};
    const int64_t first = start - header.dwStart;
    // A start at or past the end makes the remainder zero or negative, which the next check turns
    // into an empty count.
    samples = std::min(samples, header.dwLength - first);
    if (samples <= 0) return {};
    if (header.dwSampleSize != 0) {
        // Only whole samples count: 10 bytes of room hold two samples of 4 bytes, so 8 bytes.
        samples = std::min(samples, room / header.dwSampleSize);
        return {samples, samples * header.dwSampleSize};
    }
    AviReadCount count;
    // Stops at the first chunk that does not fit, even if a later one would. An empty chunk counts
    // as a sample without bytes: sizes 100, 0, 300 with room for 250 give 2 samples and 100 bytes.
    for (const AviChunk& chunk : std::span(stored.chunks).subspan(first, samples)) {
        if (chunk.size > room - count.bytes) break;
        count = {count.samples + 1, count.bytes + chunk.size};
    }
    return count;
}

// Fills the buffer with the stream's data, from a byte of one of its chunks on.
bool ReadAcrossChunks(const AviStream& stream, size_t number, int64_t skip,
                      std::span<uint8_t> buffer) {
    // The skip applies to the first chunk only. Nothing here checks for the last chunk, so the
    // caller must not ask for more bytes than the stream has from there on; Measure sets that
    // limit.
    for (; !buffer.empty(); ++number, skip = 0) {
        const AviChunk& chunk = stream.Stored().chunks[number];
        const auto part = buffer.first(std::min<size_t>(buffer.size(), chunk.size - skip));
        mmioSeek(stream.file->io, chunk.offset + skip);
        if (!mmioReadAll(stream.file->io, part)) return false;
        buffer = buffer.subspan(part.size());
    }
    return true;
}

}  // namespace

PAVIFILE AVIFileOpen(const std::string& path, AviOpenMode mode) {
    return mode == OF_CREATE ? CreateAviFile(path) : ReadAviFile(path);
}

bool AVIFileRelease(PAVIFILE& file) {
    // Moved out first, so the caller's handle is cleared even when completing the file fails. A
    // null handle gives false, and a file opened for reading gives true.
    const PAVIFILE released = std::move(file);
    return released && (!released->output || CompleteAviFile(*released));
}

PAVISTREAM AVIFileGetStream(const PAVIFILE& file, FOURCC type, int index) {
    for (int number = 0; number < std::ssize(file->streams); ++number) {
        // The index counts down only on streams of the right type. For audio, video, video, asking
        // for video 1 returns stream number 2.
        if (file->streams[number].header.fccType == type && index-- == 0) {
            return std::make_shared<AviStream>(AviStream{file, number});
        }
    }
    return nullptr;
}

PAVISTREAM CreateEditableStream(const PAVISTREAM& source) {
    return source && !source->file->output ? std::make_shared<AviStream>(*source) : nullptr;
}

AVISTREAMHEADER AVIStreamInfo(const PAVISTREAM& stream) {
    return stream->Stored().header;
}

std::span<const uint8_t> AVIStreamReadFormat(const PAVISTREAM& stream) {
    return stream->Stored().format;
}

std::optional<AviReadCount> AVIStreamRead(const PAVISTREAM& stream, int64_t start, int64_t samples,
                                          std::span<uint8_t> buffer) {
    const AviReadCount count = Measure(*stream, start, samples, std::ssize(buffer));
    // Also the way out for a start outside the stream, before it could be used to look up a chunk.
    // The count may still hold samples, if their chunks are empty.
    if (count.bytes == 0) return count;
    const StoredStream& stored = stream->Stored();
    int64_t number = start - stored.header.dwStart;
    int64_t skip = 0;
    if (stored.header.dwSampleSize != 0) {
        const int64_t byte = number * stored.header.dwSampleSize;
        // Finds the first chunk that ends after the byte. With 4-byte samples and chunks of 100
        // and 60 bytes, sample 30 is byte 120: the ends are 100 and 160, so it is chunk 1 with 20
        // bytes to skip. Byte 100 already belongs to chunk 1.
        number = std::ranges::upper_bound(stored.chunkEnds, byte) - stored.chunkEnds.begin();
        skip = byte - (stored.chunkEnds[number] - stored.chunks[number].size);
    }
    if (!ReadAcrossChunks(*stream, number, skip, buffer.first(count.bytes))) return std::nullopt;
    return count;
}

AviReadCount AVIStreamRead(const PAVISTREAM& stream, int64_t start, int64_t samples) {
    return Measure(*stream, start, samples, INT64_MAX);
}

int64_t AVIStreamSampleToTime(const PAVISTREAM& stream, int64_t sample) {
    const AVISTREAMHEADER& header = stream->Stored().header;
    const int64_t start = header.dwStart;
    // At a rate of 25 and a scale of 1, sample 10 is at 10 * 1000 / 25 = 400 ms. A rate of 0 gives
    // time 0.
    return Rescale(std::clamp(sample, start, start + header.dwLength),
                   int64_t{header.dwScale} * kMillisecondsPerSecond, header.dwRate);
}

int64_t AVIStreamTimeToSample(const PAVISTREAM& stream, int64_t time) {
    const AVISTREAMHEADER& header = stream->Stored().header;
    const int64_t start = header.dwStart;
    // At 25 a second, 430 ms is 10.75 and gives sample 10. As both directions round down, a round
    // trip can land one sample early: at 30 a second, sample 1 is 33 ms, which gives sample 0.
    const int64_t sample = Rescale(std::max<int64_t>(time, 0), header.dwRate,
                                   int64_t{header.dwScale} * kMillisecondsPerSecond);
    return std::clamp(sample, start, start + header.dwLength);
}
