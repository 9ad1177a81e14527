// Clips that ffmpeg makes for the media tests, and what ffmpeg reads back from files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

// A moving picture of this size and length, then through `options` into `path`.
void MakeClip(const std::string& path, int width, int height, int frames,
              const std::string& options);

// Each frame as ffmpeg decodes it: top-down rows of blue, green, red without filler.
std::vector<Bytes> FfmpegFrames(const std::string& path, int width, int height);
// The same from ffmpeg's 5-5-5 pixels, each field in the top bits of its byte.
std::vector<Bytes> FfmpegFrames16(const std::string& path, int width, int height);
// Interleaved signed 16-bit samples of the first audio stream.
std::vector<int16_t> FfmpegSamples(const std::string& path);

struct ProbedStream {
    std::string codec;
    int64_t frames = 0;
    double duration = 0;
};
// The first stream of the type ("v" or "a"), counting its packets.
ProbedStream Probe(const std::string& path, const std::string& type);

// The largest difference between two pictures, and the share of samples that differ by more
// than `tolerance`.
int LargestDifference(const Bytes& a, const Bytes& b);
