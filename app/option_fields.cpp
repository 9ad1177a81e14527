/*
 * Turns the text of edit fields into numbers and arrow clicks into new field values, without
 * touching a window or keeping state. The parsers report text they cannot use through a status, a
 * special value or an empty optional. The steppers report no failure: they take what number they
 * can read, move it one step and bring it into the range of their field.
 */
#include "app/option_fields.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <span>

#include "mpeg/audio/frame_header.h"

namespace {

constexpr size_t kFieldCharacters = 16;

// The bit rates that a layer can code, in kbit/s, without the free format.
std::span<const int> LayerRates(int layer) {
    return std::span(kMpaBitRates[layer - 1]).subspan(1);
}

// Those of either layer, for a page where no layer is chosen.
constexpr std::array<int, 18> kEitherLayerRates = {32,  48,  56,  64,  80,  96,  112, 128, 160,
                                                   192, 224, 256, 288, 320, 352, 384, 416, 448};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// As the edit controls read a signed number: leading blanks, a sign, digits; 0 when none.
int32_t SignedNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    // Stays 0 when there are no digits or the number does not fit. from_chars knows a minus sign
    // but no plus, hence the skip below.
    int32_t value = 0;
    const char* begin = text.data();
    if (!text.empty() && text.front() == '+') ++begin;
    std::from_chars(begin, text.data() + text.size(), value);
    return value;
}

std::string_view Head(std::string_view text) {
    return text.substr(0, std::min(text.size(), kFieldCharacters));
}

// The rates must ascend. A value between two of them moves to its neighbour: from 100, up gives
// 112 and down 96 in the table for either layer. With no rate further on, the value comes back
// unchanged, and StepBitRate limits it.
int32_t StepThrough(std::span<const int> rates, int32_t value, SpinDirection direction) {
    if (direction == SpinDirection::kUp) {
        const auto next = std::ranges::upper_bound(rates, value);
        return next == rates.end() ? value : *next;
    }
    const auto below = std::ranges::lower_bound(rates, value);
    return below == rates.begin() ? value : *(below - 1);
}

}  // namespace

int32_t ParseNumberField(std::string_view text) {
    if (text.empty()) return kFieldEmpty;
    if (!std::ranges::all_of(text, IsDigit)) return kFieldNotANumber;
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits too many for 32 bits end here as kFieldNotANumber.
    return error == std::errc() ? value : kFieldNotANumber;
}

std::optional<int32_t> GetDlgIntInRange(std::string_view text, int32_t minimum, int32_t maximum) {
    const int32_t value = ParseNumberField(Head(text));
    // The test against zero keeps out kFieldEmpty and kFieldNotANumber even when the minimum is
    // negative.
    if (value < 0 || value < minimum || value > maximum) return std::nullopt;
    return value;
}

CheckedInt GetCheckedDlgInt(std::string_view text, bool enabled, int32_t minimum, int32_t maximum,
                            int32_t fallback) {
    const std::optional<int32_t> value = GetDlgIntInRange(text, minimum, maximum);
    if (enabled) return {value.has_value(), value.value_or(fallback)};
    return {true, value.value_or(fallback)};
}

FixedValue ParseFixedField(std::string_view text, int decimals, int32_t minimum, int32_t maximum,
                           bool clamp) {
    if (decimals < 1 || decimals > 4) return {FixedStatus::kBadDecimals};
    text = Head(text);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (text.empty()) return {FixedStatus::kEmpty};
    size_t digits = 0;
    while (digits < text.size() && IsDigit(text[digits])) ++digits;
    // Saturates rather than wraps, so a large number stays out of range instead of landing in it.
    int32_t integer = 0;
    for (size_t i = 0; i < digits; ++i) {
        integer = static_cast<int32_t>(
            std::min<int64_t>(int64_t{integer} * 10 + (text[i] - '0'), INT32_MAX));
    }
    const std::string_view rest = text.substr(digits);
    // With clamp set, text after the digits is ignored, so "25 fps" and "25fps" both give 25;
    // without it the second is rejected.
    if (!clamp && !rest.empty() && rest.front() != '.' && rest.front() != ' ') {
        return {FixedStatus::kRejected};
    }
    if (integer < minimum || integer > maximum) {
        if (!clamp) return {FixedStatus::kRejected};
        integer = std::clamp(integer, minimum, maximum);
    }
    int32_t fraction = 0;
    if (rest.size() > 1 && rest.front() == '.') {
        int place = 0;
        // Digits beyond the wanted places are cut, not rounded: "23.9768" with 3 decimals gives
        // 976. Missing ones are filled with zeros below, so "29.9" gives 900.
        for (size_t i = 1; i < rest.size() && place < decimals && IsDigit(rest[i]); ++i, ++place) {
            fraction = fraction * 10 + (rest[i] - '0');
        }
        for (; place < decimals; ++place) fraction *= 10;
    }
    // The whole part alone passed the range check, but a fraction on top of the maximum exceeds
    // it: with a maximum of 30, "30.5" is rejected or becomes 30 and 0.
    if (integer == maximum && fraction != 0) {
        if (!clamp) return {FixedStatus::kRejected};
        fraction = 0;
    }
    return {FixedStatus::kAccepted, integer, fraction};
}

int32_t ParseKHz(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '0')) text.remove_prefix(1);
    // Zeros were stripped along with the blanks, so "0" arrives here empty, while "0.5" goes on as
    // ".5" and gives 500.
    if (text.empty()) return -1;
    bool negative = false;
    if (text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    int64_t whole = 0;
    int64_t thousandths = 0;
    int places = 0;
    bool point = false;
    for (const char c : text) {
        if (c == '.' && !point) {
            point = true;
        } else if (!IsDigit(c)) {
            return 0;
        } else if (!point) {
            // Capped at each digit, so a long row of digits cannot overflow.
            whole = std::min<int64_t>(whole * 10 + (c - '0'), INT32_MAX);
        } else if (places < 3) {
            thousandths = thousandths * 10 + (c - '0');
            ++places;
        }
    }
    // Brings the fraction to thousandths: "22.05" has read 5 in two places, which becomes 50 and
    // makes 22050.
    for (; places < 3; ++places) thousandths *= 10;
    const int64_t hz = std::min<int64_t>(whole * 1000 + thousandths, INT32_MAX);
    return static_cast<int32_t>(negative ? -hz : hz);
}

// Keeps the value even and within 64 to 352; 0 or unreadable text starts at 160. An odd value is
// rounded up after the step: 101 goes up to 104 and down to 100.
uint32_t StepFrameDimension(std::string_view text, SpinDirection direction) {
    int32_t value = SignedNumber(text);
    value = value == 0 ? 160 : value + (direction == SpinDirection::kUp ? 2 : -2);
    if (value <= 64) value = 64;
    if (value % 2 != 0) ++value;
    if (value >= 352) value = 352;
    return static_cast<uint32_t>(value);
}

uint32_t StepDataRate(std::string_view text, SpinDirection direction) {
    int32_t value = SignedNumber(text);
    value = value == 0 ? 150 : value + (direction == SpinDirection::kUp ? 10 : -10);
    if (value <= 60) value = 60;
    // Rounds up to a multiple of ten after the step, so 155 goes up to 170 and down to 150.
    value = (value + 9) / 10 * 10;
    if (value >= 200) value = 200;
    return static_cast<uint32_t>(value);
}

uint32_t StepBitRate(std::string_view text, SpinDirection direction, LayerChoice layer) {
    // Only the low 16 bits count: -1 becomes 65535 and ends at the highest rate of the chosen
    // table.
    const auto value = static_cast<int32_t>(static_cast<uint16_t>(SignedNumber(text)));
    int32_t stepped = 0;
    int32_t maximum = LayerRates(1).back();
    switch (layer) {
        case LayerChoice::kLayer2:
            stepped = StepThrough(LayerRates(2), value, direction);
            maximum = LayerRates(2).back();
            break;
        case LayerChoice::kLayer1: stepped = StepThrough(LayerRates(1), value, direction); break;
        case LayerChoice::kNeither:
            stepped = StepThrough(kEitherLayerRates, value, direction);
            break;
    }
    return static_cast<uint32_t>(std::max(std::min(stepped, maximum), 32));
}

int32_t EncodedAudioRate(int32_t layer, int32_t jointStereo, int32_t bitRate, int channels) {
    const MpaMode twoChannels = jointStereo == 1 ? MpaMode::kJointStereo : MpaMode::kStereo;
    // A single channel overrides the stereo choice. The mode matters because Layer II does not
    // allow every bit rate in every mode.
    const MpaMode mode = channels == 1 ? MpaMode::kSingleChannel : twoChannels;
    return MpaBitRate(layer, bitrate_index_choose(layer, mode, bitRate));
}

uint32_t StepMpegFrameRate(std::string_view text, SpinDirection direction) {
    // Clamping leaves empty text as the one case that is not accepted, and that gives 30. The step
    // drops the fraction: "29.97" goes up to 30 and down to 28.
    const FixedValue rate = ParseFixedField(text, 3, 10, 30, true);
    const int32_t value = rate.status == FixedStatus::kAccepted
                              ? rate.integer + (direction == SpinDirection::kUp ? 1 : -1)
                              : 30;
    return static_cast<uint32_t>(std::clamp(value, 10, 30));
}

int32_t StepQuality(int32_t position, ScrollCode code, int32_t thumb) {
    switch (code) {
        case ScrollCode::kLineUp: --position; break;
        case ScrollCode::kLineDown: ++position; break;
        case ScrollCode::kPageUp: position -= 10; break;
        case ScrollCode::kPageDown: position += 10; break;
        case ScrollCode::kThumbPosition: position = thumb; break;
        case ScrollCode::kTop: position = 1; break;
        case ScrollCode::kBottom: position = 100; break;
        case ScrollCode::kOther: break;
    }
    // Holds the bar within 1 to 100 whatever the step: a page up from 5 reaches -5 and gives 1.
    return std::clamp(position, 1, 100);
}
