// The buffered bit reader and writer, most significant bit first. The audio codec, the multiplexer
// and the system stream reader all use it.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "include/result_code.h"
#include "mpeg/audio/byte_source.h"
#include "platform/system/file.h"

// Either a reader or a writer. Callers look only at the two flags.
struct bit_stream {
    // Reader: bits past the end were taken. They read as zeros.
    bool end_flag = false;
    // A read or a write has failed. A reader ends there; a writer drops what follows.
    bool failed = false;

    File file;
    ByteSource* source = nullptr;
    std::vector<uint8_t> buffer;  // with one word of slack after `size`
    int64_t offset = 0;           // of buffer[0] in the stream
    size_t size = 0;              // reader: the valid bytes; writer: the room
    size_t bit_index = 0;         // the next bit, counted from buffer[0]
    int64_t length = 0;           // reader: of the file or the memory
    uint64_t recent_bits = 0;     // writer: the last bits put
};

// Writing. kMsgCannotCreate when the file cannot be made.
[[nodiscard]] ResultCode bs_open_write(bit_stream& bs, const std::string& path);
// The low `count` bits of the value, 0 to 32.
inline void bs_put(bit_stream& bs, uint32_t value, int count);
inline void bs_put1(bit_stream& bs, uint32_t bit);
// On a byte boundary.
void bs_put_bytes(bit_stream& bs, std::span<const uint8_t> bytes);
// Writes out a partly filled last byte with zero bits after the stream's own; a stream that
// ends on a byte boundary ends at its last bit. False when any write or the close has failed.
[[nodiscard]] bool bs_close_write(bit_stream& bs);

// Reading: a file (kMsgCannotOpen), a source that outlives the reader, or a copy of some memory.
[[nodiscard]] ResultCode bs_open_read(bit_stream& bs, const std::string& path);
void bs_open_read(bit_stream& bs, ByteSource& source);
void bs_open_read(bit_stream& bs, std::span<const uint8_t> bytes);
void bs_close_read(bit_stream& bs);

// 0 to 32 bits. A peek past the end does not set end_flag.
inline uint32_t bs_peek(bit_stream& bs, int count);
inline uint32_t bs_get(bit_stream& bs, int count);
inline uint32_t bs_get1(bit_stream& bs);
// Any number of bits. In a file, a long skip reads nothing.
void bs_skip(bit_stream& bs, int64_t count);
// Consumes up to and including the next pattern of `count` bits that starts on a byte boundary.
// False, with end_flag set, when there is none.
[[nodiscard]] bool bs_find_sync(bit_stream& bs, uint32_t pattern, int count);

// Both start on a byte boundary and give fewer bytes than asked only at the end.
size_t bs_get_bytes(bit_stream& bs, std::span<uint8_t> bytes);
// Up to kMaxLookAhead bytes, not consumed, and valid until the reader's next call.
constexpr size_t kMaxLookAhead = 16384;
std::span<const uint8_t> bs_peek_bytes(bit_stream& bs, size_t count);

// Moves a reader of a file or of memory to a byte offset and clears end_flag.
void bs_seek(bit_stream& bs, int64_t offset);
// How far a reader has come, in thousandths.
int bs_permille(const bit_stream& bs);

// The position of a reader or a writer.
inline int64_t bs_total_bits(const bit_stream& bs) {
    return bs.offset * 8 + static_cast<int64_t>(bs.bit_index);
}

// The slow halves of the inline functions.
void bs_drain(bit_stream& bs);
void bs_refill(bit_stream& bs);

inline void bs_put(bit_stream& bs, uint32_t value, int count) {
    const size_t byte = bs.bit_index / 8;
    const size_t pending = bs.bit_index % 8 + count;
    bs.recent_bits = bs.recent_bits << count | (value & ((uint64_t{1} << count) - 1));
    bs.bit_index += count;
    // Two shifts, because `pending` may be 0.
    const uint64_t word = __builtin_bswap64(bs.recent_bits << 1 << (63 - pending));
    std::memcpy(&bs.buffer[byte], &word, sizeof word);
    if (bs.bit_index >= bs.size * 8) bs_drain(bs);
}

inline void bs_put1(bit_stream& bs, uint32_t bit) {
    bs_put(bs, bit, 1);
}

inline uint32_t bs_peek(bit_stream& bs, int count) {
    if (bs.bit_index + count > bs.size * 8) [[unlikely]]
        bs_refill(bs);
    uint64_t word;
    std::memcpy(&word, &bs.buffer[bs.bit_index / 8], sizeof word);
    return static_cast<uint32_t>(__builtin_bswap64(word) << bs.bit_index % 8 >> 1 >> (63 - count));
}

inline uint32_t bs_get(bit_stream& bs, int count) {
    const uint32_t value = bs_peek(bs, count);
    bs.bit_index += count;
    if (bs.bit_index > bs.size * 8) [[unlikely]] {
        bs.bit_index = bs.size * 8;
        bs.end_flag = true;
    }
    return value;
}

inline uint32_t bs_get1(bit_stream& bs) {
    return bs_get(bs, 1);
}
