// The video stream's bit writer: most significant bit first, into a buffer that goes to the file
// in large pieces. It counts the bytes it has emitted, and a failed write only raises a flag.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/file.h"

namespace videoenc {

class BitWriter {
  public:
    // False when the file cannot be created.
    [[nodiscard]] bool Create(const std::string& path);
    // Writes out what is buffered and closes; false when any write or the close failed.
    [[nodiscard]] bool Close();

    // The low `count` bits of `value`, count 1 to 32.
    void Put(uint32_t value, int count) {
        accumulator_ = accumulator_ << count | (value & ((uint64_t{1} << count) - 1));
        pending_ += count;
        if (pending_ < kWordBits) return;
        pending_ -= kWordBits;
        const auto word = static_cast<uint32_t>(accumulator_ >> pending_);
        for (int byte = 0; byte < kWordBytes; ++byte) {
            buffer_[used_ + byte] = static_cast<uint8_t>(word >> (kWordBits - 8 - 8 * byte));
        }
        used_ += kWordBytes;
        if (used_ >= kFlushSize) Flush();
    }
    // Zero bits up to the next byte boundary.
    void Align() {
        if (pending_ % 8 != 0) Put(0, 8 - pending_ % 8);
    }
    // On a byte boundary: stuffing before a start code.
    void PutZeroBytes(int64_t count);

    // A place to come back to, as long as at most kRewindable bytes are written after it.
    struct Mark {
        size_t used;
        uint64_t accumulator;
        int pending;
    };
    static constexpr size_t kRewindable = 4096;
    Mark Here() {
        if (used_ + kRewindable >= kFlushSize) Flush();
        return {used_, accumulator_, pending_};
    }
    // Drops everything written since `mark`.
    void Rewind(const Mark& mark) {
        used_ = mark.used;
        accumulator_ = mark.accumulator;
        pending_ = mark.pending;
    }

    // The whole bytes written so far, and the bits.
    int64_t Bytes() const { return Bits() / 8; }
    int64_t Bits() const { return 8 * (flushed_ + static_cast<int64_t>(used_)) + pending_; }
    bool Failed() const { return failed_; }

  private:
    // Bits go to the buffer a word at a time.
    static constexpr int kWordBits = 32;
    static constexpr int kWordBytes = kWordBits / 8;
    static constexpr size_t kFlushSize = 1 << 16;
    void Flush();

    File file_;
    std::vector<uint8_t> buffer_;
    size_t used_ = 0;
    uint64_t accumulator_ = 0;
    int pending_ = 0;  // bits in the accumulator, fewer than a word
    int64_t flushed_ = 0;
    bool failed_ = false;
};

}  // namespace videoenc
