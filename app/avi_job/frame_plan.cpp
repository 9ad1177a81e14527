/*
 * Turns a source rate and length into a count of output pictures, then maps each picture back to
 * the source frame it shows. PlanFrameRate must run first, because MapOutputFrame works only from
 * the plan it returns. A zero nRateDelta in that plan selects one-to-one copying instead of
 * resampling.
 */
#include "app/avi_job/frame_plan.h"

#include <algorithm>
#include <cmath>

namespace {

// Rates within 0.002 frames per second of each other are taken as equal.
constexpr int32_t kSameRate = 3;

}  // namespace

FrameRatePlan PlanFrameRate(int32_t frameRateIndex, uint32_t sourceRate, uint32_t sourceScale,
                            uint32_t sourceFrames, const std::optional<Section>& section) {
    FrameRatePlan plan;
    const int32_t index = std::clamp(frameRateIndex, 0, 4);
    plan.target = kFrameRateChoices[index];
    plan.nSourceFps1000 =
        sourceScale == 0 ? 0
                         : static_cast<int32_t>(
                               std::trunc(static_cast<double>(sourceRate) / sourceScale * 1000.0));
    const int32_t d = plan.target.fps1000 - plan.nSourceFps1000;
    // A source rate of 0, which also stands for a zero scale, counts as no difference, so the
    // division by it below is not reached.
    plan.nRateDelta = (d > -kSameRate && d < kSameRate) || plan.nSourceFps1000 <= 0 ? 0 : d;
    plan.nSourceFrames = static_cast<int32_t>(std::min<uint32_t>(sourceFrames, INT32_MAX));
    plan.section = section;
    int64_t frames = section ? int64_t{section->last} - section->first + 1 : plan.nSourceFrames;
    if (plan.nRateDelta != 0) {
        frames =
            static_cast<int64_t>(std::trunc(static_cast<double>(plan.target.fps1000) /
                                            plan.nSourceFps1000 * static_cast<double>(frames)));
    }
    // Even the shortest source gives one picture.
    plan.nOutputFrames = static_cast<int32_t>(std::clamp<int64_t>(frames, 1, INT32_MAX));
    return plan;
}

int32_t MapOutputFrame(const FrameRatePlan& plan, int32_t n) {
    const int32_t first = plan.section ? plan.section->first : 0;
    const int32_t last = plan.section ? plan.section->last : plan.nSourceFrames - 1;
    if (plan.nRateDelta == 0) return std::min(first + n, last);
    // Rounding down could miss the end of a section: ten frames at 30 fps give eight pictures at
    // 24, and the eighth would map to offset 8 instead of 9.
    if (plan.section) {
        if (n == 0) return first;
        if (n == plan.nOutputFrames - 1) return last;
    }
    // In whole numbers, so that a rate of exactly a half gives exactly every second frame.
    const int64_t m = int64_t{n} * plan.nSourceFps1000 / plan.target.fps1000;
    return static_cast<int32_t>(std::min<int64_t>(first + m, last));
}
