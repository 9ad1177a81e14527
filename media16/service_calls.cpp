// The calls that need neither an open AVI file nor a window.
#include "include/media_records.h"
#include "include/result_code.h"
#include "media16/caudio/format_caps.h"
#include "media16/dispatch.h"
#include "media16/misc/browse.h"
#include "media16/misc/status_panels.h"
#include "media16/misc/utilities.h"
#include "media16/vio1/convert_to_pcm.h"
#include "media16/vio3/codec_lists.h"
#include "platform/media/acm.h"

using enum ThunkFunctionId;

namespace {

uint32_t SendWindowHandles(Arguments a) {
    // The version test comes first, so under too old a library no handles are kept. The message
    // code goes back in place of the 1 that stands for success.
    if (IsVideoForWindowsTooOld()) return kMsgOldVideoForWindows;
    KeepStatusPanels({a.Window(0), a.Window(1), a.Window(2), a.Window(3)});
    return 1;
}

uint32_t GetCodecDefaults(Arguments a) {
    CodecDefaults defaults;
    // A failed lookup returns 0 before any of the caller's five results is written, so they keep
    // their old values.
    if (!VIO_GETQKFCA(a.Short(0), defaults)) return 0;
    a.At<uint32_t>(1) = defaults.quality;
    a.At<uint32_t>(2) = defaults.keyFrameRate;
    a.At<uint32_t>(3) = defaults.flags;
    a.At<uint32_t>(4) = defaults.hasConfigure;
    a.At<uint32_t>(5) = defaults.hasAbout;
    return 1;
}

}  // namespace

// Maps an id to its service and passes on the result. An empty result says that the id is not
// among these calls, which is different from a call that returned 0.
std::optional<uint32_t> DispatchServiceCall(ThunkFunctionId id, Arguments a) {
    switch (id) {
        case kSendWindowHandles: return SendWindowHandles(a);
        case kBrowse:
            return BROWSEWINDOW(a.Instance(0), a.Window(1), a.Text(2), a.Pointer<char>(3));
        case kConvertToPcm:
            return CONVERTFILETOPCM(a.Text(0), a.Text(1), a.Pointer<PCMWAVEFORMAT>(2),
                                    a.At<uint32_t>(3));
        // The cast keeps the low 16 bits of the count.
        case kCountAudioCodecs: return static_cast<uint16_t>(acmMetrics(ACM_METRIC_COUNT_CODECS));
        case kGetAudioCaps: return GETACMFORMAT2(a.Word(1), a.At<AcmFormatCaps>(2));
        case kTranslateOutputFormat:
            return static_cast<uint16_t>(VIO_TRANSLATEOUTPUTFORMAT(a.Short(0), a.Short(1)));
        case kGetCodecDefaults: return GetCodecDefaults(a);
        case kGetCodecId: return CODECID(a.Short(0));
        default: return std::nullopt;
    }
}
