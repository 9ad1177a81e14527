// The program's file dialogs: Select Files with its preview of the file under the cursor, Load
// and Save List File, and Select Directory. Each is the common dialog with a template and a hook.
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/dialogs/avi_texts.h"
#include "app/dialogs/dialogs.h"
#include "app/dialogs/scratch_art.h"
#include "app/messages.h"
#include "app/source_probe.h"
#include "app/string_table.h"
#include "bridge32/clipio32.h"
#include "include/media_records.h"
#include "mpeg/videodec/mpeg_to_avi.h"
#include "platform/media/mci_window.h"
#include "platform/system/module.h"
#include "platform/system/path.h"
#include "platform/system/text.h"
#include "platform/window/dialog.h"
#include "platform/window/drawing.h"
#include "platform/window/file_dialog.h"
#include "platform/window/help_key.h"
#include "platform/window/shell.h"

namespace {

// What the templates add to the common dialog's controls.
enum : int {
    // The hooks get the commands of these and of the common dialog's own controls alike, so the
    // numbers must differ from edt1, lst1, pshHelp and the like.
    kIdFileInfo = 100,
    kIdFileBrowse = 101,
    kIdAutoPlay = 52,
    kIdMute = 53,
    kIdPreviewArea = 175,
    kIdPlayButton = 176,
    kIdDescription = 179,
    kIdSubject = 180,
    kIdListBrowse = 701,
};

constexpr int kHelpSelectFiles = 604;
constexpr int kHelpLoadList = 605;
constexpr int kHelpSaveList = 606;
constexpr int kHelpDirectory = 607;
constexpr char kBrowseLibrary[] = "filepick.dll";

enum class PreviewPlay { kPlaying = 0, kStopped = 1, kPaused = 2 };

// A frame that the preview shows, kept so that it is drawn again after it was covered.
struct PreviewFrame {
    BITMAPINFOHEADER header{};
    // Holds biSizeImage bytes, as the header says.
    std::vector<uint8_t> pixels;
};

// What the hook, the drawing and the playback share. Most of it describes the file named in the
// dialog now open, and WM_DESTROY takes back the handle, the frame and the playing state.
struct Preview {
    // Each Run function sets it before its dialog opens; help and error messages use it without a
    // test.
    AppState* app = nullptr;
    HWND dialog = nullptr;  // the Select Files dialog while it is open
    // Null while nothing is loaded for playing. It is made by the first Play and kept through
    // pause and end, until ClosePlayback.
    HWND mci = nullptr;
    PreviewPlay play = PreviewPlay::kStopped;
    bool autoPlay = false;  // these two last for the run
    bool mute = false;
    // Set when ShowFirstFrame accepted the single file named; it gates Play and the redrawing of
    // the frame.
    bool valid = false;
    bool infoAvailable = false;
    SourceType type = SourceType::kUnsupported;
    // Written for AVI files only and otherwise left from an earlier one, so a reader has to check
    // `type` first.
    bool aviHasAudio = false;
    // The last single file named. It is not cleared when several are chosen; Play is disabled
    // then.
    std::string path;
    // Empty for sound files, which have nothing to draw.
    std::optional<PreviewFrame> frame;
    Bitmap playBitmap;
};

// Built on first use and kept until the program ends, which is how Auto Play and Mute outlast the
// dialog.
Preview& State() {
    static Preview preview;
    return preview;
}

InfoDialogRunner& InfoRunner() {
    static InfoDialogRunner runner;
    return runner;
}

std::string HelpPath() {
    // WinHelp takes the name of the window to use after the ">".
    return MakeDestPath(GetProgramDirectory(), kStrHelpName) + ">d";
}

void ShowHelp(int context) {
    WinHelp(nullptr, HelpPath(), HelpCommand::kContext, context);
    State().app->helpUsed = true;
}

// --- The preview -------------------------------------------------------------------------------

RECT PreviewArea() {
    const Preview& preview = State();
    // A hidden control keeps its placement, so this still works once the hook has hidden it. The
    // same rectangle serves the drawing on the dialog and the MCI child window.
    return GetWindowPlacement(GetDlgItem(preview.dialog, kIdPreviewArea));
}

void ClearPreviewArea() {
    WindowDc dc(State().dialog);
    FillRect(dc, PreviewArea(), kButtonFace);
}

void DrawPreviewFrame() {
    const Preview& preview = State();
    if (!preview.frame) return;
    // One pixel is left free on every side: an area of 120 by 90 gets a picture of 118 by 88.
    const RECT target = PreviewArea().Inflated(-1, -1);
    const PreviewFrame& frame = *preview.frame;
    WindowDc dc(preview.dialog);
    myDrawDibOpen();
    // The whole frame is stretched to the target, whatever its proportions. A top-down bitmap has
    // a negative biHeight, so a height of -240 is passed as 240 source rows.
    myDrawDibDraw(dc, target.left, target.top, target.Width(), target.Height(), &frame.header,
                  frame.pixels.data(), 0, 0, frame.header.biWidth, std::abs(frame.header.biHeight),
                  0);
    myDrawDibClose();
}

// Copies the pixels, because the caller's buffer need not outlive the call while the frame is
// drawn again at each WM_PAINT. `pixels` must hold at least header.biSizeImage bytes.
void KeepFrame(const BITMAPINFOHEADER& header, const uint8_t* pixels) {
    PreviewFrame frame{header, {}};
    frame.pixels.assign(pixels, pixels + header.biSizeImage);
    State().frame = std::move(frame);
    DrawPreviewFrame();
}

// Shows the texts before it touches the video, so that they appear even when no frame can be read.
ResultCode ShowAviPreview(const std::string& path) {
    Preview& preview = State();
    std::string subject, text;
    ReadAviSubject(path, subject);
    ReadAviDispText(path, text);
    SetDlgItemText(preview.dialog, kIdSubject, subject.empty() ? " " : subject);
    SetDlgItemText(preview.dialog, kIdDescription, text.empty() ? " " : text);

    AviFileInfo info{};
    const ResultCode got = RAVIGetInfo(path.c_str(), &info);
    // A silent AVI still has a picture to show, so kMsgNoAudio does not end the preview.
    if (got != kOk && got != kMsgNoAudio) return got;
    preview.aviHasAudio = info.audioTag != 0;
    if (!FileExists(path)) return kMsgCannotOpen;

    FrameRequest request{};
    AviTiming timing{};
    // The open fills in the bitmap header, whose biSizeImage then sizes the buffer for the frame.
    ResultCode result = RAVIOpen(&request, &timing, path.c_str());
    if (result == kOk) {
        std::vector<uint8_t> pixels(request.biSizeImage);
        // The first frame is the one at timing.start, which need not be 0.
        result = RAVIGetFrame(timing.start, pixels.data());
        if (result == kOk) KeepFrame(request, pixels.data());
    }
    // Reached after a failed open or read too; a return added above, after RAVIOpen, would skip
    // it.
    RAVIClose();
    return result;
}

// Runs the converter without a destination and ends it from the callback once one picture has been
// kept. Being stopped is thus the ordinary outcome, and ShowFirstFrame accepts kStopped as well as
// kOk.
ResultCode ShowMpegPreview(const std::string& path) {
    Job job;
    DecodeRequest request;
    request.source = path;
    request.preview = true;
    const ResultCode result =
        ConvertMPEGtoAVI(job, request, [](const ProgressRecord& record, ProgressKind kind, int) {
            // Without the dialog there is nothing to draw on, so the decoding ends.
            if (!State().dialog) return ProgressAnswer::kStop;
            // Records of other kinds, or without a picture, let the decoder run on until the first
            // frame arrives.
            if (kind == ProgressKind::kVideo && record.framePixels && record.frameHeader) {
                KeepFrame(*record.frameHeader, record.framePixels);
                return ProgressAnswer::kStop;
            }
            return ProgressAnswer::kGoOn;
        });
    CloseMPEGDecode();
    return result;
}

// True when the file can be previewed or described.
bool ShowFirstFrame(const std::string& path) {
    Preview& preview = State();
    // The old picture goes first, so a file that fails leaves an empty area and not the previous
    // file's frame.
    preview.frame.reset();
    ClearPreviewArea();
    // The name is examined at each change of the edit, so a half-typed one ends here quietly,
    // before any error message.
    if (!FileExists(path)) return false;
    preview.type = GetSourceType(path);
    ResultCode result = kOk;
    switch (preview.type) {
        case SourceType::kAvi: result = ShowAviPreview(path); break;
        case SourceType::kWav:
        // Sound has no picture, but counts as valid, so that Info, and Play for a WAV, can be
        // enabled.
        case SourceType::kMp2: return true;
        case SourceType::kMpeg: result = ShowMpegPreview(path); break;
        default: return false;
    }
    if (result != kOk) ErrorMessage(*preview.app, result, path);
    return result == kOk || result == kStopped;
}

// UpdateWindow has the button painted at once from preview.play, so the state must be set before
// this is called.
void RedrawPlayButton() {
    const HWND button = GetDlgItem(State().dialog, kIdPlayButton);
    InvalidateWindow(button, false);
    UpdateWindow(button);
}

void ClosePlayback(bool repaint) {
    Preview& preview = State();
    // Makes repeated calls harmless; many paths close the playback without knowing whether there
    // is any.
    if (!preview.mci) return;
    if (GetModeMciWindow(preview.mci) == MCI_MODE_PLAY) PauseMciWindow(preview.mci);
    // The handle is cleared before the window is destroyed, so a notification sent on the way
    // finds no window and does nothing.
    DestroyMciWindow(std::exchange(preview.mci, nullptr));
    preview.play = PreviewPlay::kStopped;
    if (repaint && preview.dialog) RedrawPlayButton();
}

// Can be called at any time: it acts only on an open AVI with sound. Mute ticked before playing is
// just remembered, and StartPlayback sends it once the window exists. A WAV is not affected by it.
void SendMuteString() {
    const Preview& preview = State();
    if (preview.type == SourceType::kAvi && preview.aviHasAudio && preview.mci) {
        SendStringMciWindow(preview.mci, preview.mute ? "setaudio off" : "setaudio on");
    }
}

// Opens the file on the first Play and uses the same window again after that. The state becomes
// kPlaying before any call that may notify the hook, and each failure sets it back to kStopped.
void StartPlayback() {
    Preview& preview = State();
    preview.play = PreviewPlay::kPlaying;
    if (!preview.mci) {
        // The two notify styles make the window report mode changes and errors to the dialog;
        // without them the button would not return to Play at the end of the file. The bar and
        // menu are left out, as the dialog has its own button.
        constexpr uint32_t kStyle = WS_CHILD | WS_BORDER | MCIWNDF_NOPLAYBAR | MCIWNDF_NOMENU |
                                    MCIWNDF_NOTIFYMODE | MCIWNDF_NOTIFYERROR;
        preview.mci = CreateMciWindow(preview.path.c_str(), preview.dialog,
                                      GetWindowInstance(preview.dialog), kStyle);
        if (!preview.mci) {
            preview.play = PreviewPlay::kStopped;
            ErrorMessage(*preview.app, kMsgCannotCreateMci);
            return;
        }
        // The window can exist although its file did not load, and is of no use then.
        if (!IsMciWindowLoaded(preview.mci)) {
            preview.play = PreviewPlay::kStopped;
            ClosePlayback(true);
            return;
        }
        // The style lacks WS_VISIBLE, so a WAV plays through a window that stays hidden, and only
        // an AVI's is laid over the preview.
        if (preview.type == SourceType::kAvi) {
            MoveWindow(preview.mci, PreviewArea());
            ShowWindow(preview.mci, true);
        }
    }
    SendMuteString();
    // On failure the window stays, and the next Play tries it again without opening the file anew.
    if (PlayMciWindow(preview.mci) != 0) {
        preview.play = PreviewPlay::kStopped;
        ErrorMessage(*preview.app, kMsgCannotPlayMci);
    }
}

// Play, pause and resume on one button, for a click and for Auto Play. From kPlaying it pauses
// only if the device really is playing; otherwise the state stays as it is.
void TogglePreviewPlayback() {
    Preview& preview = State();
    if (preview.type != SourceType::kAvi && preview.type != SourceType::kWav) return;
    switch (preview.play) {
        case PreviewPlay::kStopped: StartPlayback(); break;
        case PreviewPlay::kPlaying:
            if (preview.mci && GetModeMciWindow(preview.mci) == MCI_MODE_PLAY) {
                // Set before the device is paused, so that a notification coming from the pause
                // does not pass the hook's test for the end of a file, which wants kPlaying.
                preview.play = PreviewPlay::kPaused;
                PauseMciWindow(preview.mci);
            }
            break;
        case PreviewPlay::kPaused:
            preview.play = PreviewPlay::kPlaying;
            SendMuteString();
            if (preview.mci) ResumeMciWindow(preview.mci);
            break;
    }
    RedrawPlayButton();
}

// Brings the dialog into line with the name edit. The playback of the previous file is closed and
// its data cleared before the new one is looked at, and the buttons are set last, from the result.
void UpdatePreview() {
    Preview& preview = State();
    const HWND dialog = preview.dialog;
    ClosePlayback(true);
    const std::string text = GetDlgItemText(dialog, edt1);
    const std::vector<std::string> names = NamesInText(text);
    const bool single = names.size() == 1;
    preview.valid = false;
    preview.frame.reset();
    SetDlgItemText(dialog, kIdSubject, "");
    SetDlgItemText(dialog, kIdDescription, "");
    // Several names are not examined: the type is kUnsupported, the area is cleared, and Play and
    // Info are off.
    preview.type = single ? GetSourceType(names[0]) : SourceType::kUnsupported;
    if (single) {
        // Resolved now, against the current directory, which can change as the user moves about in
        // the dialog.
        preview.path = GetFullPathName(names[0]);
        preview.valid = ShowFirstFrame(preview.path);
    } else {
        ClearPreviewArea();
    }
    preview.infoAvailable = preview.valid;
    const bool audioOnly = preview.type == SourceType::kMp2 || preview.type == SourceType::kWav;
    // Only a single name that is not a sound file and could not be previewed disables OK. Several
    // names pass, as does a sound file whose `valid` is false.
    EnableDlgItem(dialog, IDOK, audioOnly || !single || preview.valid);
    const bool playable =
        preview.valid && (preview.type == SourceType::kAvi || preview.type == SourceType::kWav);
    EnableDlgItem(dialog, kIdPlayButton, playable);
    // Takes the same way as a click. ClosePlayback above has left the state at kStopped, so the
    // toggle starts the file and does not pause it.
    if (playable && preview.autoPlay) SendCommand(dialog, {kIdPlayButton});
    RedrawPlayButton();
    EnableDlgItem(dialog, kIdFileInfo, preview.infoAvailable || audioOnly);
}

// The bitmap is a column of images of equal height, and `image` picks the row: the disabled one
// starts at 4 * kVcrImageHeight. A paused preview looks like a stopped one, since both offer Play.
void DrawPlayButton(const DRAWITEMSTRUCT& item) {
    const Preview& preview = State();
    const int image = (item.itemState & ODS_DISABLED)         ? 4
                      : preview.play == PreviewPlay::kPlaying ? 1
                                                              : 0;
    DrawBitmap(item.hDC, {0, 0}, preview.playBitmap,
               RECT::At(0, image * kVcrImageHeight, 42, kVcrImageHeight));
}

void BrowseInto(HWND dialog, const std::string& filter) {
    std::vector<char> result(kBrowseResultSize, '\0');
    const ResultCode code =
        BrowseWindow(GetWindowInstance(dialog), dialog, filter.c_str(), result.data());
    // Only a missing library is reported. Any other failure, or an empty result, leaves the name
    // edit as it was.
    if (code == kMsgCannotLoadLibrary) {
        ErrorMessage(*State().app, kMsgCannotLoadLibrary, kBrowseLibrary);
        return;
    }
    if (code != kOk || result[0] == '\0') return;
    // Written in the form that NamesInText takes apart. In Select Files the change of the edit
    // also brings EN_CHANGE, and with it a new preview.
    SetDlgItemText(dialog, edt1, JoinNames(std::vector<std::string>{result.data()}));
}

void ShowPreviewInfo(HWND dialog) {
    Preview& preview = State();
    ClosePlayback(true);
    const std::vector<std::string> names = NamesInText(GetDlgItemText(dialog, edt1));
    // The edit is read again here, and Info needs exactly one name of a known type.
    if (names.size() != 1 || GetSourceType(names[0]) == SourceType::kUnsupported) return;
    SourceEntry entry;
    entry.path = GetFullPathName(names[0]);
    entry.type = GetSourceType(entry.path);
    // The file is probed afresh into a local entry that lives until the information dialog
    // returns.
    if (GetInfo(*preview.app, entry.path, entry) && InfoRunner()) {
        InfoRunner()(*preview.app, dialog, entry);
    }
}

// A result of 1 tells the common dialog that the message is dealt with; 0 lets it act as well.
// That is why a change of the name edit returns 0 and the added buttons return 1.
LRESULT SelectFilesHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    Preview& preview = State();
    switch (message) {
        case WM_INITDIALOG: {
            // Has to come first: PreviewArea, used below, finds its control through this handle.
            preview.dialog = dialog;
            preview.playBitmap = VcrButtonBitmap(VcrGlyph::kPlay);
            // Only its rectangle is used.
            ShowWindow(GetDlgItem(dialog, kIdPreviewArea), false);
            const RECT area = PreviewArea();
            // Placed in pixels from the area as it came out on the screen. With area.left at 100
            // the button runs from 53 to 95, which leaves a gap of 5, and its bottom edge is level
            // with the area's.
            const HWND button = CreateWindow(
                kButtonClass, "Play", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                RECT::At(area.left - 47, area.bottom - 28, 42, 28), dialog, kIdPlayButton);
            EnableWindow(button, false);
            CenterWindowOver(dialog, nullptr);
            CheckDlgButton(dialog, kIdAutoPlay, preview.autoPlay);
            CheckDlgButton(dialog, kIdMute, preview.mute);
            HelpOnF1(dialog, pshHelp);
            return 0;
        }
        // The playback is closed while the handle is still set, and without a repaint, as the
        // button is going too. Auto Play and Mute are kept for the next opening.
        case WM_DESTROY:
            ClosePlayback(false);
            preview.dialog = nullptr;
            preview.valid = false;
            preview.frame.reset();
            preview.play = PreviewPlay::kStopped;
            return 0;
        // While a playback window exists the area is its own, and the kept frame must not be drawn
        // over it.
        case WM_PAINT:
            // Every kind of frame is drawn again from what was kept.
            if (preview.valid && !preview.mci) DrawPreviewFrame();
            return 0;
        case WM_DRAWITEM:
            if (static_cast<int>(wParam) == kIdPlayButton) {
                DrawPlayButton(RecordOf<const DRAWITEMSTRUCT>(lParam));
                return 1;
            }
            return 0;
        // With an end of 100, a stop at position 99 counts as finished; a stop further back
        // changes nothing. Seeking to 0 lets the next Play start from the beginning in the same
        // window.
        case MCIWNDM_NOTIFYMODE:
            // An AVI comes to rest on its last frame, one before its end.
            if (lParam == MCI_MODE_STOP && preview.mci && preview.play == PreviewPlay::kPlaying &&
                GetMciWindowPosition(preview.mci) >= GetEndMciWindow(preview.mci) - 1) {
                preview.play = PreviewPlay::kStopped;
                SeekMciWindow(preview.mci, 0);
                RedrawPlayButton();
            }
            return 0;
        case MCIWNDM_NOTIFYERROR: ClosePlayback(true); return 0;
        case WM_COMMAND: break;
        default: return 0;
    }
    const Command command = CommandOf(wParam, lParam);
    switch (command.id) {
        case kIdPlayButton: TogglePreviewPlayback(); return 1;
        case kIdAutoPlay: preview.autoPlay = IsDlgButtonChecked(dialog, kIdAutoPlay); return 0;
        case kIdMute:
            preview.mute = IsDlgButtonChecked(dialog, kIdMute);
            SendMuteString();
            return 0;
        case kIdFileInfo: ShowPreviewInfo(dialog); return 1;
        case kIdFileBrowse:
            ClosePlayback(true);
            // The browse reads its pattern from the first name, which a blank would cut short.
            BrowseInto(dialog, JoinNames(NamesInText(GetDlgItemText(dialog, edt1))));
            return 1;
        // The common dialog handles this button itself; only the playback has to end first.
        case psh14: ClosePlayback(true); return 0;
        case pshHelp:
            ClosePlayback(true);
            ShowHelp(kHelpSelectFiles);
            return 1;
        case edt1:
            // The edit can report a change before WM_INITDIALOG has created the Play button.
            // UpdatePreview needs that button and the dialog handle set there, so such early
            // changes are passed over.
            if (command.code == EN_CHANGE && GetDlgItem(dialog, kIdPlayButton)) UpdatePreview();
            return 0;
        default: return 0;
    }
}

// --- Templates ---------------------------------------------------------------------------------

// Where a file dialog places the controls that every one of them has: the file name with the
// file list and the type list in one column, the directories and drives in another, and the
// buttons at the right.
struct FileDialogColumns {
    // Left edges and widths in dialog units; the rows are at the same height in every dialog.
    int names, namesWidth;
    int directories, directoriesWidth;
    int buttons;
};

// Must equal the number of rows in CommonRows: a larger value would leave blank items at the end,
// a smaller one does not compile.
constexpr size_t kCommonRows = 12;

// The common dialog finds its controls by these identifiers, so a template may move a row out of
// sight but not drop it. Each label stands directly before its control, because its shortcut key
// goes to the next control in order.
constexpr std::array<DialogItem, kCommonRows> CommonRows(const FileDialogColumns& at,
                                                         const char* typeLabel) {
    const int n = at.names, nw = at.namesWidth, d = at.directories, dw = at.directoriesWidth;
    return {
        item::Label(stc3, "File &Name:", {n, 6, nw, 9}),
        item::Edit(edt1, {n, 16, nw, 12}),
        item::List(lst1, {n, 31, nw, 82}),
        item::Label(stc1, "", {d, 6, dw, 9}, SS_LEFT | SS_NOPREFIX),
        item::List(lst2, {d, 16, dw, 97}),
        item::Label(stc2, typeLabel, {n, 117, nw, 9}),
        item::Combo(cmb1, {n, 127, nw, 12}),
        item::Label(stc4, "Dri&ves:", {d, 117, dw, 9}),
        item::Combo(cmb2, {d, 127, dw, 12}),
        item::Button(IDOK, "OK", {at.buttons, 6, 40, 14}, BS_DEFPUSHBUTTON),
        item::Button(IDCANCEL, "Cancel", {at.buttons, 23, 40, 14}),
        item::Button(pshHelp, "&Help", {at.buttons, 40, 40, 14}),
    };
}

// The common rows, then the dialog's own.
template <size_t N>
constexpr std::array<DialogItem, kCommonRows + N> FileDialogItems(const FileDialogColumns& at,
                                                                  const char* typeLabel,
                                                                  const DialogItem (&own)[N]) {
    // The order of the items is the tab order, so a dialog's own controls come after the common
    // ones.
    std::array<DialogItem, kCommonRows + N> items{};
    std::ranges::copy(CommonRows(at, typeLabel), items.begin());
    std::ranges::copy(own, items.begin() + kCommonRows);
    return items;
}

// The columns leave gaps of 6: names end at 6 + 96 = 102, directories run from 108 to 164, and the
// buttons from 170 to 210 in a dialog 215 wide.
constexpr FileDialogColumns kFileColumns{
    .names = 6, .namesWidth = 96, .directories = 108, .directoriesWidth = 56, .buttons = 170};

// Info starts disabled until UpdatePreview finds a file to describe. The labels have the
// identifier 0, as no code addresses them, and the preview area is kept out of the tab order.
constexpr DialogItem kSelectFilesOwnItems[] = {
    item::Button(kIdFileInfo, "&Info...", {170, 62, 40, 14}).With(WS_DISABLED),
    item::Button(kIdFileBrowse, "&Browse...", {170, 79, 40, 14}),
    item::Label(0, "Sub&ject:", {6, 147, 42, 12}),
    item::Edit(kIdSubject, {50, 147, 160, 12}, ES_READONLY),
    item::Label(0, "Des&cription:", {6, 163, 42, 12}),
    item::Edit(kIdDescription, {50, 163, 160, 20}, ES_READONLY | ES_MULTILINE),
    item::Check(kIdAutoPlay, "&Auto Play", {6, 192, 50, 10}),
    item::Check(kIdMute, "&Mute", {6, 206, 50, 10}),
    item::Edit(kIdPreviewArea, {90, 184, 80, 60}).Without(WS_VISIBLE | WS_TABSTOP),
};
constexpr auto kSelectFilesItems =
    FileDialogItems(kFileColumns, "List Files of &Type:", kSelectFilesOwnItems);
constexpr DialogTemplate kFileOpenNew{"Open", 215, 250, kSelectFilesItems};

constexpr DialogItem kListFileOwnItems[] = {
    item::Button(kIdListBrowse, "&Browse...", {170, 62, 40, 14}),
};
// The type label is worded for saving; the hook replaces it when the dialog loads a list.
constexpr auto kListFileItems =
    FileDialogItems(kFileColumns, "Save File as &Type:", kListFileOwnItems);
constexpr DialogTemplate kFileTemplate{"Save As", 215, 145, kListFileItems};

// The name edit, the file list and the type controls lie outside the visible area, and come last
// in the tab order.
constexpr auto kDirectoryItems = [] {
    // The dialog is 160 wide, so a column at 400 is out of view, while the buttons end at 114 + 40
    // = 154.
    constexpr FileDialogColumns kColumns{
        .names = 400, .namesWidth = 60, .directories = 6, .directoriesWidth = 100, .buttons = 114};
    const auto shown = [](const DialogItem& row) { return row.place.x < kColumns.names; };
    const std::array<DialogItem, kCommonRows> rows = CommonRows(kColumns, "&Type:");
    std::array<DialogItem, kCommonRows> items{};
    // The first pass puts the 7 visible rows in front, and `out` is the place after them, where
    // the second pass puts the 5 others. Together they fill all 12.
    const auto hidden = std::ranges::copy_if(rows, items.begin(), shown).out;
    std::ranges::copy_if(rows, hidden, std::not_fn(shown));
    return items;
}();
constexpr DialogTemplate kDirectoryTemplate{"Open", 160, 145, kDirectoryItems};

// What the three dialogs have in common. The flags announce a hook and a template, so each caller
// must set lpfnHook and lpTemplate before it opens the dialog.
OPENFILENAME InitOpenFileName(HWND owner) {
    OPENFILENAME request;
    request.hwndOwner = owner;
    request.hInstance = GetWindowInstance(owner);
    // Filters count from 1, so the first in the list is selected.
    request.nFilterIndex = 1;
    request.Flags = OFN_HIDEREADONLY | OFN_SHOWHELP | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
    return request;
}

const std::vector<FileFilter> kListFilters = {{"List file (*.lst)", "*.lst"}};

}  // namespace

void SetInfoDialogRunner(InfoDialogRunner runner) {
    InfoRunner() = std::move(runner);
}

std::optional<std::string> RunSelectFilesDialog(AppState& app, HWND owner) {
    Preview& preview = State();
    // Needed before the dialog opens, because its hook reports errors and opens help through it.
    preview.app = &app;
    OPENFILENAME request = InitOpenFileName(owner);
    request.title = LoadResString(kStrSelectFilesTitle);
    request.filters = {
        {"All Formats", "*.avi;*.wav;*.mpg;*.mp2"},    {"Microsoft AVI Files (*.avi)", "*.avi"},
        {"Microsoft Waveform Files (*.wav)", "*.wav"}, {"MPEG Files (*.mpg)", "*.mpg"},
        {"MPEG Audio Files (*.mp2)", "*.mp2"},         {"All Files (*.*)", "*.*"}};
    // Multiple selection is what makes the result a directory followed by names. A sharing
    // violation does not keep a file from being chosen.
    request.Flags |= OFN_ALLOWMULTISELECT | OFN_SHAREAWARE;
    request.lpTemplate = &kFileOpenNew;
    request.lpfnHook = SelectFilesHookProc;
    // Cancelling and a failure of the dialog both end here, with no names.
    if (GetOpenFileName(request) != 1) return std::nullopt;
    return request.file;
}

std::optional<std::string> RunListFileDialog(AppState& app, HWND owner, bool save) {
    State().app = &app;
    OPENFILENAME request = InitOpenFileName(owner);
    request.title = LoadResString(save ? kStrSaveListTitle : kStrLoadListTitle);
    request.filters = kListFilters;
    // Added to a name typed without an extension, so "batch" becomes "batch.LST".
    request.defExt = "LST";
    // A list to be loaded must exist; one to be saved needs only an existing directory.
    request.Flags |= save ? OFN_PATHMUSTEXIST : OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    request.lpTemplate = &kFileTemplate;
    request.lpfnHook = [](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_INITDIALOG) {
            // One template and hook serve both dialogs, told apart by their title. The title for
            // loading must therefore contain the kStrLoad text, and the one for saving must not.
            if (GetWindowText(dialog).find(LoadResString(kStrLoad)) != std::string::npos) {
                SetDlgItemText(dialog, stc2, "List Files of &Type:");
            }
            CenterWindowOver(dialog, nullptr);
            HelpOnF1(dialog, pshHelp);
            return 1;
        }
        if (message != WM_COMMAND) return 0;
        const int id = CommandOf(wParam, lParam).id;
        if (id == pshHelp) {
            const std::string title = GetWindowText(dialog);
            if (title.find(LoadResString(kStrLoad)) != std::string::npos) {
                ShowHelp(kHelpLoadList);
            } else if (title.find(LoadResString(kStrSave)) != std::string::npos) {
                // A title with neither word opens no help, but the command still counts as
                // handled.
                ShowHelp(kHelpSaveList);
            }
            return 1;
        }
        if (id == kIdListBrowse) {
            BrowseInto(dialog, "*.lst");
            return 1;
        }
        return 0;
    };
    const int chosen = save ? GetSaveFileName(request) : GetOpenFileName(request);
    if (chosen != 1) return std::nullopt;
    return request.file;
}

// Uses a file dialog to pick a directory. Its own result says nothing here, since the hook ends it
// with Cancel even after OK; `chosen` carries the answer.
bool RunDirectoryDialog(AppState& app, HWND owner, HWND directoryEdit) {
    State().app = &app;
    OPENFILENAME request = InitOpenFileName(owner);
    request.title = LoadResString(kStrSelectDirectoryTitle);
    request.lpTemplate = &kDirectoryTemplate;
    bool chosen = false;
    // Capturing the local by reference works because GetOpenFileName returns only after the dialog
    // has closed.
    request.lpfnHook = [&chosen, directoryEdit](HWND dialog, UINT message, WPARAM wParam,
                                                LPARAM lParam) -> LRESULT {
        if (message == WM_INITDIALOG) {
            CenterWindowOver(dialog, nullptr);
            HelpOnF1(dialog, pshHelp);
            return 0;
        }
        if (message != WM_COMMAND) return 0;
        const int id = CommandOf(wParam, lParam).id;
        // OK is kept from the common dialog, which would look for a file name in the edit that
        // lies out of view.
        if (id == IDOK) {
            // The directory that the dialog shows, or the one chosen in its list.
            std::string directory = WithTrailingSlash(GetCurrentDirectory());
            const ItemList subdirectories(GetDlgItem(dialog, lst2));
            if (const int line = subdirectories.Current(); line >= 0) {
                const std::string name = subdirectories.Text(line);
                // With "media" as the current directory and "clips" selected, the result is
                // "clips" inside "media"; with ".." or no selection it is "media" itself.
                if (name != "..") directory = WithTrailingSlash(JoinPath(directory, name));
            }
            SetWindowText(directoryEdit, directory);
            chosen = true;
            // Posted and not sent, so that the dialog closes only after this hook has returned.
            PostCommand(dialog, {IDCANCEL});
            return 1;
        }
        if (id == pshHelp) {
            ShowHelp(kHelpDirectory);
            return 1;
        }
        return 0;
    };
    GetOpenFileName(request);
    return chosen;
}

// The preview's state is found without `app`, and with no playback window open the call does
// nothing.
void CloseOpenPreview(AppState&, bool repaint) {
    ClosePlayback(repaint);
}
