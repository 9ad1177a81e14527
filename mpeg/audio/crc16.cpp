/*
 * Computes a frame's check word bit by bit: crc_frame picks out the covered bits and crc16_step
 * shifts them into a register that is carried from call to call.
 */
#include "mpeg/audio/crc16.h"

#include <algorithm>

#include "mpeg/audio/frame_header.h"

uint16_t crc16_step(uint32_t value, int count, uint16_t crc) {
    constexpr uint16_t kPolynomial = 0x8005;
    for (int bit = count - 1; bit >= 0; --bit) {
        const bool differs = ((crc >> (kCrcBits - 1)) ^ (value >> bit)) & 1;
        crc = static_cast<uint16_t>(crc << 1 ^ (differs ? kPolynomial : 0));
    }
    return crc;
}

uint16_t crc_frame(std::span<const uint8_t> frame, int protectedBits) {
    uint16_t crc = crc16_step(frame[2] << 8 | frame[3], 16, 0xFFFF);
    // Starts past the check word itself. With 26 protected bits it takes three whole bytes and the
    // top two bits of a fourth.
    for (size_t i = kMpaHeaderBytes + kCrcBits / 8; i < frame.size() && protectedBits > 0; ++i) {
        const int count = std::min(protectedBits, 8);
        crc = crc16_step(frame[i] >> (8 - count), count, crc);
        protectedBits -= count;
    }
    return crc;
}
