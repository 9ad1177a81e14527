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
static_assert(kWindowSize >= kPacketStartSize + UINT16_MAX, "a packet is read in one piece");

bool IsOfKind(uint8_t streamId, StreamKind kind) {
    if (kind == StreamKind::kVideo) {
        return streamId >= kFirstVideoStreamId && streamId <= kLastVideoStreamId;
    }
    return streamId >= kFirstAudioStreamId && streamId <= kLastAudioStreamId;
}

std::span<const uint8_t> DropFront(std::span<const uint8_t> bytes, size_t count) {
    return bytes.subspan(std::min(count, bytes.size()));
}

// What follows the stuffing, the buffer size and the time stamps (clause 2.4.3.3).
std::span<const uint8_t> PayloadOf(std::span<const uint8_t> packet) {
    constexpr size_t kBufferFieldSize = 2;
    constexpr size_t kTimeStampSize = 5;
    auto rest = DropFront(packet, kPacketStartSize);
    while (!rest.empty() && rest[0] >> 7 == 1) rest = rest.subspan(1);
    if (!rest.empty() && rest[0] >> 6 == 0b01) rest = DropFront(rest, kBufferFieldSize);
    if (rest.empty()) return rest;
    switch (rest[0] >> 4) {
        case 0b0010: return DropFront(rest, kTimeStampSize);
        case 0b0011: return DropFront(rest, 2 * kTimeStampSize);
        default: return rest.subspan(1);
    }
}

}  // namespace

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
    const bool isSound =
        pack.size() >= kPackHeaderSize + kStartCodeSize && pack[kStartCodeSize] >> 4 == 0b0010 &&
        std::ranges::equal(pack.subspan(kPackHeaderSize, kStartCodeSize), kSystemHeaderStart);
    return isSound ? kOk : kMsgBadVideoData;
}

ResultCode StreamReader::MpegSysOpen(const std::string& path, StreamKind kind) {
    if (const ResultCode result = OpenFile(path, kind); result != kOk) return result;
    if (isSystemStream_) unread_ = NextPacket();
    if (failed_) return kMsgCannotRead;
    return unread_.bytes.empty() ? kMsgNotMpeg : kOk;
}

ResultCode StreamReader::OpenVideo(const std::string& path) {
    return OpenFile(path, StreamKind::kVideo);
}

// Leaves the cursor at the first start code.
ResultCode StreamReader::OpenFile(const std::string& path, StreamKind kind) {
    *this = {};
    file_ = File::Open(path);
    if (!file_) return kMsgCannotOpen;
    fileSize_ = file_.Size();
    kind_ = kind;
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
        copied += count;
        unread_ = {payload.bytes.subspan(count), payload.position};
        unread_.position.offset += static_cast<int64_t>(count);
    }
    return copied;
}

void StreamReader::Seek(StreamPosition position) {
    unread_ = {};
    cursor_ = isSystemStream_ ? position.packet : position.offset;
    if (!isSystemStream_) return;
    unread_ = NextPacket();
    unread_.bytes = DropFront(unread_.bytes, static_cast<size_t>(position.offset));
    unread_.position.offset = position.offset;
}

int StreamReader::Permille() const {
    if (cursor_ >= fileSize_) return kPermilleDone;
    return static_cast<int>((cursor_ * kPermilleDone + fileSize_ / 2) / fileSize_);
}

// The file from the cursor on: at least the wanted bytes, unless it ends before them.
std::span<const uint8_t> StreamReader::Peek(size_t wanted) {
    const int64_t windowEnd = windowStart_ + std::ssize(window_);
    if (cursor_ < windowStart_ || cursor_ + static_cast<int64_t>(wanted) > windowEnd) {
        window_.resize(kWindowSize);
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
        cursor_ += static_cast<int64_t>(found.value_or(bytes.size() - kPrefixSize));
        if (found) return bytes[*found + kPrefixSize];
    }
}

Payload StreamReader::NextBlock() {
    const auto bytes = Peek(1);
    const Payload block{bytes.first(std::min(bytes.size(), kBlockSize)), {.offset = cursor_}};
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
        if (IsOfKind(*code, kind_)) {
            const auto packet = Peek(size);
            payload.bytes = PayloadOf(packet.first(std::min(size, packet.size())));
        }
        cursor_ += static_cast<int64_t>(size);
        if (!payload.bytes.empty()) return payload;
    }
    return {};
}

}  // namespace videodec
