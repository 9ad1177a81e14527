// Copies streams into a new file in the order of their time, converting sound on the way.
#include <algorithm>

#include "platform/media/acm.h"
#include "platform/media/avi/avi_objects.h"
#include "platform/media/avi/palette_track.h"

namespace {

// Saves streams by wrapping each source in a StreamCopy and letting the copy whose next sample is
// earliest move one piece at a time, which interleaves sound and pictures. All copies are opened
// before the first piece, because the file takes no new stream once a chunk is written. A piece is
// read, preceded by its palette, converted if asked, and written. Releasing the file at the end
// finishes it; a failure or an abort returns before that.
constexpr int64_t kSoundPiecesPerSecond = 4;
constexpr int64_t kMaxSoundPieceSize = 1 << 20;

class StreamCopy {
  public:
    explicit StreamCopy(PAVISTREAM source)
        : source_(std::move(source)), info_(AVIStreamInfo(source_)) {}

    AviResult Open(const PAVIFILE& file, const std::optional<WaveFormat>& audioFormat) {
        AVISTREAMHEADER info = info_;
        std::span<const uint8_t> format = AVIStreamReadFormat(source_);
        if (audioFormat) {
            const auto stored = ParseWaveFormat(format);
            if (info.fccType != streamtypeAUDIO || !stored) return AVIERR_UNSUPPORTED;
            converter_ = acmStreamOpen(*stored, *audioFormat);
            if (!converter_) return AVIERR_NOCOMPRESSOR;
            info.fccHandler = 0;
            // One sample is one block of the new format. For 16-bit stereo at 44100 Hz the rate is
            // 176400 over a scale of 4, which is 44100 blocks a second.
            info.dwScale = info.dwSampleSize = audioFormat->nBlockAlign;
            info.dwRate = audioFormat->nAvgBytesPerSec;
            format = StoredBytes(*audioFormat);
        }
        target_ = AVIFileCreateStream(file, info);
        if (!target_ || !AVIStreamSetFormat(target_, format)) return AVIERR_UNSUPPORTED;
        // The stream begins at the same time as before.
        const int64_t startTime = AVIStreamSampleToTime(source_, info_.dwStart);
        const double start = 1e-3 * static_cast<double>(startTime) * info.dwRate / info.dwScale;
        target_->Stored().header.dwStart =
            converter_ ? static_cast<uint32_t>(std::min<double>(start, INT32_MAX)) : info_.dwStart;
        if (info.fccType == streamtypeVIDEO && !source_->Stored().paletteChanges.empty()) {
            // The target has just accepted this format, which for video means that it can be
            // parsed.
            bitmap_ = *ParseDibFormat(format);
            palette_.emplace(*source_, bitmap_.colors);
        }
        return AVIERR_OK;
    }

    // Of the next sample; the end of time when there is none.
    int64_t Time() const {
        return copied_ < info_.dwLength ? AVIStreamSampleToTime(source_, Position()) : INT64_MAX;
    }

    double ShareCopied() const {
        // An empty stream counts as done, which also avoids dividing by zero.
        return info_.dwLength == 0 ? 1 : static_cast<double>(copied_) / info_.dwLength;
    }

    AviResult CopyPiece() {
        const int64_t samples = SamplesPerPiece();
        // The first read has no buffer and only asks for the size.
        data_.resize(AVIStreamRead(source_, Position(), samples).bytes);
        const auto count = AVIStreamRead(source_, Position(), samples, data_);
        // A read without samples would not advance the copy, and the loop in AVISaveV would not
        // end.
        if (!count || count->samples == 0) return AVIERR_FILEREAD;
        // The colours go in ahead of the frame they apply to.
        if (const AviResult result = CopyPalette(); result != AVIERR_OK) return result;
        const bool isDelta =
            info_.fccType == streamtypeVIDEO && !source_->Stored().chunks[copied_].keyFrame;
        // The first frame is marked as a key frame whatever the source says, and so is all sound.
        // This needs copied_ before it advances.
        const uint32_t flags = isDelta && copied_ > 0 ? 0 : AVIIF_KEYFRAME;
        copied_ += count->samples;

        if (converter_) {
            const AcmConvert step =
                copied_ == info_.dwLength ? ACM_STREAMCONVERTF_END : ACM_STREAMCONVERTF_BLOCKALIGN;
            std::vector<uint8_t> converted;
            if (!acmStreamConvert(converter_, data_, converted, step)) return AVIERR_FILEREAD;
            // The converter may hold back data that does not fill a block yet.
            if (converted.empty()) return AVIERR_OK;
            data_.swap(converted);
        }
        return AVIStreamWrite(target_, data_, flags) ? AVIERR_OK : AVIERR_FILEWRITE;
    }

  private:
    int64_t Position() const { return info_.dwStart + copied_; }

    int64_t SamplesPerPiece() const {
        if (info_.dwSampleSize == 0 || info_.dwScale == 0) return 1;
        // At 44100 samples a second this gives 11025. The size limit and the minimum of 1 follow,
        // so slow streams still advance.
        const int64_t samples = info_.dwRate / info_.dwScale / kSoundPiecesPerSecond;
        return std::max<int64_t>(std::min(samples, kMaxSoundPieceSize / info_.dwSampleSize), 1);
    }

    AviResult CopyPalette() {
        if (!palette_) return AVIERR_OK;
        const auto colors = palette_->ColorsAt(copied_);
        if (!colors) return AVIERR_FILEREAD;
        bitmap_.colors = *colors;
        bitmap_.header.biClrUsed = 0;  // all of them
        // Before the first chunk this replaces the stored format; later it writes a palette change
        // if the colours differ.
        return AVIStreamSetFormat(target_, StoredBytes(bitmap_)) ? AVIERR_OK : AVIERR_FILEWRITE;
    }

    PAVISTREAM source_;
    AVISTREAMHEADER info_;
    PAVISTREAM target_;
    HACMSTREAM converter_;
    DibFormat bitmap_;
    std::optional<PaletteTrack> palette_;
    // Counted from the start of the stream, not from time zero; for video also the index of the
    // next chunk.
    int64_t copied_ = 0;
    std::vector<uint8_t> data_;
};

int PerMilleCopied(std::span<const StreamCopy> copies) {
    double sum = 0;
    for (const StreamCopy& copy : copies) sum += copy.ShareCopied();
    // Streams weigh the same whatever their size: one finished and one half done give 750.
    // AVISaveV has turned away an empty list.
    return static_cast<int>(1000 * sum / static_cast<double>(copies.size()));
}

}  // namespace

AviResult AVISaveV(const std::string& path, std::span<const AviSaveStream> streams,
                   const AviSaveCallback& callback) {
    if (streams.empty()) return AVIERR_UNSUPPORTED;
    PAVIFILE file = AVIFileOpen(path, OF_CREATE);
    if (!file) return AVIERR_FILEOPEN;
    std::vector<StreamCopy> copies;
    for (const AviSaveStream& each : streams) {
        const AviResult result = copies.emplace_back(each.stream).Open(file, each.audioFormat);
        if (result != AVIERR_OK) return result;
    }
    for (;;) {
        if (callback && callback(PerMilleCopied(copies))) return AVIERR_USERABORT;
        // Of copies with equal times the one listed first goes first.
        StreamCopy& earliest = *std::ranges::min_element(copies, {}, &StreamCopy::Time);
        if (earliest.Time() == INT64_MAX) break;
        if (const AviResult result = earliest.CopyPiece(); result != AVIERR_OK) return result;
    }
    return AVIFileRelease(file) ? AVIERR_OK : AVIERR_FILEWRITE;
}
