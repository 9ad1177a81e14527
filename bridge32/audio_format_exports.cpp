// The exports that fill and adapt the audio format controls of the program's dialogs.
#include <array>
#include <cstdio>
#include <span>
#include <string>

#include "bridge32/clipio32.h"
#include "bridge32/thunk_call.h"
#include "platform/system/global_memory.h"
#include "platform/system/module.h"
#include "platform/window/dialog.h"

using enum ThunkFunctionId;

namespace {

constexpr int kStringOtherDepth = 3003;  // "%d-bit"
constexpr int kStringPcm = 3006;

// The controls of the audio format dialog.
constexpr int kId11kHz = 405;
constexpr int kId22kHz = 406;
constexpr int kId44kHz = 407;
constexpr int kIdOtherRate = 408;
constexpr int kIdOtherRateText = 409;
constexpr int kIdMono = 412;
constexpr int kIdStereo = 413;
constexpr int kId8Bits = 415;
constexpr int kId16Bits = 416;
constexpr int kIdOtherDepth = 417;
constexpr int kIdOtherDepthList = 418;
constexpr uint32_t kFallbackRate = 8000;

// The caller's format text has one "%d"; it is never taken as a format of ours.
std::string WithNumber(const std::string& text, int number) {
    const size_t at = text.find("%d");
    if (at == std::string::npos) return text;
    return text.substr(0, at) + std::to_string(number) + text.substr(at + 2);
}

// As if the user had picked another of the group.
void Choose(HWND dialog, int first, int last, int id) {
    CheckRadioButton(dialog, first, last, id);
    PostMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0);
}

std::optional<AcmFormatCaps> CapsOf(HWND dialog, uint16_t tag) {
    if (tag == WAVE_FORMAT_PCM) {
        return AcmFormatCaps{.stereo = 1,
                             .has8Bits = 1,
                             .has16Bits = 1,
                             .has11kHz = 1,
                             .has22kHz = 1,
                             .has44kHz = 1};
    }
    const HGLOBAL memory = GlobalAlloc(sizeof(AcmFormatCaps));
    auto* caps = static_cast<AcmFormatCaps*>(GlobalLock(memory));
    if (!caps) return std::nullopt;
    const auto answer = Forward<uint32_t>(kGetAudioCaps, dialog, tag, caps);
    const AcmFormatCaps found = *caps;
    GlobalFree(memory);
    if (answer == 0) return std::nullopt;
    return found;
}

void AdaptChannels(HWND dialog, const AcmFormatCaps& caps) {
    if (caps.stereo) {
        EnableDlgItem(dialog, kIdStereo, true);
        return;
    }
    if (IsDlgButtonChecked(dialog, kIdStereo)) Choose(dialog, kIdMono, kIdStereo, kIdMono);
    EnableDlgItem(dialog, kIdStereo, false);
}

void AdaptDepths(HWND dialog, const AcmFormatCaps& caps) {
    if (!caps.has8Bits) {
        if (IsDlgButtonChecked(dialog, kId8Bits))
            Choose(dialog, kId8Bits, kIdOtherDepth, kId16Bits);
        EnableDlgItem(dialog, kId8Bits, false);
    }
    if (!caps.has16Bits) {
        if (IsDlgButtonChecked(dialog, kId16Bits)) {
            Choose(dialog, kId8Bits, kIdOtherDepth, caps.has8Bits ? kId8Bits : kIdOtherDepth);
        }
        EnableDlgItem(dialog, kId16Bits, false);
    }
    if (caps.otherBits == 0) {
        EnableDlgItem(dialog, kIdOtherDepth, false);
        EnableDlgItem(dialog, kIdOtherDepthList, false);
        if (IsDlgButtonChecked(dialog, kIdOtherDepth)) {
            Choose(dialog, kId8Bits, kIdOtherDepth, caps.has8Bits ? kId8Bits : kId16Bits);
        }
    } else {
        SendDlgItemMessage(dialog, kIdOtherDepthList, CB_SETCURSEL, 0);
    }
}

void AdaptRates(HWND dialog, const AcmFormatCaps& caps) {
    if (caps.has11kHz || caps.has22kHz || caps.has44kHz) return;
    for (const int id : {kId11kHz, kId22kHz, kId44kHz}) EnableDlgItem(dialog, id, false);
    const uint32_t rate = caps.otherRate == 0 ? kFallbackRate : caps.otherRate;
    char text[16];
    std::snprintf(text, sizeof text, "%u.%03u", rate / 1000, rate % 1000);
    SetDlgItemText(dialog, kIdOtherRateText, text);
    Choose(dialog, kId11kHz, kIdOtherRate, kIdOtherRate);
}

}  // namespace

int myGetAcmFormat1(HINSTANCE instance, HWND dialog, int comboId, uint16_t** tags,
                    uint16_t* count) {
    const ItemList combo(GetDlgItem(dialog, comboId));
    if (combo.Count() > 0) return 1;
    if (*tags) {
        GlobalFree(GlobalHandle(*tags));
        *tags = nullptr;
    }
    const size_t words = Forward<uint32_t>(kCountAudioCodecs) + kSpareTagWords;
    auto* array = static_cast<uint16_t*>(GlobalLock(GlobalAlloc(words * sizeof(uint16_t))));
    if (!array) return 0;
    std::fill_n(array, words, uint16_t{0});
    combo.Add(LoadString(instance, kStringPcm));
    array[0] = WAVE_FORMAT_PCM;
    Forward<uint32_t>(kListAudioTags, dialog, static_cast<uint16_t>(comboId),
                      static_cast<const void*>(array));
    *count = static_cast<uint16_t>(words);
    *tags = array;
    return 1;
}

void CheckAudioDataType(HINSTANCE instance, HWND dialog, uint16_t formatTag, uint16_t* otherBits) {
    const std::optional<AcmFormatCaps> caps = CapsOf(dialog, formatTag);
    if (!caps) return;
    for (const int id : {kId8Bits, kId16Bits, kIdOtherDepth, kIdOtherDepthList, kId11kHz, kId22kHz,
                         kId44kHz, kIdOtherRate}) {
        EnableDlgItem(dialog, id, true);
    }
    SendDlgItemMessage(dialog, kIdOtherDepthList, CB_RESETCONTENT);
    if (caps->otherBits != 0) {
        const std::string text =
            WithNumber(LoadString(instance, kStringOtherDepth), caps->otherBits);
        ItemList(GetDlgItem(dialog, kIdOtherDepthList)).Add(text);
        *otherBits = caps->otherBits;
    }
    AdaptChannels(dialog, *caps);
    AdaptDepths(dialog, *caps);
    AdaptRates(dialog, *caps);
}
