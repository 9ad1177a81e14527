// The frame-rate plan: how many pictures, and which source frame each shows.
#include "app/avi_job/frame_plan.h"

#include <gtest/gtest.h>

namespace {

// Checks the plan made from a target rate index, a source rate as a fraction, a frame count and an
// optional section, by its picture count and by the source frame that MapOutputFrame gives for
// each picture. Both are worked out by proportion and rounded down.
constexpr int kAt30 = 0;
constexpr int kAt2997 = 1;
constexpr int kAt25 = 2;
constexpr int kAt23976 = 4;

TEST(FramePlan, ALowerSourceRateRepeatsFrames) {
    const FrameRatePlan plan = PlanFrameRate(kAt30, 15, 1, 150, std::nullopt);
    // The difference is in thousandths of a frame per second: 30000 - 15000.
    EXPECT_EQ(plan.nRateDelta, 15000);
    EXPECT_EQ(plan.nOutputFrames, 300);
    for (int n = 0; n < 300; ++n) ASSERT_EQ(MapOutputFrame(plan, n), n / 2) << n;
}

TEST(FramePlan, AHigherSourceRateDropsFramesEvenlyAndNeverPassesTheEnd) {
    const FrameRatePlan plan = PlanFrameRate(kAt25, 30, 1, 300, std::nullopt);
    EXPECT_EQ(plan.nOutputFrames, 250);
    // 249 * 30 / 25 = 298.8, which is cut to 298; the last source frame is 299.
    EXPECT_EQ(MapOutputFrame(plan, 249), 298);
    for (int n = 0; n < 250; ++n) ASSERT_LE(MapOutputFrame(plan, n), 299);
}

TEST(FramePlan, RatesWithinTwoThousandthsKeepEveryFrame) {
    const FrameRatePlan same = PlanFrameRate(kAt2997, 30000, 1001, 77, std::nullopt);
    EXPECT_EQ(same.nRateDelta, 0);
    EXPECT_EQ(same.nOutputFrames, 77);
    EXPECT_EQ(MapOutputFrame(same, 76), 76);
    // 30 against 29.97 is a real difference: frames are repeated.
    const FrameRatePlan faster = PlanFrameRate(kAt30, 30000, 1001, 1000, std::nullopt);
    EXPECT_EQ(faster.nRateDelta, 30);
    // 1000 * 30 / 29.97 is just over 1001.
    EXPECT_EQ(faster.nOutputFrames, 1001);
}

TEST(FramePlan, ASectionMapsItsEndsOntoItsEnds) {
    // Both ends of a section belong to it, so this one has 100 frames, shown twice each.
    const FrameRatePlan plan = PlanFrameRate(kAt30, 15, 1, 400, Section{100, 199});
    EXPECT_EQ(plan.nOutputFrames, 200);
    EXPECT_EQ(MapOutputFrame(plan, 0), 100);
    // 100 + 199 / 2 = 199.5, cut to 199, the section's last frame.
    EXPECT_EQ(MapOutputFrame(plan, 199), 199);
    for (int n = 0; n < 200; ++n) {
        ASSERT_GE(MapOutputFrame(plan, n), 100);
        ASSERT_LE(MapOutputFrame(plan, n), 199);
    }
    const FrameRatePlan kept = PlanFrameRate(kAt25, 25, 1, 400, Section{10, 19});
    EXPECT_EQ(kept.nOutputFrames, 10);
    EXPECT_EQ(MapOutputFrame(kept, 0), 10);
    EXPECT_EQ(MapOutputFrame(kept, 9), 19);
}

TEST(FramePlan, CountsBeyondSixteenBitsAndAtLeastOnePicture) {
    // 100000 is above 65535, so a 16-bit count would wrap.
    const FrameRatePlan longOne = PlanFrameRate(kAt25, 25, 1, 100000, std::nullopt);
    EXPECT_EQ(longOne.nOutputFrames, 100000);
    EXPECT_EQ(MapOutputFrame(longOne, 99999), 99999);
    // One frame at 30 is 0.8 of a picture at 23.976.
    const FrameRatePlan shortOne = PlanFrameRate(kAt23976, 30, 1, 1, std::nullopt);
    // 0.8 would be cut to no picture at all, so the count is raised to one.
    EXPECT_EQ(shortOne.nOutputFrames, 1);
    EXPECT_EQ(shortOne.target.pictureRateCode, 1);
    EXPECT_EQ(shortOne.target.rate, 24000);
    EXPECT_EQ(shortOne.target.scale, 1001);
    EXPECT_EQ(MapOutputFrame(shortOne, 0), 0);
}

}  // namespace
