// The encoder's entry and its picture loop: coding order, picture types and groups of pictures,
// the steps of one picture, and the size of each picture for the multiplexer.
#include <algorithm>
#include <iterator>
#include <utility>

#include "mpeg/video_tables/video_tables.h"
#include "mpeg/videoenc/encoder_state.h"
#include "mpeg/videoenc/motion_search.h"
#include "mpeg/videoenc/rate_control.h"
#include "mpeg/videoenc/source_frames.h"
#include "mpeg/videoenc/syntax.h"
#include "mpeg/videoenc/transform.h"
#include "mpeg/videoenc/video_encoder.h"

namespace videoenc {
namespace {

constexpr int kGroupSize = 12;         // N
constexpr int kReferenceDistance = 3;  // M

// f_codes and whole-sample ranges by position within the reference distance: P pictures, the
// first B picture after a reference picture, the second.
constexpr MotionLimits kSearch[kReferenceDistance] = {
    {{{2, 2}, {15, 15}}, {{11, 11}, {0, 0}}},
    {{{1, 1}, {1, 1}}, {{3, 3}, {7, 7}}},
    {{{1, 1}, {1, 1}}, {{7, 7}, {3, 3}}},
};

struct PictureDecision {
    PictureCoding coding;
    int display;     // f
    int groupFirst;  // f0
    MotionLimits limits;
    bool reference;
    bool startsGroup;
    int predictedInGroup;
    int bidirectionalInGroup;
};

// Works from the coding index alone, so no state passes between pictures. Indices 0, 1, 2, 3, 4
// show frames 0, 3, 1, 2, 6: a reference picture is coded ahead of the two B pictures shown before
// it.
PictureDecision Decide(int i, int frames) {
    constexpr int N = kGroupSize;
    constexpr int M = kReferenceDistance;
    PictureDecision d{};
    d.groupFirst = std::max(N * ((i + M - 1) / N) - (M - 1), 0);
    d.reference = i == 0 || (i - 1) % M == 0;
    if (!d.reference) {
        d.coding = PictureCoding::kBidirectional;
        d.display = i - 1;
        d.limits = kSearch[(i - 2) % M + 1];
        return d;
    }
    // The clamp handles a clip that ends between reference pictures: with 6 frames, index 4 shows
    // frame 5 instead of 6, and index 5 is the B picture for frame 4.
    d.display = i == 0 ? 0 : std::min(i + M - 1, frames - 1);
    if (i != d.groupFirst) {
        d.coding = PictureCoding::kPredicted;
        d.limits = kSearch[0];
        return d;
    }
    d.coding = PictureCoding::kIntra;
    d.startsGroup = true;
    // A full first group has n = 10, giving 3 P and 6 B pictures; a later one has n = 12, giving 3
    // and 8. The last group is cut to the frames that remain, so rate control does not budget for
    // pictures that never come.
    const int n = std::min(i == 0 ? N - (M - 1) : N, frames - d.groupFirst);
    d.predictedInGroup = i == 0 ? (n + 2 * (M - 1)) / M - 1 : (n + M - 1) / M - 1;
    d.bidirectionalInGroup = n - d.predictedInGroup - 1;
    return d;
}

PictureType ProgressType(PictureCoding coding) {
    switch (coding) {
        case PictureCoding::kIntra: return PictureType::kIntra;
        case PictureCoding::kPredicted: return PictureType::kPredicted;
        case PictureCoding::kBidirectional: break;
    }
    return PictureType::kBidirectional;
}

// The offset may be negative; the cast before the shift keeps its low bits in two's complement
// form. The mask stops a large byte count from spilling into the offset.
uint32_t SizeWord(int displayOffset, int64_t bytes) {
    return static_cast<uint32_t>(displayOffset) << kDisplayOffsetShift |
           static_cast<uint32_t>(bytes & kFrameSizeMask);
}

struct Encoder {
    // Held by reference, so the caller's settings must outlive the encoder.
    const VideoEncodeSettings& settings;
    int columns;
    int rows;
    Frame oldSource, newSource, auxSource;
    Frame oldReference, newReference, auxReference;
    Frame prediction;
    ChromaWork chroma;
    std::vector<Macroblock> macroblocks;
    std::vector<CoefficientBlock> blocks;
    BitWriter bits;
    RateControl rc;
    int64_t lastWordBytes = 0;
    // Counts frames in the order they are fetched, not shown, so time code and progress advance
    // evenly while display numbers jump back and forth.
    int fetched = 0;

    explicit Encoder(const VideoEncodeSettings& s)
        : settings(s), columns((s.width + 15) / 16), rows((s.height + 15) / 16) {
        for (Frame* frame : {&oldSource, &newSource, &auxSource, &oldReference, &newReference,
                             &auxReference, &prediction}) {
            frame->Allocate(16 * columns, 16 * rows);
        }
        macroblocks.resize(static_cast<size_t>(columns) * rows);
        blocks.resize(macroblocks.size() * kBlocksPerMacroblock);
    }

    double FrameRate() const { return settings.targetFps1000 * 0.001; }
    // The rate of the picture-rate code, by which a decoder times the pictures.
    double DecodingRate() const {
        const int code = settings.pictureRateCode;
        if (code < 1 || code > static_cast<int>(std::size(kPictureRates))) return FrameRate();
        const ::PictureRate rate = kPictureRates[code - 1];
        return static_cast<double>(rate.rate) / rate.scale;
    }

    // Returns the bytes written since the previous call, so the place of the call decides which
    // picture they are counted under.
    uint32_t NextWord(int displayOffset) {
        const int64_t bytes = bits.Bytes();
        const uint32_t word = SizeWord(displayOffset, bytes - lastWordBytes);
        lastWordBytes = bytes;
        return word;
    }
};

// Fetches source frame `display`, reports it, and converts it into `picture`.
ResultCode ReadFrame(Job& job, Encoder& encoder, int display, Frame& picture,
                     const FrameFetch& fetch, const ProgressCallback& progress) {
    if (display == 0) encoder.fetched = 0;
    int32_t sourceFrame = display;
    if (const ResultCode result = fetch(display, sourceFrame); result != kOk) return result;
    ProgressRecord& record = job.progress;
    record.time = FrameToTimeCode(SetTimeCodeRate(record.rate, record.scale), encoder.fetched);
    record.frameNumber = sourceFrame;
    // The last fetch, at totalFrames - 1, lands exactly on kPermilleDone. A single frame reports
    // done at once, which also avoids dividing by zero.
    const int permille =
        record.totalFrames > 1
            ? static_cast<int>(int64_t{encoder.fetched} * kPermilleDone / (record.totalFrames - 1))
            : kPermilleDone;
    if (progress(record, ProgressKind::kVideo, permille) == ProgressAnswer::kStop) return kStopped;
    ++encoder.fetched;
    ConvertFrame(*record.frameHeader, record.framePixels, encoder.settings.width,
                 encoder.settings.height, picture, encoder.chroma);
    return kOk;
}

// Whether to stop before the next picture: Esc confirmed, or an earlier write failed.
ResultCode CheckBeforePicture(Job& job, const Encoder& encoder) {
    job.hooks.pumpMessages();
    if (job.flags.bEscRequest) {
        // Cleared before asking, so a declined abort lets encoding go on without the question
        // coming back at the next picture.
        job.flags.bEscRequest = false;
        if (job.hooks.confirmAbort()) return kStopped;
    }
    if (encoder.bits.Failed()) job.flags.bWriteFailed = true;
    if (job.flags.bWriteFailed) return kMsgDiskFull;
    return kOk;
}

ResultCode PutSequence(Job& job, Encoder& e, FrameSizeTable& sizes, const FrameFetch& fetch,
                       const ProgressCallback& progress, const ReconstructionTap& tap) {
    const int frames = e.settings.frames;
    // Two rates: the target rate sets the bit budgets, the decoding rate spaces the pictures in
    // the buffer model.
    e.rc = RcInitSeq(static_cast<double>(e.settings.bitRate), e.FrameRate(), e.DecodingRate());
    PutSeqHeader(e.bits, {e.settings.width, e.settings.height, e.settings.pictureRateCode,
                          static_cast<double>(e.settings.bitRate)});
    PictureContext picture;
    picture.columns = e.columns;
    picture.rows = e.rows;
    picture.macroblocks = &e.macroblocks;
    picture.blocks = &e.blocks;
    int lastDisplay = 0;
    for (int i = 0; i < frames; ++i) {
        if (const ResultCode result = CheckBeforePicture(job, e); result != kOk) return result;
        const PictureDecision d = Decide(i, frames);
        if (d.startsGroup) {
            // Has to precede the group's first picture, whose share of the bits is worked out from
            // these counts. It adds to what the last group left over or overspent.
            RcInitGop(e.rc, d.predictedInGroup, d.bidirectionalInGroup);
            PutGopHeader(e.bits, d.groupFirst, e.FrameRate(), i == 0);
        }
        job.progress.pictureType = ProgressType(d.coding);
        Frame* source = &e.auxSource;
        Frame* reconstructed = &e.auxReference;
        // B pictures use the auxiliary frames, leaving both references intact. A reference picture
        // first turns the newer pair into the older one, then overwrites the other; swapping after
        // ReadFrame would put the new picture in the wrong place.
        if (d.reference) {
            std::swap(e.oldSource, e.newSource);
            std::swap(e.oldReference, e.newReference);
            source = &e.newSource;
            reconstructed = &e.newReference;
        }
        if (const ResultCode result = ReadFrame(job, e, d.display, *source, fetch, progress);
            result != kOk) {
            return result;
        }
        if (d.reference) SearchInLater(*source);
        picture.coding = d.coding;
        picture.limits = d.limits;
        MotionEstimate(picture,
                       {e.oldSource, e.newSource, e.oldReference, e.newReference, *source});
        Predict(picture, e.oldReference, e.newReference, e.prediction);
        Transform(picture, e.prediction, *source);
        // Taken before the picture is written, so word i holds the bytes of picture i - 1, its
        // stuffing and any group header just put, but the display offset of picture i. Word 0
        // covers only the opening headers.
        sizes[i] = e.NextWord(d.display - i);
        if (PutPicture(e.bits, e.rc, picture, source->y, d.display - d.groupFirst)) {
            Predict(picture, e.oldReference, e.newReference, e.prediction);
        }
        // Zero bytes delay the next picture's arrival so that the decoder's buffer does not
        // overflow; after the last picture there is nothing to delay. RcInitPicture later charges
        // them to the group, as they fall after chargedBits.
        if (i + 1 < frames) {
            e.bits.Align();
            e.bits.PutZeroBytes(VbvStuffingBytes(e.rc, e.bits.Bits()));
        }
        InverseTransform(picture, e.prediction, *reconstructed);
        // Called in coding order. The row pointers lead into frames that later pictures overwrite.
        if (tap) {
            tap({d.display, reconstructed->y.width, reconstructed->y.height,
                 reconstructed->y.Row(0), reconstructed->cb.Row(0), reconstructed->cr.Row(0)});
        }
        lastDisplay = d.display;
    }
    PutSeqEnd(e.bits);
    // The extra word carries the last picture's bytes and the sequence end, which is why the table
    // has frames + 1 entries.
    sizes[frames] = e.NextWord(lastDisplay - frames);
    return kOk;
}

}  // namespace
}  // namespace videoenc

ResultCode EncodeMPEGVideo(Job& job, const std::string& output, const VideoEncodeSettings& settings,
                           FrameSizeTable& sizes, const FrameFetch& fetch,
                           const ProgressCallback& progress, const ReconstructionTap& tap) {
    using namespace videoenc;
    return CatchNoMemory([&]() -> ResultCode {
        // Checked before the table is sized, where a negative frame count would turn into a huge
        // size_t.
        if (settings.frames < 1 || settings.width < 1 || settings.height < 1) {
            return kMsgInternalError;
        }
        sizes.assign(static_cast<size_t>(settings.frames) + 1, 0);
        // Allocates all frames before the output is created, so running out of memory here leaves
        // no new file behind.
        Encoder encoder(settings);
        if (!encoder.bits.Create(output)) return kMsgCannotOpen;
        ResultCode result = PutSequence(job, encoder, sizes, fetch, progress, tap);
        if (result == kOk) job.hooks.setProgressBar(kPermilleDone);
        // The last bytes only reach the disk at the close.
        if (!encoder.bits.Close()) {
            job.flags.bWriteFailed = true;
            // A stop or an earlier error keeps its own code; only a run that had succeeded so far
            // turns into a full disk.
            if (result == kOk) result = kMsgDiskFull;
        }
        return result;
    });
}
