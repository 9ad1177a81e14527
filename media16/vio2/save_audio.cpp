/*
 * Converts a file of PCM to the sound format of the save and hands it out in whole blocks. The
 * planning functions work out how much each record is due from running totals, so rounding does
 * not build up. SaveAudio reads and encodes piece by piece into a queue, from which each request
 * takes the next bytes. It has to be opened first, and its bytes can be taken only once.
 */
#include "media16/vio2/save_audio.h"

#include <algorithm>
#include <utility>

namespace {

constexpr size_t kPieceBytes = 32768;

// Rounds up to whole blocks. At 176400 bytes per second and 4 per block, 33333 microseconds come
// to 1469.99 and give 1470. The product can outgrow 64 bits, hence the wider type.
uint64_t BlocksDueIn(uint64_t microseconds, const WaveFormat& format) {
    using Wide = unsigned __int128;
    const uint64_t unit = format.nBlockAlign * uint64_t{1'000'000};
    return static_cast<uint64_t>((Wide{microseconds} * format.nAvgBytesPerSec + unit - 1) / unit);
}

uint64_t BlocksDueBy(const AviSaveOptions& options, const WaveFormat& format, uint64_t frame) {
    // Nothing is due past the last frame. Where the sound leads, the final records therefore carry
    // none.
    return BlocksDueIn(std::min<uint64_t>(frame, options.totalFrames) * options.period, format);
}

}  // namespace

size_t PlanAudioPacking(const AviSaveOptions& options, const WaveFormat& format, uint64_t record) {
    if (record % options.packEvery != 0) return 0;
    // The difference of two totals, so the records add up to PlannedAudioBytes. With packEvery 5,
    // records 0, 5 and 10 carry sound and those between carry none.
    return format.nBlockAlign * (BlocksDueBy(options, format, record + options.packEvery) -
                                 BlocksDueBy(options, format, record));
}

uint64_t PlannedAudioBytes(const AviSaveOptions& options, const WaveFormat& format) {
    return format.nBlockAlign * BlocksDueBy(options, format, options.totalFrames);
}

size_t LargestAudioPacking(const AviSaveOptions& options, const WaveFormat& format) {
    // What is due within the frames of one record, rounded up at both of its ends.
    const uint64_t blocks = BlocksDueIn(uint64_t{options.packEvery} * options.period, format) + 1;
    return format.nBlockAlign * blocks;
}

SaveResult SaveAudio::Open(const AviSaveSource::Audio& source, const WaveFormat& target) {
    file_ = mmioOpen(source.path, MMIO_READ);
    if (!file_) return SaveResult::kCannotOpenAudio;
    const std::optional<WaveFormat> intermediate = IntermediateFormat(target);
    if (!intermediate) return SaveResult::kCannotConvertAudio;
    // A PCM target is stored in the intermediate format itself; any other is encoded from it.
    format_ = target.wFormatTag == WAVE_FORMAT_PCM ? *intermediate : target;
    const WAVEFORMATEX pcm = MakePcmFormat(source.format.nSamplesPerSec,
                                           source.format.wBitsPerSample, source.format.nChannels);
    encoder_ = AudioEncoder::Open(pcm, *intermediate, format_);
    // The block size is a divisor both here and in the planning, and a byte rate of 0 would leave
    // no sound due.
    if (!encoder_ || format_.nBlockAlign == 0 || format_.nAvgBytesPerSec == 0) {
        return SaveResult::kCannotConvertAudio;
    }
    intermediateBytesPerSecond_ = intermediate->nAvgBytesPerSec;
    bytesLeft_ = source.bytes;
    piece_.resize(kPieceBytes);
    return SaveResult::kDone;
}

ConvertedAudio SaveAudio::TakeSaveAudioBytes(size_t count) {
    while (converted_.size() - taken_ < count && bytesLeft_ > 0) {
        if (!ConvertSaveAudio()) return std::nullopt;
    }
    const size_t ready = converted_.size() - taken_;
    // With 1003 bytes ready and 4-byte blocks, at most 1000 go out and 3 stay queued. The span
    // points into converted_ and holds only until the next conversion moves the bytes.
    count = std::min(count, ready - ready % format_.nBlockAlign);
    return std::span(converted_).subspan(std::exchange(taken_, taken_ + count), count);
}

bool SaveAudio::ConvertSaveAudio() {
    const auto piece = std::span(piece_).first(std::min(bytesLeft_, kPieceBytes));
    const int64_t count = mmioRead(file_, piece);
    if (count < 0) return false;
    // A file that is shorter than declared ends the sound early.
    bytesLeft_ = count < std::ssize(piece) ? 0 : bytesLeft_ - piece.size();
    // Depends on bytesLeft_ being updated above: 0 tells the encoder that this piece is the last.
    const ConvertedAudio bytes = encoder_->Encode(piece.first(count), bytesLeft_ == 0);
    if (!bytes) return false;
    // Bytes already taken are removed here rather than at each request, and taken_ must return to
    // 0 with them.
    converted_.erase(converted_.begin(), converted_.begin() + static_cast<ptrdiff_t>(taken_));
    converted_.insert(converted_.end(), bytes->begin(), bytes->end());
    taken_ = 0;
    return true;
}
