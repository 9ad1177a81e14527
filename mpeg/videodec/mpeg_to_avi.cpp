#include "mpeg/videodec/mpeg_to_avi.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "bridge32/clipio32.h"
#include "mpeg/audio/audio_jobs.h"
#include "mpeg/videodec/frame_count.h"
#include "mpeg/videodec/playback.h"
#include "mpeg/videodec/seek.h"
#include "mpeg/videodec/sound_timing.h"
#include "mpeg/videodec/stream_reader.h"
#include "mpeg/videodec/video_decoder.h"
#include "platform/system/file.h"
#include "platform/system/path.h"
#include "platform/system/pending_output.h"

namespace {

using videodec::FrameOrder;
using videodec::StreamKind;
using videodec::StreamReader;
using videodec::VideoDecoder;

constexpr int32_t kNoLastFrame = INT32_MAX;

// A file as it is now: a context or a count taken from it holds only while this stays the same.
struct FileIdentity {
    std::string path;
    int64_t size = 0;
    int64_t modified = 0;

    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    const std::optional<FileStatus> status = GetFileStatus(path);
    if (!status || status->isDirectory) return std::nullopt;
    return FileIdentity{GetFullPathName(path), status->size, status->modified};
}

// A source left open between calls without a destination, so that the next frame is near.
struct DecodeContext {
    FileIdentity file;
    FrameOrder order = FrameOrder::kDisplay;
    bool isSystemStream = false;
    VideoDecoder decoder;
};

// The context that waits for the next call. A run takes it out while it decodes, so that a call
// made from its callback can neither free nor move the decoder under it.
std::unique_ptr<DecodeContext> waitingContext;
// Counts the closes, so that a run gives its context back only when none came in its course.
uint64_t closeCount = 0;

// Learned when a decode of the file reached its end.
struct KnownTotal {
    FileIdentity file;
    int32_t frames = 0;
};
std::optional<KnownTotal> knownTotal;

void CloseContext() {
    waitingContext.reset();
    ++closeCount;
}

std::optional<int32_t> TotalOf(const FileIdentity& file) {
    if (knownTotal && knownTotal->file == file && knownTotal->frames > 0) return knownTotal->frames;
    return std::nullopt;
}

// The audio payload of a system stream, for the audio decoder.
class AudioPayload : public ByteSource {
  public:
    ResultCode Open(const std::string& path) {
        return reader_.MpegSysOpen(path, StreamKind::kAudio);
    }

    int64_t Read(std::span<uint8_t> buffer) override {
        const size_t count = reader_.MpegSysRead(buffer);
        return reader_.Failed() ? -1 : static_cast<int64_t>(count);
    }
    int Permille(int64_t offset) override { return reader_.PermilleAt(offset); }

  private:
    StreamReader reader_;
};

struct FrameRange {
    int32_t first = 0;
    int32_t last = kNoLastFrame;
    int32_t expected = -1;  // frames, when known
};

FrameRange RangeOf(const DecodeRequest& request, std::optional<int32_t> total) {
    FrameRange range{.first = std::max(request.first, 0)};
    if (request.last < 0) {
        if (total && *total > range.first) range.expected = *total - range.first;
    } else {
        range.last = std::max(request.last, range.first);
        range.expected = range.last - range.first + 1;
    }
    return range;
}

void DescribeVideo(Job& job, const VideoDecoder& decoder, std::optional<int32_t> total) {
    const videodec::SequenceHeader& sequence = decoder.Sequence();
    MpegFileInfo& info = job.inputs.mpegInfo;
    info.rate = sequence.pictureRate.rate;
    info.scale = sequence.pictureRate.scale;
    info.width = sequence.width;
    info.height = sequence.height;
    info.bitRate = sequence.bitRate;
    job.progress.rate = info.rate;
    job.progress.scale = info.scale;
    job.progress.totalFrames = total.value_or(1);
}

// The sound of a job on its way into the AVI: a working file of the temporary name, made when the
// sound is decoded, so that a file which already bears the name is never touched; it goes with
// the job.
class TempAudio {
  public:
    explicit TempAudio(std::string path) : path_(std::move(path)) {}
    const std::string& Make() {
        file_.emplace(path_);
        return file_->WorkingPath();
    }
    const std::string& Path() const { return file_ ? file_->WorkingPath() : path_; }
    int Error() const { return file_ ? file_->Error() : 0; }

  private:
    std::string path_;
    std::optional<PendingOutput> file_;  // never committed
};

// The sound of the range in the temporary PCM file, or only its description. No audio packets at
// all make a silent file: the pictures are still worth having.
AudioPassResult RunAudioPass(Job& job, const std::string& source, const DecodeRequest& request,
                             const FrameRange& range, int64_t frames, TempAudio& audio,
                             const ProgressCallback& callback) {
    job.progress.audio = {};
    job.inputs.mpegInfo.audio = {};
    AudioPayload payload;
    const ResultCode opened = payload.Open(source);
    if (opened == kMsgNotMpeg) return {};
    if (opened != kOk) return {opened};
    const bool describeOnly = request.destination.empty();
    const std::string tempPath = describeOnly ? std::string() : audio.Make();
    if (!describeOnly && tempPath.empty()) {
        return {CreateFailure(job.flags, audio.Error(), kMsgCannotCreateTemp)};
    }
    const PictureRate rate{job.progress.rate, job.progress.scale};
    const AudioPass pass{
        .describeOnly = describeOnly,
        .format = request.audio,
        .firstFrame = range.first,
        .lastFrame = range.last == kNoLastFrame ? -1 : range.last,
        .tempPath = tempPath,
        .timing = describeOnly ? SoundTiming{} : MpegSoundTiming(source, rate, frames)};
    AudioPassResult result = mpa_decode_run(job, payload, pass, callback);
    if (result.code == kOk) job.inputs.mpegInfo.audio = job.progress.audio;
    return result;
}

// The AVI save of one job. The output takes the place of an older file only when it is complete,
// or holds the frames before a stop where there was no file.
class AviOutput {
  public:
    AviOutput(Job& job, const DecodeRequest& request)
        : job_(job),
          hadFile_(PathExists(request.destination)),
          output_(request.destination),
          frameStep_(request.output.frameStep == 2 ? 2 : 1) {}
    AviOutput(const AviOutput&) = delete;
    AviOutput& operator=(const AviOutput&) = delete;
    ~AviOutput() {
        if (begun_) static_cast<void>(aviSaveEnd());
    }

    int FrameStep() const { return frameStep_; }
    // kOk when its working file was made.
    ResultCode Made() {
        return output_ ? kOk
                       : CreateFailure(job_.flags, output_, kMsgCannotCreate, kMsgCannotWriteAvi);
    }

    ResultCode Begin(const VideoDecoder& decoder, const DecodeRequest& request, uint32_t frames,
                     const std::string& audioPath, int64_t audioBytes) {
        header_ = videodec::FrameHeaderOf(decoder.Sequence());
        const PictureRate& rate = decoder.Sequence().pictureRate;
        AviSaveRecord record{};
        record.rate = static_cast<uint32_t>(rate.rate);
        record.scale = static_cast<uint32_t>(rate.scale * frameStep_);
        record.words[0] = static_cast<uint32_t>(request.output.saveWord1);
        record.words[1] = static_cast<uint32_t>(request.output.saveWord2);
        const PCMWAVEFORMAT& format = job_.inputs.tempPcmFormat;
        const int64_t block = std::max<int64_t>(format.nBlockAlign, 1);
        record.audioBytes =
            static_cast<uint32_t>(std::min<int64_t>(audioBytes / block * block, UINT32_MAX));
        const bool hasAudio = record.audioBytes > 0;
        const ResultCode result = aviSaveBegin(
            &header_, hasAudio ? &format : nullptr, &record, output_.WorkingPath().c_str(),
            &job_.inputs.mpegOptions, frames, hasAudio ? audioPath.c_str() : nullptr);
        begun_ = result == kOk;
        return Checked(result);
    }

    // With a step of 2 only the frames at even distances from the first are kept.
    ResultCode Write(const uint8_t* pixels, int64_t index) {
        if (index % frameStep_ != 0) return kOk;
        return Checked(aviSaveFrames(&header_, pixels, static_cast<uint32_t>(index / frameStep_)));
    }

    // The result of the whole job.
    ResultCode End(ResultCode result) {
        begun_ = false;
        const ResultCode ended = Checked(aviSaveEnd());
        if (result == kOk || result == kFinished) result = ended;
        // A file over the data rate is whole all the same: the rate only warns.
        const bool isWhole = ended == kOk || ended == kMsgDataRateExceeded;
        const bool keep = result == kOk || result == kMsgDataRateExceeded ||
                          (result == kStopped && !hadFile_ && isWhole);
        if (keep && !output_.Commit()) {
            return CreateFailure(job_.flags, output_, kMsgCannotCreate, kMsgCannotWriteAvi);
        }
        return result;
    }

  private:
    ResultCode Checked(ResultCode result) {
        if (result == kMsgCannotWriteAvi || result == kMsgDiskFull) job_.flags.bWriteFailed = true;
        return result;
    }

    Job& job_;
    const bool hadFile_;
    PendingOutput output_;
    const int frameStep_;
    BITMAPINFOHEADER header_{};
    bool begun_ = false;
};

ResultCode OpenDecoder(DecodeContext& context, const std::string& source) {
    const ResultCode check = StreamReader::MpegSysCheck(source);
    if (check == kMsgBadVideoData || check == kMsgCannotOpen) return check;
    context.isSystemStream = check == kOk;
    return context.decoder.Open(source, context.order);
}

// Brings the decoder to where the range can be reached from, and tells whether it was brought
// right to a group that leads to the first frame.
ResultCode Position(DecodeContext& context, const Job& job, const DecodeRequest& request,
                    const FrameRange& range, bool& positioned) {
    VideoDecoder& decoder = context.decoder;
    positioned = false;
    if (!request.destination.empty() && job.inputs.sectionStart) {
        positioned = true;
        return videodec::SeekSectionStart(decoder, *job.inputs.sectionStart, range.first);
    }
    if (request.index != nullptr && !request.index->entries.empty()) {
        positioned = true;
        return videodec::SeekGopForFrame(decoder, *request.index, range.first);
    }
    if (!decoder.CanReach(range.first)) decoder.Rewind();
    return kOk;
}

videodec::PlayPlan PlanOf(const DecodeRequest& request, const FrameRange& range,
                          std::optional<int32_t> total, const VideoDecoder& decoder,
                          bool positioned) {
    videodec::PlayPlan plan{.first = range.first, .last = range.last};
    if (!request.destination.empty() && range.expected > 0) {
        plan.progressFirst = range.first;
        plan.progressCount = range.expected;
    } else if (total) {
        plan.progressCount = *total;
    }
    plan.approaches = !positioned && decoder.NextFrameNumber() < range.first;
    plan.withhold = request.withhold;
    return plan;
}

// The frames that the AVI will hold, exactly: the file's own count bounds the range.
uint32_t FramesToSave(int32_t counted, const FrameRange& range, int frameStep) {
    int64_t frames = std::max(counted - range.first, 1);
    if (range.expected > 0) frames = std::min<int64_t>(frames, range.expected);
    return static_cast<uint32_t>((frames + frameStep - 1) / frameStep);
}

// A newly opened system stream's sound: described, and with a destination decoded for the range
// into the temporary file, ahead of the pictures.
AudioPassResult DescribeSound(Job& job, const DecodeContext& context, const DecodeRequest& request,
                              const FrameRange& range, int64_t frames, TempAudio& audio,
                              const ProgressCallback& callback) {
    if (!context.isSystemStream || request.preview) {
        job.progress.audio = {};
        job.inputs.mpegInfo.audio = {};
        return {};
    }
    return RunAudioPass(job, request.source, request, range, frames, audio, callback);
}

// Opens the source, or goes on with the context left open for it, and runs the range.
ResultCode mpeg_decode_processing(Job& job, const DecodeRequest& request,
                                  const ProgressCallback& callback) {
    const std::optional<FileIdentity> file = IdentityOf(request.source);
    if (!file) return kMsgCannotOpen;
    if (file->size == 0) return kMsgEmptySource;
    const bool writes = !request.destination.empty();
    const FrameOrder order = request.preview ? FrameOrder::kAsCoded : FrameOrder::kDisplay;
    const std::optional<int32_t> total = TotalOf(*file);
    const FrameRange range = RangeOf(request, total);

    // Only a call that shows frames goes on from where the last one stopped.
    std::unique_ptr<DecodeContext> context = std::move(waitingContext);
    const bool opens = writes || !context || context->file != *file || context->order != order;
    if (opens) {
        context = std::make_unique<DecodeContext>();
        context->file = *file;
        context->order = order;
        if (const ResultCode result = OpenDecoder(*context, request.source); result != kOk) {
            return result;
        }
    }
    const uint64_t closesBefore = closeCount;
    DescribeVideo(job, context->decoder, total);

    TempAudio audio(JoinPath(job.inputs.outputDirectory.empty() ? DirectoryOf(request.destination)
                                                                : job.inputs.outputDirectory,
                             kTempPcmFile));
    // Before the sound is decoded, so that an output that cannot be made costs no time.
    std::optional<AviOutput> output;
    if (writes) {
        output.emplace(job, request);
        if (const ResultCode made = output->Made(); made != kOk) return made;
    }
    const int32_t counted = writes ? CountMpegFrames(request.source) : 0;
    AudioPassResult sound;
    if (opens) {
        sound = DescribeSound(job, *context, request, range, counted, audio, callback);
        if (sound.code != kOk) return sound.code;
    }

    if (output) {
        const uint32_t frames = FramesToSave(counted, range, output->FrameStep());
        const ResultCode begun =
            output->Begin(context->decoder, request, frames, audio.Path(), sound.mpa_temp_bytes);
        if (begun != kOk) return begun;
    }

    bool positioned = false;
    ResultCode result = Position(*context, job, request, range, positioned);
    if (result == kOk) {
        videodec::PlayPlan plan = PlanOf(request, range, total, context->decoder, positioned);
        if (output) {
            plan.write = [&output](const uint8_t* pixels, int64_t index) {
                return output->Write(pixels, index);
            };
        }
        result = videodec::PlayFrames(context->decoder, plan, job.progress, callback);
    }

    const bool reachedEnd = result == kFinished;
    if (reachedEnd && !request.scratchPadOpen && order == FrameOrder::kDisplay) {
        knownTotal = KnownTotal{*file, static_cast<int32_t>(std::min<int64_t>(
                                           context->decoder.NextFrameNumber(), INT32_MAX))};
    }
    if (output) return output->End(result);
    if (reachedEnd && request.scratchPadOpen) result = kOk;
    // At the end, after a failure, or after a close asked for in the course of the run, the
    // context is not worth keeping.
    const bool keeps = (!reachedEnd || request.scratchPadOpen) && !IsFailure(result) &&
                       closeCount == closesBefore && !waitingContext;
    if (keeps) waitingContext = std::move(context);
    return result;
}

}  // namespace

ResultCode ConvertMPEGtoAVI(Job& job, const DecodeRequest& request,
                            const ProgressCallback& callback) {
    if (!request.destination.empty()) CloseContext();
    return CatchNoMemory([&] { return mpeg_decode_processing(job, request, callback); });
}

void CloseMPEGDecode() {
    CloseContext();
    knownTotal.reset();
}
