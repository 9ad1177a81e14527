// The AVI file library: reading streams and frames, and writing files stream by stream.
// It needs no initialising. Letting go of a handle releases its object; a stream keeps its file
// open and a frame reader its stream.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/media/avi_format.h"
#include "platform/media/dib_format.h"
#include "platform/media/wave_format.h"

using PAVIFILE = std::shared_ptr<struct AviFile>;
using PAVISTREAM = std::shared_ptr<struct AviStream>;
using PGETFRAME = std::shared_ptr<struct FrameReader>;

enum AviResult {
    AVIERR_OK,
    AVIERR_FILEOPEN,
    AVIERR_FILEREAD,
    AVIERR_FILEWRITE,
    AVIERR_NOCOMPRESSOR,
    AVIERR_UNSUPPORTED,
    AVIERR_USERABORT,
};

// The major and minor version are the two high bytes.
constexpr uint32_t VideoForWindowsVersion() {
    return 0x010A'0000;
}

enum AviOpenMode { OF_READ, OF_CREATE };

// Null when the file cannot be opened or created, or is no AVI file.
PAVIFILE AVIFileOpen(const std::string& path, AviOpenMode mode);
// Clears the handle. This alone completes a created file and puts it in the place of an older one:
// when it fails, or the file is merely let go of, nothing new is left and the older file stays.
[[nodiscard]] bool AVIFileRelease(PAVIFILE& file);

// Reading.

// The index-th stream of the type, or null.
PAVISTREAM AVIFileGetStream(const PAVIFILE& file, FOURCC type, int index = 0);
// The stored header, made to agree with the file: dwLength is what the file holds, over all of its
// forms; rcFrame is the format's size (empty when that is not sane); PCM has a sample per block.
// dwScale and dwRate may be 0.
AVISTREAMHEADER AVIStreamInfo(const PAVISTREAM& stream);
// The "strf" chunk, for ParseDibFormat or ParseWaveFormat; empty when there is none. Valid while
// the stream lives.
std::span<const uint8_t> AVIStreamReadFormat(const PAVISTREAM& stream);

struct AviReadCount {
    int64_t samples = 0;
    int64_t bytes = 0;
};

// Positions count from the header's dwStart. Reads as many of the samples as the stream has and
// the buffer holds whole; none outside the stream. Nothing on a read error.
std::optional<AviReadCount> AVIStreamRead(const PAVISTREAM& stream, int64_t start, int64_t samples,
                                          std::span<uint8_t> buffer);
// Without a buffer: only measures, and does not touch the disk.
AviReadCount AVIStreamRead(const PAVISTREAM& stream, int64_t start, int64_t samples);

// Milliseconds. Both round down; a position is kept between the stream's start and its end.
int64_t AVIStreamSampleToTime(const PAVISTREAM& stream, int64_t sample);
int64_t AVIStreamTimeToSample(const PAVISTREAM& stream, int64_t time);

// Null when no decompressor takes the stream.
PGETFRAME AVIStreamGetFrameOpen(const PAVISTREAM& stream);
// An uncompressed bottom-up bitmap of the size of rcFrame: 8 bits with 256 colours, 16 (5-5-5) or
// 24. Valid until the next call. Null outside the stream, or when the frame is damaged.
const DibView* AVIStreamGetFrame(const PGETFRAME& reader, int64_t position);
// The work done so far, in frames that went through the decompressor.
int64_t AVIStreamFramesDecoded(const PGETFRAME& reader);

// Writing. Create every stream and set its format before the first sample.

// dwStart, dwLength and dwSuggestedBufferSize are filled in by the library. Null on failure.
PAVISTREAM AVIFileCreateStream(const PAVIFILE& file, const AVISTREAMHEADER& info);
// Takes the bytes of a "strf" chunk (StoredBytes). Between the frames of an 8-bit stream it may be
// called again: colours that differ are written as a palette change.
[[nodiscard]] bool AVIStreamSetFormat(const PAVISTREAM& stream, std::span<const uint8_t> format);
// Appends one frame, or whole audio samples. Flags: 0 or AVIIF_KEYFRAME. The file is written as
// one form, so a write fails that would take it and its index past the 4 GB that a form can hold.
[[nodiscard]] bool AVIStreamWrite(const PAVISTREAM& stream, std::span<const uint8_t> data,
                                  uint32_t flags);
// Whether a write failed for that reason, rather than for the disk.
bool AVIFileFormIsFull(const PAVIFILE& file);

// What is not given is left to the compressor.
struct AVICOMPRESSOPTIONS {
    FOURCC fccHandler = 0;  // 0 or "DIB ": no compression
    std::optional<int> dwQuality;
    std::optional<int> dwKeyFrameEvery;
    std::optional<uint32_t> dwBytesPerSecond;
};

// A stream that takes uncompressed frames and their format, and writes them to a created video
// stream compressed; it picks the key frames itself. Fails with NOCOMPRESSOR or UNSUPPORTED.
[[nodiscard]] AviResult AVIMakeCompressedStream(PAVISTREAM& compressed, const PAVISTREAM& target,
                                                const AVICOMPRESSOPTIONS& options);

// A stream of its own with the samples of one that is being read. Null for any other stream.
PAVISTREAM CreateEditableStream(const PAVISTREAM& source);

struct AviSaveStream {
    PAVISTREAM stream;
    std::optional<WaveFormat> audioFormat;  // to convert to; without it the stream is copied
};

// Told the progress in thousandths; answers true to stop.
using AviSaveCallback = std::function<bool(int perMille)>;

// Writes the streams, interleaved, as a new file. Anything but OK leaves an older file as it was.
[[nodiscard]] AviResult AVISaveV(const std::string& path, std::span<const AviSaveStream> streams,
                                 const AviSaveCallback& callback);
