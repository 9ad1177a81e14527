// How the audio format controls follow what a format tag offers, worked out apart from the dialog.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "include/media_records.h"

// The controls of the audio format dialog.
enum AudioControl : int {
    kId11kHz = 405,
    kId22kHz = 406,
    kId44kHz = 407,
    kIdOtherRate = 408,
    kIdOtherRateText = 409,
    kIdMono = 412,
    kIdStereo = 413,
    kId8Bits = 415,
    kId16Bits = 416,
    kIdOtherDepth = 417,
    kIdOtherDepthList = 418,
};

// What the user has picked so far.
struct AudioChoice {
    bool stereo;
    int depthButton;  // kId8Bits, kId16Bits or kIdOtherDepth
};

struct AudioControlChanges {
    std::vector<std::pair<int, bool>> enable;  // in order
    std::optional<int> otherDepth;             // to list, and to keep for the caller
    bool selectOtherDepth = false;             // the first line of its list
    std::optional<std::string> otherRateText;  // in kHz, for kIdOtherRateText
    // The radio buttons to pick, each as if the user had clicked it.
    std::vector<int> choose;
};

AudioControlChanges PlanAudioControls(const AcmFormatCaps& caps, const AudioChoice& choice);

// What PCM offers: everything, and nothing else.
constexpr AcmFormatCaps kPcmCaps = {
    .stereo = 1, .has8Bits = 1, .has16Bits = 1, .has11kHz = 1, .has22kHz = 1, .has44kHz = 1};
