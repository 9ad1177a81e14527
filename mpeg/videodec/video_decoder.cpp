#include "mpeg/videodec/video_decoder.h"

#include <utility>

#include "mpeg/videodec/slice_decoder.h"

namespace videodec {
namespace {

// Six blocks of 64 coefficients in their longest form, and a header.
constexpr size_t kLongestMacroblock = 6 * 64 * 28 / 8 + 32;
constexpr size_t kRoomForStuffing = size_t{1} << 20;

// MPEG-2 follows its sequence header with an extension that has this identifier.
bool IsMpeg2Extension(const VideoUnit* unit) {
    constexpr int kSequenceExtensionId = 1;
    return unit != nullptr && unit->code == kExtensionStartCode && !unit->data.empty() &&
           unit->data[0] >> 4 == kSequenceExtensionId;
}

bool EndsPicture(uint8_t code) {
    return code == kPictureStartCode || code == kGroupStartCode || code == kSequenceHeaderCode ||
           code == kSequenceEndCode;
}

}  // namespace

StreamPosition PositionOf(const GopIndexEntry& group) {
    return {group.packetOffset, group.startCodeOffset};
}

ResultCode VideoDecoder::Open(const std::string& path, FrameOrder order) {
    if (const ResultCode result = units_.Open(path); result != kOk) return result;
    const VideoUnit* first = units_.Peek();
    if (units_.Stream().Failed()) return kMsgCannotRead;
    if (first == nullptr || first->code != kSequenceHeaderCode) return kMsgNotMpegVideo;
    BitReader bits(first->data);
    const auto sequence = MpegVidSeqHeader(bits);
    units_.Advance();
    if (IsMpeg2Extension(units_.Peek())) return kMsgNotMpegVideo;
    if (!sequence) return kMsgBadVideoData;

    sequence_ = *sequence;
    order_ = order;
    past_ = future_ = current_ = Picture(sequence_.width, sequence_.height);
    units_.SetSizeLimit(static_cast<size_t>(current_.Macroblocks()) * kLongestMacroblock +
                        kRoomForStuffing);
    Rewind();
    return kOk;
}

ResultCode VideoDecoder::NextFrame(Frame& frame, const PictureFilter& wanted) {
    const Picture* picture = nullptr;
    while (picture == nullptr) {
        ResultCode result = FindPictureStart();
        if (result == kOk) result = ReadPicture(wanted);
        if (units_.Stream().Failed()) return kMsgCannotRead;

        if (result == kOk) {
            picture = MpegVidShowPicture();
        } else if (result == kFinished && std::exchange(futureIsHeld_, false)) {
            picture = &future_;
        } else {
            return result;
        }
    }
    // Counting is proof against wrong temporal references, and against their wrapping around.
    frame = {picture, nextNumber_++};
    return kOk;
}

void VideoDecoder::Rewind() {
    Restart({}, 0, 0);
}

bool VideoDecoder::JumpTo(const GopIndexEntry& group) {
    Restart(PositionOf(group), group.picturesBefore, group.firstPicture);
    const VideoUnit* unit = units_.Peek();
    if (unit != nullptr && unit->code == kGroupStartCode && unit->position == PositionOf(group)) {
        return true;
    }
    Rewind();
    return false;
}

std::optional<ResultCode> VideoDecoder::AdoptLastHeader(StreamPosition from, StreamPosition to) {
    std::optional<ResultCode> result;
    units_.Seek(from);
    for (; units_.Peek() != nullptr && units_.Peek()->position.IsBefore(to); units_.Advance()) {
        if (units_.Peek()->code == kSequenceHeaderCode) result = ReadLaterHeader(*units_.Peek());
    }
    return result;
}

void VideoDecoder::Restart(StreamPosition position, int64_t number, int64_t firstExactFrame) {
    units_.Seek(position);
    future_.FillBlack();
    references_ = 0;
    futureIsHeld_ = false;
    nextNumber_ = number;
    firstExactFrame_ = firstExactFrame;
}

// Only the matrices can change in the course of a file.
ResultCode VideoDecoder::ReadLaterHeader(const VideoUnit& unit) {
    BitReader bits(unit.data);
    const auto header = MpegVidSeqHeader(bits);
    if (unit.isLast && bits.Overrun()) return kOk;
    if (!header || header->width != sequence_.width || header->height != sequence_.height) {
        return kMsgBadVideoData;
    }
    sequence_.intraMatrix = header->intraMatrix;
    sequence_.nonIntraMatrix = header->nonIntraMatrix;
    return kOk;
}

// The end of a sequence is not the end of the file when another sequence was joined to it.
ResultCode VideoDecoder::FindPictureStart() {
    for (bool afterHeader = false; const VideoUnit* unit = units_.Peek(); units_.Advance()) {
        if (unit->code == kPictureStartCode) return kOk;
        if (afterHeader && IsMpeg2Extension(unit)) return kMsgNotMpegVideo;
        afterHeader = unit->code == kSequenceHeaderCode;
        if (afterHeader && ReadLaterHeader(*unit) != kOk) return kMsgBadVideoData;
    }
    return kFinished;
}

ResultCode VideoDecoder::ReadPicture(const PictureFilter& wanted) {
    const VideoUnit& unit = *units_.Peek();
    BitReader bits(unit.data);
    auto header = MpegVidPictureHeader(bits);
    // A picture that is cut off in its header was counted, so it repeats the one before.
    if (unit.isLast && bits.Overrun()) header = PictureHeader{.type = PictureType::kPredicted};
    if (!header) return kMsgBadVideoData;
    units_.Advance();

    current_.type = header->type;
    current_.isDecoded = wanted(header->type);
    if (current_.isDecoded) return ReadSlices(*header);
    if (header->type != PictureType::kBidirectional) firstExactFrame_ = INT64_MAX;
    return kOk;
}

ResultCode VideoDecoder::ReadSlices(const PictureHeader& header) {
    // Where a stream starts in an open group, the future reference stands in for the past one.
    const bool usesPast = header.type == PictureType::kBidirectional && references_ == 2;
    PictureInProgress target{sequence_, header, current_, usesPast ? past_ : future_, future_};
    for (; units_.Peek() != nullptr && !EndsPicture(units_.Peek()->code); units_.Advance()) {
        const VideoUnit& unit = *units_.Peek();
        if (unit.code > kLastSliceStartCode) continue;
        if (!DecodeSlice(target, unit.code, unit.data)) return kMsgBadVideoData;
    }
    ConcealUpTo(target, current_.Macroblocks());
    return kOk;
}

// The picture that is due now that the current one is complete, if any.
const Picture* VideoDecoder::MpegVidShowPicture() {
    if (current_.type == PictureType::kBidirectional) return &current_;
    std::swap(past_, future_);
    std::swap(future_, current_);
    references_ = std::min(references_ + 1, 2);
    if (order_ == FrameOrder::kAsCoded) return &future_;
    return std::exchange(futureIsHeld_, true) ? &past_ : nullptr;
}

}  // namespace videodec
