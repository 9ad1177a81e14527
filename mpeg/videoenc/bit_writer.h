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
        while (pending_ >= 8) {
            pending_ -= 8;
            buffer_.push_back(static_cast<uint8_t>(accumulator_ >> pending_));
        }
        if (buffer_.size() >= kFlushSize) Flush();
    }
    // Zero bits up to the next byte boundary.
    void Align() {
        if (pending_ > 0) Put(0, 8 - pending_);
    }

    int64_t Bytes() const { return flushed_ + static_cast<int64_t>(buffer_.size()); }
    int64_t Bits() const { return 8 * Bytes() + pending_; }
    bool Failed() const { return failed_; }

  private:
    static constexpr size_t kFlushSize = 1 << 16;
    void Flush();

    File file_;
    std::vector<uint8_t> buffer_;
    uint64_t accumulator_ = 0;
    int pending_ = 0;
    int64_t flushed_ = 0;
    bool failed_ = false;
};

}  // namespace videoenc
