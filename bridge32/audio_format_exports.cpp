// The exports that fill and adapt the audio format controls of the program's dialogs.
#include <array>
#include <span>
#include <string>

#include "bridge32/audio_controls.h"
#include "bridge32/clipio32.h"
#include "bridge32/thunk_call.h"
#include "platform/system/global_memory.h"
#include "platform/system/module.h"
#include "platform/window/dialog.h"

using enum ThunkFunctionId;

namespace {

// Two exports keep a dialog's audio controls in step with the installed formats. myGetAcmFormat1
// fills a combo box and hands the caller a matching array of format tags. CheckAudioDataType then
// takes one tag, has CapsOf find what that format can do, and applies the changes that
// PlanAudioControls derives from it and from the buttons checked now. Display texts come from the
// caller's string table, while codec data comes through Forward.
constexpr int kStringOtherDepth = 3003;  // "%d-bit"
constexpr int kStringPcm = 3006;

// As if the user had picked it from its group.
void Choose(HWND dialog, int id) {
    // The id alone picks the radio group: the rate range is tested first, any other id from
    // kId8Bits up counts as a depth, and the rest as channels. New ids must respect that order.
    const auto [first, last] = id >= kId11kHz && id <= kIdOtherRate
                                   ? std::pair{kId11kHz, kIdOtherRate}
                               : id >= kId8Bits ? std::pair{kId8Bits, kIdOtherDepth}
                                                : std::pair{kIdMono, kIdStereo};
    CheckRadioButton(dialog, first, last, id);
    // Posted rather than sent, so the dialog handles the click after CheckAudioDataType has
    // finished with every control.
    PostMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0);
}

// The caller's format text has one "%d"; it is never taken as a format of ours.
std::string WithNumber(const std::string& text, int number) {
    // Just the first "%d" is replaced: "%d-bit" with 12 gives "12-bit". A text without one comes
    // back unchanged.
    const size_t at = text.find("%d");
    if (at == std::string::npos) return text;
    return text.substr(0, at) + std::to_string(number) + text.substr(at + 2);
}

// PCM is answered from a constant without a call. Other tags yield nullopt when memory is short or
// the library answers 0.
std::optional<AcmFormatCaps> CapsOf(HWND dialog, uint16_t tag) {
    if (tag == WAVE_FORMAT_PCM) return kPcmCaps;
    const HGLOBAL memory = GlobalAlloc(sizeof(AcmFormatCaps));
    auto* caps = static_cast<AcmFormatCaps*>(GlobalLock(memory));
    if (!caps) return std::nullopt;
    const auto answer = Forward<uint32_t>(kGetAudioCaps, dialog, tag, caps);
    // Copied out first, because caps points into the block that the next line frees.
    const AcmFormatCaps found = *caps;
    GlobalFree(memory);
    if (answer == 0) return std::nullopt;
    return found;
}

// Yields the id of the checked button, not a number of bits, and 0 when none is checked.
int CheckedDepth(HWND dialog) {
    for (const int id : {kId8Bits, kId16Bits}) {
        if (IsDlgButtonChecked(dialog, id)) return id;
    }
    return IsDlgButtonChecked(dialog, kIdOtherDepth) ? kIdOtherDepth : 0;
}

}  // namespace

int myGetAcmFormat1(HINSTANCE instance, HWND dialog, int comboId, uint16_t** tags,
                    uint16_t* count) {
    const ItemList combo(GetDlgItem(dialog, comboId));
    // A filled combo is left alone along with the caller's tags and count, so a second call adds
    // no duplicates.
    if (combo.Count() > 0) return 1;
    // On entry *tags must be null or an array from an earlier call, since it is freed here.
    if (*tags) {
        GlobalFree(GlobalHandle(*tags));
        *tags = nullptr;
    }
    // This capacity, spare words included, is what *count reports; it is not the number of tags
    // found.
    const size_t words = Forward<uint32_t>(kCountAudioCodecs) + kSpareTagWords;
    auto* array = static_cast<uint16_t*>(GlobalLock(GlobalAlloc(words * sizeof(uint16_t))));
    if (!array) return 0;
    // Entries that the library does not write read as 0.
    std::fill_n(array, words, uint16_t{0});
    combo.Add(LoadString(instance, kStringPcm));
    array[0] = WAVE_FORMAT_PCM;
    Forward<uint32_t>(kListAudioTags, dialog, Zx(comboId), static_cast<const void*>(array));
    *count = static_cast<uint16_t>(words);
    *tags = array;
    return 1;
}

void CheckAudioDataType(HINSTANCE instance, HWND dialog, uint16_t formatTag, uint16_t* otherBits) {
    const std::optional<AcmFormatCaps> caps = CapsOf(dialog, formatTag);
    // Without capabilities the controls and *otherBits stay as they were.
    if (!caps) return;
    // Planned from the checked buttons before anything below changes them.
    const AudioControlChanges changes =
        PlanAudioControls(*caps, {IsDlgButtonChecked(dialog, kIdStereo), CheckedDepth(dialog)});
    SendDlgItemMessage(dialog, kIdOtherDepthList, CB_RESETCONTENT);
    if (changes.otherDepth) {
        const std::string text =
            WithNumber(LoadString(instance, kStringOtherDepth), *changes.otherDepth);
        ItemList(GetDlgItem(dialog, kIdOtherDepthList)).Add(text);
        *otherBits = static_cast<uint16_t>(*changes.otherDepth);
    }
    for (const auto& [id, enabled] : changes.enable) EnableDlgItem(dialog, id, enabled);
    // Must follow the refill above, as entry 0 has to exist before it can be selected.
    if (changes.selectOtherDepth) SendDlgItemMessage(dialog, kIdOtherDepthList, CB_SETCURSEL, 0);
    if (changes.otherRateText) SetDlgItemText(dialog, kIdOtherRateText, *changes.otherRateText);
    for (const int id : changes.choose) Choose(dialog, id);
}
