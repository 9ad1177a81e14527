#include "mpeg/videoenc/bit_writer.h"

namespace videoenc {

bool BitWriter::Create(const std::string& path) {
    file_ = File::Create(path);
    buffer_.clear();
    buffer_.reserve(kFlushSize + 8);
    accumulator_ = 0;
    pending_ = 0;
    flushed_ = 0;
    failed_ = false;
    return static_cast<bool>(file_);
}

void BitWriter::Flush() {
    if (!failed_ && !file_.Write(buffer_)) failed_ = true;
    flushed_ += static_cast<int64_t>(buffer_.size());
    buffer_.clear();
}

bool BitWriter::Close() {
    Align();
    Flush();
    if (!file_.Close()) failed_ = true;
    return !failed_;
}

}  // namespace videoenc
