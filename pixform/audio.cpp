// Conversion of PCM: first the rate, then the sample size, then the channels.
#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

#include "pixform/pixform.h"

namespace {

// Used whole when the source format gives 0 bits per sample, so the rate and channel count given
// there are ignored too.
constexpr auto kDefaultSourceFormat = MakePcmFormat<PCMWAVEFORMAT>(22050, 8, 1);
constexpr int kSilence8 = 128;

template <typename Sample, size_t kChannels>
using Frame = std::array<Sample, kChannels>;

struct Conversion {
    const uint8_t* source;
    uint32_t sourceFrames;
    uint32_t sourceRate;
    uint8_t* destination;
    uint32_t frames;
    uint32_t rate;
};

// The index counts frames, not bytes. Copying the bytes out lets 16-bit samples start at an odd
// address.
template <typename From>
From FrameAt(const uint8_t* source, uint64_t index) {
    From frame;
    std::memcpy(&frame, source + index * sizeof frame, sizeof frame);
    return frame;
}

// Moves each channel towards the next frame by fraction / rate: 100 and 200 at 2000 of 8000 give
// (100 * 6000 + 200 * 2000) / 8000 = 125. The result lies between the two samples, so it fits the
// sample type.
template <typename From>
From Interpolate(From frame, From next, int64_t fraction, int64_t rate) {
    for (size_t c = 0; c < frame.size(); ++c) {
        frame[c] = static_cast<typename From::value_type>(
            (frame[c] * (rate - fraction) + next[c] * fraction) / rate);
    }
    return frame;
}

// 8-bit samples are unsigned around 128, 16-bit ones signed around 0. Narrowing takes -32768 to 0
// and 32767 to 255; widening takes 255 to 127 * 256 = 32512.
template <typename To, typename From>
To ChangeSize(From sample) {
    if constexpr (std::is_same_v<To, From>) {
        return sample;
    } else if constexpr (sizeof(To) == 1) {
        return static_cast<To>((sample >> 8) + kSilence8);
    } else {
        return static_cast<To>((sample - kSilence8) * 256);
    }
}

template <typename To, typename From>
To ChangeLayout(From frame) {
    using Sample = typename To::value_type;
    // In a mono frame front and back are the same sample, which is how mono fills both sides of a
    // stereo frame.
    const auto left = ChangeSize<Sample>(frame.front());
    const auto right = ChangeSize<Sample>(frame.back());
    if constexpr (std::tuple_size_v<To> == 2) {
        return {left, right};
    } else if constexpr (std::tuple_size_v<From> == 1) {
        return {left};
    } else {
        return {
            static_cast<Sample>(sizeof(Sample) == 1 ? (left + right) / 2 : left / 2 + right / 2)};
    }
}

// Keeps the source position as a whole frame and a remainder, so rounding never accumulates. From
// 22050 to 8000 Hz a step is 2 frames and 6050 / 8000; the first outputs start at frames 0, 2 and
// 5, as the second remainder, 12100, carries one.
template <typename From, typename To>
void Convert(Conversion job) {
    const uint32_t wholeStep = job.sourceRate / job.rate;
    const uint32_t fractionStep = job.sourceRate % job.rate;
    uint64_t position = 0;
    int64_t fraction = 0;  // of `rate`
    for (size_t i = 0; i < job.frames; ++i) {
        auto frame = FrameAt<From>(job.source, position);
        // The last source frame has no successor to blend with and is used as it stands.
        if (fraction != 0 && position + 1 < job.sourceFrames) {
            frame = Interpolate(frame, FrameAt<From>(job.source, position + 1), fraction, job.rate);
        }
        const To converted = ChangeLayout<To>(frame);
        std::memcpy(job.destination + i * sizeof converted, &converted, sizeof converted);
        position += wholeStep;
        fraction += fractionStep;
        if (fraction >= job.rate) {
            fraction -= job.rate;
            ++position;
        }
    }
}

// Calls use() with a frame of the format's layout.
template <typename Use>
void WithLayout(const PCMWAVEFORMAT& format, Use use) {
    // The frame passed to use() only carries its type. Any size but 8 counts as 16 bits here, so
    // IsUsable must have accepted the format first.
    if (format.wBitsPerSample == 8) {
        format.nChannels == 1 ? use(Frame<uint8_t, 1>{}) : use(Frame<uint8_t, 2>{});
    } else {
        format.nChannels == 1 ? use(Frame<int16_t, 1>{}) : use(Frame<int16_t, 2>{});
    }
}

bool IsUsable(const PCMWAVEFORMAT& format) {
    return (format.wBitsPerSample == 8 || format.wBitsPerSample == 16) &&
           (format.nChannels == 1 || format.nChannels == 2) && format.nSamplesPerSec != 0 &&
           format.nBlockAlign == format.nChannels * format.wBitsPerSample / 8;
}

}  // namespace

uint32_t PXAUDIOCONVERT(const PCMWAVEFORMAT* sourceFormat, const uint8_t* source,
                        uint32_t sourceBytes, const PCMWAVEFORMAT* destinationFormat,
                        uint8_t* destination) {
    const PCMWAVEFORMAT from =
        sourceFormat->wBitsPerSample == 0 ? kDefaultSourceFormat : *sourceFormat;
    const PCMWAVEFORMAT to = *destinationFormat;
    if (!IsUsable(from) || !IsUsable(to)) return 0;
    // An incomplete frame at the end of the source is dropped.
    const uint32_t sourceFrames = sourceBytes / from.nBlockAlign;
    const uint64_t frames = uint64_t{sourceFrames} * to.nSamplesPerSec / from.nSamplesPerSec;
    // The byte count is returned in 32 bits, so a result that would not fit is refused before
    // anything is written.
    if (frames > UINT32_MAX / to.nBlockAlign) return 0;

    if (source && destination) {
        const Conversion job = {source,
                                sourceFrames,
                                from.nSamplesPerSec,
                                destination,
                                static_cast<uint32_t>(frames),
                                to.nSamplesPerSec};
        WithLayout(from, [&]<typename From>(From) {
            WithLayout(to, [&]<typename To>(To) { Convert<From, To>(job); });
        });
    }
    return static_cast<uint32_t>(frames * to.nBlockAlign);
}
