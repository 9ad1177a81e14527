// The calls that work on the program's windows: lists in its dialogs, the controls, the playback
// window, drawing, and the dialogs of the compressors and sound formats.
#include <algorithm>
#include <cstring>
#include <string>

#include "ctlkit/ctlkit.h"
#include "include/result_code.h"
#include "media16/caudio/format_caps.h"
#include "media16/dispatch.h"
#include "media16/vio1/bitmaps.h"
#include "media16/vio3/codec_lists.h"
#include "media16/vio3/codec_table.h"
#include "platform/media/acm.h"
#include "platform/media/compressor.h"
#include "platform/media/draw_dib.h"
#include "platform/media/mci_window.h"
#include "platform/window/dialog.h"
#include "platform/window/look3d.h"

using enum ThunkFunctionId;

namespace {

constexpr char kChooserTitle[] = "Audio Compression";
constexpr size_t kModeTextSize = 128;
constexpr size_t kMostFormatSize = 512;
// Where the caller's format cannot be read, the chooser starts from this one.
constexpr WAVEFORMATEX kChooserStartFormat = MakePcmFormat(22050, 16, 1);

HDRAWDIB hDrawDib = nullptr;
UINT nAcmMsg = 0;

void FillCombo(HWND dialog, int id, const ListedLines& listed) {
    const ItemList combo(GetDlgItem(dialog, id));
    combo.Clear();
    for (const std::string& line : listed.lines) combo.Add(line);
    combo.SetCurrent(listed.selected);
}

uint32_t ListCodecs(Arguments a) {
    FOURCC chosen = 0;
    FillCombo(a.Window(0), a.Word(1), VIO_LISTCODEC(a.Text(3), a.Long(2), chosen));
    return chosen;
}

uint32_t ListOutputFormats(Arguments a) {
    int chosen = 0;
    FillCombo(a.Window(0), a.Word(1),
              VIO_LISTOUTPUTFORMAT(a.Long(2), a.Word(3), a.Text(4), a.Text(5), chosen));
    return static_cast<uint16_t>(chosen);
}

// The tags after the PCM that the caller put first.
uint32_t ListAudioTags(Arguments a) {
    const ItemList combo(GetDlgItem(a.Window(0), a.Word(1)));
    uint16_t* tags = a.Pointer<uint16_t>(2);
    // The caller has room for a tag per codec and a few more.
    const size_t words = acmMetrics(ACM_METRIC_COUNT_CODECS) + kSpareTagWords;
    size_t count = 1;
    for (const ListedTag& listed : ListCodecTags()) {
        if (count == words) break;
        combo.Add(listed.name);
        tags[count++] = listed.tag;
    }
    return static_cast<uint16_t>(count);
}

int FORMATCHOOSESHOWDLG(HWND owner, WAVEFORMATEX* format, uint32_t size) {
    const auto largest = static_cast<uint32_t>(acmMetrics(ACM_METRIC_MAX_SIZE_FORMAT));
    if (size < largest) return static_cast<int>(largest);
    // A stale extra-bytes count must not take the copy past the caller's buffer.
    const size_t given =
        std::min<size_t>({sizeof(WAVEFORMATEX) + format->cbSize, kMostFormatSize, size});
    ACMFORMATCHOOSE choose = {.hwndOwner = owner, .pszTitle = kChooserTitle};
    choose.format = ParseWaveFormat({reinterpret_cast<const uint8_t*>(format), given})
                        .value_or(WaveFormat{kChooserStartFormat});
    choose.pfnHook = [owner](HWND dialog, uint32_t message) {
        if (message != WM_INITDIALOG) return false;
        CenterWindowOver(dialog, owner);
        return true;
    };
    const int result = acmFormatChoose(choose);
    if (result == 0) {
        const std::span<const uint8_t> chosen = StoredBytes(choose.format);
        // The caller's buffer takes a WAVEFORMATEX, which a plain PCM format lacks two bytes of.
        std::memset(format, 0, sizeof(WAVEFORMATEX));
        std::memcpy(format, chosen.data(), std::min<size_t>(chosen.size(), size));
    }
    return result;
}

uint32_t ShowCompressorDialog(Arguments a, bool isAbout) {
    const HIC compressor = ICOpen(a.Long(0), ICMODE_COMPRESS);
    if (!compressor) return 0;
    isAbout ? ICAbout(compressor, a.Window(1)) : ICConfigure(compressor, a.Window(1));
    return 1;
}

uint32_t DrawFrame(Arguments a) {
    if (!hDrawDib) return 0;
    const HDC dc = HandleFromWord<HDC>(a.Long(0));
    if (!dc) return kMsgNoMemory;
    const DibFormat format = DibFormatAt(a.Pointer<BITMAPINFOHEADER>(5));
    std::vector<uint8_t> spare;
    const DibView bitmap = {format,
                            a.Pieces(kDrawPieceSlot).Gather(format.header.biSizeImage, spare)};
    const DibArea destination = {a.Short(1), a.Short(2), a.Short(3), a.Short(4)};
    const DibArea source = {a.Short(6), a.Short(7), a.Short(8), a.Short(9)};
    return DrawDibDraw(hDrawDib, dc, destination, bitmap, source) ? 1 : 0;
}

std::string AskText(HWND window, UINT message) {
    char text[kModeTextSize] = {};
    SendMessage(window, message, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

uint32_t IsLoaded(HWND window) {
    return AskText(window, MCIWNDM_GETFILENAME).empty() ? 0 : 1;
}

uint32_t ModeOf(HWND window) {
    const std::string mode = AskText(window, MCIWNDM_GETMODE);
    if (mode.find("stop") != std::string::npos) return MCI_MODE_STOP;
    if (mode.find("play") != std::string::npos) return MCI_MODE_PLAY;
    return IsLoaded(window);
}

uint32_t Send(Arguments a, UINT message, LPARAM lParam = 0) {
    return static_cast<uint32_t>(SendMessage(a.Window(0), message, 0, lParam));
}

uint32_t CreatePlaybackWindow(Arguments a) {
    const HWND parent = a.Window(1);
    if (!IsWindow(parent)) return 0;
    return WordFromHandle(MCIWndCreate(parent, a.Instance(2), a.Long(3), a.Text(0)));
}

uint32_t Widened(bool answer) {
    return answer ? 1 : 0;
}

}  // namespace

std::optional<uint32_t> DispatchWindowCall(ThunkFunctionId id, Arguments a) {
    switch (id) {
        case kControlsRegister: QV3DREGISTER(a.Instance(0)); return 1;
        case kControlsUnregister: QV3DUNREGISTER(a.Instance(0)); return 1;
        case kSetSpinButton:
            SETSPINBUTTONATTR(a.Window(0), a.Short(1), a.Short(2), a.Word(3), a.Short(4));
            return 1;
        case kLookAutoSubclass: return Widened(look3d::Ctl3dAutoSubclass(a.Instance(0)));
        case kLookSubclassDialog: return Widened(look3d::Ctl3dSubclassDlg(a.Window(0)));
        case kLookRegister: return Widened(look3d::Ctl3dRegister(a.Instance(0)));
        case kLookUnregister: return Widened(look3d::Ctl3dUnregister(a.Instance(0)));
        case kLookColorChange: return Widened(look3d::Ctl3dColorChange());

        case kMciCreate: return CreatePlaybackWindow(a);
        case kMciDestroy: Send(a, WM_CLOSE); return 1;
        case kMciPlay: return Send(a, MCI_PLAY);
        case kMciSeek: return Send(a, MCI_SEEK, static_cast<int32_t>(a.Long(1)));
        case kMciPause: return Send(a, MCI_PAUSE);
        case kMciResume: return Send(a, MCI_RESUME);
        case kMciGetPosition: return Send(a, MCIWNDM_GETPOSITION);
        case kMciSendString:
            return Send(a, MCIWNDM_SENDSTRING, reinterpret_cast<LPARAM>(a.Text(1)));
        case kMciGetEnd: return Send(a, MCIWNDM_GETEND);
        case kMciGetMode: return ModeOf(a.Window(0));
        case kMciIsLoaded: return IsLoaded(a.Window(0));

        case kChooseAudioFormat:
            return static_cast<uint32_t>(
                FORMATCHOOSESHOWDLG(a.Window(1), a.Pointer<WAVEFORMATEX>(2), a.Long(3)));
        case kCodecConfigure: return ShowCompressorDialog(a, false);
        case kCodecAbout: return ShowCompressorDialog(a, true);
        case kListAudioTags: return ListAudioTags(a);
        case kListCodecs: return ListCodecs(a);
        case kListOutputFormats: return ListOutputFormats(a);
        case kRegisterAcmMessage:
            if (nAcmMsg == 0) nAcmMsg = RegisterWindowMessage(ACMHELPMSGSTRING);
            return static_cast<uint16_t>(nAcmMsg);

        case kDrawDibOpen:
            // There is one context, and its number says only that it is open.
            hDrawDib = DrawDibOpen();
            return hDrawDib ? 1 : 0;
        case kDrawDibClose:
            DrawDibClose(hDrawDib);
            hDrawDib = nullptr;
            return 1;
        case kDrawDibDraw: return DrawFrame(a);
        default: return std::nullopt;
    }
}
