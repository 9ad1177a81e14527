// Generated clips for the encoder, and ffmpeg's view of what it writes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "mpeg/videoenc/video_encoder.h"
#include "tests/support/temp_dir.h"

// kFlashes: black, with a white frame at 10 and every 15000 frames after it.
enum class Content { kStill, kMoving, kNoise, kFlashes };

// A 24-bit bottom-up frame of `content` at time `t`.
Bytes MakeFrame(Content content, int width, int height, int t);

// Planes Y, Cb, Cr cut to the picture's size, as ffmpeg's yuv420p.
using Planes = Bytes;

struct EncodedClip {
    ResultCode result = kOk;
    FrameSizeTable sizes;
    std::map<int, Planes> reconstructed;  // by display number
    std::vector<int> fetched;             // display numbers, in fetch order
};

struct ClipSpec {
    int frames = 10;
    int width = 64;
    int height = 48;
    int rateIndex = 2;  // of kRateChoices
    Content content = Content::kMoving;
    int64_t bitRate = 1'150'000;
    int failAt = -1;           // the display number whose fetch fails
    bool keepPictures = true;  // the reconstructed ones; a benchmark needs none
};

struct RateChoice {
    int fps1000;
    int code;
    const char* ffmpegRate;
};
inline constexpr RateChoice kRateChoices[] = {
    {30000, 5, "30"}, {29970, 4, "30000/1001"}, {25000, 3, "25"},
    {24000, 2, "24"}, {23976, 1, "24000/1001"},
};

EncodedClip EncodeClip(const ClipSpec& spec, const std::string& output, Job& job);

// ffmpeg's decoding, frame by frame, under -xerror -err_detect explode.
std::vector<Planes> DecodeWithFfmpeg(const std::string& path, int width, int height);
double Psnr(const Bytes& a, const Bytes& b);
