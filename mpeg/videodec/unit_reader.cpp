/*
 * Gathers payloads in buffer_ until two start codes, or the end of the stream, enclose a unit, and
 * hands the unit out as a view into that buffer. Peek holds on to it until Advance or Seek;
 * consumed_ marks where the next one begins. Reading more throws away what is consumed and the
 * excess of long units, so stream positions are tracked apart from buffer indices.
 */
#include "mpeg/videodec/unit_reader.h"

#include <algorithm>

#include "mpeg/video_tables/video_tables.h"

namespace videodec {

// This also puts the size limit back to its default, so a limit has to be set after opening.
ResultCode UnitReader::Open(const std::string& path) {
    *this = {};
    return stream_.OpenVideo(path);
}

void UnitReader::Seek(StreamPosition position) {
    stream_.Seek(position);
    unit_.reset();
    betweenSequences_ = false;
    buffer_.clear();
    consumed_ = 0;
    newestStart_ = 0;
}

const VideoUnit* UnitReader::Peek() {
    while (!unit_) {
        unit_ = ReadUnit();
        if (!unit_) return nullptr;
        if (betweenSequences_ && unit_->code != kSequenceHeaderCode) {
            unit_.reset();
        } else {
            betweenSequences_ = unit_->code == kSequenceEndCode;
        }
    }
    return &*unit_;
}

std::optional<VideoUnit> UnitReader::ReadUnit() {
    const auto start = FindNextStartCode(0);
    if (!start) return std::nullopt;
    consumed_ += *start;
    // The position must be taken before the search for the next code, which may read payloads
    // until this start is too far back for PositionOf.
    VideoUnit unit{.code = buffer_[consumed_ + kPrefixSize], .position = PositionOf(consumed_)};

    const auto next = FindNextStartCode(kStartCodeSize);
    const size_t size = next.value_or(buffer_.size() - consumed_);
    unit.data = std::span(buffer_).subspan(consumed_ + kStartCodeSize,
                                           std::min(size - kStartCodeSize, sizeLimit_));
    unit.isLast = !next;
    consumed_ += size;
    return unit;
}

// Both the argument and the result count from the first byte not yet consumed.
std::optional<size_t> UnitReader::FindNextStartCode(size_t from) {
    for (;;) {
        const auto found = FindStartCodeIn(std::span(buffer_).subspan(consumed_ + from));
        if (found) return from + *found;
        if (!MpegVidReadMore()) return std::nullopt;
        // The search resumes three bytes before the new payload, where a split start code may
        // begin: with 100 bytes kept, at 97. Adding before subtracting keeps the unsigned value
        // from wrapping below zero.
        from = std::max(from + kPrefixSize, newestStart_) - kPrefixSize;
    }
}

// Makes room, then adds the next payload. False at the end of the stream.
bool UnitReader::MpegVidReadMore() {
    const Payload payload = stream_.NextPayload();
    if (payload.bytes.empty()) return false;

    // Filled in a copy, because PositionOf still reads the old array when the newest payload was
    // shorter than three bytes. It has to happen before the erasing shifts the indices.
    auto lastPositions = earlierPositions_;
    for (size_t back = 1; back <= std::min(kPrefixSize, buffer_.size()); ++back) {
        lastPositions[back - 1] = PositionOf(buffer_.size() - back);
    }
    earlierPositions_ = lastPositions;

    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<ptrdiff_t>(consumed_));
    consumed_ = 0;
    const size_t kept = kStartCodeSize + sizeLimit_;
    if (buffer_.size() > kept + kPrefixSize) {
        // Only the middle goes: with a limit of 256, 5000 bytes shrink to the first 260 and the
        // last 3, which may begin the next start code.
        buffer_.erase(buffer_.begin() + static_cast<ptrdiff_t>(kept), buffer_.end() - kPrefixSize);
    }

    newestStart_ = buffer_.size();
    newestPosition_ = payload.position;
    buffer_.insert(buffer_.end(), payload.bytes.begin(), payload.bytes.end());
    return true;
}

StreamPosition UnitReader::PositionOf(size_t index) const {
    // Valid for at most three bytes before the newest payload; the byte just before it is entry 0.
    if (index < newestStart_) return earlierPositions_[newestStart_ - index - 1];
    return {newestPosition_.packet,
            newestPosition_.offset + static_cast<int64_t>(index - newestStart_)};
}

}  // namespace videodec
