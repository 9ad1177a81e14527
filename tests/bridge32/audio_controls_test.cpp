/*
 * Checks what PlanAudioControls decides for the capabilities of a format and the current choice:
 * which controls are enabled, which are chosen, and what the fields for another depth or rate
 * show. The plan is plain data, so the tests compare it directly and need no window.
 */
#include "bridge32/audio_controls.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The last entry for an id wins, as when the changes are carried out in order. An id without an
// entry counts as disabled, so a false result does not prove that the plan turns the control off.
bool IsEnabledAfter(const AudioControlChanges& changes, int id) {
    bool enabled = false;
    for (const auto& [each, state] : changes.enable) {
        if (each == id) enabled = state;
    }
    return enabled;
}

TEST(AudioControls, OfferEverythingButTheOtherDepthForPcm) {
    const AudioControlChanges changes = PlanAudioControls(kPcmCaps, {true, kId16Bits});
    for (const int id : {kIdStereo, kId8Bits, kId16Bits, kId11kHz, kId22kHz, kId44kHz}) {
        EXPECT_TRUE(IsEnabledAfter(changes, id)) << id;
    }
    EXPECT_FALSE(IsEnabledAfter(changes, kIdOtherDepth));
    EXPECT_FALSE(IsEnabledAfter(changes, kIdOtherDepthList));
    // The current 16 bits are on offer, so no choice has to move.
    EXPECT_TRUE(changes.choose.empty());
    EXPECT_FALSE(changes.otherDepth);
    EXPECT_FALSE(changes.otherRateText);
}

TEST(AudioControls, FollowAFormatOfMonoFourBitsAt8000Hz) {
    const AcmFormatCaps caps = {.otherBits = 4, .otherRate = 8000};
    const AudioControlChanges changes = PlanAudioControls(caps, {true, kId16Bits});
    // The vectors are compared in order, so the sequence of the choices is part of what is tested.
    EXPECT_EQ(changes.choose, (std::vector<int>{kIdMono, kIdOtherDepth, kIdOtherRate}));
    EXPECT_EQ(changes.otherDepth, 4);
    EXPECT_TRUE(changes.selectOtherDepth);
    // The rate is shown in kHz with three decimals.
    EXPECT_EQ(changes.otherRateText, "8.000");
    for (const int id : {kIdStereo, kId8Bits, kId16Bits, kId11kHz, kId22kHz, kId44kHz}) {
        EXPECT_FALSE(IsEnabledAfter(changes, id)) << id;
    }
    EXPECT_TRUE(IsEnabledAfter(changes, kIdOtherDepth));
    EXPECT_TRUE(IsEnabledAfter(changes, kIdOtherRate));
}

TEST(AudioControls, MoveOffDepthsThatAreNotOffered) {
    // 8 bits only: the 16-bit choice moves to 8 bits, and without a rate of its own 8000 Hz shows.
    const AcmFormatCaps eightBits = {.stereo = 1, .has8Bits = 1, .has22kHz = 1};
    AudioControlChanges changes = PlanAudioControls(eightBits, {false, kId16Bits});
    EXPECT_EQ(changes.choose, std::vector<int>{kId8Bits});
    EXPECT_FALSE(changes.otherRateText);

    // Nothing but other rates, and none named: 8000 Hz.
    const AcmFormatCaps none = {.stereo = 1, .has16Bits = 1};
    changes = PlanAudioControls(none, {false, kIdOtherDepth});
    EXPECT_EQ(changes.choose, (std::vector<int>{kId16Bits, kIdOtherRate}));
    EXPECT_EQ(changes.otherRateText, "8.000");

    // A rate named by the format takes the place of the 8000 Hz fallback.
    const AcmFormatCaps oddRate = {.has16Bits = 1, .otherRate = 11000};
    EXPECT_EQ(PlanAudioControls(oddRate, {false, kId16Bits}).otherRateText, "11.000");
}

}  // namespace
