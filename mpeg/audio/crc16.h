// The check word of a protected audio frame (ISO/IEC 11172-3, 2.4.3.1).
#pragma once

#include <cstdint>
#include <span>

constexpr int kCrcBits = 16;

// Feeds the low `count` bits of the value into the register.
[[nodiscard]] uint16_t crc16_step(uint32_t value, int count, uint16_t crc);

// Over the second half of the header and the `protectedBits` that follow the check word: the
// allocation and, in layer II, the scale-factor selection.
uint16_t crc_frame(std::span<const uint8_t> frame, int protectedBits);
