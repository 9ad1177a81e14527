// The modal dialogs of the main program: Video Compression, the four information dialogs,
// Preferences and About.
#include <array>
#include <vector>

#include "app/messages.h"
#include "app/option_fields.h"
#include "app/preferences.h"
#include "app/shell/shell.h"
#include "app/source_description.h"
#include "app/string_table.h"
#include "bridge32/clipio32.h"
#include "include/spin_button.h"
#include "platform/window/help_key.h"

namespace {

using namespace item;

// Shared by the information dialogs and Preferences; the value has to stay clear of the row and
// control ids used in them.
constexpr int kIdHelp = 660;

// Help contexts of the dialogs' Help buttons.
constexpr int kHelpMpegInfo = 600;
constexpr int kHelpAviInfo = 601;
constexpr int kHelpWavInfo = 602;
constexpr int kHelpMp2Info = 603;
constexpr int kHelpPreferences = 608;
constexpr int kHelpCompression = 611;

// --- Video Compression ---------------------------------------------------------------------------

enum CompressionControl : int {
    kIdSchemeGroup = 550,
    kIdScheme = 551,
    kIdQualityBar = 552,
    kIdQualityText = 553,
    kIdKeyFrames = 554,
    kIdKeyFrameSpin = 555,
    kIdFramesLabel = 556,
    kIdDepthLabel = 557,
    kIdDepth = 558,
    kIdQualityLabel = 564,
    kIdKeyFramesLabel = 566,
    kIdCommonPalette = 567,
    kIdPalette = 568,
    kIdCodecAbout = 569,
    kIdConfigure = 565,
    kIdCompressionHelp = 570,
};

// The order of the items matters: a label's & key moves the focus to the next control that can
// take it, so each label stands before the control it names.
constexpr DialogItem kCompressionItems[] = {
    Group(kIdSchemeGroup, "&Compression Scheme", {6, 4, 212, 30}),
    Combo(kIdScheme, {12, 16, 200, 11}),
    Label(kIdQualityLabel, "&Quality:", {12, 42, 48, 11}),
    Control(kScrollBarClass, kIdQualityBar, "", {62, 42, 90, 10}, WS_TABSTOP),
    Label(kIdQualityText, "", {156, 42, 16, 11}),
    Button(kIdCodecAbout, "&About...", {174, 40, 44, 13}),
    Label(kIdKeyFramesLabel, "&Key Frame for Every:", {12, 58, 76, 11}),
    Edit(kIdKeyFrames, {90, 57, 28, 12}),
    SpinButton(kIdKeyFrameSpin, {118, 57, 9, 12}, kSpinBesideEdit),
    Label(kIdFramesLabel, "Frames", {130, 58, 30, 11}),
    Button(kIdConfigure, "C&onfigure...", {174, 56, 44, 13}),
    Label(kIdDepthLabel, "&Data Type:", {12, 74, 76, 11}),
    Combo(kIdDepth, {90, 73, 128, 11}),
    Check(kIdCommonPalette, "&Use Common Palette", {12, 90, 76, 10}),
    Combo(kIdPalette, {90, 89, 60, 11}),
    Button(IDOK, "OK", {64, 110, 48, 14}, BS_DEFPUSHBUTTON),
    Button(IDCANCEL, "Cancel", {117, 110, 48, 14}),
    Button(kIdCompressionHelp, "&Help", {170, 110, 48, 14}),
};

// What a compressor says it can do.
constexpr uint32_t kCompressorQuality = 0x0001;
// Either of the two temporal bits is enough to open the key frame field.
constexpr uint32_t kCompressorTemporal = 0x0004;
constexpr uint32_t kCompressorFastTemporal = 0x0020;

// The dialog procedure is a plain function without data of its own, so the bar's position is kept
// here between messages. FillCompressionDlg loads it at each opening, and OK copies it to the
// page.
int32_t qualityPosition = 100;
// Set when the dialog is filled and when a data type is selected, not when a compressor is. Trying
// several compressors therefore keeps asking for the depth last chosen.
int currentDepth = 24;

// Bar and number are set together from qualityPosition, so code that changes the position calls
// this afterwards.
void ShowQuality(HWND dialog) {
    SetScrollPos(GetDlgItem(dialog, kIdQualityBar), qualityPosition);
    SetDlgItemInt(dialog, kIdQualityText, qualityPosition);
}

// A palette makes sense for 8-bit pictures alone. At depth 24 both controls are disabled, but the
// check mark stays and counts again when the depth returns to 8.
void FollowDepth(HWND dialog, int depth) {
    EnableDlgItem(dialog, kIdCommonPalette, depth == 8);
    EnableDlgItem(dialog, kIdPalette, depth == 8 && IsDlgButtonChecked(dialog, kIdCommonPalette));
}

// Resets the controls to what the newly selected compressor reports: depths, quality, key frame
// distance and which fields can be used. Position 0 is not a compressor; it gets quality 100, key
// frame distance 1 and disabled fields.
void CompressorChosen(HWND dialog) {
    const Shell& shell = TheShell();
    const int p = ItemList(GetDlgItem(dialog, kIdScheme)).Current();
    // The list still holds the previous compressor's depths and is emptied before it is filled for
    // the new one.
    ItemList(GetDlgItem(dialog, kIdDepth)).Clear();
    const int depth =
        aviListOutputFormat(shell.instance, dialog, kIdDepth, aviCodecGetID(p), currentDepth);
    // Zero means no ability, so a value the call leaves alone keeps its control disabled.
    uint32_t quality = 0, keyFrames = 0, flags = 0, configure = 0, about = 0;
    aviGetQKFCA(p, &quality, &keyFrames, &flags, &configure, &about);
    // Compressors count quality in hundredths of the bar's unit: 7500 puts the bar at 75.
    qualityPosition = p > 0 ? static_cast<int32_t>(quality / 100) : 100;
    SetScrollRange(GetDlgItem(dialog, kIdQualityBar), 1, 100);
    ShowQuality(dialog);
    SetSpinButtonAttr(GetDlgItem(dialog, kIdKeyFrameSpin), 1, 999, kIdKeyFrames,
                      p > 0 ? static_cast<int>(keyFrames) : 1);
    FollowDepth(dialog, depth);
    // With flags of 0x21, bit 0x01 enables the quality bar and bit 0x20 the key frame field.
    const bool takesQuality = p > 0 && (flags & kCompressorQuality) != 0;
    const bool temporal = p > 0 && (flags & (kCompressorTemporal | kCompressorFastTemporal)) != 0;
    EnableDlgItem(dialog, kIdQualityText, takesQuality);
    EnableDlgItem(dialog, kIdQualityBar, takesQuality);
    EnableDlgItem(dialog, kIdKeyFrameSpin, temporal);
    EnableDlgItem(dialog, kIdKeyFrames, temporal);
    EnableDlgItem(dialog, kIdConfigure, p > 0 && configure != 0);
    EnableDlgItem(dialog, kIdCodecAbout, p > 0 && about != 0);
}

// Fills the controls in two passes: first the chosen compressor's own defaults, then the values
// stored on the page.
void FillCompressionDlg(HWND dialog) {
    const Shell& shell = TheShell();
    MpegToAviOptions& page = TheShell().pages.mpeg;
    const FOURCC selected = aviListCodec(shell.instance, dialog, kIdScheme, page.compressor);
    // This has to run before the lines below, because it sets quality and key frames to the
    // compressor's defaults and would otherwise replace the stored ones. It also decides which
    // fields are enabled.
    CompressorChosen(dialog);
    // The page keeps hundredths here too. Fractions are lost on the way: 7550 shows as 75, and OK
    // stores 7500.
    qualityPosition = std::clamp(page.quality / 100, 0, 100);
    SetScrollRange(GetDlgItem(dialog, kIdQualityBar), 1, 100);
    ShowQuality(dialog);
    // A mixed value has no single number to show, and the spin button's range begins at 1.
    if (page.keyFrameEvery == kMixed) page.keyFrameEvery = 1;
    SetSpinButtonAttr(GetDlgItem(dialog, kIdKeyFrameSpin), 1, 999, kIdKeyFrames,
                      page.keyFrameEvery);
    SetDlgItemInt(dialog, kIdKeyFrames, page.keyFrameEvery);
    // CompressorChosen has just filled this list using currentDepth, which may date from an
    // earlier opening. It is filled again for the depth that belongs to the page.
    ItemList(GetDlgItem(dialog, kIdDepth)).Clear();
    currentDepth = aviListOutputFormat(shell.instance, dialog, kIdDepth, selected,
                                       OfferedDepth(selected, page));
    const ItemList palettes(GetDlgItem(dialog, kIdPalette));
    if (palettes.Count() == 0) {
        // The position in this list is what page.palette stores, so the order of the ids gives
        // saved values their meaning: 0 is the first, 2 the last.
        for (const int id : {kStrPalette666, kStrPalette332, kStrPalette676}) {
            palettes.Add(std::string(LoadResString(id)));
        }
    }
    palettes.SetCurrent(page.palette);
    CheckDlgButton(dialog, kIdCommonPalette, page.commonPalette != 0);
    EnableDlgItem(dialog, kIdPalette, page.commonPalette != 0);
    // The lines above enable the palette list without looking at the depth. This posted selection
    // change runs once the dialog handles its messages, and FollowDepth then disables both palette
    // controls unless the depth is 8.
    PostCommand(dialog, {kIdDepth, GetDlgItem(dialog, kIdDepth), CBN_SELCHANGE});
}

// Copies the controls to the page, or returns false with the page untouched and the dialog to be
// kept open.
bool ReadCompressionDlg(HWND dialog) {
    MpegToAviOptions& page = TheShell().pages.mpeg;
    const HWND edit = GetDlgItem(dialog, kIdKeyFrames);
    // The field is disabled for compressors without temporal compression, so its enabled state and
    // the page's present value go into the check along with the text.
    const CheckedInt keyFrames =
        GetCheckedDlgInt(GetWindowText(edit), IsWindowEnabled(edit), 1, 999, page.keyFrameEvery);
    // The number is the one entry that can be refused. Checking it before the first assignment
    // keeps a refused dialog from storing half of its values.
    if (!keyFrames.accepted) {
        GotoDlgCtrl(edit);
        return false;
    }
    page.quality = qualityPosition * 100;
    page.keyFrameEvery = keyFrames.value;
    page.commonPalette = IsDlgButtonChecked(dialog, kIdCommonPalette) ? 1 : 0;
    page.palette = static_cast<uint16_t>(ItemList(GetDlgItem(dialog, kIdPalette)).Current());
    const int p = ItemList(GetDlgItem(dialog, kIdScheme)).Current();
    // Compressors start at position 1. Position 0, like a missing selection, is stored as 0.
    page.compressor = p >= 1 ? aviCodecGetID(p) : 0;
    // What is stored is not the list position but its translation, which depends on the compressor
    // because each has its own list of depths.
    page.dataType = aviTranslateOutputFormat(p, ItemList(GetDlgItem(dialog, kIdDepth)).Current());
    return true;
}

ScrollCode ScrollCodeOf(WPARAM code) {
    switch (code) {
        case SB_LINEUP: return ScrollCode::kLineUp;
        case SB_LINEDOWN: return ScrollCode::kLineDown;
        case SB_PAGEUP: return ScrollCode::kPageUp;
        case SB_PAGEDOWN: return ScrollCode::kPageDown;
        case SB_THUMBPOSITION: return ScrollCode::kThumbPosition;
        case SB_TOP: return ScrollCode::kTop;
        case SB_BOTTOM: return ScrollCode::kBottom;
        // Codes such as SB_THUMBTRACK and SB_ENDSCROLL end here.
        default: return ScrollCode::kOther;
    }
}

// Scroll messages are handled in the first switch; commands leave it and go on to the second. A
// result of 0 leaves the message to the default handling, 1 marks it as dealt with.
LRESULT CompressionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            CenterWindow(dialog);
            HelpOnF1(dialog, kIdCompressionHelp);
            FillCompressionDlg(dialog);
            return 1;
        case WM_HSCROLL:
            // The thumb position is a signed 16-bit value; the new position is worked out from the
            // old one, then shown on the bar and in the number.
            qualityPosition = StepQuality(qualityPosition, ScrollCodeOf(LOWORD(wParam)),
                                          static_cast<int16_t>(LOWORD(lParam)));
            ShowQuality(dialog);
            return 1;
        case WM_COMMAND: break;
        default: return 0;
    }
    const Command command = CommandOf(wParam, lParam);
    const int p = ItemList(GetDlgItem(dialog, kIdScheme)).Current();
    switch (command.id) {
        case IDOK:
            // When a value is refused the dialog stays open, with the focus already on the field
            // concerned.
            if (ReadCompressionDlg(dialog)) EndDialog(dialog, 1);
            return 1;
        case IDCANCEL: EndDialog(dialog, 0); return 1;
        case kIdScheme:
            if (command.code == CBN_SELCHANGE) CompressorChosen(dialog);
            return 1;
        case kIdDepth: {
            const int position = ItemList(GetDlgItem(dialog, kIdDepth)).Current();
            // Both lists need a selection, since their two positions together determine the depth.
            if (command.code == CBN_SELCHANGE && p >= 0 && position >= 0) {
                currentDepth = aviTranslateOutputFormat(p, position);
                FollowDepth(dialog, currentDepth);
            }
            return 1;
        }
        case kIdConfigure:
            // Position 0 has no codec behind it, so there is nothing to configure; the About
            // button follows the same rule.
            if (p > 0) codecConfigure(aviCodecGetID(p), dialog);
            return 1;
        case kIdCodecAbout:
            if (p > 0) codecAbout(aviCodecGetID(p), dialog);
            return 1;
        case kIdCommonPalette:
            EnableDlgItem(dialog, kIdPalette, IsDlgButtonChecked(dialog, kIdCommonPalette));
            return 1;
        case kIdCompressionHelp: OpenHelp(TheShell().frame, kHelpCompression, true); return 1;
        default: return 0;
    }
}

// --- Information dialogs -----------------------------------------------------------------------

struct InfoRow {
    const char* label;
    int id;
};

constexpr int kIdInfoFileName = 21;

// The ids need not follow the order of the rows, but they have to match those used by
// AviInfoFields. They hold for one table at a time: 22 is the file size here and the format in
// kWavRows.
constexpr InfoRow kAviRows[] = {
    {"File Name:", kIdInfoFileName},
    {"File Size:", 22},
    {"Frame Rate:", 23},
    {"Total Frames:", 24},
    {"Video Duration:", 25},
    {"Format:", 26},
    {"Size:", 27},
    {"Compression:", 28},
    {"Comp. Ratio:", 29},
    {"Audio Format:", 10},
    {"Attributes:", 11},
    {"Audio Size:", 12},
};
constexpr InfoRow kWavRows[] = {
    {"File Name:", kIdInfoFileName},
    {"Format:", 22},
    {"Compression:", 23},
    {"File Size:", 24},
    {"Sampling Rate:", 25},
    {"Bits per Sample:", 26},
    {"Channels:", 27},
    {"Duration:", 28},
};
constexpr InfoRow kMpegRows[] = {
    {"File Name:", kIdInfoFileName},
    {"File Size:", 22},
    {"Frame Rate:", 23},
    {"Width:", 25},
    {"Height:", 26},
    {"Data Rate:", 11},
    {"Sampling Rate:", 28},
    {"Bits per Sample:", 29},
    {"Channels:", 10},
    {"Layer:", 12},
    {"Bitrate:", 13},
};
constexpr InfoRow kMp2Rows[] = {
    {"File Name:", kIdInfoFileName},
    {"File Size:", 22},
    {"Sampling Rate:", 23},
    {"Bits per Sample:", 24},
    {"Channels:", 25},
    {"Layer:", 26},
    {"Bitrate:", 27},
};

// Builds the dialog from the rows at run time, so its height follows their number. Seven rows take
// y from 8 to 92; the buttons then stand at 98 and the dialog is 120 high.
int RunInfoDialog(HWND owner, const char* caption, std::span<const InfoRow> rows,
                  const DialogFields& fields, int helpContext) {
    constexpr int kRowHeight = 12;
    constexpr int kWidth = 236;
    std::vector<DialogItem> items;
    int y = 8;
    for (const InfoRow& row : rows) {
        // A long file name keeps its start and its extension.
        const uint32_t style = row.id == kIdInfoFileName ? SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS
                                                         : SS_LEFT | SS_NOPREFIX;
        items.push_back(Label(kNoId, row.label, {8, y, 62, 10}));
        // The value starts out empty and is filled at WM_INITDIALOG; a row without a matching
        // field stays blank. It runs from 72 to 228, which leaves the same margin of 8 as on the
        // left.
        items.push_back(Label(row.id, "", {72, y, kWidth - 80, 10}, style));
        y += kRowHeight;
    }
    y += 6;
    // OK covers 126 to 174 and Help 180 to 228, so Help ends flush with the values above it.
    items.push_back(Button(IDOK, "OK", {kWidth - 110, y, 48, 14}, BS_DEFPUSHBUTTON));
    items.push_back(Button(kIdHelp, "&Help", {kWidth - 56, y, 48, 14}));
    const DialogTemplate layout{caption, kWidth, y + 22, items};
    const Shell& shell = TheShell();
    // The call returns only after the dialog has closed, so the procedure can hold references to
    // fields and helpContext, and the local items last long enough.
    return DialogBox(
        layout, owner,
        [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
            if (message == WM_INITDIALOG) {
                CenterWindow(dialog);
                HelpOnF1(dialog, kIdHelp);
                for (const auto& [id, text] : fields) SetDlgItemText(dialog, id, text);
                return 1;
            }
            if (message != WM_COMMAND) return 0;
            // Comparing the whole wParam works for clicks because BN_CLICKED is 0 and leaves the
            // high word empty.
            if (wParam == IDOK || wParam == IDCANCEL) EndDialog(dialog, 0);
            if (wParam == kIdHelp) OpenHelp(nullptr, helpContext, true);
            return 1;
        },
        0, shell.instance);
}

// Gives an empty string when the lookup for the tag fails, so the information dialogs open all the
// same.
std::string CodecName(uint16_t tag) {
    std::array<char, kCodecNameSize> name{};
    if (myGetCodecName(tag, name.data()) != kOk) return {};
    // Ends the text inside the array even if the name fills it to the last byte.
    name.back() = '\0';
    return name.data();
}

// --- Preferences and About ---------------------------------------------------------------------

enum PreferenceControl : int {
    kIdBeepDone = 611,
    kIdToolTips = 612,
    kIdSaveOnExit = 613,
    kIdAbortOnError = 614,
    kIdLogFile = 615,
    kIdLogName = 631,
};

constexpr DialogItem kPreferenceItems[] = {
    Check(kIdBeepDone, "&Beep When Conversion is Complete", {10, 8, 180, 10}),
    Check(kIdToolTips, "Show &ToolTips", {10, 22, 180, 10}),
    Check(kIdSaveOnExit, "&Save Settings on Exit", {10, 36, 180, 10}),
    Check(kIdAbortOnError, "Abort Conversion When &Error Occurs", {10, 50, 180, 10}),
    Check(kIdLogFile, "&Create a Log File:", {10, 64, 180, 10}),
    Edit(kIdLogName, {22, 77, 196, 12}),
    Button(IDOK, "OK", {64, 98, 48, 14}, BS_DEFPUSHBUTTON),
    Button(IDCANCEL, "Cancel", {117, 98, 48, 14}),
    Button(kIdHelp, "&Help", {170, 98, 48, 14}),
};

// Works on the program's live preferences. They are read when the dialog opens and changed through
// ApplyPreferences on OK, so Cancel has nothing to undo.
LRESULT PrefBoxDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    AppState& app = TheShell().app;
    Preferences& stored = app.preferences;
    if (message == WM_INITDIALOG) {
        CenterWindow(dialog);
        HelpOnF1(dialog, kIdHelp);
        CheckDlgButton(dialog, kIdBeepDone, stored.beepDone);
        CheckDlgButton(dialog, kIdToolTips, stored.toolTip);
        CheckDlgButton(dialog, kIdSaveOnExit, stored.saveWhenExit);
        CheckDlgButton(dialog, kIdAbortOnError, stored.abortWhenErr);
        CheckDlgButton(dialog, kIdLogFile, stored.logFile);
        // The name is shown as it is: here the case of a path names another file.
        SetDlgItemText(dialog, kIdLogName, stored.logFileName);
        EnableDlgItem(dialog, kIdLogName, stored.logFile);
        return 1;
    }
    if (message != WM_COMMAND) return 0;
    switch (LOWORD(wParam)) {
        case kIdLogFile:
            // Keeps the rule set at opening: the name can be edited while logging is checked. Its
            // text survives switching the box off and on.
            EnableDlgItem(dialog, kIdLogName, IsDlgButtonChecked(dialog, kIdLogFile));
            return 1;
        case IDOK: {
            // The controls are collected into a separate choice, so that ApplyPreferences can
            // compare it with the stored values. A log name is cut to its first 256 characters.
            const PreferenceChoice choice{
                .beepDone = IsDlgButtonChecked(dialog, kIdBeepDone),
                .toolTip = IsDlgButtonChecked(dialog, kIdToolTips),
                .saveWhenExit = IsDlgButtonChecked(dialog, kIdSaveOnExit),
                .abortWhenErr = IsDlgButtonChecked(dialog, kIdAbortOnError),
                .logFile = IsDlgButtonChecked(dialog, kIdLogFile),
                .logFileName = GetDlgItemText(dialog, kIdLogName).substr(0, 256),
            };
            // A refused name leaves the dialog open with all entries in place, so the user can
            // correct it or cancel.
            if (const ResultCode result = ApplyPreferences(stored, choice); result != kOk) {
                ErrorMessage(app, result, choice.logFileName);
                return 1;
            }
            EndDialog(dialog, 0);
            return 1;
        }
        case IDCANCEL: EndDialog(dialog, 0); return 1;
        case kIdHelp: OpenHelp(nullptr, kHelpPreferences, true); return 1;
        default: return 0;
    }
}

// The icon control has neither text nor id; RunAboutDialog finds it by class and style and gives
// it the picture.
constexpr DialogItem kAboutItems[] = {
    Label(kNoId, "", {10, 10, 16, 16}, SS_ICON),
    Label(kNoId, "Moxan Streamwright, Version 1.0", {38, 10, 150, 10}),
    Label(kNoId, "Converts AVI to MPEG-1, MPEG-1 to AVI, WAV to MP2 and MP2 to WAV.",
          {38, 24, 150, 20}),
    Label(kNoId, "Copyright \xC2\xA9 Moxan. All rights reserved.", {38, 48, 150, 10}),
    Button(IDOK, "OK", {76, 66, 48, 14}, BS_DEFPUSHBUTTON),
};

}  // namespace

// Returns 1 when OK has stored the settings on the page, and 0 after Cancel.
int RunCompressionDialog(HWND owner) {
    const DialogTemplate layout{"Video Compression", 224, 130, kCompressionItems};
    return DialogBox(layout, owner, CompressionDlgProc, 0, TheShell().instance);
}

// The kind of source held in entry.blocks selects the rows, the fields and the help page. They
// have to be chosen together, because the row ids differ from kind to kind.
void ShowInfoDialog(const SourceEntry& entry, HWND owner) {
    if (const auto* avi = std::get_if<AviSource>(&entry.blocks)) {
        // A copy, so that filling in the fields cannot alter the list's entry.
        AviFileInfo info = avi->info;
        const DialogFields fields =
            AviInfoFields(info, entry.path, entry.facts, CodecName(info.audioTag));
        RunInfoDialog(owner, "AVI File Information", kAviRows, fields, kHelpAviInfo);
    } else if (const auto* wav = std::get_if<WavSource>(&entry.blocks)) {
        const DialogFields fields =
            WavInfoFields(wav->info, entry.facts, CodecName(wav->info.formatTag));
        RunInfoDialog(owner, "WAV File Information", kWavRows, fields, kHelpWavInfo);
    } else if (const auto* mpeg = std::get_if<MpegSource>(&entry.blocks)) {
        RunInfoDialog(owner, "MPEG File Information", kMpegRows, MpegInfoFields(mpeg->info),
                      kHelpMpegInfo);
    } else if (const auto* mp2 = std::get_if<Mp2Source>(&entry.blocks)) {
        RunInfoDialog(owner, "MP2 File Information", kMp2Rows, Mp2InfoFields(mp2->info),
                      kHelpMp2Info);
    }
}

void ShowInfoDialog(int entryIndex) {
    const Shell& shell = TheShell();
    const SourceList& list = shell.app.list;
    // An index outside the list, such as -1, opens no dialog.
    if (entryIndex < 0 || entryIndex >= static_cast<int>(list.size())) return;
    ShowInfoDialog(list[entryIndex], shell.frame);
}

void RunPreferencesDialog(HWND owner) {
    const DialogTemplate layout{"Moxan Streamwright", 228, 120, kPreferenceItems};
    DialogBox(layout, owner, PrefBoxDlgProc, 0, TheShell().instance);
}

void RunAboutDialog(HWND owner) {
    const DialogTemplate layout{"About Moxan Streamwright", 200, 88, kAboutItems};
    DialogBox(
        layout, owner,
        [](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
            if (message == WM_INITDIALOG) {
                CenterWindow(dialog);
                const Bitmap icon = ProgramIcon();
                for (const HWND control : GetChildWindows(dialog)) {
                    // SS_ICON is a number within the type bits, not a flag, hence the mask. The
                    // class is compared too because style bits depend on it: the value 3 is
                    // SS_ICON for a static control but BS_AUTOCHECKBOX for a button.
                    if ((GetWindowStyle(control) & SS_TYPEMASK) == SS_ICON &&
                        GetClassName(control) == kStaticClass) {
                        // The message carries the address of a local variable. SendMessage returns
                        // after it has been handled, while icon still exists; a posted message
                        // would arrive too late.
                        SendMessage(control, STM_SETICON, 0, ParamOf(&icon));
                    }
                }
                return 1;
            }
            // IDCANCEL is accepted although the dialog has no Cancel button, since Esc sends it.
            if (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
                EndDialog(dialog, 0);
                return 1;
            }
            return 0;
        },
        0, TheShell().instance);
}
