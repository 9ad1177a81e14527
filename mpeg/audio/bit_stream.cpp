#include "mpeg/audio/bit_stream.h"

#include <algorithm>
#include <cassert>

#include "include/progress.h"

namespace {

constexpr size_t kBufferSize = 65536;
constexpr size_t kSlack = sizeof(uint64_t);
static_assert(kMaxLookAhead <= kBufferSize);

void WriteOut(bit_stream& bs, size_t count) {
    if (!bs.failed && !bs.file.Write({bs.buffer.data(), count})) bs.failed = true;
}

size_t BytesHeld(const bit_stream& bs) {
    return bs.size - bs.bit_index / 8;
}

void SetValidBytes(bit_stream& bs, size_t size) {
    bs.size = size;
    std::fill_n(&bs.buffer[size], kSlack, 0);
}

}  // namespace

ResultCode bs_open_write(bit_stream& bs, const std::string& path) {
    bs = {};
    bs.buffer.resize(kBufferSize + kSlack);
    bs.size = kBufferSize;
    bs.file = File::Create(path);
    return bs.file ? kOk : kMsgCannotCreate;
}

void bs_drain(bit_stream& bs) {
    const size_t whole = bs.bit_index / 8;
    WriteOut(bs, whole);
    bs.buffer[0] = bs.buffer[whole];
    bs.offset += static_cast<int64_t>(whole);
    bs.bit_index %= 8;
}

void bs_put_bytes(bit_stream& bs, std::span<const uint8_t> bytes) {
    assert(bs.bit_index % 8 == 0);
    while (!bytes.empty()) {
        const size_t count = std::min(bytes.size(), bs.size - bs.bit_index / 8);
        std::copy_n(bytes.data(), count, &bs.buffer[bs.bit_index / 8]);
        bytes = bytes.subspan(count);
        bs.bit_index += count * 8;
        if (bs.bit_index == bs.size * 8) bs_drain(bs);
    }
}

bool bs_close_write(bit_stream& bs) {
    // Zero bits fill the last byte; a stream that ends on a byte boundary gains nothing.
    if (bs.bit_index % 8 != 0) bs_put(bs, 0, static_cast<int>(8 - bs.bit_index % 8));
    bs_drain(bs);
    if (!bs.file.Close()) bs.failed = true;
    return !bs.failed;
}

ResultCode bs_open_read(bit_stream& bs, const std::string& path) {
    bs = {};
    bs.buffer.resize(kBufferSize + kSlack);
    bs.file = File::Open(path);
    if (!bs.file) return kMsgCannotOpen;
    bs.length = bs.file.Size();
    return kOk;
}

void bs_open_read(bit_stream& bs, ByteSource& source) {
    bs = {};
    bs.buffer.resize(kBufferSize + kSlack);
    bs.source = &source;
}

void bs_open_read(bit_stream& bs, std::span<const uint8_t> bytes) {
    bs = {};
    bs.buffer.resize(bytes.size() + kSlack);
    std::ranges::copy(bytes, bs.buffer.begin());
    bs.size = bytes.size();
    bs.length = std::ssize(bytes);
}

void bs_close_read(bit_stream& bs) {
    bs = {};
}

void bs_refill(bit_stream& bs) {
    if (bs.failed || (!bs.file && bs.source == nullptr)) return;
    const size_t consumed = bs.bit_index / 8;
    const size_t held = BytesHeld(bs);
    std::memmove(bs.buffer.data(), &bs.buffer[consumed], held);
    bs.offset += static_cast<int64_t>(consumed);
    bs.bit_index %= 8;

    const std::span<uint8_t> room(&bs.buffer[held], kBufferSize - held);
    const int64_t count = bs.source != nullptr
                              ? bs.source->Read(room)
                              : bs.file.ReadAt(bs.offset + static_cast<int64_t>(held), room);
    bs.failed = count < 0;
    SetValidBytes(bs, held + std::max<int64_t>(count, 0));
}

void bs_seek(bit_stream& bs, int64_t offset) {
    assert(bs.source == nullptr);
    offset = std::clamp<int64_t>(offset, 0, bs.length);
    if (offset < bs.offset || offset > bs.offset + static_cast<int64_t>(bs.size)) {
        bs.offset = offset;
        SetValidBytes(bs, 0);
    }
    bs.bit_index = static_cast<size_t>(offset - bs.offset) * 8;
    bs.end_flag = false;
}

void bs_skip(bit_stream& bs, int64_t count) {
    assert(count >= 0);
    const int64_t target = bs_total_bits(bs) + count;
    const auto isHeld = [&] { return target <= (bs.offset + static_cast<int64_t>(bs.size)) * 8; };
    if (bs.file && !bs.end_flag && !isHeld()) bs_seek(bs, target / 8);
    while (!isHeld()) {
        bs.bit_index = bs.size * 8;
        bs_refill(bs);
        if (BytesHeld(bs) == 0) {
            bs.end_flag = true;
            return;
        }
    }
    bs.bit_index = static_cast<size_t>(target - bs.offset * 8);
}

bool bs_find_sync(bit_stream& bs, uint32_t pattern, int count) {
    bs_get(bs, static_cast<int>(-bs.bit_index % 8));
    while (!bs.end_flag && bs_peek(bs, count) != pattern) bs_get(bs, 8);
    bs_get(bs, count);
    return !bs.end_flag;
}

std::span<const uint8_t> bs_peek_bytes(bit_stream& bs, size_t count) {
    assert(bs.bit_index % 8 == 0 && count <= kMaxLookAhead);
    if (BytesHeld(bs) < count) bs_refill(bs);
    return {&bs.buffer[bs.bit_index / 8], std::min(count, BytesHeld(bs))};
}

size_t bs_get_bytes(bit_stream& bs, std::span<uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const auto piece = bs_peek_bytes(bs, std::min(bytes.size() - done, kMaxLookAhead));
        if (piece.empty()) {
            bs.end_flag = true;
            break;
        }
        std::ranges::copy(piece, &bytes[done]);
        bs.bit_index += piece.size() * 8;
        done += piece.size();
    }
    return done;
}

int bs_permille(const bit_stream& bs) {
    const int64_t position = bs_total_bits(bs) / 8;
    if (bs.source != nullptr) return bs.source->Permille(position);
    if (position >= bs.length) return kPermilleDone;
    return static_cast<int>((position * kPermilleDone + bs.length / 2) / bs.length);
}
