// The MPEG-1 video decoder (ISO/IEC 11172-2): gives every picture of a file once, in display order.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "include/result_code.h"
#include "include/source_info.h"
#include "mpeg/videodec/headers.h"
#include "mpeg/videodec/picture.h"
#include "mpeg/videodec/unit_reader.h"

namespace videodec {

struct Frame {
    const Picture* picture = nullptr;  // valid until the decoder is used again
    int64_t number = 0;
};

enum class FrameOrder { kDisplay, kAsCoded };

// Asked for each picture in the order of the file. One that it refuses is still given, undecoded.
using PictureFilter = std::function<bool(PictureType)>;

StreamPosition PositionOf(const GopIndexEntry& group);

class VideoDecoder {
  public:
    // Reads the first sequence header.
    [[nodiscard]] ResultCode Open(const std::string& path, FrameOrder order = FrameOrder::kDisplay);
    const SequenceHeader& Sequence() const { return sequence_; }

    // kOk with the next frame, kFinished after the last, or a failure.
    [[nodiscard]] ResultCode NextFrame(Frame& frame, const PictureFilter& wanted);
    int64_t NextFrameNumber() const { return nextNumber_; }
    int Permille() const { return units_.Stream().Permille(); }

    // Whether going on from here gives the frame just as a decode from the start would.
    bool CanReach(int64_t frame) const { return frame >= std::max(nextNumber_, firstExactFrame_); }
    void Rewind();
    // Keeps the quantiser matrices. False when no group starts there; the decoder is then rewound.
    [[nodiscard]] bool JumpTo(const GopIndexEntry& group);
    // Takes on the matrices of the last sequence header between the two, and must be followed by a
    // jump. Nothing when there is none.
    std::optional<ResultCode> AdoptLastHeader(StreamPosition from, StreamPosition to);

  private:
    void Restart(StreamPosition position, int64_t number, int64_t firstExactFrame);
    ResultCode ReadLaterHeader(const VideoUnit& unit);
    ResultCode FindPictureStart();
    ResultCode ReadPicture(const PictureFilter& wanted);
    ResultCode ReadSlices(const PictureHeader& header);
    const Picture* MpegVidShowPicture();

    UnitReader units_;
    SequenceHeader sequence_;
    FrameOrder order_ = FrameOrder::kDisplay;

    Picture current_;
    Picture past_;
    Picture future_;
    int references_ = 0;         // how many of those two come from the stream
    bool futureIsHeld_ = false;  // for the B pictures that may be shown before it

    int64_t nextNumber_ = 0;
    int64_t firstExactFrame_ = 0;
};

}  // namespace videodec
