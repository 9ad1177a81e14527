/*
 * Compares what a format offers with the user's choice and returns the changes for the dialog to
 * carry out, touching no control itself. Both lists must be applied in order: a control is first
 * enabled and may be disabled by a later entry, and of several depth picks the last one holds.
 */
#include "bridge32/audio_controls.h"

#include <cstdio>

namespace {

constexpr uint32_t kFallbackRate = 8000;

}  // namespace

AudioControlChanges PlanAudioControls(const AcmFormatCaps& caps, const AudioChoice& choice) {
    AudioControlChanges changes;
    for (const int id : {kId8Bits, kId16Bits, kIdOtherDepth, kIdOtherDepthList, kId11kHz, kId22kHz,
                         kId44kHz, kIdOtherRate}) {
        changes.enable.emplace_back(id, true);
    }
    if (caps.otherBits != 0) changes.otherDepth = caps.otherBits;

    if (caps.stereo) {
        changes.enable.emplace_back(kIdStereo, true);
    } else {
        if (choice.stereo) changes.choose.push_back(kIdMono);
        changes.enable.emplace_back(kIdStereo, false);
    }

    // Follows the picks as they are made. With only another depth on offer and 8 bits chosen, the
    // pick moves to 16 bits and then on to the other depth.
    int depth = choice.depthButton;
    if (!caps.has8Bits) {
        if (depth == kId8Bits) changes.choose.push_back(depth = kId16Bits);
        changes.enable.emplace_back(kId8Bits, false);
    }
    if (!caps.has16Bits) {
        if (depth == kId16Bits) {
            changes.choose.push_back(depth = caps.has8Bits ? kId8Bits : kIdOtherDepth);
        }
        changes.enable.emplace_back(kId16Bits, false);
    }
    if (caps.otherBits == 0) {
        changes.enable.emplace_back(kIdOtherDepth, false);
        changes.enable.emplace_back(kIdOtherDepthList, false);
        if (depth == kIdOtherDepth) changes.choose.push_back(caps.has8Bits ? kId8Bits : kId16Bits);
    } else {
        changes.selectOtherDepth = true;
    }

    if (!caps.has11kHz && !caps.has22kHz && !caps.has44kHz) {
        for (const int id : {kId11kHz, kId22kHz, kId44kHz}) changes.enable.emplace_back(id, false);
        const uint32_t rate = caps.otherRate == 0 ? kFallbackRate : caps.otherRate;
        char text[24];
        // Three digits after the point, padded with zeros: 8000 gives "8.000" and 11025 gives
        // "11.025".
        std::snprintf(text, sizeof text, "%u.%03u", rate / 1000, rate % 1000);
        changes.otherRateText = text;
        changes.choose.push_back(kIdOtherRate);
    }
    return changes;
}
