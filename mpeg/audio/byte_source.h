// Bytes that do not lie in a file as they are, such as the audio payload of a system stream.
#pragma once

#include <cstdint>
#include <span>

class ByteSource {
  public:
    virtual ~ByteSource() = default;

    // The bytes read, fewer than asked only at the end; -1 on an error.
    virtual int64_t Read(std::span<uint8_t> buffer) = 0;
    // How far into the underlying file lies the byte at this offset of the bytes read, in
    // thousandths. The offsets asked for do not go back.
    virtual int Permille(int64_t offset) = 0;
};
