/*
 * Converts audio between wave formats by way of 16-bit PCM, and lists the formats that the drivers
 * offer. A stream joins a decoder, a reshaper for rate and channels, and an encoder, and each
 * block passes through them in that order. The reshaper keeps its position between blocks, so the
 * blocks of one stream must be converted in sequence.
 */
#include "platform/media/acm.h"

#include <algorithm>
#include <array>

#include "platform/media/codecs/audio_decoder.h"
#include "platform/media/codecs/audio_drivers.h"
#include "platform/media/codecs/audio_encoder.h"

namespace {

constexpr uint32_t kCustomaryRates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000};
// Limits only a rate asked for explicitly in acmFormatEnum.
constexpr uint32_t kMaxWriteRate = 48000;
// Keeps a nonsensical source rate from multiplying the data without bound.
constexpr uint32_t kMaxRateFactor = 64;

// Changes the rate, by linear interpolation, and the channels of 16-bit PCM.
class PcmReshaper {
  public:
    PcmReshaper(const WaveFormat& from, const WaveFormat& to) : from_(from), to_(to) {}

    void Reshape(std::vector<int16_t>& samples) {
        if (from_.nSamplesPerSec == to_.nSamplesPerSec && from_.nChannels == to_.nChannels) return;
        std::vector<int16_t> reshaped;
        for (size_t i = 0; i < samples.size(); i += from_.nChannels) {
            const int left = samples[i];
            // With one input channel this is the same sample as left. The loop expects whole
            // frames.
            const int right = samples[i + from_.nChannels - 1];
            Advance({to_.nChannels == 1 ? (left + right) / 2 : left, right}, reshaped);
        }
        samples.swap(reshaped);
    }

  private:
    // Emits the output samples that fall after the previous input sample, up to this one.
    void Advance(std::array<int, 2> next, std::vector<int16_t>& output) {
        // Time is counted in units that divide both rates: an input sample lasts the output rate,
        // an output sample the input rate. From 8000 to 16000 Hz each input adds 16000 and yields
        // two outputs, with lags of 8000 and 0, which are the midpoint and the new sample itself.
        const int64_t inputPeriod = to_.nSamplesPerSec;
        const int64_t outputPeriod = from_.nSamplesPerSec;
        for (lag_ += inputPeriod; lag_ >= outputPeriod;) {
            lag_ -= outputPeriod;
            for (int channel = 0; channel < to_.nChannels; ++channel) {
                // The lag is below one input period here, so the value lies between the previous
                // sample and the new one.
                const int64_t back = (previous_[channel] - next[channel]) * lag_ / inputPeriod;
                output.push_back(static_cast<int16_t>(next[channel] + back));
            }
        }
        previous_ = next;
    }

    WaveFormat from_;
    WaveFormat to_;
    // Starts as silence, so the first outputs of an upsampled stream rise from 0. Together with
    // the lag it lets one block continue the last without a seam.
    std::array<int, 2> previous_{};
    int64_t lag_ = 0;  // of the last output sample behind the last input sample
};

ACMFORMATTAGDETAILS DetailsOf(const AudioDriver& driver) {
    return {driver.tag, driver.support, driver.name};
}

void AppendFormats(const AudioDriver& driver, uint32_t rate, std::vector<WaveFormat>& formats) {
    for (int channels = 1; channels <= driver.maxChannels; ++channels) {
        if (driver.makeFormat) formats.push_back(driver.makeFormat(rate, channels));
        if (driver.tag != WAVE_FORMAT_PCM) continue;
        // PCM is listed in both sample sizes, in addition to whatever makeFormat supplies.
        for (const int bits : {8, 16}) formats.push_back({MakePcmFormat(rate, bits, channels)});
    }
}

}  // namespace

// The state of one conversion. The samples are scratch space, emptied for each block but kept to
// reuse their memory.
struct AcmStream {
    AudioDecoder decoder;
    PcmReshaper reshaper;
    AudioEncoder encoder;
    std::vector<int16_t> samples;
};

int acmMetrics(AcmMetric metric) {
    if (metric == ACM_METRIC_MAX_SIZE_FORMAT) return sizeof(WaveFormat);
    // Every metric other than the format size is answered with the number of drivers that are not
    // PCM.
    return static_cast<int>(std::ranges::count_if(
        AudioDrivers(), [](const AudioDriver& driver) { return driver.tag != WAVE_FORMAT_PCM; }));
}

std::vector<ACMFORMATTAGDETAILS> acmFormatTagEnum() {
    std::vector<ACMFORMATTAGDETAILS> tags;
    for (const AudioDriver& driver : AudioDrivers()) tags.push_back(DetailsOf(driver));
    return tags;
}

std::optional<ACMFORMATTAGDETAILS> acmFormatTagDetails(uint16_t tag) {
    const AudioDriver* driver = FindAudioDriver(tag);
    if (!driver) return std::nullopt;
    return DetailsOf(*driver);
}

// The list is empty for an unknown tag, and for a rate of 0 or above 48000.
std::vector<WaveFormat> acmFormatEnum(uint16_t tag, std::optional<uint32_t> rate) {
    std::vector<WaveFormat> formats;
    const AudioDriver* driver = FindAudioDriver(tag);
    if (!driver) return formats;
    if (!rate) {
        for (const uint32_t each : kCustomaryRates) AppendFormats(*driver, each, formats);
    } else if (*rate > 0 && *rate <= kMaxWriteRate) {
        AppendFormats(*driver, *rate, formats);
    }
    return formats;
}

std::optional<WaveFormat> acmFormatSuggest(const WaveFormat& format) {
    if (!FindAudioDriver(format)) return std::nullopt;
    // Keeps the rate but allows at most two channels, which is all that the reshaper can hold.
    return WaveFormat{MakePcmFormat(format.nSamplesPerSec, 16, std::min<int>(format.nChannels, 2))};
}

HACMSTREAM acmStreamOpen(const WaveFormat& source, const WaveFormat& destination) {
    auto decoder = AudioDecoder::Open(source);
    auto encoder = AudioEncoder::Open(destination);
    if (!decoder || !encoder) return nullptr;
    // Compares the whole quotient: 48000 from 8000 Hz is 6 and passes, while 48000 from 700 Hz is
    // 68 and is refused.
    if (destination.nSamplesPerSec / source.nSamplesPerSec > kMaxRateFactor) return nullptr;
    return std::make_shared<AcmStream>(AcmStream{
        std::move(*decoder), {*acmFormatSuggest(source), destination}, std::move(*encoder)});
}

bool acmStreamConvert(const HACMSTREAM& stream, std::span<const uint8_t> source,
                      std::vector<uint8_t>& destination, AcmConvert step) {
    const bool last = step == ACM_STREAMCONVERTF_END;
    stream->samples.clear();
    const bool decoded = stream->decoder.Decode(source, last, stream->samples);
    stream->reshaper.Reshape(stream->samples);
    // Encode stands first so that it runs even after a failed decode: samples decoded before the
    // failure are still written, and the encoder still learns of the last block.
    return stream->encoder.Encode(stream->samples, last, destination) && decoded;
}
