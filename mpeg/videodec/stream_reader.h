// Takes one elementary stream out of an MPEG-1 system stream (ISO/IEC 11172-1), or a video-only
// file as it is.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "include/result_code.h"
#include "platform/system/file.h"

namespace videodec {

constexpr size_t kPrefixSize = 3;
constexpr size_t kStartCodeSize = kPrefixSize + 1;

// Of each kind only the stream met first in the file is taken; the packets of the others are
// skipped like padding.
enum class StreamKind { kVideo, kAudio };

// Where a byte of an elementary stream lies. The default is the start of the stream.
struct StreamPosition {
    int64_t packet = 0;  // the file offset of its packet; 0 in a video-only file
    int64_t offset = 0;  // within the packet's payload, or within a video-only file

    bool operator==(const StreamPosition&) const = default;
    bool IsBefore(const StreamPosition& other) const {
        return packet != other.packet ? packet < other.packet : offset < other.offset;
    }
};

struct Payload {
    std::span<const uint8_t> bytes;  // valid until the reader is used again
    StreamPosition position;
    int64_t fileOffset = 0;  // of the first byte
    // The presentation time of the first unit that begins in the packet, if the packet has one;
    // given with the packet's first byte only.
    std::optional<int64_t> timeStamp;
};

class StreamReader {
  public:
    // kOk for a file that starts with a pack and a system header, kMsgNotMpeg for one that starts
    // with no pack, kMsgBadVideoData for any other start; or kMsgCannotOpen.
    [[nodiscard]] static ResultCode MpegSysCheck(const std::string& path);

    // kMsgNotMpeg unless the file is a system stream with a packet of the kind.
    [[nodiscard]] ResultCode MpegSysOpen(const std::string& path, StreamKind kind);
    // The video of either kind of file.
    [[nodiscard]] ResultCode OpenVideo(const std::string& path);

    // The next piece of the stream; empty only at its end.
    Payload NextPayload();
    // The bytes copied, fewer than asked only at the end of the stream.
    size_t MpegSysRead(std::span<uint8_t> buffer);
    void Seek(StreamPosition position);

    // Whether a read error ended the stream.
    bool Failed() const { return failed_; }
    // Of the packets taken, once one has been met; never in a video-only file.
    std::optional<uint8_t> StreamId() const { return streamId_; }
    // How far into the file the reader has come, in thousandths.
    int Permille() const;
    // How far into the file lies the byte that MpegSysRead gave at this offset of what it gave, in
    // thousandths. The offsets asked for must not go back, nor lag far behind the reads.
    int PermilleAt(int64_t delivered);

  private:
    [[nodiscard]] ResultCode OpenFile(const std::string& path, StreamKind kind);
    std::span<const uint8_t> Peek(size_t wanted);
    std::optional<uint8_t> FindStartCode();
    Payload NextBlock();
    Payload NextPacket();
    int PermilleOf(int64_t fileOffset) const;
    void NotePiece(int64_t fileOffset);

    File file_;
    int64_t fileSize_ = 0;
    StreamKind kind_ = StreamKind::kVideo;
    bool isSystemStream_ = false;
    bool failed_ = false;

    int64_t cursor_ = 0;
    std::vector<uint8_t> window_;  // the part of the file from windowStart_ on
    int64_t windowStart_ = 0;
    Payload unread_;
    std::optional<uint8_t> streamId_;  // of the stream taken, once met

    // Where the pieces that MpegSysRead gave lie in the file: their offsets in what it gave, and
    // in the file.
    struct Piece {
        int64_t delivered;
        int64_t fileOffset;
    };
    std::deque<Piece> pieces_;
    int64_t delivered_ = 0;
};

// The index of the first prefix 00 00 01 that has its code byte after it.
std::optional<size_t> FindStartCodeIn(std::span<const uint8_t> bytes);

}  // namespace videodec
