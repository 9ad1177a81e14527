// Reads the bits of one unit, most significant first. Past its end it reads zeros.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

namespace videodec {

class BitReader {
  public:
    explicit BitReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    // 1 to 32 bits.
    uint32_t Peek(int count) {
        if (cached_ < 32) Refill();
        return static_cast<uint32_t>(cache_ >> (64 - count));
    }

    // At most 32 bits since the last Peek.
    void Skip(int count) {
        cache_ <<= count;
        cached_ -= count;
    }

    int Read(int count) {
        const uint32_t value = Peek(count);
        Skip(count);
        return static_cast<int>(value);
    }

    bool ReadFlag() { return Read(1) != 0; }

    // Whether more bits were read than there are.
    bool Overrun() const { return next_ * 8 - static_cast<size_t>(cached_) > bytes_.size() * 8; }

  private:
    void Refill() {
        uint32_t word = 0;
        if (next_ + sizeof word <= bytes_.size()) [[likely]] {
            std::memcpy(&word, &bytes_[next_], sizeof word);
            word = __builtin_bswap32(word);
        } else {
            for (size_t i = next_; i < next_ + sizeof word; ++i) {
                word = word << 8 | (i < bytes_.size() ? bytes_[i] : 0);
            }
        }
        cache_ |= uint64_t{word} << (32 - cached_);
        cached_ += 32;
        next_ += sizeof word;
    }

    std::span<const uint8_t> bytes_;
    size_t next_ = 0;
    uint64_t cache_ = 0;  // the next bit is its highest
    int cached_ = 0;
};

}  // namespace videodec
