// The calls that need neither an open AVI file nor a window.
#include "include/result_code.h"
#include "media16/dispatch.h"
#include "media16/misc/status_panels.h"
#include "media16/vio1/convert_to_pcm.h"
#include "platform/media/avi_file.h"

using enum ThunkFunctionId;

namespace {

constexpr uint32_t kLeastVideoForWindows = 0x010A;

uint32_t SendWindowHandles(Arguments a) {
    if (VideoForWindowsVersion() >> 16 < kLeastVideoForWindows) return kMsgOldVideoForWindows;
    KeepStatusPanels({a.Window(0), a.Window(1), a.Window(2), a.Window(3)});
    return 1;
}

}  // namespace

std::optional<uint32_t> DispatchServiceCall(ThunkFunctionId id, Arguments a) {
    switch (id) {
        case kSendWindowHandles: return SendWindowHandles(a);
        case kConvertToPcm:
            return CONVERTFILETOPCM(a.Text(0), a.Text(1), a.Pointer<PCMWAVEFORMAT>(2),
                                    a.At<uint32_t>(3));
        default: return std::nullopt;
    }
}
