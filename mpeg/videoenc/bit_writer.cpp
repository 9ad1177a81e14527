/*
 * Opens, drains and closes the file behind the inline bit packing; a write failure is remembered
 * until Close reports it.
 */
#include "mpeg/videoenc/bit_writer.h"

#include <span>

namespace videoenc {

bool BitWriter::Create(const std::string& path) {
    file_ = File::Create(path);
    buffer_.assign(kFlushSize + kWordBytes, 0);
    used_ = 0;
    accumulator_ = 0;
    pending_ = 0;
    flushed_ = 0;
    failed_ = false;
    return static_cast<bool>(file_);
}

void BitWriter::Flush() {
    if (!failed_ && !file_.Write(std::span(buffer_).first(used_))) failed_ = true;
    // Counted even after a failed write, so Bits() keeps growing as if the data had gone out.
    flushed_ += static_cast<int64_t>(used_);
    used_ = 0;
}

void BitWriter::PutZeroBytes(int64_t count) {
    for (; count >= kWordBytes; count -= kWordBytes) Put(0, kWordBits);
    for (; count > 0; --count) Put(0, 8);
}

bool BitWriter::Close() {
    Align();
    // The whole bytes still in the accumulator.
    for (; pending_ > 0; pending_ -= 8) {
        // With 24 bits pending the shifts are 16, 8 and 0, oldest byte first.
        buffer_[used_++] = static_cast<uint8_t>(accumulator_ >> (pending_ - 8));
    }
    Flush();
    if (!file_.Close()) failed_ = true;
    return !failed_;
}

}  // namespace videoenc
