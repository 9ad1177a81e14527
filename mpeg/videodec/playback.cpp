/*
 * Runs one decoder over a range of frames and lets the callback's answers steer what is decoded
 * and shown. For each frame the decoder asks a filter which pictures to decode, then the frame is
 * judged for showing, converted if shown, reported, and passed to the sink if the plan has one.
 * The filter and the answers share one play mode, so the order of these steps matters. The run
 * ends at the last frame, at a stop, or with the first result that is not kOk.
 */
#include "mpeg/videodec/playback.h"

#include <algorithm>
#include <vector>

#include "mpeg/videodec/colour.h"

namespace videodec {
namespace {

// After intra play, B pictures need two fresh references before anything is shown again.
enum class PlayMode { kPlay, kIntraPlay, kAwaitIntra, kAwaitPredicted, kResumeShow };

class Player {
  public:
    Player(VideoDecoder& decoder, const PlayPlan& plan, ProgressRecord& record,
           const ProgressCallback& callback)
        : decoder_(decoder),
          plan_(plan),
          record_(record),
          callback_(callback),
          timeCodeRate_(SetTimeCodeRate(decoder.Sequence().pictureRate.rate,
                                        decoder.Sequence().pictureRate.scale)),
          header_(FrameHeaderOf(decoder.Sequence())),
          bitmap_(header_.biSizeImage),
          withhold_(plan.withhold) {}

    ResultCode Run() {
        // The filter is more than a question: it also moves mode_ forward, so it must see the
        // pictures in file order.
        const PictureFilter wanted = [this](PictureType type) { return MeetPicture(type); };
        for (Frame frame;;) {
            ResultCode result = decoder_.NextFrame(frame, wanted);
            if (result == kOk) result = MpegVidEmitFrame(frame);
            if (result != kOk || frame.number >= plan_.last) return result;
        }
    }

  private:
    // Whether to decode the picture that comes next in the file.
    bool MeetPicture(PictureType type) {
        if (type == PictureType::kBidirectional) {
            // No other picture is predicted from a B picture, so one that will not be shown can be
            // passed over.
            return mode_ == PlayMode::kPlay && decoder_.NextFrameNumber() >= plan_.first;
        }
        if (mode_ == PlayMode::kAwaitPredicted) {
            mode_ = PlayMode::kResumeShow;
        } else if (mode_ == PlayMode::kAwaitIntra && type == PictureType::kIntra) {
            mode_ = PlayMode::kAwaitPredicted;
        }
        // References before plan_.first are decoded as well, because later pictures are predicted
        // from them.
        return type == PictureType::kIntra ||
               (mode_ != PlayMode::kIntraPlay && mode_ != PlayMode::kAwaitIntra);
    }

    bool IsShown(const Frame& frame) const {
        if (frame.number < plan_.first) return false;
        if (mode_ == PlayMode::kIntraPlay) return frame.picture->type == PictureType::kIntra;
        return mode_ == PlayMode::kPlay || mode_ == PlayMode::kResumeShow;
    }

    ResultCode MpegVidEmitFrame(const Frame& frame) {
        // Judged before the answer is known, because StepPlayMode may change the mode for the
        // frames that follow.
        const bool isShown = IsShown(frame);
        const bool isApproach = plan_.approaches && frame.number < plan_.first;
        const ProgressAnswer answer = Report(frame, isShown);
        if (answer == ProgressAnswer::kStop) return isApproach ? EndApproach(frame) : kStopped;
        // With a sink the mode never steps, so an answer of kIntraOnly drops no frames. The pixels
        // are those Report has just converted; frame 105 of a range from 100 is written as index
        // 5.
        if (plan_.write) {
            return isShown ? plan_.write(bitmap_.data(), frame.number - plan_.first) : kOk;
        }
        if (!isApproach) StepPlayMode(answer);
        return kOk;
    }

    // Shows the picture at hand, or the next when that one was not decoded.
    ResultCode EndApproach(Frame frame) {
        if (!frame.picture->isDecoded) {
            // This filter bypasses MeetPicture, so a B picture before the range is decoded too.
            // Even if no frame follows, the outcome is still a stop.
            const ResultCode result = decoder_.NextFrame(frame, [](PictureType) { return true; });
            if (result != kOk) return kStopped;
        }
        Report(frame, true);
        return kStopped;
    }

    void StepPlayMode(ProgressAnswer answer) {
        if (answer == ProgressAnswer::kIntraOnly) {
            mode_ = PlayMode::kIntraPlay;
        } else if (mode_ == PlayMode::kIntraPlay) {
            // Leaving intra play goes through kAwaitIntra and kAwaitPredicted in MeetPicture, then
            // kResumeShow, and ends in kPlay here after one frame has been reported.
            mode_ = PlayMode::kAwaitIntra;
        } else if (mode_ == PlayMode::kResumeShow) {
            mode_ = PlayMode::kPlay;
        }
    }

    ProgressAnswer Report(const Frame& frame, bool isShown) {
        if (isShown) {
            MpegVidToRgb24(*frame.picture, header_, bitmap_);
            withhold_ = false;
        }
        // While frames are withheld the callback cannot stop the run either; the first shown frame
        // ends that for good.
        if (withhold_) return ProgressAnswer::kGoOn;

        record_.pictureType = frame.picture->type;
        record_.time = FrameToTimeCode(timeCodeRate_, frame.number);
        record_.frameNumber = static_cast<int32_t>(frame.number);
        // A copy, since the callback may start another decode with the same record.
        ProgressRecord record = record_;
        record.frameHeader = isShown ? &header_ : nullptr;
        record.framePixels = isShown ? bitmap_.data() : nullptr;
        return callback_(record, ProgressKind::kVideo, Permille(frame.number));
    }

    // With progressFirst 100 and progressCount 51 there are 50 steps, so frame 125 gives half of
    // kPermilleDone. A count of 1 would divide by zero and counts as done.
    int Permille(int64_t number) const {
        if (plan_.progressCount <= 0) return decoder_.Permille();
        const int64_t steps = plan_.progressCount - 1;
        if (steps == 0) return kPermilleDone;
        return static_cast<int>(std::clamp<int64_t>(number - plan_.progressFirst, 0, steps) *
                                kPermilleDone / steps);
    }

    VideoDecoder& decoder_;
    const PlayPlan& plan_;
    ProgressRecord& record_;
    const ProgressCallback& callback_;
    const TimeCodeRate timeCodeRate_;
    const BITMAPINFOHEADER header_;
    // Sized from header_, which must stay declared before it. Each shown frame overwrites it, so
    // the pointer given to the callback holds only until the next one.
    std::vector<uint8_t> bitmap_;
    bool withhold_;
    PlayMode mode_ = PlayMode::kPlay;
};

}  // namespace

BITMAPINFOHEADER FrameHeaderOf(const SequenceHeader& sequence) {
    return MakeDibHeader(sequence.width, sequence.height, 24);
}

ResultCode PlayFrames(VideoDecoder& decoder, const PlayPlan& plan, ProgressRecord& record,
                      const ProgressCallback& callback) {
    return Player(decoder, plan, record, callback).Run();
}

}  // namespace videodec
