/*
 * Reads just enough source PCM for one encoder frame, widens it to 16 bits, raises its rate if
 * needed and pads the rest with zeros. The frames left and the last input sample carry over
 * between calls, so one object serves one source from start to end, and the source must outlive
 * it.
 */
#include "mpeg/audio/pcm_input.h"

#include <algorithm>
#include <cstring>

#include "mpeg/audio/frame_header.h"

int RateMultiplier(uint32_t sourceRate) {
    for (const int multiplier : {1, 2, 4}) {
        // 11025 Hz gives 4, by way of 44100. The 64-bit product keeps a large rate from wrapping
        // round to a legal one.
        if (sample_rate_index(int64_t{sourceRate} * multiplier) >= 0) return multiplier;
    }
    return 0;
}

PcmInput::PcmInput(const PcmSource& source)
    : source_(source),
      multiplier_(RateMultiplier(source.format.nSamplesPerSec)),
      framesLeft_(source.length) {}

ResultCode PcmInput::pcm_fetch_frame(std::span<int16_t> frame) {
    const int channels = source_.format.nChannels;
    const size_t blockBytes = channels * source_.format.wBitsPerSample / 8;
    const int64_t wanted =
        std::min<int64_t>(std::ssize(frame) / channels / multiplier_, framesLeft_);
    if (wanted <= 0) return kFinished;

    bytes_.resize(wanted * blockBytes);
    size_t bytesRead = 0;
    if (const ResultCode result = source_.read(bytes_, bytesRead); result != kOk) return result;
    const auto count = static_cast<int64_t>(bytesRead / blockBytes);
    if (count == 0) return kFinished;
    // A short read marks the end, so the next call finishes without reading again.
    framesLeft_ = count < wanted ? 0 : framesLeft_ - count;

    const size_t samples = count * channels;
    if (multiplier_ == 1) {
        Widen(frame.first(samples));
    } else {
        samples_.resize(samples);
        Widen(samples_);
        Upsample(samples_, frame);
    }
    std::ranges::fill(frame.subspan(samples * multiplier_), 0);
    return kOk;
}

void PcmInput::Widen(std::span<int16_t> samples) const {
    if (source_.format.wBitsPerSample == 16) {
        std::memcpy(samples.data(), bytes_.data(), samples.size_bytes());
        return;
    }
    for (size_t i = 0; i < samples.size(); ++i) {
        // Eight-bit PCM is unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
        // 32512.
        samples[i] = static_cast<int16_t>((bytes_[i] - 128) * 256);
    }
}

// Along the straight line from each sample to the next.
void PcmInput::Upsample(std::span<const int16_t> samples, std::span<int16_t> frame) {
    const int channels = source_.format.nChannels;
    // Half the multiplier is its base-2 logarithm for both 2 and 4, so the shift divides by it.
    const int shift = multiplier_ / 2;
    auto out = frame.begin();
    for (size_t i = 0; i < samples.size(); i += channels) {
        // The last step lands on the sample itself: from 0 to 100 by 4 gives 25, 50, 75, 100.
        // Keeping the previous sample across calls avoids a jump between frames.
        for (int step = 1; step <= multiplier_; ++step) {
            for (int ch = 0; ch < channels; ++ch) {
                const int sum = (multiplier_ - step) * previous_[ch] + step * samples[i + ch];
                *out++ = static_cast<int16_t>(sum >> shift);
            }
        }
        std::copy_n(&samples[i], channels, previous_.begin());
    }
}
