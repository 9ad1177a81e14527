// The Scratch Pad: one AVI or MPEG file of the list, shown frame by frame and played, and cut into
// at most 16 sections.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/dialogs.h"
#include "app/dialogs/scratch_art.h"
#include "app/dialogs/scratch_pad_ids.h"
#include "app/dialogs/scratch_rules.h"
#include "app/dialogs/status_panel.h"
#include "app/dialogs/tool_tip.h"
#include "app/messages.h"
#include "app/preferences.h"
#include "app/string_table.h"
#include "bridge32/clipio32.h"
#include "mpeg/videodec/gop_cache.h"
#include "mpeg/videodec/mpeg_to_avi.h"
#include "platform/media/mci_window.h"
#include "platform/system/module.h"
#include "platform/window/cursor.h"
#include "platform/window/dialog.h"
#include "platform/window/drawing.h"
#include "platform/window/shell.h"

namespace {

using namespace scratch_pad;

enum class PlayState { kPlaying = 1, kPaused = 2, kStopped = 3 };

constexpr char kThumbClass[] = "Thumb";
constexpr char kSelectBarClass[] = "SelectBar";
constexpr WPARAM kPlayTimer = 1;
// How often WM_TIMER asks the AVI playback window for its position. MPEG playback sets no timer,
// since its own callback reports the frames.
constexpr int kPlayTimerMs = 30;
constexpr int kHelpContext = 609;
// Must equal the right end of the last button in kVcrButtons, 299 + 19 = 318. The section bar gets
// the same width, so that both line up.
constexpr int kRowWidth = 318;
constexpr SIZE kMaxPicture = {352, 288};

// Gaps in pixels used by LayoutPreviewDialog: a lies above the etched frame, b between that frame
// and the picture, c between the frame and the position track, d between the section bar and the
// buttons.
struct Spacing {
    int a, b, c, d;
};

struct VcrButton {
    int id;
    const char* text;
    VcrGlyph glyph;
    int offset;  // from the left edge of the control row
    int width;
};

// The position in this table is also the index into ScratchPad::bitmaps, and the widths must match
// the images that VcrButtonBitmap makes. Buttons of a group touch, for example Stop ends at 36 +
// 26 = 62 where Play begins; ten pixels separate the groups, as between the end of Play at 104 and
// Begin at 114.
constexpr std::array<VcrButton, 11> kVcrButtons = {{
    {kIdEject, "Eject", VcrGlyph::kEject, 0, 26},
    {kIdStop, "Stop", VcrGlyph::kStop, 36, 26},
    {kIdPlay, "Play", VcrGlyph::kPlay, 62, 42},
    {kIdBegin, "Begin", VcrGlyph::kBegin, 114, 26},
    {kIdRewind, "Rewind", VcrGlyph::kRewind, 140, 26},
    {kIdPrevious, "Previous", VcrGlyph::kPrevious, 166, 26},
    {kIdNext, "Next", VcrGlyph::kNext, 192, 26},
    {kIdForward, "Forward", VcrGlyph::kForward, 218, 26},
    {kIdEnd, "End", VcrGlyph::kEnd, 244, 26},
    {kIdMarkIn, "Mark In", VcrGlyph::kMarkIn, 280, 19},
    {kIdMarkOut, "Mark Out", VcrGlyph::kMarkOut, 299, 19},
}};

// The frame that the picture shows, kept so that it can be painted again.
struct ShownFrame {
    BITMAPINFOHEADER header{};
    std::vector<uint8_t> pixels;
};

// The state of one open dialog. The window procedures get no object of their own, so they reach it
// through g_pad; it lives on the stack of RunScratchPad for as long as the modal dialog runs.
struct ScratchPad {
    AppState* app = nullptr;
    MpegToAviOptions* mpegPage = nullptr;
    int entryIndex = 0;
    HWND dialog = nullptr;
    SourceType type = SourceType::kUnsupported;
    std::string path;
    AviFileInfo avi{};
    MpegFileInfo mpeg{};
    uint32_t rate = 0, scale = 1;

    // Never below 1, so frameCount - 1 is a valid upper bound for clamping even before a source is
    // open. Frames count from 0.
    int32_t frameCount = 1;
    int32_t current = 0;
    PlayState play = PlayState::kStopped;
    // One slot more than the sections: a pending mark-in waits in the first one after them.
    std::array<Section, kMaxSections + 1> sections{};
    // Counts finished sections, which fill the slots 0 to count - 1. Slot count holds the first
    // frame of the pending mark-in while markPending is set.
    int count = 0;
    bool markPending = false;
    bool selecting = false;
    int selected = 0;
    bool dragging = false;
    bool dragStart = false;  // which edge
    int32_t dragLast = 0;
    bool trackDragging = false;
    // Set once the source is open and its frame count is known. Until then mouse clicks on the
    // track and the bar and the playback commands are ignored.
    bool ready = false;
    bool scanning = false;
    bool stopScan = false;
    SIZE picture{160, 120};
    Spacing spacing{};

    // The AVI playback window, a child laid over the picture. Null for an MPEG, after a failed
    // load and after a playback error.
    HWND mci = nullptr;
    bool fastPlay = false;
    // Set while ShowCurrentFrame works, so that a call arriving in the middle of a decode returns
    // at once.
    bool busy = false;
    PreviewRate previewRate;
    GopIndex index;
    Job job;
    ShownFrame shown;
    bool hasShown = false;

    // What arrives while an MPEG playback's decode runs waits until it has returned.
    bool inPlayback = false;
    std::optional<int32_t> pendingFrame;
    std::optional<bool> pendingClose;  // keep the sections or not

    std::array<Bitmap, kVcrButtons.size()> bitmaps;
    Bitmap thumb, blank;
    Cursor hand;
    WNDPROC pictureProc = nullptr;
    WNDPROC buttonProc = nullptr;
    bool buttonDown = false;  // on one of the buttons
};

ScratchPad* g_pad = nullptr;

std::span<Section> Used(ScratchPad& pad) {
    return {pad.sections.data(), static_cast<size_t>(pad.count)};
}

HWND Item(int id) {
    return GetDlgItem(g_pad->dialog, id);
}

// UpdateWindow paints at once instead of waiting for the message loop. That matters during a scan
// or an MPEG playback, when the code stays inside one command for a long time.
void SetPanel(int id, const std::string& text) {
    const HWND panel = Item(id);
    SetWindowText(panel, text);
    InvalidateWindow(panel, false);
    UpdateWindow(panel);
}

std::string Printf(const char* format, auto... values) {
    char text[128];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// The resource string serves as the format, so its conversions must match the number and the types
// of the values that callers pass.
std::string Text(int id, auto... values) {
    return Printf(std::string(LoadResString(id)).c_str(), values...);
}

void RepaintBars() {
    InvalidateWindow(Item(kIdThumb), false);
    InvalidateWindow(Item(kIdBar), false);
}

// Callers set current first: the time and the text come from the argument, but the thumb is
// painted at once from pad.current.
void ShowFrameTime(int32_t frame) {
    SetPanel(kIdTime, FormatFrameTime(frame, g_pad->previewRate.whole));
    SetPanel(kIdBarPanel, Text(kStrCurrentFrame, frame));
    InvalidateWindow(Item(kIdThumb), false);
    UpdateWindow(Item(kIdThumb));
}

// --- Frames ------------------------------------------------------------------------------------

RECT PictureInside() {
    return RECT::At(1, 1, g_pad->picture.cx, g_pad->picture.cy);
}

// Stretches the whole stored frame into the picture area, so a picture that the layout scaled down
// still shows completely. A negative biHeight marks rows stored from the top; the source rectangle
// needs the size alone, hence the abs.
void DrawShownFrame(HDC dc) {
    const ShownFrame& shown = g_pad->shown;
    const RECT target = PictureInside();
    myDrawDibOpen();
    myDrawDibDraw(dc, target.left, target.top, target.Width(), target.Height(), &shown.header,
                  shown.pixels.data(), 0, 0, shown.header.biWidth, std::abs(shown.header.biHeight),
                  0);
    myDrawDibClose();
}

void DrawRecordFrame(const ProgressRecord& record) {
    if (record.framePixels == nullptr || record.frameHeader == nullptr) return;
    ShownFrame& shown = g_pad->shown;
    shown.header = *record.frameHeader;
    // The copy lets PictureProc repaint after the decoder has moved on. biSizeImage is taken as
    // the number of bytes behind framePixels.
    shown.pixels.assign(record.framePixels, record.framePixels + record.frameHeader->biSizeImage);
    g_pad->hasShown = true;
    WindowDc dc(Item(kIdPicture));
    DrawShownFrame(dc);
}

LRESULT PictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC former = g_pad ? g_pad->pictureProc : nullptr;
    if (g_pad && message == WM_PAINT) {
        WindowDc dc(window);
        const RECT client = GetClientRect(window);
        FrameRect(dc, client, kBlack);
        // An MPEG with a decoded frame repaints that frame. A source that is not ready, or an MPEG
        // without a frame yet, gets the blank picture. A ready AVI gets the black outline alone,
        // since its playback window lies on top.
        if (g_pad->type == SourceType::kMpeg && g_pad->ready && g_pad->hasShown) {
            DrawShownFrame(dc);
        } else if (!g_pad->ready || g_pad->type != SourceType::kAvi) {
            MemoryDc source(g_pad->blank);
            StretchBlt(dc, client.Inflated(-1, -1), source, RECT::At({0, 0}, g_pad->blank.Size()));
        }
        return 0;
    }
    return former ? former(window, message, wParam, lParam)
                  : DefWindowProc(window, message, wParam, lParam);
}

// Asks for the frames first to last; ShowCurrentFrame passes the same number twice to get one
// picture. The request points at the pad's own index rather than copying it, so the index must not
// be replaced while the decode runs.
DecodeRequest MakeRequest(int32_t first, int32_t last) {
    DecodeRequest request;
    request.source = g_pad->path;
    request.output = {1, 7500, 1, 1};
    request.audio = kFullRatePcm16;
    request.first = first;
    request.last = last;
    request.scratchPadOpen = true;
    request.index = &g_pad->index;
    return request;
}

// Returns 1 when the request went through and 0 when it was refused, put off or failed. For an AVI
// the seek goes to pad.current and not to the argument, so callers set current before they call.
int ShowCurrentFrame(int32_t frame) {
    ScratchPad& pad = *g_pad;
    if (!pad.ready || pad.busy || pad.app->messageBoxUp) return 0;
    frame = std::clamp(frame, 0, std::max(pad.frameCount - 1, 0));
    if (pad.inPlayback) {
        // The decoder is busy with the playback: it stops at its next frame, and this one is
        // shown when it has returned.
        pad.pendingFrame = frame;
        if (pad.play == PlayState::kPlaying) pad.play = PlayState::kPaused;
        return 0;
    }
    pad.busy = true;
    if (!pad.selecting) ShowFrameTime(frame);
    if (pad.type == SourceType::kAvi) {
        // No seek while the AVI plays, as that would disturb the running playback, and none when
        // the position is already right.
        if (pad.mci && pad.play != PlayState::kPlaying &&
            GetMciWindowPosition(pad.mci) != pad.current && pad.current < pad.frameCount) {
            SeekMciWindow(pad.mci, pad.current);
        }
        pad.busy = false;
        return 1;
    }
    ResultCode result;
    {
        WaitCursor wait;
        result = ConvertMPEGtoAVI(pad.job, MakeRequest(frame, frame),
                                  [](const ProgressRecord& record, ProgressKind, int) {
                                      DrawRecordFrame(record);
                                      return ProgressAnswer::kGoOn;
                                  });
    }
    pad.busy = false;
    if (result != kOk) {
        ErrorMessage(*pad.app, result, pad.path);
        return 0;
    }
    return 1;
}

// --- Buttons -----------------------------------------------------------------------------------

void SetButtonEnabled(int id, bool enabled) {
    const HWND button = Item(id);
    if (IsWindowEnabled(button) == enabled) return;
    EnableWindow(button, enabled);
    InvalidateWindow(button, false);
}

void UpdateMarkButtons() {
    // A pending mark-in is not part of Used, so the buttons stay enabled on it. They go off inside
    // finished sections, where a new mark would start an overlap.
    const bool inside = IsFrameInSection(Used(*g_pad), g_pad->current);
    SetButtonEnabled(kIdMarkIn, !inside);
    SetButtonEnabled(kIdMarkOut, !inside);
}

void UpdateVcrButtons() {
    const ScratchPad& pad = *g_pad;
    SetButtonEnabled(kIdPlay, true);
    SetButtonEnabled(kIdStop, true);
    // With a single frame, current is both the first and the last, so both groups of buttons are
    // off.
    const bool atStart = pad.current <= 0;
    const bool atEnd = pad.current >= pad.frameCount - 1;
    for (const int id : {kIdPrevious, kIdRewind, kIdBegin}) SetButtonEnabled(id, !atStart);
    for (const int id : {kIdNext, kIdForward, kIdEnd}) SetButtonEnabled(id, !atEnd);
    UpdateMarkButtons();
}

void DrawPreviewSeparator(HDC dc) {
    const RECT client = GetClientRect(g_pad->dialog);
    // The groove runs halfway down the gap d above the button row. With d 14 it lies 7 pixels
    // above the Eject button, which stands for the whole row.
    const int y = GetWindowPlacement(Item(kIdEject)).top - g_pad->spacing.d / 2;
    Polyline(dc, kButtonShadow, {{0, y}, {client.right, y}});
    Polyline(dc, kButtonHighlight, {{0, y + 1}, {client.right, y + 1}});
}

void DrawVcrButton(const DRAWITEMSTRUCT& item) {
    const auto found = std::ranges::find(kVcrButtons, item.CtlID, &VcrButton::id);
    if (found == kVcrButtons.end()) return;
    const Bitmap& bitmap = g_pad->bitmaps[static_cast<size_t>(found - kVcrButtons.begin())];
    const bool playing = g_pad->play == PlayState::kPlaying;
    // Index into the strip from VcrButtonBitmap. Disabled wins over pressed. Play also needs the
    // playback state: pressed while playing is image 1, copied from 28 pixels down, and pressed
    // while not playing is image 3, from 84.
    int image = 0;
    if (item.itemState & ODS_DISABLED) {
        image = found->glyph == VcrGlyph::kPlay ? 4 : 2;
    } else if (item.itemState & ODS_SELECTED) {
        image = found->glyph == VcrGlyph::kPlay ? (playing ? 1 : 3) : 1;
    } else if (found->glyph == VcrGlyph::kPlay && playing) {
        image = 2;
    }
    DrawBitmap(item.hDC, {0, 0}, bitmap,
               RECT::At(0, image * kVcrImageHeight, found->width, kVcrImageHeight));
}

void RedrawPlayButton() {
    InvalidateWindow(Item(kIdPlay), false);
    UpdateWindow(Item(kIdPlay));
}

// --- Keys, help and the sections ---------------------------------------------------------------

std::string HelpPath() {
    return MakeDestPath(GetProgramDirectory(), kStrHelpName);
}

void ShowBarText() {
    const ScratchPad& pad = *g_pad;
    if (pad.selecting && pad.selected < pad.count) {
        const Section& section = pad.sections[static_cast<size_t>(pad.selected)];
        SetPanel(kIdBarPanel, Text(kStrSelectedSection, pad.selected, section.first, section.last));
    } else {
        SetPanel(kIdBarPanel, Text(kStrCurrentFrame, pad.current));
    }
}

void PreviewKeyDown(WPARAM key) {
    ScratchPad& pad = *g_pad;
    if (key == VK_F1) {
        WinHelp(pad.dialog, HelpPath() + ">d", HelpCommand::kContext, kHelpContext);
        pad.app->helpUsed = true;
        return;
    }
    if (key != VK_DELETE || !pad.selecting || pad.selected >= pad.count) return;
    // The slot of a pending mark-in moves down with the sections.
    std::copy(pad.sections.begin() + pad.selected + 1, pad.sections.begin() + pad.count + 1,
              pad.sections.begin() + pad.selected);
    // With three sections, slot 1 selected and a mark waiting in slot 3, the copy has moved slots
    // 2 and 3 to 1 and 2. As count drops to 2, the mark is again in slot count.
    --pad.count;
    pad.selecting = false;
    UpdateMarkButtons();
    InvalidateWindow(Item(kIdBar), false);
    ShowBarText();
}

// Sorts and joins the sections; a pending mark-in moves along to the slot after the last one.
void Merge(ScratchPad& pad, int count) {
    // Read before the merge, which can lower count and overwrite the slots. If three sections
    // become two, the mark leaves slot 3 and is written to slot 2.
    const int32_t markIn = pad.sections[static_cast<size_t>(pad.count)].first;
    pad.count = MergeSections(pad.sections, count);
    if (pad.markPending) pad.sections[static_cast<size_t>(pad.count)].first = markIn;
}

void LeaveSelection() {
    if (!g_pad->selecting) return;
    g_pad->selecting = false;
    InvalidateWindow(Item(kIdBar), false);
}

// A move changes current and leaves the switch for the common repaint, frame and button update;
// the two marks keep current and return early. The selection is dropped first because a merge can
// renumber the sections.
void TrackCommand(int command) {
    ScratchPad& pad = *g_pad;
    LeaveSelection();
    const GopIndex* index = pad.type == SourceType::kMpeg ? &pad.index : nullptr;
    const int32_t last = std::max(pad.frameCount - 1, 0);
    switch (command) {
        case kTrackForward: pad.current = JumpForward(index, pad.current, pad.frameCount); break;
        case kTrackBackward: pad.current = JumpBackward(index, pad.current, pad.frameCount); break;
        case kTrackNext: pad.current = std::min(pad.current + 1, last); break;
        case kTrackPrevious: pad.current = std::max(pad.current - 1, 0); break;
        case kTrackMarkIn:
            // At the limit the spare slot still exists, but a mark in it could not become a
            // section without going over the limit.
            if (pad.count >= kMaxSections) {
                MessageBeep();
                return;
            }
            pad.sections[static_cast<size_t>(pad.count)].first = pad.current;
            pad.markPending = true;
            RepaintBars();
            return;
        case kTrackMarkOut: {
            const int32_t in = pad.sections[static_cast<size_t>(pad.count)].first;
            if (!pad.markPending || in == pad.current) {
                MessageBeep();
                return;
            }
            // The marks may come in either order: in at 80 and out at 30 gives 30 to 80. Two marks
            // on the same frame were refused above, so the new section spans at least two frames.
            pad.sections[static_cast<size_t>(pad.count)] = {std::min(in, pad.current),
                                                            std::max(in, pad.current)};
            pad.markPending = false;
            pad.count = MergeSections(pad.sections, pad.count + 1);
            UpdateMarkButtons();
            RepaintBars();
            return;
        }
        case kTrackBegin: pad.current = 0; break;
        case kTrackEnd: pad.current = last; break;
        default: return;
    }
    RepaintBars();
    ShowCurrentFrame(pad.current);
    UpdateVcrButtons();
}

// --- The position track ------------------------------------------------------------------------

int TrackLength(HWND track) {
    // The pixels that the centre of the thumb can travel: 8 stay free at each end for half a
    // thumb, and the centre column takes one. A track 334 wide gives 317. The result is at least 1
    // because TrackFrame divides by it.
    return std::max(GetClientRect(track).Width() - 17, 1);
}

int32_t TrackFrame(HWND track, LPARAM lParam) {
    const int length = TrackLength(track);
    const int x = std::clamp(static_cast<int>(static_cast<int16_t>(LOWORD(lParam))), 8, length + 8);
    const int64_t frame = static_cast<int64_t>(x - 8) * g_pad->frameCount / length;
    // At the right end x - 8 equals length and the quotient is frameCount itself, one past the
    // last frame.
    return static_cast<int32_t>(std::min<int64_t>(frame, g_pad->frameCount - 1));
}

int ThumbCentre(HWND track) {
    const ScratchPad& pad = *g_pad;
    if (pad.frameCount <= 1) return 8;
    // Dividing by frameCount - 1 puts the last frame at the far end. With 101 frames and a length
    // of 317, frame 50 gives 8 + 158 = 166. The 64-bit product keeps long films from overflowing.
    return 8 + static_cast<int>(static_cast<int64_t>(TrackLength(track)) * pad.current /
                                (pad.frameCount - 1));
}

void PaintTrack(HWND track) {
    const RECT client = GetClientRect(track);
    Bitmap canvas = Bitmap::Create(client.Size());
    {
        MemoryDc dc(canvas);
        FillRect(dc, client, kButtonFace);
        const int middle = client.Height() / 2;
        FillRect(dc, RECT{8, middle - 1, client.right - 8, middle + 2}, kBlack);
        const SIZE thumb = g_pad->thumb.Size();
        DrawBitmap(dc, {ThumbCentre(track) - thumb.cx / 2, middle - 4}, g_pad->thumb);
    }
    WindowDc dc(track);
    DrawBitmap(dc, {0, 0}, canvas);
    // The bar draws a line under the thumb, so it has to follow a repaint of the track.
    InvalidateWindow(Item(kIdBar), false);
}

LRESULT ThumbWndProc(HWND track, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!g_pad) return DefWindowProc(track, message, wParam, lParam);
    ScratchPad& pad = *g_pad;
    switch (message) {
        case WM_PAINT: PaintTrack(track); return 0;
        case WM_COMMAND: TrackCommand(CommandOf(wParam, lParam).id); return 0;
        case WM_LBUTTONDOWN:
            if (!pad.ready) return 0;
            pad.trackDragging = true;
            SetCapture(track);
            [[fallthrough]];
        case WM_MOUSEMOVE:
            if (!pad.trackDragging) return 0;
            // During the drag the thumb and the numbers follow the mouse; the frame itself is
            // fetched once, on release.
            pad.current = TrackFrame(track, lParam);
            InvalidateWindow(track, false);
            SetPanel(kIdTime, FormatFrameTime(pad.current, pad.previewRate.whole));
            if (!pad.selecting) SetPanel(kIdBarPanel, Text(kStrCurrentFrame, pad.current));
            return 0;
        case WM_LBUTTONUP:
            if (!pad.trackDragging) return 0;
            pad.trackDragging = false;
            ReleaseCapture();
            pad.current = TrackFrame(track, lParam);
            InvalidateWindow(track, false);
            ShowCurrentFrame(pad.current);
            UpdateVcrButtons();
            return 0;
        case WM_CANCELMODE: pad.trackDragging = false; return 0;
        case WM_KEYDOWN: PreviewKeyDown(wParam); return 0;
        default: return DefWindowProc(track, message, wParam, lParam);
    }
}

// --- The section bar ---------------------------------------------------------------------------

int BarX(int width, int32_t frame, int32_t divisor) {
    return static_cast<int>(static_cast<int64_t>(width) * frame / std::max(divisor, 1));
}

void PaintSelectBar(HWND bar) {
    const ScratchPad& pad = *g_pad;
    const RECT client = GetClientRect(bar);
    const int width = client.Width();
    const int height = client.Height();
    WindowDc dc(bar);
    FillRect(dc, client, kButtonFace);
    DrawBevel(dc, client, kButtonHighlight, kBlack);
    if (pad.frameCount > 1) {
        for (int s = 0; s < pad.count; ++s) {
            const Section& section = pad.sections[static_cast<size_t>(s)];
            const int left = BarX(width, section.first, pad.frameCount - 1);
            // A short section in a long film would shrink to nothing; two pixels keep it visible.
            const int right = std::max(left + 2, BarX(width, section.last, pad.frameCount - 1));
            const COLORREF color =
                pad.selecting && s == pad.selected ? RGB(255, 0, 0) : RGB(0, 0, 255);
            FillRect(dc, RECT{left, height / 2 - 3, right, 8}, color);
        }
        if (pad.markPending) {
            const int x =
                BarX(width, pad.sections[static_cast<size_t>(pad.count)].first, pad.frameCount - 1);
            FillRect(dc, RECT{x, 3, x + 1, 8}, kBlack);
        }
    }
    // Under the centre of the thumb.
    const HWND track = Item(kIdThumb);
    // The track starts 8 pixels left of the bar, so the way through screen coordinates turns a
    // thumb centre of 8 into bar position 0, and 325 into 317, the last column of the bar.
    const int x = ScreenToClient(bar, ClientToScreen(track, {ThumbCentre(track), 0})).x;
    FillRect(dc, RECT{x, 1, x + 1, height - 1}, RGB(255, 0, 0));
    ShowBarText();
}

// Not clamped: with the mouse captured, x can lie outside the bar, and the result can be below 0
// or past the last frame. The drag code clamps it.
int32_t BarFrame(HWND bar, LPARAM lParam) {
    const int width = std::max(GetClientRect(bar).Width(), 1);
    const int x = static_cast<int16_t>(LOWORD(lParam));
    return static_cast<int32_t>(static_cast<int64_t>(g_pad->frameCount) * x / width);
}

// 0 none, -1 the start edge, 1 the end edge of the selected section.
int GrabZone(HWND bar, LPARAM lParam) {
    const ScratchPad& pad = *g_pad;
    if (!pad.selecting || pad.selected >= pad.count) return 0;
    const int width = GetClientRect(bar).Width();
    const int x = static_cast<int16_t>(LOWORD(lParam));
    const Section& section = pad.sections[static_cast<size_t>(pad.selected)];
    const int xs = BarX(width, section.first, pad.frameCount);
    const int xe = BarX(width, section.last, pad.frameCount);
    // The zones lie just outside the section and are three pixels wide: with the start at x 100
    // they cover 97, 98 and 99. The edge pixel itself does not grab.
    if (xs - 4 < x && x < xs) return -1;
    if (xe < x && x < xe + 4) return 1;
    return 0;
}

int SectionAt(int32_t frame) {
    for (int s = 0; s < g_pad->count; ++s) {
        const Section& section = g_pad->sections[static_cast<size_t>(s)];
        if (section.first <= frame && frame <= section.last) return s;
    }
    return -1;
}

void EndBarDrag() {
    g_pad->dragging = false;
    ReleaseCapture();
    SetCursor({Cursor::Shape::kArrow});
}

LRESULT SelectBarWndProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!g_pad) return DefWindowProc(bar, message, wParam, lParam);
    ScratchPad& pad = *g_pad;
    switch (message) {
        case WM_PAINT: PaintSelectBar(bar); return 0;
        case WM_MOUSEMOVE: {
            if (pad.dragging) {
                const int32_t frame = std::clamp(BarFrame(bar, lParam), 0, pad.frameCount - 1);
                Section& section = pad.sections[static_cast<size_t>(pad.selected)];
                int32_t& edge = pad.dragStart ? section.first : section.last;
                // Moves the edge by the step of the mouse rather than to the mouse, so it does not
                // jump when grabbed a few pixels off. The edges may cross here; the release sets
                // the edge to the frame under the mouse and puts the two in order.
                edge += frame - pad.dragLast;
                pad.dragLast = frame;
                pad.current = frame;
                RepaintBars();
                return 0;
            }
            if (pad.selecting) {
                SetCursor(GrabZone(bar, lParam) != 0 ? pad.hand : Cursor{Cursor::Shape::kArrow});
            }
            return 0;
        }
        case WM_LBUTTONDOWN: {
            if (!pad.ready) return 0;
            const int32_t frame = BarFrame(bar, lParam);
            // Edges are tried before sections, because a grab zone of the selected section can lie
            // over its neighbour.
            if (pad.selecting) {
                if (const int zone = GrabZone(bar, lParam)) {
                    pad.dragging = true;
                    pad.dragStart = zone < 0;
                    pad.current = std::clamp(frame, 0, pad.frameCount - 1);
                    pad.dragLast = pad.current;
                    SetCapture(bar);
                    return 0;
                }
            }
            const int section = SectionAt(frame);
            if (section >= 0) {
                pad.selecting = true;
                pad.selected = section;
                SetFocus(bar);
            } else if (pad.selecting) {
                pad.selecting = false;
            }
            RepaintBars();
            return 0;
        }
        case WM_LBUTTONUP: {
            if (!pad.dragging) return 0;
            const int width = std::max(GetClientRect(bar).Width(), 1);
            const int x =
                std::clamp(static_cast<int>(static_cast<int16_t>(LOWORD(lParam))), 0, width);
            const int32_t frame = std::min<int32_t>(
                static_cast<int32_t>(static_cast<int64_t>(x) * pad.frameCount / width),
                pad.frameCount - 1);
            Section& section = pad.sections[static_cast<size_t>(pad.selected)];
            (pad.dragStart ? section.first : section.last) = frame;
            // An edge pulled past the other one turns the section round: in a section from 20 to
            // 60, a start dragged to 90 gives 60 to 90.
            if (section.first > section.last) std::swap(section.first, section.last);
            pad.current = frame;
            // Dropped before the merge, which can reorder the sections and leave selected pointing
            // at a different one.
            pad.selecting = false;
            EndBarDrag();
            ShowCurrentFrame(pad.current);
            Merge(pad, pad.count);
            RepaintBars();
            UpdateVcrButtons();
            return 0;
        }
        case WM_KILLFOCUS:
        case WM_CANCELMODE:
            if (pad.dragging) EndBarDrag();
            return 0;
        case WM_KEYDOWN: PreviewKeyDown(wParam); return 0;
        default: return DefWindowProc(bar, message, wParam, lParam);
    }
}

void CycleSelection() {
    ScratchPad& pad = *g_pad;
    SetFocus(Item(kIdBar));
    if (pad.count == 0) return;
    // Each call goes one further: with two sections the selection runs first, second, none, and
    // then starts again.
    if (!pad.selecting) {
        pad.selecting = true;
        pad.selected = 0;
    } else if (++pad.selected >= pad.count) {
        pad.selecting = false;
    }
    RepaintBars();
}

// The buttons name themselves in a tooltip while no mouse button is down on them.
void FollowVcrMouse(HWND button, UINT message, LPARAM lParam) {
    ScratchPad& pad = *g_pad;
    switch (message) {
        case WM_MOUSEMOVE: {
            const HWND active = GetActiveWindow();
            const bool ours = active == pad.dialog || (active && active == ToolTipWindow());
            if (ours && !pad.buttonDown && pad.app->preferences.toolTip) {
                UpdateToolTip(button, PointOf(lParam));
            }
            return;
        }
        case WM_LBUTTONDOWN:
            pad.buttonDown = true;
            RemoveToolTip();
            return;
        case WM_LBUTTONUP:
        case WM_CANCELMODE:
            pad.buttonDown = false;
            RemoveToolTip();
            return;
        case WM_DESTROY: RemoveToolTip(); return;
        default: return;
    }
}

LRESULT VcrButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
    // Space stays with the button, which treats it as a press. Other keys go to the pad and are
    // not passed on.
    if (g_pad && message == WM_KEYDOWN && wParam != VK_SPACE) {
        PreviewKeyDown(wParam);
        return 0;
    }
    // Comes before the button's own procedure because that one sends the click on release, and a
    // click on Play does not return until an MPEG playback ends. buttonDown has to be cleared by
    // then.
    if (g_pad) FollowVcrMouse(button, message, lParam);
    const WNDPROC former = g_pad ? g_pad->buttonProc : nullptr;
    return former ? former(button, message, wParam, lParam)
                  : DefWindowProc(button, message, wParam, lParam);
}

// --- Opening -----------------------------------------------------------------------------------

void RegisterPadClasses() {
    EnsureStatusPanelClass();
    // A window class stays registered after the dialog closes, so a second opening must not
    // register it again.
    if (!GetClassInfo(kThumbClass)) RegisterClass({.name = kThumbClass, .procedure = ThumbWndProc});
    if (!GetClassInfo(kSelectBarClass)) {
        RegisterClass({.name = kSelectBarClass, .procedure = SelectBarWndProc});
    }
}

void CreatePreviewControls() {
    ScratchPad& pad = *g_pad;
    pad.spacing = GetScreenSize().cy > 480 ? Spacing{18, 16, 18, 14} : Spacing{12, 10, 12, 8};
    const HWND dialog = pad.dialog;
    const auto child = [&](const char* className, int id, const char* text, uint32_t style = 0) {
        // The children start one pixel large; LayoutPreviewDialog places them once the size of the
        // picture is known.
        return CreateWindow(className, text, WS_CHILD | WS_VISIBLE | style, RECT::At(0, 0, 1, 1),
                            dialog, id);
    };
    child(kThumbClass, kIdThumb, "");
    child(kSelectBarClass, kIdBar, "", WS_TABSTOP);
    for (size_t i = 0; i < kVcrButtons.size(); ++i) {
        const VcrButton& button = kVcrButtons[i];
        child(kButtonClass, button.id, button.text, BS_OWNERDRAW);
        pad.bitmaps[i] = VcrButtonBitmap(button.glyph);
    }
    child(kStatusPanelClass, kIdTime, "Time");
    child(kStatusPanelClass, kIdBarPanel, "Bar");
    child(kStatusPanelClass, kIdSize, "Size");
    child(kStatusPanelClass, kIdRate, "Rate");
    pad.thumb = ThumbBitmap();
    pad.blank = BlankPictureBitmap();
    pad.hand = HandCursor();

    const SourceEntry& entry = pad.app->list[static_cast<size_t>(pad.entryIndex)];
    pad.type = entry.type;
    // The block in the list entry decides the kind of source, and for an AVI the rate in
    // entry.facts goes before that of the file information. An entry with neither block returns
    // without posting kCmdOpenSource, so ready stays false and the blank picture remains.
    if (const auto* avi = std::get_if<AviSource>(&entry.blocks)) {
        pad.avi = avi->info;
        pad.picture = {pad.avi.width, pad.avi.height};
        pad.rate = entry.facts ? entry.facts->rate : pad.avi.rate;
        pad.scale = entry.facts ? entry.facts->scale : pad.avi.scale;
    } else if (const auto* mpeg = std::get_if<MpegSource>(&entry.blocks)) {
        pad.mpeg = mpeg->info;
        pad.picture = {pad.mpeg.width, pad.mpeg.height};
        pad.mpegPage->width = pad.mpeg.width;
        pad.mpegPage->height = pad.mpeg.height;
        pad.rate = static_cast<uint32_t>(std::max(pad.mpeg.rate, 0));
        pad.scale = static_cast<uint32_t>(std::max(pad.mpeg.scale, 1));
    } else {
        pad.type = SourceType::kUnsupported;
        return;
    }
    // Clamped so that the copy stays within the array and the spare slot is left for a mark.
    pad.count = std::clamp(entry.sectionCount, 0, kMaxSections);
    std::copy_n(entry.sections.begin(), pad.count, pad.sections.begin());
    pad.current = 0;
    pad.path = entry.path;
    // Posted, not called: the source opens after WM_INITDIALOG has finished the layout, the
    // playback window and the subclassing, on which OpenPreviewSource builds.
    PostCommand(dialog, {kCmdOpenSource});
}

void LayoutPreviewDialog() {
    ScratchPad& pad = *g_pad;
    SIZE& picture = pad.picture;
    picture.cx = std::max<int>(picture.cx, 1);
    picture.cy = std::max<int>(picture.cy, 1);
    if (picture.cy > kMaxPicture.cy || picture.cx > kMaxPicture.cx) {
        // One factor for both sides keeps the proportions. For 704 by 480 the ratios are 2 across
        // and 1.67 down; the larger one, 2, gives 352 by 240.
        const float f = std::max(static_cast<float>(picture.cy) / kMaxPicture.cy,
                                 static_cast<float>(picture.cx) / kMaxPicture.cx);
        picture = {static_cast<int>(picture.cx / f), static_cast<int>(picture.cy / f)};
    }
    const auto [a, b, c, d] = pad.spacing;
    // With a picture of 352 by 240 and the gaps 18, 16, 18 and 14 the client is 412 wide. The
    // picture area ends at y 276, the track lies at 308, the bar right below it at 318, the
    // buttons from 342 to 370 and the status panels at 382.
    const SIZE client = {std::max<int>(picture.cx, kRowWidth) + 60,
                         picture.cy + 2 * b + 52 + 6 + d + c + a + kStatusPanelHeight + 2};
    const SIZE outer = AdjustWindowSize(client, GetWindowStyle(pad.dialog));
    MoveWindow(pad.dialog, RECT::At({0, 0}, outer));
    CenterWindowOver(pad.dialog, nullptr);

    const int x0 = (client.cx - kRowWidth) / 2;
    const RECT area =
        RECT::At((client.cx - picture.cx) / 2 - 2, a + b - 2, picture.cx + 4, picture.cy + 4);
    MoveWindow(Item(kIdPicture), area);
    MoveWindow(Item(kIdFrame), area.Inflated(b, b));
    const int y0 = area.bottom;
    // Starts 8 pixels left of the bar and is 16 wider, so the centre of the thumb can travel over
    // the whole width of the bar.
    MoveWindow(Item(kIdThumb), RECT::At(x0 - 8, y0 + c + b - 2, 334, 10));
    MoveWindow(Item(kIdBar), RECT::At(x0, y0 + c + b + 8, kRowWidth, 10));
    const int row = y0 + d + c + b + 18;
    for (const VcrButton& button : kVcrButtons) {
        MoveWindow(Item(button.id), RECT::At(x0 + button.offset, row, button.width, 28));
    }
    const int top = client.cy - kStatusPanelHeight;
    MoveWindow(Item(kIdTime), RECT::At(0, top, 80, kStatusPanelHeight));
    MoveWindow(Item(kIdBarPanel), RECT{80, top, client.cx - 140, client.cy});
    MoveWindow(Item(kIdSize), RECT::At(client.cx - 140, top, 80, kStatusPanelHeight));
    MoveWindow(Item(kIdRate), RECT::At(client.cx - 60, top, 60, kStatusPanelHeight));
}

void PlaceMciWindow() {
    ScratchPad& pad = *g_pad;
    if (pad.type != SourceType::kAvi) return;
    constexpr uint32_t kStyle = WS_CHILD | WS_BORDER | MCIWNDF_NOPLAYBAR | MCIWNDF_NOMENU |
                                MCIWNDF_NOTIFYMODE | MCIWNDF_NOTIFYERROR;
    pad.mci = CreateMciWindow(pad.path.c_str(), pad.dialog, GetWindowInstance(pad.dialog), kStyle);
    // The window can exist although the file did not load, so both are tested. Without it the pad
    // stays open: stepping goes on by frame number, and Play reports the error.
    if (pad.mci && !IsMciWindowLoaded(pad.mci)) {
        DestroyMciWindow(pad.mci);
        pad.mci = nullptr;
    }
    if (!pad.mci) {
        pad.play = PlayState::kStopped;
        ErrorMessage(*pad.app, kMsgCannotCreateMci);
        return;
    }
    MoveWindow(pad.mci, GetWindowPlacement(Item(kIdPicture)));
    ShowWindow(pad.mci, true);
    BringWindowToTop(pad.mci);
}

void SubclassVcrButtons() {
    for (const VcrButton& button : kVcrButtons) {
        // The buttons share one window class and so one former procedure; keeping the last one is
        // enough.
        g_pad->buttonProc = SubclassWindow(Item(button.id), VcrButtonProc);
    }
    g_pad->pictureProc = SubclassWindow(Item(kIdPicture), PictureProc);
}

void ShowPreviewFormat() {
    ScratchPad& pad = *g_pad;
    int width = 0, height = 0;
    if (pad.type == SourceType::kAvi) {
        pad.previewRate = MakePreviewRate(pad.rate, pad.scale);
        width = pad.avi.width;
        height = pad.avi.height;
    } else {
        const float fps = static_cast<float>(pad.rate) / static_cast<float>(pad.scale);
        // The second value is the rate rounded to a whole number, with 1 as the least: 30000 /
        // 1001 is 29.97 and gives 30.
        pad.previewRate = {fps, std::max(static_cast<int>(fps + 0.5f), 1)};
        width = pad.mpeg.width;
        height = pad.mpeg.height;
    }
    SetPanel(kIdSize, Printf("%3d x %3d", width, height));
    SetPanel(kIdRate, Printf("%3.2f", static_cast<double>(pad.previewRate.exact)));
}

void CloseMpegSource() {
    CloseMPEGDecode();
    g_pad->index = {};
    g_pad->hasShown = false;
}

void EndScratchPad(bool keep);

// The source opens: an AVI through its playback window, an MPEG with its index of groups, from the
// cache or from a scan that Esc stops.
void OpenPreviewSource() {
    ScratchPad& pad = *g_pad;
    LeaveSelection();
    pad.index = {};
    if (pad.type == SourceType::kAvi) {
        SourceEntry& entry = pad.app->list[static_cast<size_t>(pad.entryIndex)];
        const int64_t frames = entry.facts ? entry.facts->frames : pad.avi.frames;
        pad.frameCount = static_cast<int32_t>(std::clamp<int64_t>(frames, 1, INT32_MAX));
        pad.play = PlayState::kStopped;
        RedrawPlayButton();
        pad.markPending = false;
    } else if (pad.type == SourceType::kMpeg) {
        // Stands in until the index is loaded or built, so that a repaint during the scan works
        // with a valid count.
        pad.frameCount = 1;
        WaitCursor wait;
        const std::string data = DataDirectory();
        if (std::optional<GopIndex> cached = LoadGopIndexCache(data, pad.path)) {
            pad.index = std::move(*cached);
        } else {
            const HWND panel = Item(kIdBarPanel);
            SetWindowText(panel, "int");
            SendMessage(panel, WM_USER, 0);
            pad.scanning = true;
            // The callback pumps messages, so the dialog stays alive during a long scan and can be
            // asked to close. EndScratchPad then just notes the wish and sets stopScan, which ends
            // the scan at its next progress report.
            const ResultCode result = BuildGopIndex(pad.path, pad.index, [&](int permille) {
                SendMessage(panel, WM_USER, static_cast<WPARAM>(permille));
                UpdateWindow(panel);
                return PumpMessagesUntilEscape() || pad.stopScan;
            });
            // Cleared before EndScratchPad is called below, which would otherwise put the close
            // off again.
            pad.scanning = false;
            if (result != kOk) {
                SetCursor({Cursor::Shape::kArrow});
                CloseMpegSource();
                if (result != kStopped) ErrorMessage(*pad.app, result, pad.path);
                EndScratchPad(false);
                return;
            }
            SaveGopIndexCache(data, pad.path, pad.index);
            SendMessage(panel, WM_USER, kPermilleDone);
            SetWindowText(panel, std::string(LoadResString(kStrBarPanel)));
        }
        pad.frameCount = std::max(pad.index.pictureCount, 1);
    } else {
        return;
    }
    pad.ready = true;
    ShowPreviewFormat();
    pad.current = 0;
    SetCursor({Cursor::Shape::kArrow});
    InvalidateWindow(pad.dialog);
    RepaintBars();
    ShowCurrentFrame(0);
}

// --- Playback ----------------------------------------------------------------------------------

using Clock = std::chrono::steady_clock;

// The anchor that due times are counted from; a startFrame of -1 means that none is set yet.
// lastShown serves fast play, which counts from the previous picture instead.
struct Pacing {
    Clock::time_point start;
    int32_t startFrame = -1;
    Clock::time_point lastShown;
};

// Dispatches what is queued, as the dialog's own loop would; Shift switches fast play.
void PumpPlaybackMessages() {
    // Playback runs inside the command that started it, so without this loop the dialog would not
    // see a click on Pause, Stop or Eject until the film ended.
    MSG message;
    while (PeekMessage(message, PeekMode::kRemove)) {
        if (message.message == WM_KEYUP && message.wParam == VK_SHIFT) g_pad->fastPlay = false;
        if (message.message == WM_KEYDOWN && message.wParam == VK_SHIFT) g_pad->fastPlay = true;
        if (message.message == WM_QUIT) {
            // Posted again, because this loop has taken out the message that the outer loops need
            // in order to end.
            PostQuitMessage(static_cast<int>(message.wParam));
            g_pad->play = PlayState::kStopped;
            return;
        }
        if (!IsDialogMessage(g_pad->dialog, message)) {
            TranslateMessage(message);
            DispatchMessage(message);
        }
    }
}

// Holds each frame until its time has come, handling the user's input meanwhile. In fast play each
// I picture stands for one frame's time.
void WaitForFrameTime(Pacing& pacing, int32_t frame) {
    const ScratchPad& pad = *g_pad;
    const double fps = std::max(static_cast<double>(pad.previewRate.exact), 1.0);
    const auto period = std::chrono::duration<double>(1.0 / fps);
    const Clock::time_point now = Clock::now();
    // Fast play sets the anchor anew with each picture, so that normal play resumes from there
    // without a jump.
    if (pacing.startFrame < 0 || pad.fastPlay || frame < pacing.startFrame) {
        pacing.start = now;
        pacing.startFrame = frame;
    }
    // Counted from the anchor and not from the previous frame, so small delays do not add up. At
    // 25 frames a second with the anchor at frame 10, frame 60 is due 2 seconds after the anchor.
    Clock::time_point due = pacing.start + std::chrono::duration_cast<Clock::duration>(
                                               period * (frame - pacing.startFrame));
    if (pad.fastPlay) due = pacing.lastShown + std::chrono::duration_cast<Clock::duration>(period);
    // Far behind: start counting again rather than rush to catch up.
    if (now - due > std::chrono::milliseconds(500)) {
        pacing.start = now;
        pacing.startFrame = frame;
        due = now;
    }
    // PumpPlaybackMessages can change play, so a pause or a stop ends the wait early. Less than a
    // full millisecond left counts as due.
    while (pad.play == PlayState::kPlaying) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
        if (left <= 0) break;
        WaitMessage(static_cast<int>(left));
        PumpPlaybackMessages();
    }
    pacing.lastShown = Clock::now();
}

ProgressAnswer PlayFrameCallback(Pacing& pacing, const ProgressRecord& record) {
    ScratchPad& pad = *g_pad;
    // Tested on entry, after the wait and after the last pump, because the messages handled in
    // between can pause, stop, ask for another frame or close the pad. Answering kStop makes the
    // decoder return to PlayMpegPreview.
    if (pad.play != PlayState::kPlaying || pad.pendingFrame || pad.pendingClose) {
        return ProgressAnswer::kStop;
    }
    if (record.framePixels != nullptr) WaitForFrameTime(pacing, record.frameNumber);
    if (pad.play != PlayState::kPlaying) return ProgressAnswer::kStop;
    pad.current = record.frameNumber;
    InvalidateWindow(Item(kIdThumb), false);
    ShowFrameTime(pad.current);
    DrawRecordFrame(record);
    PumpPlaybackMessages();
    if (pad.play != PlayState::kPlaying || pad.pendingFrame || pad.pendingClose) {
        return ProgressAnswer::kStop;
    }
    return pad.fastPlay ? ProgressAnswer::kIntraOnly : ProgressAnswer::kGoOn;
}

void PlayMpegPreview() {
    ScratchPad& pad = *g_pad;
    // The current frame is already on screen, so play begins with the next one. From the last
    // frame it wraps: with 100 frames, 99 gives 100, which becomes 0.
    int32_t start = pad.current + 1;
    if (start >= pad.frameCount) start = 0;
    DecodeRequest request = MakeRequest(start, kToLastFrame);
    request.withhold = true;
    Pacing pacing;
    // While this is set, ShowCurrentFrame and EndScratchPad leave their requests in pendingFrame
    // and pendingClose; PlayOrPause carries them out after the decoder has returned.
    pad.inPlayback = true;
    const ResultCode result = ConvertMPEGtoAVI(
        pad.job, request, [&pacing](const ProgressRecord& record, ProgressKind kind, int) {
            return kind == ProgressKind::kVideo ? PlayFrameCallback(pacing, record)
                                                : ProgressAnswer::kGoOn;
        });
    pad.inPlayback = false;
    if (result == kOk) {
        pad.current = 0;
    } else {
        ErrorMessage(*pad.app, result, pad.path);
    }
}

// Stopped, back at the first frame.
void ShowStoppedAtStart() {
    ScratchPad& pad = *g_pad;
    pad.play = PlayState::kStopped;
    pad.current = 0;
    // During an MPEG playback this only notes frame 0 as pending; PlayOrPause shows it once the
    // decoder has returned.
    ShowCurrentFrame(0);
    UpdateVcrButtons();
    InvalidateWindow(Item(kIdThumb), false);
    SetWindowText(Item(kIdPlay), "Play");
    RedrawPlayButton();
}

void StopPlayback() {
    ScratchPad& pad = *g_pad;
    // For an MPEG mci is null, and the changed play state alone ends the decode through
    // PlayFrameCallback. For an AVI the timer has to go too, or it could put a position over the 0
    // set below.
    if (pad.play == PlayState::kPlaying && pad.mci) {
        PauseMciWindow(pad.mci);
        SeekMciWindow(pad.mci, 0);
        KillTimer(pad.dialog, kPlayTimer);
    }
    ShowStoppedAtStart();
}

void PlayOrPause() {
    ScratchPad& pad = *g_pad;
    LeaveSelection();
    if (pad.play == PlayState::kPlaying) {
        // For an MPEG this state change is the pause itself: the command came in through
        // PumpPlaybackMessages, and PlayFrameCallback sees the new state and stops the decoder.
        pad.play = PlayState::kPaused;
        if (pad.type == SourceType::kAvi && pad.mci) {
            PauseMciWindow(pad.mci);
            pad.current = std::clamp(GetMciWindowPosition(pad.mci), 0, pad.frameCount - 1);
            KillTimer(pad.dialog, kPlayTimer);
            UpdateVcrButtons();
        }
        SetWindowText(Item(kIdPlay), "Play");
        RedrawPlayButton();
        return;
    }
    if (pad.inPlayback) return;  // the playback that is ending has not returned yet
    SetWindowText(Item(kIdPlay), "Pause");
    // Set before playback starts, because PlayFrameCallback stops the decoder in any other state.
    pad.play = PlayState::kPlaying;
    if (pad.type == SourceType::kAvi) {
        if (pad.mci) ShowWindow(pad.mci, true);
        if (!pad.mci || PlayMciWindow(pad.mci) != 0) {
            pad.play = PlayState::kStopped;
            ErrorMessage(*pad.app, kMsgCannotPlayMci);
            SetWindowText(Item(kIdPlay), "Play");
        } else {
            SetTimer(pad.dialog, kPlayTimer, kPlayTimerMs);
        }
        RedrawPlayButton();
        return;
    }
    RedrawPlayButton();
    PlayMpegPreview();
    pad.fastPlay = false;
    // Still kPlaying here means that no pause or stop came in while the decode ran.
    if (pad.play == PlayState::kPlaying) pad.play = PlayState::kPaused;
    SetWindowText(Item(kIdPlay), "Play");
    RedrawPlayButton();
    // A close goes before a pending frame, which nobody would see any more. inPlayback is already
    // false, so EndScratchPad now runs through.
    if (pad.pendingClose) {
        EndScratchPad(*std::exchange(pad.pendingClose, std::nullopt));
        return;
    }
    if (const std::optional<int32_t> frame = std::exchange(pad.pendingFrame, std::nullopt)) {
        ShowCurrentFrame(*frame);
    }
    // A playback that returned kOk has set current to 0, and a stop has left kStopped. Both post
    // Stop, which shows frame 0 and resets the buttons.
    if (pad.current != 0 && pad.current != pad.frameCount && pad.play != PlayState::kStopped) {
        UpdateVcrButtons();
    } else {
        PostCommand(pad.dialog, {kIdStop});
    }
}

// --- Closing -----------------------------------------------------------------------------------

void EndScratchPad(bool keep) {
    ScratchPad& pad = *g_pad;
    if (pad.inPlayback || pad.scanning) {
        // Carried out once the decode or the scan has returned.
        pad.pendingClose = keep;
        pad.stopScan = true;
        pad.play = PlayState::kStopped;
        return;
    }
    if (keep && pad.type != SourceType::kUnsupported) {
        SourceEntry& entry = pad.app->list[static_cast<size_t>(pad.entryIndex)];
        entry.sectionCount = pad.count;
        // Cleared first, so that no section of a longer earlier list is left in the slots after
        // count.
        entry.sections.fill({});
        std::copy_n(pad.sections.begin(), pad.count, entry.sections.begin());
        entry.sectionStarts.fill({});
        if (pad.type == SourceType::kMpeg && pad.ready) {
            // Needs the index, so it comes before CloseMpegSource empties it.
            StoreSectionGops(pad.index, entry.UsedSections(), entry.sectionStarts);
        }
    }
    pad.markPending = false;
    if (pad.play == PlayState::kPlaying) KillTimer(pad.dialog, kPlayTimer);
    // The exchange clears mci before the window goes, so a mode notice sent during the destruction
    // finds null and is ignored.
    if (pad.mci) DestroyMciWindow(std::exchange(pad.mci, nullptr));
    pad.play = PlayState::kStopped;
    if (pad.type == SourceType::kMpeg) CloseMpegSource();
    pad.ready = false;
    EndDialog(pad.dialog, 0);
}

void OnMciNotifyMode(int mode) {
    ScratchPad& pad = *g_pad;
    // The playback window comes to rest on the last frame; a seek also stops it, but never while
    // the pad plays.
    if (mode != MCI_MODE_STOP || !pad.mci || pad.play != PlayState::kPlaying) return;
    if (GetMciWindowPosition(pad.mci) < pad.frameCount - 1) return;
    // Changed before the seek, whose own stop notice then fails the test above.
    pad.play = PlayState::kStopped;
    SeekMciWindow(pad.mci, 0);
    KillTimer(pad.dialog, kPlayTimer);
    ShowStoppedAtStart();
}

LRESULT ScratchPadDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    ScratchPad& pad = *g_pad;
    switch (message) {
        case WM_INITDIALOG:
            // The order matters: Item needs the dialog handle, the layout needs the picture size
            // that CreatePreviewControls reads, and the playback window copies the placement that
            // the layout gives. Returning 0 tells the dialog manager that the focus is already
            // set.
            pad.dialog = dialog;
            CreatePreviewControls();
            LayoutPreviewDialog();
            PlaceMciWindow();
            SubclassVcrButtons();
            SetFocus(Item(kIdBar));
            return 0;
        case WM_PAINT: {
            WindowDc dc(dialog);
            DrawPreviewSeparator(dc);
            return 1;
        }
        case WM_DRAWITEM: {
            DrawVcrButton(RecordOf<const DRAWITEMSTRUCT>(lParam));
            return 1;
        }
        case WM_KEYDOWN: PreviewKeyDown(wParam); return 1;
        case WM_TIMER:
            if (wParam == kPlayTimer && pad.mci) {
                const int32_t position = GetMciWindowPosition(pad.mci);
                if (position != pad.current && position >= 0 && position < pad.frameCount) {
                    pad.current = position;
                    ShowFrameTime(position);
                }
            }
            return 1;
        case MCIWNDM_NOTIFYMODE: OnMciNotifyMode(static_cast<int>(lParam)); return 1;
        case MCIWNDM_NOTIFYERROR:
            if (pad.mci) DestroyMciWindow(std::exchange(pad.mci, nullptr));
            return 1;
        case WM_COMMAND: {
            const int id = CommandOf(wParam, lParam).id;
            switch (id) {
                case IDOK:
                case kIdEject: EndScratchPad(true); return 1;
                case IDCANCEL: EndScratchPad(false); return 1;
                case kCmdOpenSource:
                    OpenPreviewSource();
                    // Opening can end the dialog after a failed or stopped scan, so both the
                    // window and ready are tested.
                    if (IsWindow(dialog) && pad.ready) UpdateVcrButtons();
                    return 1;
                case kIdSelect: CycleSelection(); return 1;
                default: break;
            }
            if (!pad.ready) return 1;
            if (id == kIdPlay) {
                PlayOrPause();
            } else if (id == kIdStop) {
                StopPlayback();
            } else if (id >= kIdForward && id <= kIdEnd) {
                // Maps a control number to a track command by its distance, so the runs that start
                // at kIdForward and kTrackForward must keep the same order.
                TrackCommand(kTrackForward + (id - kIdForward));
                // After a Mark Out the current frame lies in a section and the clicked button is
                // disabled. A disabled window gets no keys, so the focus moves to the bar.
                if (id == kIdMarkIn || id == kIdMarkOut) SetFocus(Item(kIdBar));
            }
            return 1;
        }
        default: return 0;
    }
}

// The select button lies outside the visible area and out of the tab order; its mnemonic, Alt+S,
// still reaches CycleSelection. The remaining controls are made by CreatePreviewControls.
constexpr DialogItem kSingleItems[] = {
    item::Label(kIdFrame, "", {0, 0, 10, 10}, SS_ETCHEDFRAME),
    item::Label(kIdPicture, "", {5, 5, 10, 10}, SS_SUNKENFRAME),
    item::Button(kIdSelect, "&Select", {-20, -20, 1, 1}).Without(WS_TABSTOP),
};

}  // namespace

void RunScratchPad(AppState& app, MpegToAviOptions& mpegPage, HWND owner, int entryIndex) {
    if (g_pad || entryIndex < 0 || static_cast<size_t>(entryIndex) >= app.list.size()) return;
    RegisterPadClasses();
    ScratchPad pad;
    pad.app = &app;
    pad.mpegPage = &mpegPage;
    pad.entryIndex = entryIndex;
    g_pad = &pad;
    const DialogTemplate layout{"Scratch Pad", 200, 150, kSingleItems};
    DialogBox(layout, owner, ScratchPadDlgProc);
    // pad is about to go out of scope. With g_pad null, the procedures of the child windows fall
    // back to default handling and RunScratchPad can open a new pad.
    g_pad = nullptr;
}
