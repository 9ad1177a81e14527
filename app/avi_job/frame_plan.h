// The frame-rate plan of an AVI-to-MPEG output: the MPEG picture rate chosen on the page, how
// many pictures to encode, and which source frame each of them shows.
#pragma once

#include <cstdint>
#include <optional>

#include "include/source_info.h"

struct FrameRateChoice {
    int32_t rate;  // as rate / scale
    int32_t scale;
    int32_t fps1000;
    int32_t pictureRateCode;  // ISO/IEC 11172-2 picture_rate
};

// By the page's frame-rate index: 30, 29.97, 25, 24, 23.976.
inline constexpr FrameRateChoice kFrameRateChoices[] = {
    {30, 1, 30000, 5}, {30000, 1001, 29970, 4}, {25, 1, 25000, 3},
    {24, 1, 24000, 2}, {24000, 1001, 23976, 1},
};

struct FrameRatePlan {
    FrameRateChoice target{};
    int32_t nSourceFps1000 = 0;
    int32_t nRateDelta = 0;  // 0: every source frame is kept
    int32_t nSourceFrames = 0;
    std::optional<Section> section;
    int32_t nOutputFrames = 0;
};

// The source's rate, scale and frame count are those of the stream itself.
[[nodiscard]] FrameRatePlan PlanFrameRate(int32_t frameRateIndex, uint32_t sourceRate,
                                          uint32_t sourceScale, uint32_t sourceFrames,
                                          const std::optional<Section>& section);
// The source frame that output frame n (from 0) shows.
[[nodiscard]] int32_t MapOutputFrame(const FrameRatePlan& plan, int32_t n);
