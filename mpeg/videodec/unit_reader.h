// Cuts a video stream at its start codes. Counting, indexing and decoding all read through this,
// so they agree on what the file holds.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "mpeg/videodec/stream_reader.h"

namespace videodec {

// A start code and the bytes up to the next one: a header, a slice or data to skip.
struct VideoUnit {
    uint8_t code = 0;
    std::span<const uint8_t> data;  // valid until the reader moves on
    StreamPosition position;        // of the start code
    bool isLast = false;            // the file ends in it, so it may be cut off
};

// The picture's place in its group, in display order, from its unit's data; 0 when cut off.
inline int32_t TemporalReference(std::span<const uint8_t> pictureHeader) {
    return pictureHeader.size() < 2 ? 0 : pictureHeader[0] << 2 | pictureHeader[1] >> 6;
}

class UnitReader {
  public:
    [[nodiscard]] ResultCode Open(const std::string& path);
    void Seek(StreamPosition position);
    // Data beyond this many bytes of a unit is dropped. The default holds any header.
    void SetSizeLimit(size_t limit) { sizeLimit_ = limit; }

    // The unit at hand; null at the end. Nothing between the end of a sequence and the header of
    // another is a unit.
    const VideoUnit* Peek();
    void Advance() { unit_.reset(); }

    const StreamReader& Stream() const { return stream_; }

  private:
    std::optional<VideoUnit> ReadUnit();
    std::optional<size_t> FindNextStartCode(size_t from);
    bool MpegVidReadMore();
    StreamPosition PositionOf(size_t index) const;

    StreamReader stream_;
    size_t sizeLimit_ = 256;
    std::optional<VideoUnit> unit_;
    bool betweenSequences_ = false;

    std::vector<uint8_t> buffer_;
    size_t consumed_ = 0;

    // A start code is found as soon as its last byte arrives, so it begins in the newest payload
    // or in one of the three bytes before it.
    size_t newestStart_ = 0;
    StreamPosition newestPosition_;
    std::array<StreamPosition, kPrefixSize> earlierPositions_;
};

}  // namespace videodec
