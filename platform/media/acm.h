// The installed audio codecs: their formats, conversion streams and the format chooser.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/media/wave_format.h"
#include "platform/system/types.h"

enum AcmMetric { ACM_METRIC_COUNT_CODECS, ACM_METRIC_MAX_SIZE_FORMAT };
int acmMetrics(AcmMetric metric);

// A tag has exactly one of these.
enum AcmSupport {
    ACMDRIVERDETAILS_SUPPORTF_CODEC = 1,      // read and written
    ACMDRIVERDETAILS_SUPPORTF_CONVERTER = 2,  // PCM
    kAcmSupportDecodeOnly = 4,
};

struct ACMFORMATTAGDETAILS {
    uint16_t dwFormatTag;
    AcmSupport fdwSupport;
    std::string szFormatTag;  // under 48 bytes
};

// PCM comes first.
std::vector<ACMFORMATTAGDETAILS> acmFormatTagEnum();
std::optional<ACMFORMATTAGDETAILS> acmFormatTagDetails(uint16_t tag);

// The complete formats that can be written with a tag, at the customary rates or at the given one
// (any from 1 to 48000 Hz). Empty for a tag that is unknown or only read.
std::vector<WaveFormat> acmFormatEnum(uint16_t tag, std::optional<uint32_t> rate = std::nullopt);

// The PCM that a format decodes to and is encoded from: 16 bits at the format's own rate, with its
// channels (surround sound is mixed down to two). Nothing when no codec takes the format.
std::optional<WaveFormat> acmFormatSuggest(const WaveFormat& format);

// Letting go of the handle closes the stream.
using HACMSTREAM = std::shared_ptr<struct AcmStream>;

// From any readable format to any writable one; PCM is 8- or 16-bit, mono or stereo. Null when
// either is unknown or makes no sense.
HACMSTREAM acmStreamOpen(const WaveFormat& source, const WaveFormat& destination);

enum AcmConvert { ACM_STREAMCONVERTF_BLOCKALIGN, ACM_STREAMCONVERTF_END };

// Takes all of `source`, cut anywhere, and appends whole blocks to `destination`; the stream keeps
// what does not fill a block yet. The last call, which may have no source, says END: an encoder
// then fills its last block with silence. False when the data cannot be converted.
[[nodiscard]] bool acmStreamConvert(const HACMSTREAM& stream, std::span<const uint8_t> source,
                                    std::vector<uint8_t>& destination, AcmConvert step);

// The chooser's Help button sends the owner the registered message of this name.
constexpr char ACMHELPMSGSTRING[] = "acmchoose_help";
constexpr int ACMERR_NOTPOSSIBLE = 512;
constexpr int ACMERR_CANCELED = 515;

struct ACMFORMATCHOOSE {
    HWND hwndOwner = nullptr;
    std::string pszTitle;
    WaveFormat format{};  // in: where the chooser starts; out: the choice
    // Sees each message of the dialog first (WM_INITDIALOG once its lists are filled) and answers
    // whether it dealt with it. May be empty.
    std::function<bool(HWND dialog, uint32_t message)> pfnHook;
};

// Modal. 0 when a format was chosen, else one of the two codes above.
int acmFormatChoose(ACMFORMATCHOOSE& choose);
