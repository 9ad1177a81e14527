// What a program asks about a product of the suite: its texts, its version, the dialog font.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "platform/system/text.h"
#include "prodcfg/product_table.h"

namespace {

// Counts the ending zero, so a face name keeps at most 31 bytes.
constexpr size_t kFaceSize = 32;

std::string Text(int id) {
    return ConfigText(id);
}

// Cut to size - 1 bytes, between characters, and ended with a zero.
int CopyOut(std::string_view text, char* buffer, int size) {
    // Must come before the cast below, which would turn a negative size into a huge one.
    if (!buffer || size <= 0) return 0;
    CopyToField(std::span(buffer, static_cast<size_t>(size)), text);
    // Counts what was stored, not the text's full length: "Streamwright" with a size of 7 leaves
    // "Stream" and gives 6.
    return static_cast<int>(std::strlen(buffer));
}

int16_t NumberOf(int id) {
    const std::string text = Text(id);
    int16_t value = 0;
    // from_chars leaves the value untouched when the text has no number at its start or one too
    // large for 16 bits, so such texts count as 0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

MOXAN_EXPORT int QVCGETSTRING(ProductId product, int kind, char* buffer, int size) {
    switch (kind) {
        case kFullTitle: {
            // Product 1012 leads to text 10012, "%s Streamwright", which becomes "Vexamo
            // Streamwright".
            const std::string format = Text(product + kTitleFormatBase);
            if (format.empty()) return CopyOut("", buffer, size);
            const std::string family = Text(kFamilyName);
            std::string title;
            // The format holds one "%s", and is ours.
            if (const size_t at = format.find("%s"); at != std::string::npos) {
                title = format.substr(0, at) + family + format.substr(at + 2);
            } else {
                title = format;
            }
            return CopyOut(title, buffer, size);
        }
        case kShortName: return CopyOut(Text(product + kShortNameBase), buffer, size);
        case kNameWithVersion: return CopyOut(Text(product + kVersionNameBase), buffer, size);
        case kDocumentType: return CopyOut(Text(product + kDocumentTypeBase), buffer, size);
        default: return 0;
    }
}

MOXAN_EXPORT int QVCGETVERSION(ProductId product, int16_t* major, int16_t* minor,
                               int16_t* firstValue, int16_t* language, int16_t* thirdValue) {
    // An unknown product leaves major and minor as they were and does not make the result 0; only
    // the release values decide that.
    if (const auto row = FindProduct(product)) {
        if (major) *major = row->major;
        if (minor) *minor = row->minor;
    }
    // The order must match kReleaseValues, where the language is second.
    int16_t* const outputs[] = {firstValue, language, thirdValue};
    for (size_t i = 0; i < std::size(outputs); ++i) {
        if (!outputs[i]) continue;
        *outputs[i] = kReleaseValues[i];
        // The unavailable value has been stored by now, but the outputs after it stay unset.
        if (kReleaseValues[i] == kUnavailable) return 0;
    }
    return 1;
}

MOXAN_EXPORT int QVCGETFONTINFO(uint16_t /*unused*/, char* face, int16_t* pointSize,
                                int16_t* characterSet, int16_t* pitchAndFamily) {
    // Follows the order of the reads below, not of the parameters: with every pointer given, the
    // character set's 0 is the result; with the face alone, it is the name's length, 13 for "MS
    // Sans Serif".
    int last = 0;
    if (face) last = CopyOut(Text(kFontFace), face, kFaceSize);
    if (pointSize) last = *pointSize = NumberOf(kFontPointSize);
    if (pitchAndFamily) last = *pitchAndFamily = NumberOf(kFontPitchAndFamily);
    if (characterSet) last = *characterSet = NumberOf(kFontCharacterSet);
    return last;
}

MOXAN_EXPORT int QVCGETMISCINFO(uint16_t /*unused*/, int id, int size, void* buffer) {
    if (!buffer) return 1;
    // For these two ids the size is not looked at, so the buffer must hold an aligned 16-bit
    // value.
    if (id == kMiscFlagFirst || id == kMiscFlagSecond) {
        *static_cast<int16_t*>(buffer) = Text(id).starts_with('1') ? 1 : 0;
    } else {
        CopyOut(Text(id), static_cast<char*>(buffer), size);
    }
    // The result is 1 in every case, even for a null buffer, so it tells nothing about the text.
    return 1;
}
