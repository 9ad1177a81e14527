// The small parsers and steppers that the option pages and dialogs share.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

constexpr int32_t kFieldEmpty = -1;
constexpr int32_t kFieldNotANumber = -2;

// kFieldEmpty, kFieldNotANumber, or the value when every character is a decimal digit.
int32_t ParseNumberField(std::string_view text);

// The value when the text (at most 16 characters read) is an unsigned decimal number within the
// range.
std::optional<int32_t> GetDlgIntInRange(std::string_view text, int32_t minimum, int32_t maximum);

struct CheckedInt {
    bool accepted;
    int32_t value;
};
// An enabled field must hold a number within the range, else it gives the fallback and is
// rejected; a disabled one gives its number when valid, else the fallback, and is accepted.
CheckedInt GetCheckedDlgInt(std::string_view text, bool enabled, int32_t minimum, int32_t maximum,
                            int32_t fallback);

enum class FixedStatus { kBadDecimals = -1, kEmpty = -2, kRejected = 0, kAccepted = 1 };
struct FixedValue {
    FixedStatus status;
    int32_t integer = 0;
    int32_t fraction = 0;  // in units of 10^-decimals
};
// "29.97" with 3 decimals gives 29 and 970.
FixedValue ParseFixedField(std::string_view text, int decimals, int32_t minimum, int32_t maximum,
                           bool clamp);

// kHz to Hz: "22.05" gives 22050, "8" 8000; an empty text or zeros give -1, anything else that is
// no number 0.
int32_t ParseKHz(std::string_view text);

// One arrow step of a spin button that has no buddy; the new value of its edit.
enum class SpinDirection { kUp, kDown };
enum class LayerChoice { kNeither, kLayer1, kLayer2 };
uint32_t StepFrameDimension(std::string_view text, SpinDirection direction);
uint32_t StepDataRate(std::string_view text, SpinDirection direction);
uint32_t StepBitRate(std::string_view text, SpinDirection direction, LayerChoice layer);

// The bit rate in kbit/s that the audio encoder takes for a wish of `bitRate`: a legal rate of the
// layer for sound of `channels` (0 when there is none: two) in plain or joint stereo.
int32_t EncodedAudioRate(int32_t layer, int32_t jointStereo, int32_t bitRate, int channels);
uint32_t StepMpegFrameRate(std::string_view text, SpinDirection direction);

// The quality bar of the Video Compression dialog.
enum class ScrollCode {
    kLineUp,
    kLineDown,
    kPageUp,
    kPageDown,
    kThumbPosition,
    kTop,
    kBottom,
    kOther
};
int32_t StepQuality(int32_t position, ScrollCode code, int32_t thumb);
