/*
 * Converts PCM piece by piece by cutting the stream only where source and target frames coincide.
 * The constructor works out that period from the two rates. Each call adds its input to the bytes
 * held back, converts the whole periods among them, and keeps the rest for the next call. The last
 * call converts all remaining frames, so it must be flagged even if it brings no input.
 */
#include "media16/caudio/pcm_stream.h"

#include <algorithm>
#include <numeric>

#include "pixform/pixform.h"

PCMWAVEFORMAT PcmFormatOf(const WAVEFORMATEX& format) {
    return {format.wFormatTag,      format.nChannels,   format.nSamplesPerSec,
            format.nAvgBytesPerSec, format.nBlockAlign, format.wBitsPerSample};
}

bool IsConvertiblePcm(const WAVEFORMATEX& format) {
    return (format.wBitsPerSample == 8 || format.wBitsPerSample == 16) &&
           (format.nChannels == 1 || format.nChannels == 2) && format.nSamplesPerSec != 0;
}

namespace {

// A file may state any block size; for PCM the channels and bits decide it.
PCMWAVEFORMAT PcmFrameFormatOf(const WAVEFORMATEX& format) {
    PCMWAVEFORMAT pcm = PcmFormatOf(format);
    pcm.nBlockAlign = static_cast<uint16_t>(format.nChannels * (format.wBitsPerSample / 8));
    return pcm;
}

}  // namespace

PcmStream::PcmStream(const WAVEFORMATEX& from, const WAVEFORMATEX& to)
    : from_(PcmFrameFormatOf(from)),
      to_(PcmFrameFormatOf(to)),
      isUnchanged_(from.nSamplesPerSec == to.nSamplesPerSec && from.nChannels == to.nChannels &&
                   from.wBitsPerSample == to.wBitsPerSample) {
    // The rates' common divisor gives the shortest period: 48000 to 44100 has 300, so 160 source
    // frames become 147. The lower bound of 1 avoids a division by zero when both rates are 0.
    const uint32_t periodsPerSecond =
        std::max(std::gcd(from.nSamplesPerSec, to.nSamplesPerSec), uint32_t{1});
    fromPeriod_ = std::max(from.nSamplesPerSec / periodsPerSecond, uint32_t{1});
    toPeriod_ = to.nSamplesPerSec / periodsPerSecond;
}

std::span<const uint8_t> PcmStream::Convert(std::span<const uint8_t> input, bool isLast) {
    if (isUnchanged_ || from_.nBlockAlign == 0) return input;
    pending_.insert(pending_.end(), input.begin(), input.end());
    // Rounds down, so a frame cut in two waits for its other bytes.
    const size_t frames = pending_.size() / from_.nBlockAlign;
    // Only whole periods are kept. They need the frame after them to interpolate towards.
    const size_t periods = frames == 0 ? 0 : (frames - 1) / fromPeriod_;
    if (periods == 0 && !isLast) return {};
    const size_t used = (isLast ? frames : periods * fromPeriod_) * from_.nBlockAlign;
    // One frame beyond the used ones is shown to the converter but stays pending. At 48000 to
    // 44100, 400 frames hold 2 periods: 321 are seen, 320 used and 80 kept.
    const auto seen = static_cast<uint32_t>(isLast ? used : used + from_.nBlockAlign);

    // Without buffers the call only tells the size of the output.
    output_.resize(PXAUDIOCONVERT(&from_, nullptr, seen, &to_, nullptr));
    PXAUDIOCONVERT(&from_, pending_.data(), seen, &to_, output_.data());
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(used));
    if (isLast) return output_;
    // Drops what the extra frame produced, since the next call converts that frame again.
    return std::span(output_).first(periods * toPeriod_ * to_.nBlockAlign);
}
