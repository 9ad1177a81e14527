// The main dialog: the source list and its buttons, the destination, and the tabbed option pages,
// whose controls show and give back what the page rules merge and check.
#include <algorithm>
#include <cstring>

#include "app/batch.h"
#include "app/list_file.h"
#include "app/messages.h"
#include "app/option_fields.h"
#include "app/shell/shell.h"
#include "app/source_description.h"
#include "app/source_probe.h"
#include "app/string_table.h"
#include "bridge32/clipio32.h"
#include "ctlkit/tabs/tab_engine.h"
#include "platform/system/global_memory.h"
#include "platform/system/path.h"
#include "platform/window/cursor.h"
#include "platform/window/shell.h"

namespace {

// --- The main program's tab engine -------------------------------------------------------------

TabEngine& Tabs() {
    static TabEngine engine({
        .showsFirstPageAtSetUp = true,
        .managesTabButtons = false,
        .keepsHiddenControls = false,
        .grayByItemState = false,
        .removeBatchSize = 32,
        .strings = nullptr,
        .reportError = nullptr,
    });
    return engine;
}

HWND Dialog() {
    return TheShell().dialog;
}

AppState& App() {
    return TheShell().app;
}

PageState& Pages() {
    return TheShell().pages;
}

// --- Small control helpers ---------------------------------------------------------------------

void Enable(int id, bool enabled) {
    EnableDlgItem(Dialog(), id, enabled);
}

void EnableAll(std::initializer_list<int> ids, bool enabled) {
    for (const int id : ids) Enable(id, enabled);
}

void Check(int id, bool checked) {
    CheckDlgButton(Dialog(), id, checked);
}

bool Checked(int id) {
    return IsDlgButtonChecked(Dialog(), id);
}

void Text(int id, std::string_view text) {
    SetDlgItemText(Dialog(), id, text);
}

std::string TextOf(int id) {
    return GetDlgItemText(Dialog(), id);
}

ItemList Items(int id) {
    return ItemList(GetDlgItem(Dialog(), id));
}

void Select(int id, int position) {
    Items(id).SetCurrent(position);
}

RadioState RadioOf(int id) {
    return {.enabled = IsWindowEnabled(GetDlgItem(Dialog(), id)), .checked = Checked(id)};
}

// --- Pages: from the rules to the controls, and back ---------------------------------------------

void ShowAviPage(const AviPageControls& c) {
    Select(103, c.frameRate);
    Enable(104, c.keepAspectEnabled);
    Check(104, c.keepAspect);
    TheShell().updateGuard = true;
    Text(106, c.width);
    Text(109, c.height);
    TheShell().updateGuard = false;
    Text(113, c.dataRate);
    Check(125, c.layer1);
    Check(126, c.layer2);
    Check(128, c.stereo);
    Check(129, c.jointStereo);
    Text(130, LoadResString(c.bitRateLabel));
    Text(131, c.bitRate);
    EnableAll({125, 126, 131, 132}, c.layerEnabled);
    EnableAll({128, 129}, c.modeEnabled);
}

AviPageControls ReadAviPage() {
    AviPageControls c;
    c.frameRate = Items(103).Current();
    c.keepAspect = Checked(104);
    c.width = TextOf(106);
    c.height = TextOf(109);
    c.dataRate = TextOf(113);
    c.bitRate = TextOf(131);
    c.layer1 = Checked(125);
    c.layer2 = Checked(126);
    c.stereo = Checked(128);
    c.jointStereo = Checked(129);
    return c;
}

void ShowWavPage(const WavPageControls& c) {
    Check(204, c.layer1);
    Check(205, c.layer2);
    Text(250, LoadResString(c.bitRateLabel));
    Check(207, c.stereo);
    Check(208, c.jointStereo);
    Text(209, c.bitRate);
    EnableAll({207, 208}, c.modeEnabled);
}

WavPageControls ReadWavPage() {
    WavPageControls c;
    c.layer1 = Checked(204);
    c.layer2 = Checked(205);
    c.stereo = Checked(207);
    c.jointStereo = Checked(208);
    c.bitRate = TextOf(209);
    return c;
}

void ShowMpegPage(const MpegPageControls& c) {
    Text(303, c.frameRate);
    Enable(306, c.keepAspectEnabled);
    Check(306, c.keepAspect);
    EnableAll({325, 313, 314, 315, 316, 317}, c.audioEnabled);
    TheShell().updateGuard = true;
    Text(308, c.width);
    Text(311, c.height);
    TheShell().updateGuard = false;
    Check(313, c.interleave);
    Text(315, c.packEvery);
    Select(319, c.targetDrive);
    Text(321, c.dataRate);
    Check(320, c.rateLimit);
    Check(324, c.pad);
    EnableAll({320, 321, 322, 323}, c.customEnabled);
    Enable(324, c.padEnabled);
}

MpegPageControls ReadMpegPage() {
    MpegPageControls c;
    c.frameRate = TextOf(303);
    c.keepAspect = Checked(306);
    c.width = TextOf(308);
    c.height = TextOf(311);
    c.interleave = Checked(313);
    c.packEvery = TextOf(315);
    c.targetDrive = Items(319).Current();
    c.rateLimit = Checked(320);
    c.dataRate = TextOf(321);
    c.pad = Checked(324);
    return c;
}

void BuildFormatList() {
    Shell& shell = TheShell();
    if (shell.formatListBuilt) return;
    uint16_t* tags = nullptr;
    uint16_t count = 0;
    Items(403).Clear();
    myGetAcmFormat1(shell.instance, Dialog(), 403, &tags, &count);
    if (tags) {
        shell.pages.formatTags.assign(tags, tags + count);
        // The list ends at the first empty word.
        const auto end = std::ranges::find(shell.pages.formatTags, uint16_t{0});
        shell.pages.formatTags.erase(end, shell.pages.formatTags.end());
        GlobalFree(GlobalHandle(tags));
    }
    if (shell.pages.formatTags.empty()) shell.pages.formatTags = {WAVE_FORMAT_PCM};
    shell.formatListBuilt = true;
}

void FollowFormat() {
    Shell& shell = TheShell();
    const int position = Items(403).Current();
    if (position < 0 || position >= static_cast<int>(shell.pages.formatTags.size())) return;
    const uint16_t tag = shell.pages.formatTags[position];
    shell.pages.mp2.format.wFormatTag = tag;
    CheckAudioDataType(shell.instance, Dialog(), tag, &shell.otherBits);
    shell.pages.mp2.format.wBitsPerSample = shell.otherBits;
}

void ShowMp2Page(const Mp2PageControls& c) {
    BuildFormatList();
    const std::pair<int, const RadioState*> radios[] = {
        {405, &c.rate11}, {406, &c.rate22}, {407, &c.rate44}, {408, &c.rateUser}, {412, &c.mono},
        {413, &c.stereo}, {415, &c.bits8},  {416, &c.bits16}, {417, &c.bitsOther}};
    for (const auto& [id, state] : radios) Check(id, state->checked);
    SendDlgItemMessage(Dialog(), 409, EM_LIMITTEXT, 8);
    Text(409, c.userRate);
    Enable(409, c.rateUser.checked);
    Select(403, c.format);
    if (c.format >= 0 && c.format < static_cast<int>(Pages().formatTags.size())) {
        Pages().mp2.format.wFormatTag = Pages().formatTags[c.format];
    }
    const uint16_t bits = Pages().mp2.format.wBitsPerSample;
    FollowFormat();
    // The format's other size is offered; the page keeps what the files hold.
    Pages().mp2.format.wBitsPerSample = bits;
}

Mp2PageControls ReadMp2Page() {
    Mp2PageControls c;
    c.format = Items(403).Current();
    c.rate11 = RadioOf(405);
    c.rate22 = RadioOf(406);
    c.rate44 = RadioOf(407);
    c.rateUser = RadioOf(408);
    c.userRate = TextOf(409);
    c.mono = RadioOf(412);
    c.stereo = RadioOf(413);
    c.bits8 = RadioOf(415);
    c.bits16 = RadioOf(416);
    c.bitsOther = RadioOf(417);
    c.otherBits = TheShell().otherBits;
    return c;
}

void Mp2PageCommand(const Command& command) {
    WAVEFORMATEX& format = Pages().mp2.format;
    switch (command.id) {
        case 403:
            if (command.code == CBN_SELCHANGE) FollowFormat();
            break;
        case 405:
            format.nSamplesPerSec = 11025;
            Enable(409, false);
            break;
        case 406:
            format.nSamplesPerSec = 22050;
            Enable(409, false);
            break;
        case 407:
            format.nSamplesPerSec = 44100;
            Enable(409, false);
            break;
        case 408:
            Enable(409, true);
            GotoDlgCtrl(GetDlgItem(Dialog(), 409));
            PostCommand(Dialog(), {409, GetDlgItem(Dialog(), 409), EN_CHANGE});
            break;
        case 409:
            if (command.code == EN_CHANGE && !TextOf(409).empty()) {
                const int32_t hz = ParseKHz(TextOf(409));
                format.nSamplesPerSec = hz >= 5125 && hz <= 48000 ? static_cast<uint32_t>(hz) : 0;
            }
            break;
        case 412: format.nChannels = 1; break;
        case 413: format.nChannels = 2; break;
        case 415: format.wBitsPerSample = 8; break;
        case 416: format.wBitsPerSample = 16; break;
        case 417:
            SetFocus(GetDlgItem(Dialog(), 418));
            if (Items(418).Current() >= 0) format.wBitsPerSample = TheShell().otherBits;
            break;
        default: break;
    }
}

// --- Refresh and commit ------------------------------------------------------------------------

void ShowStatus(const StatusTexts& texts) {
    const Shell& shell = TheShell();
    if (texts.time) SetPanel(shell.timePanel, *texts.time, false);
    if (texts.track) SetPanel(shell.trackPanel, *texts.track, false);
    if (texts.frameRate) SetPanel(shell.ratePanel, *texts.frameRate, false);
    if (texts.frameSize) SetPanel(shell.sizePanel, *texts.frameSize, false);
}

void ShowOneFileStatus() {
    const SourceList& list = App().list;
    if (std::ranges::count_if(list, &SourceEntry::selected) != 1) return;
    const SourceEntry& entry = *std::ranges::find_if(list, &SourceEntry::selected);
    if (const auto* avi = std::get_if<AviSource>(&entry.blocks)) {
        ShowStatus(AviStatus(avi->info, entry.facts));
    } else if (const auto* wav = std::get_if<WavSource>(&entry.blocks)) {
        ShowStatus(WavStatus(wav->info, entry.facts));
    } else if (const auto* mpeg = std::get_if<MpegSource>(&entry.blocks)) {
        ShowStatus(MpegStatus(mpeg->info));
    } else if (const auto* mp2 = std::get_if<Mp2Source>(&entry.blocks)) {
        ShowStatus(Mp2Status(mp2->info));
    }
}

// The list box's selection into the entries.
void ReadListSelection() {
    SourceList& list = App().list;
    for (SourceEntry& entry : list) entry.selected = false;
    for (const int index : Items(kIdFileList).Selection()) {
        if (index >= 0 && index < static_cast<int>(list.size())) list[index].selected = true;
    }
}

void ReportInvalidOption(PageType failed) {
    PageState& pages = Pages();
    SourceList& list = App().list;
    const ItemList files = Items(kIdFileList);
    files.Select(-1, false);
    for (SourceEntry& entry : list) entry.selected = false;
    for (const auto& selection : pages.selection) {
        for (const int index : selection) {
            files.Select(index, true);
            list[index].selected = true;
        }
    }
    MainTabFocus(FailingTabIndex(pages, failed));
    const HWND control = GetDlgItem(Dialog(), pages.failing.control);
    GotoDlgCtrl(control);
    MessageBeep();
    MessageBox(TheShell().frame, InvalidOptionText(pages.failing), LoadResString(kStrTitle),
               MB_OK | MB_ICONEXCLAMATION);
    GotoDlgCtrl(control);
    pages.failing = {};
}

// --- Commands ----------------------------------------------------------------------------------

}  // namespace

void ClosePlayback() {
    Shell& shell = TheShell();
    if (IsWindow(shell.playback)) DestroyMciWindow(shell.playback);
    shell.playback = nullptr;
}

namespace {

void PlayFileInMciWindow(const std::string& path) {
    const SourceType type = GetSourceType(path);
    if (type == SourceType::kMpeg || type == SourceType::kMp2) {
        MessageBeep();
        return;
    }
    Shell& shell = TheShell();
    if (IsWindow(shell.playback)) return;
    shell.playback =
        CreateMciWindow(path.c_str(), Dialog(), shell.instance, WS_POPUP | WS_CAPTION | WS_SYSMENU);
    if (!shell.playback) {
        ErrorMessage(App(), kMsgCannotCreateMci);
        return;
    }
    SetWindowText(shell.playback, FileNameOf(path));
    CenterWindow(shell.playback);
    ShowWindow(shell.playback, true);
    if (PlayMciWindow(shell.playback) != 0) ErrorMessage(App(), kMsgCannotPlayMci);
}

std::optional<int> FirstSelected() {
    const std::vector<int> selection = Items(kIdFileList).Selection();
    if (selection.empty()) return std::nullopt;
    return selection.front();
}

void DropMouseMessages() {
    MSG message;
    while (PeekMessage(message, PeekMode::kRemove, {nullptr, WM_MOUSEFIRST, WM_MOUSELAST})) {
    }
}

void Remove(bool all) {
    ClosePlayback();
    const WaitCursor wait;
    SourceList& list = App().list;
    if (all) {
        list.clear();
    } else {
        ReadListSelection();
        RemoveSelectedEntries(list);
    }
    ShowFileList();
    RefreshConversionPages();
}

void KeepAspectLink(int from, int to, bool linked, int32_t referenceFrom, int32_t referenceTo) {
    Shell& shell = TheShell();
    if (shell.updateGuard || !linked || referenceFrom <= 0) return;
    const std::optional<int> value = GetDlgItemInt(Dialog(), from, true);
    if (!value) return;
    shell.updateGuard = true;
    SetDlgItemInt(Dialog(), to, KeepAspect(*value, referenceFrom, referenceTo));
    shell.updateGuard = false;
}

void SpinOptionField(int id, int code) {
    if (code != 1 && code != -1) return;
    const SpinDirection direction = code == 1 ? SpinDirection::kUp : SpinDirection::kDown;
    uint32_t value = 0;
    int edit = 0;
    const auto layer = [](int one, int two) {
        return Checked(two)   ? LayerChoice::kLayer2
               : Checked(one) ? LayerChoice::kLayer1
                              : LayerChoice::kNeither;
    };
    switch (id) {
        case 107:
            edit = 106;
            value = StepFrameDimension(TextOf(edit), direction);
            break;
        case 110:
            edit = 109;
            value = StepFrameDimension(TextOf(edit), direction);
            break;
        case 114:
            edit = 113;
            value = StepDataRate(TextOf(edit), direction);
            break;
        case 132:
            edit = 131;
            value = StepBitRate(TextOf(edit), direction, layer(125, 126));
            break;
        case 210:
            edit = 209;
            value = StepBitRate(TextOf(edit), direction, layer(204, 205));
            break;
        case 304:
            edit = 303;
            value = StepMpegFrameRate(TextOf(edit), direction);
            break;
        default: return;
    }
    SetDlgItemInt(Dialog(), edit, static_cast<int>(value));
    UpdateWindow(GetDlgItem(Dialog(), edit));
}

void AudioButton() {
    Shell& shell = TheShell();
    AudioFormatBlock<512> scratch = AudioChooserStart(shell.pages.mpeg);
    if (shell.acmHelpMessage == 0) shell.acmHelpMessage = myRegisterACMMessage();
    if (ShowAudioChooseDlg(shell.instance, Dialog(), &scratch.format, sizeof scratch) == 0) {
        shell.pages.mpeg.audio = scratch;
        shell.pages.audioFormatChosen = true;
    }
}

void VideoButton() {
    Shell& shell = TheShell();
    const MpegToAviOptions copy = shell.pages.mpeg;
    shell.pages.mpeg = CompressionFieldsForDialog(shell.pages, shell.app.list);
    if (RunCompressionDialog(Dialog()) != 1) shell.pages.mpeg = copy;
}

void InitDialog(HWND dialog) {
    Shell& shell = TheShell();
    shell.dialog = dialog;
    CreateToolbar(dialog);
    CreateViewFrame(dialog);
    MoveWindow(dialog, RECT::At({0, 1}, GetWindowPlacement(dialog).Size()));
    Enable(kIdRemove, false);
    CheckRadioButton(dialog, kIdSameDirectory, kIdAnotherDirectory, kIdSameDirectory);
    EnableAll({kIdDirectory, kIdBrowse}, false);
    SetSpinButtonAttr(GetDlgItem(dialog, 316), 1, 30, 315, 0);
    SetSpinButtonAttr(GetDlgItem(dialog, 309), 64, 640, 308, 0);
    SetSpinButtonAttr(GetDlgItem(dialog, 312), 64, 480, 311, 0);
    SetSpinButtonAttr(GetDlgItem(dialog, 322), 10, 600, 321, 0);
    for (const auto& [combo, countId] :
         {std::pair{103, kStrFrameRateCount}, std::pair{319, kStrDriveCount}}) {
        const int count = std::atoi(std::string(LoadResString(countId)).c_str());
        for (int i = 1; i <= count; ++i) {
            Items(combo).Add(std::string(LoadResString(countId + i)));
        }
    }
    for (const int id : {308, 311, 303, 315, 321}) Text(id, "");
    Check(306, shell.pages.mpegKeepAspect);
    Enable(321, false);
    BuildFormatList();
}

void OnCommand(const Command& command) {
    Shell& shell = TheShell();
    AppState& app = shell.app;
    const bool batch = app.batchActive;
    const int id = command.id;
    if (id >= 402 && id <= 418) {
        Mp2PageCommand(command);
        return;
    }
    switch (id) {
        case 104:
            if (command.code == BN_CLICKED) shell.pages.aviKeepAspect = Checked(104);
            return;
        case 306:
            if (command.code == BN_CLICKED) shell.pages.mpegKeepAspect = Checked(306);
            return;
        case 106:
        case 109:
        case 308:
        case 311:
            if (command.code != EN_CHANGE) return;
            if (id == 106 || id == 109) {
                const int32_t w = shell.pages.aviReferenceWidth, h = shell.pages.aviReferenceHeight;
                if (id == 106) KeepAspectLink(106, 109, Checked(104), w, h);
                if (id == 109) KeepAspectLink(109, 106, Checked(104), h, w);
            } else {
                const int32_t w = shell.pages.mpegReferenceWidth;
                const int32_t h = shell.pages.mpegReferenceHeight;
                if (id == 308) KeepAspectLink(308, 311, Checked(306), w, h);
                if (id == 311) KeepAspectLink(311, 308, Checked(306), h, w);
            }
            return;
        case 107:
        case 110:
        case 114:
        case 132:
        case 210:
        case 304: SpinOptionField(id, command.code); return;
        case 125:
        case 126:
            Text(130, LoadResString(id == 125 ? kStrBitrateLayer1 : kStrBitrateLayer2));
            return;
        case 204:
        case 205:
            Text(250, LoadResString(id == 204 ? kStrBitrateLayer1 : kStrBitrateLayer2));
            return;
        case 319: {
            MpegPageControls controls = ReadMpegPage();
            SetTargetDrive(controls, shell.pages.mpeg, Items(319).Current());
            Text(321, controls.dataRate);
            Check(320, controls.rateLimit);
            EnableAll({320, 321, 322, 323}, controls.customEnabled);
            Enable(324, controls.padEnabled);
            return;
        }
        case 320: Enable(321, Checked(320)); return;
        case 325: AudioButton(); return;
        case 326: VideoButton(); return;
        default: break;
    }
    if (batch) return;
    switch (id) {
        case kIdInfo:
        case kIdScratch: {
            ClosePlayback();
            const std::optional<int> first = FirstSelected();
            if (!first || *first >= static_cast<int>(app.list.size())) return;
            const SourceEntry& entry = app.list[*first];
            if (!FileExists(entry.path)) {
                ErrorMessage(app, kMsgDoesNotExist, entry.path);
                return;
            }
            if (id == kIdInfo) {
                ShowInfoDialog(entry.type, *first);
            } else {
                RunScratch(*first);
            }
            return;
        }
        case kIdFileList:
            if (command.code == LBN_SELCHANGE) {
                ClosePlayback();
                if (CommitPageSettings()) {
                    ReadListSelection();
                    RefreshConversionPages();
                }
            } else if (command.code == LBN_DBLCLK) {
                if (const std::optional<int> first = FirstSelected()) {
                    PlayFileInMciWindow(Items(kIdFileList).Text(*first));
                }
            }
            return;
        case kIdLoad:
            ClosePlayback();
            RunLoadList();
            return;
        case kIdSave:
            ClosePlayback();
            if (CommitPageSettings()) RunSaveList();
            return;
        case kIdSelect:
            ClosePlayback();
            if (CommitPageSettings()) RunSelectFiles();
            return;
        case kIdRemove: Remove(false); return;
        case kIdRemoveAll: Remove(true); return;
        case kIdBrowse:
            ClosePlayback();
            RunBrowse();
            return;
        case kIdSameDirectory:
        case kIdAnotherDirectory: {
            const bool another = id == kIdAnotherDirectory;
            EnableAll({kIdDirectory, kIdBrowse}, another);
            app.destination.kind =
                another ? DestinationKind::kAnotherDirectory : DestinationKind::kSameDirectory;
            return;
        }
        case kCmdLoadSavedList:
        case kCmdAddCommandLine: {
            {
                const WaitCursor wait;
                if (id == kCmdLoadSavedList) {
                    (void)LoadListFile(app, SavedListPath());
                    ShowDestination();
                } else {
                    AddFileNames(app, shell.commandNames, true);
                }
                ShowFileList();
                RefreshConversionPages();
            }
            app.busy = false;
            DropMouseMessages();
            return;
        }
        case kCmdTrimSelection: {
            for (size_t i = 0; i < app.list.size(); ++i) app.list[i].selected = i == 0;
            ShowFileList();
            SendDlgItemMessage(Dialog(), kIdFileList, LB_SETTOPINDEX, 0);
            RefreshConversionPages();
            ErrorMessage(app, kMsgTooManySelected);
            return;
        }
        default: return;
    }
}

}  // namespace

// --- Tab engine calls --------------------------------------------------------------------------

int MainTabHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return Tabs().Hook(dialog, message, wParam, lParam);
}

void MainTabFocus(int index) {
    Tabs().SetFocus(Dialog(), index);
}

bool MainTabRemove(int buttonId) {
    return Tabs().Remove(Dialog(), buttonId);
}

bool MainTabInsert(int buttonId, int position) {
    return Tabs().Insert(Dialog(), buttonId, position);
}

bool MainTabShown(int buttonId) {
    const TabDialogRecord* record = Tabs().RecordOf(Dialog());
    if (!record) return false;
    for (int i = 0; i < record->active; ++i) {
        if (record->tabs[i].buttonId == buttonId) return true;
    }
    return false;
}

// --- The list and the destination ---------------------------------------------------------------

void ShowFileList() {
    const ItemList files = Items(kIdFileList);
    const SourceList& list = App().list;
    SendMessage(files, WM_SETREDRAW, 0);
    files.Clear();
    int widest = 0;
    for (const SourceEntry& entry : list) {
        files.Add(entry.path);
        widest = std::max(widest, GetTextExtent(Font{}, entry.path).cx);
    }
    // A long path scrolls; it is never cut.
    SendMessage(files, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + 8));
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].selected) files.Select(static_cast<int>(i), true);
    }
    SendMessage(files, WM_SETREDRAW, 1);
    InvalidateWindow(files);
}

void ReadDestination() {
    Destination& destination = App().destination;
    destination.kind = Checked(kIdAnotherDirectory) ? DestinationKind::kAnotherDirectory
                                                    : DestinationKind::kSameDirectory;
    destination.directory = TextOf(kIdDirectory);
}

void ShowDestination() {
    const Destination& destination = App().destination;
    const bool another = destination.kind == DestinationKind::kAnotherDirectory;
    CheckRadioButton(Dialog(), kIdSameDirectory, kIdAnotherDirectory,
                     another ? kIdAnotherDirectory : kIdSameDirectory);
    Text(kIdDirectory, destination.directory);
    EnableAll({kIdDirectory, kIdBrowse}, another);
}

// --- Refresh and commit ------------------------------------------------------------------------

void RefreshConversionPages() {
    Shell& shell = TheShell();
    PageState& pages = shell.pages;
    const MergeResult merged = MergeSelection(shell.app.list, pages);
    if (merged.tooMany) {
        PostMessage(Dialog(), WM_COMMAND, kCmdTrimSelection, 0);
        MessageBeep();
        return;
    }
    for (const HWND panel : {shell.timePanel, shell.trackPanel, shell.sizePanel, shell.ratePanel}) {
        SetPanel(panel, "", false);
    }
    const int tabs[] = {kTabAvi, kTabWav, kTabMpeg, kTabMp2};
    for (size_t t = 0; t < 4; ++t) Enable(tabs[t], !pages.selection[t].empty());
    if (!pages.selection[0].empty()) ShowAviPage(FillAviToMpegPage(pages, merged.flags[0]));
    if (!pages.selection[1].empty()) ShowWavPage(FillWavToMp2Page(pages, merged.flags[1]));
    if (!pages.selection[2].empty()) ShowMpegPage(FillMpegToAviPage(pages, merged.flags[2]));
    if (!pages.selection[3].empty()) ShowMp2Page(FillMp2ToWavPage(pages));
    ShowOneFileStatus();

    // The tabs of the selected types, in their order; "Nothing Selected" without any.
    int position = 0;
    for (size_t t = 0; t < 4; ++t) {
        if (pages.selection[t].empty()) {
            if (MainTabShown(tabs[t])) MainTabRemove(tabs[t]);
        } else {
            if (MainTabShown(tabs[t])) MainTabRemove(tabs[t]);
            MainTabInsert(tabs[t], position++);
        }
    }
    if (position > 0) {
        if (MainTabShown(kTabNothing)) MainTabRemove(kTabNothing);
    } else if (!MainTabShown(kTabNothing)) {
        MainTabInsert(kTabNothing, 0);
    }
    MainTabFocus(0);

    const FileButtons buttons = FileButtonStates(shell.app.list);
    Enable(kIdSave, buttons.save);
    EnableAll({kIdRemove, kIdRemoveAll}, buttons.remove);
    Enable(kIdInfo, buttons.info);
    Enable(kIdScratch, buttons.scratch);
    RedrawWindow(Dialog());
    for (const HWND panel : {shell.timePanel, shell.trackPanel, shell.sizePanel, shell.ratePanel}) {
        RedrawWindow(panel);
    }
}

bool CommitPageSettings() {
    Shell& shell = TheShell();
    const PageControls controls{
        .avi = ReadAviPage(), .wav = ReadWavPage(), .mpeg = ReadMpegPage(), .mp2 = ReadMp2Page()};
    shell.pages.failing = {};
    const std::optional<PageType> failed =
        ::CommitPageSettings(shell.app.list, shell.pages, controls);
    if (!failed) return true;
    ReportInvalidOption(*failed);
    return false;
}

LRESULT MainDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    Shell& shell = TheShell();
    if (shell.acmHelpMessage != 0 && message == shell.acmHelpMessage) {
        OpenHelp(dialog, 612, true);
    }
    MainTabHook(dialog, message, wParam, lParam);
    switch (message) {
        case WM_DROPFILES: PostMessage(shell.frame, WM_DROPFILES, wParam, lParam); return 1;
        case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
        case WM_INITDIALOG: InitDialog(dialog); return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) >= kTabAvi && LOWORD(wParam) <= kTabConverting) {
                // A tab chosen without the focus, by its mnemonic or a program, shows as chosen.
                for (int tab = kTabAvi; tab <= kTabConverting; ++tab) {
                    InvalidateWindow(GetDlgItem(dialog, tab));
                }
                return 1;
            }
            OnCommand(CommandOf(wParam, lParam));
            return 1;
        default: return 0;
    }
}
