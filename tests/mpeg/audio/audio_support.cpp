/*
 * Makes test signals, carries them through the encoder and the decoders, and measures what comes
 * back. A test can build samples with `Music`, turn them into a stream with `Encode`, take that
 * apart and put it together with `SplitFrames` and `Join`, and compare the results of `Decode` and
 * `DecodeWithFfmpeg`. Samples are interleaved by channel throughout, and a result other than kOk
 * from the encoder or decoder becomes an exception, so the tests need no checks of their own.
 */
#include "tests/mpeg/audio/audio_support.h"

#include <sys/resource.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <numbers>
#include <random>
#include <stdexcept>
#include <utility>

#include "mpeg/audio/stream_decoder.h"
#include "mpeg/audio/stream_encoder.h"
#include "platform/system/file.h"
#include "tests/support/command.h"

namespace {

void Require(ResultCode result) {
    if (result != kOk) throw std::runtime_error("result " + std::to_string(result));
}

// Only the soft limit moves. The hard one stays, so the old value can be put back without
// privileges.
uint64_t SetFileSizeLimit(uint64_t bytes) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const uint64_t before = std::exchange(limit.rlim_cur, bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
    return before;
}

}  // namespace

int64_t MemorySource::Read(std::span<uint8_t> buffer) {
    const size_t count = std::min(buffer.size(), rest_.size());
    std::copy_n(rest_.begin(), count, buffer.begin());
    rest_ = rest_.subspan(count);
    return static_cast<int64_t>(count);
}

// Seeded with a constant, so equal arguments give equal samples. Each note starts at full strength
// and decays to about 0.14 of it. The overtones add up to at most 12000 * (1 + 1/2 + 1/3 + 1/5 +
// 1/9), about 25730, and the noise to 100, so the cast to 16 bits cannot overflow.
Samples Music(int rate, int channels, int frames) {
    constexpr int kNotesPerSecond = 6;
    std::mt19937 random(1);
    Samples samples;
    for (int i = 0; i < frames; ++i) {
        const double beats = static_cast<double>(i) * kNotesPerSecond / rate;
        const int note = static_cast<int>(beats);
        for (int ch = 0; ch < channels; ++ch) {
            // Steps of semitones above 196 Hz within one octave: note 3 gives 15 % 12 = 3 for the
            // first channel and 22 % 12 = 10 for the second.
            const double pitch = 196 * std::exp2((note * 5 + ch * 7) % 12 / 12.0);
            double value = 0;
            for (const int overtone : {1, 2, 3, 5, 9}) {
                value += std::sin(2 * std::numbers::pi * pitch * overtone * i / rate) / overtone;
            }
            const int noise = static_cast<int>(random() % 201) - 100;
            samples.push_back(
                static_cast<int16_t>(12000 * value * std::exp(2 * (note - beats)) + noise));
        }
    }
    return samples;
}

Bytes ToBytes(const Samples& samples) {
    const auto* first = reinterpret_cast<const uint8_t*>(samples.data());
    return {first, first + samples.size() * 2};
}

// An odd byte at the end is dropped.
Samples ToSamples(std::span<const uint8_t> bytes) {
    Samples samples(bytes.size() / 2);
    std::copy_n(bytes.begin(), samples.size() * 2, reinterpret_cast<uint8_t*>(samples.data()));
    return samples;
}

PcmSource SourceOf(const Bytes& pcm, int rate, int bits, int channels) {
    const auto read = [source = MemorySource(pcm)](std::span<uint8_t> buffer,
                                                   size_t& count) mutable {
        // A count of zero marks the end; the reading itself cannot fail.
        count = source.Read(buffer);
        return kOk;
    };
    const auto format = MakePcmFormat<PCMWAVEFORMAT>(rate, bits, channels);
    return {format, std::ssize(pcm) / format.nBlockAlign, read};
}

Bytes Encode(const Samples& samples, int rate, int channels, AudioEncodeParams params) {
    const TempDir dir;
    const Bytes pcm = ToBytes(samples);
    Job job;
    Require(EncodeAudioStream(job, SourceOf(pcm, rate, 16, channels), dir / "a", params, GoOn));
    return ReadBytes(dir / "a");
}

Samples Decode(const Bytes& stream) {
    MemorySource source(stream);
    bit_stream bs;
    bs_open_read(bs, source);
    ProgressRecord record;
    AudioStreamDecoder decoder(bs, record);
    Require(decoder.Open());
    Samples samples;
    const auto append = [&](std::span<const int16_t> pcm) {
        samples.insert(samples.end(), pcm.begin(), pcm.end());
        return kOk;
    };
    Require(decoder.Run({0, -1}, append, GoOn));
    return samples;
}

Samples DecodeWithFfmpeg(const Bytes& stream, int layer) {
    const TempDir dir;
    WriteBytes(dir / "a", stream);
    return ToSamples(
        BytesOfText(Ffmpeg("-err_detect crccheck -f mp3 -c:a mp" + std::to_string(layer) +
                           "float -i " + dir / "a" + " -f s16le -")));
}

// Leaves out the first byte, which `SplitFrames` checks for itself. Fewer than four bytes make
// `at` throw instead of reading past the end.
mpa_header HeaderOf(const Bytes& frame) {
    return frame_header_read(frame.at(1) << 16 | frame.at(2) << 8 | frame.at(3));
}

std::vector<Bytes> SplitFrames(const Bytes& stream) {
    std::vector<Bytes> frames;
    for (auto at = stream.begin(); at != stream.end();) {
        const int length =
            MpaFrameBytes(HeaderOf({at, std::min(at + kMpaHeaderBytes, stream.end())}));
        if (*at != 0xFF || length > stream.end() - at) throw std::runtime_error("broken frame");
        frames.emplace_back(at, at + length);
        at += length;
    }
    return frames;
}

Bytes Join(const std::vector<Bytes>& pieces) {
    Bytes whole;
    for (const Bytes& piece : pieces) whole.insert(whole.end(), piece.begin(), piece.end());
    return whole;
}

int LargestDifference(const Samples& a, const Samples& b) {
    if (a.size() != b.size()) return INT_MAX;
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
}

// Source samples without a decoded partner are left out, so the part cut off by the delay does not
// count as noise.
double SignalToNoise(const Samples& source, const Samples& decoded, int delay) {
    double signal = 0;
    double noise = 0;
    for (size_t i = 0; i < source.size() && i + delay < decoded.size(); ++i) {
        signal += std::pow(source[i], 2);
        noise += std::pow(source[i] - decoded[i + delay], 2);
    }
    return 10 * std::log10(signal / noise);
}

FileSizeLimit::FileSizeLimit(int64_t bytes) : before_(SetFileSizeLimit(bytes)) {
    // Without this the signal sent for a write beyond the limit would end the process; with it
    // ignored, the write fails with an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
}

FileSizeLimit::~FileSizeLimit() {
    SetFileSizeLimit(before_);
}
