/*
 * Runs one AVI save at a time, from planning to putting the finished file in place. Beginning
 * plans the options, opens the sound and the compressor, builds the headers from them and writes
 * the first header. Each picture is then mapped to a span of records, which are compressed and
 * written with the sound due in them. Ending adds any sound that was not interleaved, completes
 * the headers, writes the index and commits the output. The whole state hangs on one pointer, and
 * clearing it ends the save.
 */
#include "media16/vio2/avi_save.h"

#include <deque>
#include <memory>

#include "media16/misc/saturate.h"
#include "media16/vio2/save_audio.h"
#include "media16/vio2/save_video.h"
#include "platform/system/file.h"
#include "platform/system/pending_output.h"

using enum SaveResult;

namespace {

// The most that any one second of records has held.
class RateMeter {
  public:
    // Keeps a running sum over the last fps records. With fps 2, records of 10, 30 and 20 bytes
    // give sums of 10, 40 and 50, so the peak is 50. The oldest record leaves before the peak is
    // taken, so a window never counts fps + 1 records.
    void Add(uint64_t recordBytes, uint32_t fps) {
        lastSecond_.push_back(recordBytes);
        sum_ += recordBytes;
        if (lastSecond_.size() > fps) {
            sum_ -= lastSecond_.front();
            lastSecond_.pop_front();
        }
        peak_ = std::max(peak_, sum_);
    }
    uint64_t Peak() const { return peak_; }

  private:
    std::deque<uint64_t> lastSecond_;
    uint64_t sum_ = 0;
    uint64_t peak_ = 0;
};

// Members are destroyed in reverse order, so the open file in avi goes before the output that it
// was opened for.
struct Save {
    Save(const std::string& path, const AviSaveOptions& planned) : output(path), options(planned) {}

    PendingOutput output;
    AviSaveOptions options;
    SaveVideo video;
    std::optional<SaveAudio> audio;
    AviFileState avi;
    RateMeter rate;
    // Counts all records, including those of sound alone at the start.
    uint64_t nextRecord = 0;
};

// Set only once the first header is written, so a save that failed to begin is never seen here.
std::unique_ptr<Save> running;
// What a frame is answered while no save runs.
SaveResult lastFailure = kCannotWrite;

SaveResult OpenStreams(Save& save, const MpegToAviOptions& given, const AviSaveSource& source) {
    if (source.audio) {
        const WaveFormat target = *ParseWaveFormat(BytesOf(given.audio));
        const SaveResult result = save.audio.emplace().Open(*source.audio, target);
        if (result != kDone) return result;
    }
    // The sound has to be opened first, because its byte rate is taken off what the pictures may
    // use.
    const uint32_t audioRate = save.audio ? save.audio->IntermediateBytesPerSecond() : 0;
    return save.video.OpenSaveCompressor(save.options, FrameSizeTarget(save.options, audioRate));
}

// Needs the streams open, since the formats and the largest sizes come from them.
void BuildAviSaveHeaders(Save& save) {
    AviFileState& avi = save.avi;
    avi.main = BuildMainHeader(save.options, save.audio.has_value());
    avi.video = BuildVideoHeader(save.options);
    avi.videoFormat = save.video.StreamFormat();
    avi.compressorState = save.video.CompressorState();
    const AviSaveOptions& options = save.options;
    // The worst case for the planned file, set before the first header is written. The sum is
    // formed in 64 bits because both counts have 32.
    avi.bound = {.records = uint64_t{options.initialFrames} + options.totalFrames,
                 .frameBytes = save.video.LargestFrame(),
                 .paletteChangeBytes = save.video.LargestPaletteChange()};
    if (!save.audio) return;
    const WaveFormat& format = save.audio->Format();
    avi.audio = BuildAudioHeader(options, format);
    avi.audioFormat = format;
    avi.bound.soundBytes = LargestAudioPacking(options, format);
    if (!options.interleave) avi.bound.trailingSound = PlannedAudioBytes(options, format);
}

void CountChunk(AVISTREAMHEADER& stream, size_t size) {
    // A sample size of 0 marks the video stream, where a chunk is one frame. Sound counts in
    // blocks: 1764 bytes at 4 per block add 441, and an empty chunk adds none.
    stream.dwLength +=
        stream.dwSampleSize == 0 ? 1 : Saturate<uint32_t>(size / stream.dwSampleSize);
    stream.dwSuggestedBufferSize = std::max(stream.dwSuggestedBufferSize, Saturate<uint32_t>(size));
}

SaveResult WriteFailure(const Save& save) {
    return AviLimitReached(save.avi) ? kTooLarge : kCannotWrite;
}

// The working file could not be made or put in place: a full disk only when there was no room.
SaveResult OutputFailure(const Save& save) {
    return IsOutOfRoom(save.output.Error()) ? kCannotWrite : kCannotCreate;
}

// Taking uses the bytes up, so this must be called once for each record, in order.
ConvertedAudio TakeRecordAudio(Save& save, uint64_t record) {
    return save.audio->TakeSaveAudioBytes(
        PlanAudioPacking(save.options, save.audio->Format(), record));
}

SaveResult WriteRecord(Save& save, const DibView& frame) {
    const uint64_t record = save.nextRecord++;
    std::span<const uint8_t> audio;
    if (save.options.interleave) {
        const ConvertedAudio taken = TakeRecordAudio(save, record);
        if (!taken) return kCannotConvertAudio;
        audio = *taken;
        CountChunk(save.avi.audio, audio.size());
    }
    // With 22 initial records, 0 to 21 carry sound alone and 22 brings the first picture. The rate
    // meter does not count them.
    if (record < save.options.initialFrames) {
        return WRITEAVIDATA(save.avi, nullptr, audio) ? kDone : WriteFailure(save);
    }
    const std::optional<VideoChunk> video = save.video.CompressSaveFrame(frame);
    if (!video) return kCannotCompress;
    // Known only once a frame changes the palette, so it reaches the file when AVISAVEEND updates
    // the header.
    if (!video->paletteChange.empty()) save.avi.video.dwFlags |= AVISF_VIDEO_PALCHANGES;
    CountChunk(save.avi.video, video->data.size());
    save.rate.Add(video->data.size() + audio.size(), save.options.fps);
    return WRITEAVIDATA(save.avi, &*video, audio) ? kDone : WriteFailure(save);
}

// A source frame fills the records from its own target frame up to that of the next source frame.
// From 40000 to 33333 microseconds, source frames 0 to 3 start at targets 0, 1, 2 and 4, so frame
// 2 is written twice.
SaveResult WriteRecordsOf(Save& save, const DibView& picture, uint64_t sourceFrame) {
    const AviSaveOptions& options = save.options;
    const uint64_t first = options.initialFrames + TargetFrameOf(options, sourceFrame);
    const uint64_t end =
        options.initialFrames +
        std::min<uint64_t>(TargetFrameOf(options, sourceFrame + 1), options.totalFrames);
    // A frame given again or out of order starts before nextRecord and is passed over, as is one
    // too short to own a record. After a gap the loop below starts at nextRecord, so this picture
    // also fills the records that were skipped.
    if (first < save.nextRecord || end <= save.nextRecord) return kDone;

    const BITMAPINFOHEADER& header = picture.format.header;
    if (!IsWholeBitmap(header) || header.biBitCount != 24) return kCannotCompress;
    // Scaling and depth conversion happen once. Each record then compresses the same view anew.
    const std::optional<DibView> frame = save.video.PrepareFrame(picture);
    SaveResult result = frame ? kDone : kNoMemory;
    while (result == kDone && save.nextRecord < end) result = WriteRecord(save, *frame);
    return result;
}

// The sound of all the records, as one chunk after them.
SaveResult WriteTrailingAudio(Save& save) {
    size_t total = 0;
    // Covers the records written, not those planned, so the sound ends with the pictures when
    // fewer frames came. The flags mark the first and the last piece of the one chunk.
    for (uint64_t record = 0; record < save.nextRecord; ++record) {
        const ConvertedAudio piece = TakeRecordAudio(save, record);
        if (!piece) return kCannotConvertAudio;
        if (!WRITEPARTIALAUDIODATA(save.avi, *piece, record == 0, record + 1 == save.nextRecord)) {
            return WriteFailure(save);
        }
        total += piece->size();
    }
    // Counted once for the whole chunk, so the suggested buffer holds all of it.
    CountChunk(save.avi.audio, total);
    return kDone;
}

void CompleteHeaders(Save& save) {
    AviFileState& avi = save.avi;
    // Read again because the first compressed frame puts its colours and size into the stream
    // format.
    avi.videoFormat = save.video.StreamFormat();
    avi.main.dwTotalFrames = avi.video.dwLength;
    avi.main.dwSuggestedBufferSize = Saturate<uint32_t>(uint64_t{avi.video.dwSuggestedBufferSize} +
                                                        avi.audio.dwSuggestedBufferSize);
    // Under a limit the header keeps the planned rate. Otherwise a planned 153600 with a peak of
    // 200000 becomes 200000.
    if (!save.options.limit) {
        avi.main.dwMaxBytesPerSec =
            std::max(avi.main.dwMaxBytesPerSec, Saturate<uint32_t>(save.rate.Peak()));
    }
}

}  // namespace

SaveResult AVISAVEBEGIN(const std::string& path, const MpegToAviOptions& options,
                        const AviSaveSource& source) {
    // A save still running is dropped without being committed.
    running.reset();
    lastFailure = kCannotWrite;
    const std::optional<AviSaveOptions> planned = PlanAviSave(options, source);
    if (!planned) return kCannotCompress;
    auto save = std::make_unique<Save>(path, *planned);
    if (const SaveResult result = OpenStreams(*save, options, source); result != kDone) {
        return result;
    }
    BuildAviSaveHeaders(*save);
    if (!save->output) return OutputFailure(*save);
    save->avi.file = mmioOpen(save->output.WorkingPath(), MMIO_CREATE);
    if (!save->avi.file) return kCannotCreate;
    if (!WRITEAVIFILEHEADER(save->avi)) return kCannotWrite;
    running = std::move(save);
    return kDone;
}

SaveResult AVISAVEFRAME(const DibView& picture, uint32_t sourceFrame) {
    if (!running) return lastFailure;
    // Stays the result if an allocation throws before the assignment.
    SaveResult result = kNoMemory;
    try {
        result = WriteRecordsOf(*running, picture, sourceFrame);
    } catch (const std::bad_alloc&) {
        // Ends the save like any other failure.
    }
    if (result != kDone) {
        running.reset();
        lastFailure = result;
    }
    return result;
}

SaveResult AVISAVEEND() {
    // Taken out of the shared pointer, so every return below ends the save. With none running, as
    // after a failed frame, there is nothing left to report.
    const std::unique_ptr<Save> save = std::move(running);
    if (!save) return kDone;
    if (save->audio && !save->options.interleave) {
        if (const SaveResult result = WriteTrailingAudio(*save); result != kDone) return result;
    }
    CompleteHeaders(*save);
    AviFileState& avi = save->avi;
    // The index follows the last record, the header is updated with the final counts, and the file
    // is closed before Commit puts it in place.
    if (!WRITEAVIINDEX(avi) || !UPDATEAVIFILEHEADER(avi) || !mmioClose(avi.file)) {
        return kCannotWrite;
    }
    if (!save->output.Commit()) return OutputFailure(*save);
    return save->rate.Peak() > save->options.bytesPerSecond ? kRateExceeded : kDone;
}

ResultCode MAPVIOERRORCODE(SaveResult result) {
    switch (result) {
        case kRateExceeded: return kMsgDataRateExceeded;
        case kDone: return kOk;
        case kNoMemory: return kMsgNoMemory;
        case kCannotCreate: return kMsgCannotCreate;
        case kCannotOpenAudio: return kMsgCannotOpen;
        case kCannotCompress: return kMsgCannotCompress;
        case kCannotConvertAudio: return kMsgAudioConversionFailed;
        case kCannotWrite: return kMsgCannotWriteAvi;
        case kTooLarge: return kMsgAviTooLong;
        // Also takes kCompressorMissing, which has no case of its own.
        default: return kMsgCompressorMissing;
    }
}
