// Signals, streams and measures for the audio tests.
#pragma once

#include <string>
#include <vector>

#include "include/job.h"
#include "mpeg/audio/byte_source.h"
#include "mpeg/audio/frame_header.h"
#include "mpeg/audio/pcm_input.h"
#include "tests/support/temp_dir.h"

using Samples = std::vector<int16_t>;

// The delay of the two filter banks together, in sample frames.
constexpr int kCodecDelay = 481;

class MemorySource : public ByteSource {
  public:
    explicit MemorySource(std::span<const uint8_t> bytes) : rest_(bytes) {}

    int64_t Read(std::span<uint8_t> buffer) override;
    int Permille(int64_t) override { return 0; }

  private:
    std::span<const uint8_t> rest_;
};

inline ProgressAnswer GoOn(const ProgressRecord&, ProgressKind, int) {
    return ProgressAnswer::kGoOn;
}

// Plucked notes with overtones over a little noise, different in each channel.
Samples Music(int rate, int channels, int frames);
Bytes ToBytes(const Samples& samples);
Samples ToSamples(std::span<const uint8_t> bytes);
// The bytes outlive the source.
PcmSource SourceOf(const Bytes& pcm, int rate, int bits, int channels);

// Both throw unless they succeed.
Bytes Encode(const Samples& samples, int rate, int channels, AudioEncodeParams params);
Samples Decode(const Bytes& stream);

// With its floating-point decoder, which also checks CRCs.
Samples DecodeWithFfmpeg(const Bytes& stream, int layer);

// Steps from header to header; throws unless the last frame ends the stream, but for a zero byte.
std::vector<Bytes> SplitFrames(const Bytes& stream);
Bytes Join(const std::vector<Bytes>& pieces);
mpa_header HeaderOf(const Bytes& frame);

// INT_MAX when the lengths differ.
int LargestDifference(const Samples& a, const Samples& b);
// In dB, with `decoded` so many samples late.
double SignalToNoise(const Samples& source, const Samples& decoded, int delay);

// While it lives, a write that would make a file longer than this fails.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(int64_t bytes);
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit();

  private:
    uint64_t before_;
};
