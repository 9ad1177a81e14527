/*
 * Reads the file through a sliding window and hands out pieces of one elementary stream as views
 * into that window. The cursor is the file offset of the next byte to look at; Peek reloads the
 * window when the cursor leaves it, which ends the life of earlier views. A system stream is
 * walked from packet to packet, a video-only file in plain blocks. A payload fetched ahead by
 * opening or seeking, or left over by MpegSysRead, waits in unread_ and is given out before the
 * file is read further.
 */
#include "mpeg/videodec/stream_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "include/progress.h"
#include "mpeg/video_tables/video_tables.h"

namespace videodec {
namespace {

constexpr size_t kPackHeaderSize = 12;
constexpr size_t kPacketStartSize = kStartCodeSize + 2;
// Small enough to keep the progress by bytes close to the picture being decoded.
constexpr size_t kBlockSize = 4096;
constexpr size_t kWindowSize = size_t{128} * 1024;
// With a smaller window, Peek would cut the longest packet, 6 + 65535 bytes, as if the file ended
// inside it.
static_assert(kWindowSize >= kPacketStartSize + UINT16_MAX, "a packet is read in one piece");
constexpr size_t kTimeStampSize = 5;
// The 4 bits before the time stamps of a packet say which of them follow.
constexpr int kPresentationStamp = 0b0010;
constexpr int kBothStamps = 0b0011;

bool IsOfKind(uint8_t streamId, StreamKind kind) {
    if (kind == StreamKind::kVideo) {
        return streamId >= kFirstVideoStreamId && streamId <= kLastVideoStreamId;
    }
    return streamId >= kFirstAudioStreamId && streamId <= kLastAudioStreamId;
}

// The count is clamped because subspan is undefined beyond the end, which a packet cut short would
// reach.
std::span<const uint8_t> DropFront(std::span<const uint8_t> bytes, size_t count) {
    return bytes.subspan(std::min(count, bytes.size()));
}

struct PacketBody {
    std::span<const uint8_t> payload;
    std::optional<int64_t> timeStamp;
};

// 33 bits between marker bits (clause 2.4.3.3).
int64_t TimeStampOf(std::span<const uint8_t, kTimeStampSize> bytes) {
    // The bytes give 3, 8, 7, 8 and 7 bits, the lowest bit of the first, third and last being a
    // marker. 21 00 05 BF 21 (hex) gives 2 << 15 | 191 << 7 | 16, which is 90000.
    return int64_t{bytes[0] >> 1 & 0x7} << 30 | int64_t{bytes[1]} << 22 |
           int64_t{bytes[2] >> 1} << 15 | int64_t{bytes[3]} << 7 | bytes[4] >> 1;
}

// What follows the stuffing, the buffer size and the time stamps (clause 2.4.3.3).
PacketBody ParsePacket(std::span<const uint8_t> packet) {
    constexpr size_t kBufferFieldSize = 2;
    auto rest = DropFront(packet, kPacketStartSize);
    while (!rest.empty() && rest[0] >> 7 == 1) rest = rest.subspan(1);
    if (!rest.empty() && rest[0] >> 6 == 0b01) rest = DropFront(rest, kBufferFieldSize);
    if (rest.empty()) return {};
    const int flags = rest[0] >> 4;
    const size_t stamps = flags == kPresentationStamp ? 1 : (flags == kBothStamps ? 2 : 0);
    if (stamps == 0) return {rest.subspan(1)};
    // Time stamps that are cut off leave the payload empty, and NextPacket passes over such a
    // packet.
    if (rest.size() < stamps * kTimeStampSize) return {};
    return {rest.subspan(stamps * kTimeStampSize), TimeStampOf(rest.first<kTimeStampSize>())};
}

}  // namespace

// Here at is the place where the prefix's 01 may lie; the loop stops one byte early so that a code
// byte follows it. After a 01 that ends no prefix, the next one needs two new zeros first, so its
// 01 is at least three bytes on.
std::optional<size_t> FindStartCodeIn(std::span<const uint8_t> bytes) {
    // The prefix's last byte is the rarest, and the library finds single bytes fast.
    for (size_t at = 2; at + 1 < bytes.size(); at += kPrefixSize) {
        const void* one = std::memchr(&bytes[at], 1, bytes.size() - 1 - at);
        if (one == nullptr) break;
        at = static_cast<size_t>(static_cast<const uint8_t*>(one) - bytes.data());
        if (bytes[at - 1] == 0 && bytes[at - 2] == 0) return at - 2;
    }
    return std::nullopt;
}

ResultCode StreamReader::MpegSysCheck(const std::string& path) {
    StreamReader reader;
    if (const ResultCode result = reader.OpenFile(path, StreamKind::kVideo); result != kOk) {
        return result;
    }
    if (!reader.isSystemStream_) return kMsgNotMpeg;

    constexpr uint8_t kSystemHeaderStart[] = {0, 0, 1, kSystemHeaderCode};
    const auto pack = reader.Peek(kPackHeaderSize + kStartCodeSize);
    // The four bits 0010 after the start code mark an MPEG-1 pack; an MPEG-2 pack has 01 in the
    // top two bits there and fails.
    const bool isSound =
        pack.size() >= kPackHeaderSize + kStartCodeSize && pack[kStartCodeSize] >> 4 == 0b0010 &&
        std::ranges::equal(pack.subspan(kPackHeaderSize, kStartCodeSize), kSystemHeaderStart);
    return isSound ? kOk : kMsgBadVideoData;
}

ResultCode StreamReader::MpegSysOpen(const std::string& path, StreamKind kind) {
    if (const ResultCode result = OpenFile(path, kind); result != kOk) return result;
    // Fetching the first packet proves that the stream exists, and unread_ keeps it for
    // NextPayload. A read error also leaves unread_ empty, so it must be tested first.
    if (isSystemStream_) unread_ = NextPacket();
    if (failed_) return kMsgCannotRead;
    return unread_.bytes.empty() ? kMsgNotMpeg : kOk;
}

// Failures to read show in Failed().
ResultCode StreamReader::OpenVideo(const std::string& path) {
    if (const ResultCode result = OpenFile(path, StreamKind::kVideo); result != kOk) {
        return result;
    }
    // Every jump needs to know the stream that it is in.
    if (isSystemStream_) unread_ = NextPacket();
    return kOk;
}

// Leaves the cursor at the first start code.
ResultCode StreamReader::OpenFile(const std::string& path, StreamKind kind) {
    *this = {};
    file_ = File::Open(path);
    if (!file_) return kMsgCannotOpen;
    fileSize_ = file_.Size();
    kind_ = kind;
    // A file without a start code counts as video-only too. In a video-only file, reading begins
    // at the first start code, so bytes before it are not delivered until a Seek goes there.
    isSystemStream_ = FindStartCode() == kPackStartCode;
    return kOk;
}

Payload StreamReader::NextPayload() {
    if (!unread_.bytes.empty()) return std::exchange(unread_, {});
    return isSystemStream_ ? NextPacket() : NextBlock();
}

size_t StreamReader::MpegSysRead(std::span<uint8_t> buffer) {
    size_t copied = 0;
    while (copied < buffer.size()) {
        const Payload payload = NextPayload();
        if (payload.bytes.empty()) break;
        const size_t count = std::min(payload.bytes.size(), buffer.size() - copied);
        std::memcpy(&buffer[copied], payload.bytes.data(), count);
        NotePiece(payload.fileOffset);
        copied += count;
        delivered_ += static_cast<int64_t>(count);
        // The rest moves on in all its offsets: if 500 of 2000 bytes fit, 1500 stay, 500 further
        // on in packet and file. The time stamp is left out, since it goes with the first byte
        // only.
        unread_ = {payload.bytes.subspan(count), payload.position,
                   payload.fileOffset + static_cast<int64_t>(count)};
        unread_.position.offset += static_cast<int64_t>(count);
    }
    return copied;
}

// Must run before delivered_ grows, as a piece records the offset of its first byte. Dropping old
// pieces bounds the queue even if PermilleAt is not called.
void StreamReader::NotePiece(int64_t fileOffset) {
    // Readers hold back much less than this.
    constexpr int64_t kLongestLag = int64_t{1} << 20;
    while (pieces_.size() > 1 && pieces_[1].delivered < delivered_ - kLongestLag) {
        pieces_.pop_front();
    }
    pieces_.push_back({delivered_, fileOffset});
}

int StreamReader::PermilleAt(int64_t delivered) {
    while (pieces_.size() > 1 && pieces_[1].delivered <= delivered) pieces_.pop_front();
    if (pieces_.empty()) return PermilleOf(cursor_);
    const Piece& piece = pieces_.front();
    return PermilleOf(piece.fileOffset + std::max<int64_t>(delivered - piece.delivered, 0));
}

// The offsets for PermilleAt count from zero again after this, while the stream id stays, so a
// jump cannot switch to another stream. In a system stream the whole packet is read again and the
// bytes before the position are dropped; if none remain, NextPayload goes on to the next packet.
void StreamReader::Seek(StreamPosition position) {
    unread_ = {};
    pieces_.clear();
    delivered_ = 0;
    cursor_ = isSystemStream_ ? position.packet : position.offset;
    if (!isSystemStream_) return;
    unread_ = NextPacket();
    const size_t dropped = std::min(static_cast<size_t>(position.offset), unread_.bytes.size());
    unread_.bytes = unread_.bytes.subspan(dropped);
    unread_.fileOffset += static_cast<int64_t>(dropped);
    unread_.position.offset = position.offset;
    if (dropped > 0) unread_.timeStamp.reset();
}

int StreamReader::Permille() const {
    return PermilleOf(cursor_);
}

int StreamReader::PermilleOf(int64_t fileOffset) const {
    // This also catches an empty file, which would otherwise divide by zero below.
    if (fileOffset >= fileSize_) return kPermilleDone;
    return static_cast<int>((fileOffset * kPermilleDone + fileSize_ / 2) / fileSize_);
}

// The file from the cursor on: at least the wanted bytes, unless it ends before them.
std::span<const uint8_t> StreamReader::Peek(size_t wanted) {
    const int64_t windowEnd = windowStart_ + std::ssize(window_);
    if (cursor_ < windowStart_ || cursor_ + static_cast<int64_t>(wanted) > windowEnd) {
        window_.resize(kWindowSize);
        // After a failure the file is not read again: the window stays empty, so the searches end
        // as they do at the end of the file, and only failed_ tells the two apart.
        const int64_t count = failed_ ? -1 : file_.ReadAt(cursor_, window_);
        failed_ = count < 0;
        window_.resize(failed_ ? 0 : static_cast<size_t>(count));
        windowStart_ = cursor_;
    }
    return std::span(window_).subspan(static_cast<size_t>(cursor_ - windowStart_));
}

// Moves the cursor to the next start code and gives its code byte.
std::optional<uint8_t> StreamReader::FindStartCode() {
    for (;;) {
        const auto bytes = Peek(kStartCodeSize);
        if (bytes.size() < kStartCodeSize) return std::nullopt;
        const auto found = FindStartCodeIn(bytes);
        // Without a match the last three bytes are kept, as they may begin a start code that the
        // next window completes. At least four bytes were there, so the cursor still advances.
        cursor_ += static_cast<int64_t>(found.value_or(bytes.size() - kPrefixSize));
        if (found) return bytes[*found + kPrefixSize];
    }
}

Payload StreamReader::NextBlock() {
    const auto bytes = Peek(1);
    const Payload block{
        bytes.first(std::min(bytes.size(), kBlockSize)), {.offset = cursor_}, cursor_};
    cursor_ += std::ssize(block.bytes);
    return block;
}

Payload StreamReader::NextPacket() {
    while (const auto code = FindStartCode()) {
        // Only the system header and packets have a length. Codes of the video layer are met here
        // after damage, on the way to the next packet.
        if (*code < kSystemHeaderCode) {
            cursor_ +=
                static_cast<int64_t>(*code == kPackStartCode ? kPackHeaderSize : kPrefixSize);
            continue;
        }
        const auto start = Peek(kPacketStartSize);
        if (start.size() < kPacketStartSize) break;
        const size_t size = kPacketStartSize + (start[4] << 8 | start[5]);

        Payload payload{.position = {.packet = cursor_}};
        // Until a stream has been chosen, value_or lets every id of the kind pass. The choice is
        // made below, by the first packet with a payload, so an empty one does not decide it.
        if (IsOfKind(*code, kind_) && streamId_.value_or(*code) == *code) {
            const auto packet = Peek(size);
            const PacketBody body = ParsePacket(packet.first(std::min(size, packet.size())));
            if (!body.payload.empty()) {
                payload.bytes = body.payload;
                // This holds only after the Peek above, which may have reloaded the window and
                // moved its start.
                payload.fileOffset = windowStart_ + (body.payload.data() - window_.data());
                payload.timeStamp = body.timeStamp;
            }
        }
        // Going over the whole packet keeps start codes inside its payload from being taken for
        // those of the system layer. The window is untouched, so the payload stays valid.
        cursor_ += static_cast<int64_t>(size);
        if (!payload.bytes.empty()) {
            streamId_ = *code;
            return payload;
        }
    }
    return {};
}

}  // namespace videodec
