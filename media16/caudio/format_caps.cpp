/*
 * Asks the installed ACM codecs what they offer, either summing up the formats of one tag as flags
 * or listing the tags with their names.
 */
#include "media16/caudio/format_caps.h"

#include "platform/media/acm.h"

namespace {

constexpr uint32_t k11kHz = 11025;
constexpr uint32_t k22kHz = 22050;
constexpr uint32_t k44kHz = 44100;

bool IsCodecTag(uint16_t tag) {
    const std::optional<ACMFORMATTAGDETAILS> details = acmFormatTagDetails(tag);
    // The comparison is exact: a tag with further support flags beside the codec one is turned
    // down.
    return details && details->fdwSupport == ACMDRIVERDETAILS_SUPPORTF_CODEC;
}

}  // namespace

bool GETACMFORMAT2(uint16_t tag, AcmFormatCaps& caps) {
    if (!IsCodecTag(tag)) return false;
    // The flags are a union over the formats. An 8-bit mono and a 16-bit stereo format together
    // set has8Bits, has16Bits and stereo, which does not promise 8-bit stereo.
    AcmFormatCaps found{};
    for (const WaveFormat& format : acmFormatEnum(tag)) {
        if (format.nChannels == 2) found.stereo = 1;
        if (format.wBitsPerSample == 8) {
            found.has8Bits = 1;
        } else if (format.wBitsPerSample == 16) {
            found.has16Bits = 1;
        } else {
            found.otherBits = format.wBitsPerSample;
        }
        switch (format.nSamplesPerSec) {
            case k11kHz: found.has11kHz = 1; break;
            case k22kHz: found.has22kHz = 1; break;
            case k44kHz: found.has44kHz = 1; break;
            // Only one such rate is kept: after 8000 and then 32000, it is 32000.
            default: found.otherRate = format.nSamplesPerSec;
        }
    }
    caps = found;
    return true;
}

std::vector<ListedTag> ListCodecTags() {
    std::vector<ListedTag> tags;
    for (const ACMFORMATTAGDETAILS& details : acmFormatTagEnum()) {
        if (details.fdwSupport != ACMDRIVERDETAILS_SUPPORTF_CODEC) continue;
        if (details.dwFormatTag == WAVE_FORMAT_PCM) continue;
        tags.push_back({details.dwFormatTag, details.szFormatTag});
    }
    return tags;
}
