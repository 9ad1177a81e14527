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
#include "bridge32/audio_controls.h"
#include "bridge32/clipio32.h"
#include "ctlkit/tabs/tab_engine.h"
#include "platform/system/global_memory.h"
#include "platform/system/path.h"
#include "platform/window/cursor.h"
#include "platform/window/shell.h"

// The media library enables the MP2 page's rate, channel and size controls by its own names.
constexpr std::pair<int, int> kMediaLibraryIds[] = {{kIdMp2Rate11, kId11kHz},
                                                    {kIdMp2Rate22, kId22kHz},
                                                    {kIdMp2Rate44, kId44kHz},
                                                    {kIdMp2RateUser, kIdOtherRate},
                                                    {kIdMp2UserRate, kIdOtherRateText},
                                                    {kIdMp2Mono, kIdMono},
                                                    {kIdMp2Stereo, kIdStereo},
                                                    {kIdMp2Bits8, kId8Bits},
                                                    {kIdMp2Bits16, kId16Bits},
                                                    {kIdMp2BitsOther, kIdOtherDepth},
                                                    {kIdMp2OtherBits, kIdOtherDepthList}};
static_assert(std::ranges::all_of(kMediaLibraryIds,
                                  [](auto ids) { return ids.first == ids.second; }));

namespace {

// The help context of the audio format chooser, which asks the main dialog for it.
constexpr int kHelpAudioChooser = 612;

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

// Each page's edits and check boxes, as one row a control: shown from and read into its fields.
template <class Controls>
struct TextRow {
    int id;
    std::string Controls::*field;
};
template <class Controls>
struct CheckRow {
    int id;
    bool Controls::*field;
};

constexpr TextRow<AviPageControls> kAviTexts[] = {
    {kIdAviWidth, &AviPageControls::width},
    {kIdAviHeight, &AviPageControls::height},
    {kIdAviDataRate, &AviPageControls::dataRate},
    {kIdAviBitRate, &AviPageControls::bitRate},
};
constexpr CheckRow<AviPageControls> kAviChecks[] = {
    {kIdAviKeepAspect, &AviPageControls::keepAspect},   {kIdAviLayer1, &AviPageControls::layer1},
    {kIdAviLayer2, &AviPageControls::layer2},           {kIdAviStereo, &AviPageControls::stereo},
    {kIdAviJointStereo, &AviPageControls::jointStereo},
};
constexpr TextRow<WavPageControls> kWavTexts[] = {
    {kIdWavBitRate, &WavPageControls::bitRate},
};
constexpr CheckRow<WavPageControls> kWavChecks[] = {
    {kIdWavLayer1, &WavPageControls::layer1},
    {kIdWavLayer2, &WavPageControls::layer2},
    {kIdWavStereo, &WavPageControls::stereo},
    {kIdWavJointStereo, &WavPageControls::jointStereo},
};
constexpr TextRow<MpegPageControls> kMpegTexts[] = {
    {kIdMpegFrameRate, &MpegPageControls::frameRate},
    {kIdMpegWidth, &MpegPageControls::width},
    {kIdMpegHeight, &MpegPageControls::height},
    {kIdMpegPackEvery, &MpegPageControls::packEvery},
    {kIdMpegDataRate, &MpegPageControls::dataRate},
};
constexpr CheckRow<MpegPageControls> kMpegChecks[] = {
    {kIdMpegKeepAspect, &MpegPageControls::keepAspect},
    {kIdMpegInterleave, &MpegPageControls::interleave},
    {kIdMpegRateLimit, &MpegPageControls::rateLimit},
    {kIdMpegPad, &MpegPageControls::pad},
};

template <class Controls, size_t T, size_t C>
void ShowRows(const Controls& c, const TextRow<Controls> (&texts)[T],
              const CheckRow<Controls> (&checks)[C]) {
    // The keep-aspect link leaves alone what the program writes.
    TheShell().updateGuard = true;
    for (const auto& [id, field] : texts) Text(id, c.*field);
    TheShell().updateGuard = false;
    for (const auto& [id, field] : checks) Check(id, c.*field);
}

template <class Controls, size_t T, size_t C>
Controls ReadRows(const TextRow<Controls> (&texts)[T], const CheckRow<Controls> (&checks)[C]) {
    Controls c;
    for (const auto& [id, field] : texts) c.*field = TextOf(id);
    for (const auto& [id, field] : checks) c.*field = Checked(id);
    return c;
}

void ShowAviPage(const AviPageControls& c) {
    Select(kIdAviFrameRate, c.frameRate);
    ShowRows(c, kAviTexts, kAviChecks);
    Text(kIdAviBitRateLabel, LoadResString(c.bitRateLabel));
    Enable(kIdAviKeepAspect, c.keepAspectEnabled);
    EnableAll({kIdAviLayer1, kIdAviLayer2, kIdAviBitRate, kIdAviBitRateSpin}, c.layerEnabled);
    EnableAll({kIdAviStereo, kIdAviJointStereo}, c.modeEnabled);
}

AviPageControls ReadAviPage() {
    AviPageControls c = ReadRows(kAviTexts, kAviChecks);
    c.frameRate = Items(kIdAviFrameRate).Current();
    return c;
}

void ShowWavPage(const WavPageControls& c) {
    ShowRows(c, kWavTexts, kWavChecks);
    Text(kIdWavBitRateLabel, LoadResString(c.bitRateLabel));
    EnableAll({kIdWavStereo, kIdWavJointStereo}, c.modeEnabled);
}

WavPageControls ReadWavPage() {
    return ReadRows(kWavTexts, kWavChecks);
}

// What the playback drive enables.
void EnableMpegDrive(const MpegPageControls& c) {
    EnableAll({kIdMpegRateLimit, kIdMpegDataRate, kIdMpegDataRateSpin, kIdMpegDataRateUnit},
              c.customEnabled);
    Enable(kIdMpegPad, c.padEnabled);
}

void ShowMpegPage(const MpegPageControls& c) {
    Select(kIdMpegDrive, c.targetDrive);
    ShowRows(c, kMpegTexts, kMpegChecks);
    Enable(kIdMpegKeepAspect, c.keepAspectEnabled);
    EnableAll({kIdMpegAudio, kIdMpegInterleave, kIdMpegPackEveryLabel, kIdMpegPackEvery,
               kIdMpegPackEverySpin, kIdMpegPackEveryUnit},
              c.audioEnabled);
    EnableMpegDrive(c);
}

MpegPageControls ReadMpegPage() {
    MpegPageControls c = ReadRows(kMpegTexts, kMpegChecks);
    c.targetDrive = Items(kIdMpegDrive).Current();
    return c;
}

void BuildFormatList() {
    Shell& shell = TheShell();
    if (shell.formatListBuilt) return;
    uint16_t* tags = nullptr;
    uint16_t count = 0;
    Items(kIdMp2Format).Clear();
    myGetAcmFormat1(shell.instance, Dialog(), kIdMp2Format, &tags, &count);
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
    const int position = Items(kIdMp2Format).Current();
    if (position < 0 || position >= static_cast<int>(shell.pages.formatTags.size())) return;
    const uint16_t tag = shell.pages.formatTags[position];
    shell.pages.mp2.format.wFormatTag = tag;
    CheckAudioDataType(shell.instance, Dialog(), tag, &shell.otherBits);
    shell.pages.mp2.format.wBitsPerSample = shell.otherBits;
}

void ShowMp2Page(const Mp2PageControls& c) {
    BuildFormatList();
    const std::pair<int, const RadioState*> radios[] = {
        {kIdMp2Rate11, &c.rate11},     {kIdMp2Rate22, &c.rate22}, {kIdMp2Rate44, &c.rate44},
        {kIdMp2RateUser, &c.rateUser}, {kIdMp2Mono, &c.mono},     {kIdMp2Stereo, &c.stereo},
        {kIdMp2Bits8, &c.bits8},       {kIdMp2Bits16, &c.bits16}, {kIdMp2BitsOther, &c.bitsOther}};
    for (const auto& [id, state] : radios) Check(id, state->checked);
    SendDlgItemMessage(Dialog(), kIdMp2UserRate, EM_LIMITTEXT, 8);
    Text(kIdMp2UserRate, c.userRate);
    Enable(kIdMp2UserRate, c.rateUser.checked);
    Select(kIdMp2Format, c.format);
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
    c.format = Items(kIdMp2Format).Current();
    c.rate11 = RadioOf(kIdMp2Rate11);
    c.rate22 = RadioOf(kIdMp2Rate22);
    c.rate44 = RadioOf(kIdMp2Rate44);
    c.rateUser = RadioOf(kIdMp2RateUser);
    c.userRate = TextOf(kIdMp2UserRate);
    c.mono = RadioOf(kIdMp2Mono);
    c.stereo = RadioOf(kIdMp2Stereo);
    c.bits8 = RadioOf(kIdMp2Bits8);
    c.bits16 = RadioOf(kIdMp2Bits16);
    c.bitsOther = RadioOf(kIdMp2BitsOther);
    c.otherBits = TheShell().otherBits;
    return c;
}

void Mp2PageCommand(const Command& command) {
    WAVEFORMATEX& format = Pages().mp2.format;
    switch (command.id) {
        case kIdMp2Format:
            if (command.code == CBN_SELCHANGE) FollowFormat();
            break;
        case kIdMp2Rate11:
            format.nSamplesPerSec = 11025;
            Enable(kIdMp2UserRate, false);
            break;
        case kIdMp2Rate22:
            format.nSamplesPerSec = 22050;
            Enable(kIdMp2UserRate, false);
            break;
        case kIdMp2Rate44:
            format.nSamplesPerSec = 44100;
            Enable(kIdMp2UserRate, false);
            break;
        case kIdMp2RateUser:
            Enable(kIdMp2UserRate, true);
            GotoDlgCtrl(GetDlgItem(Dialog(), kIdMp2UserRate));
            PostCommand(Dialog(),
                        {kIdMp2UserRate, GetDlgItem(Dialog(), kIdMp2UserRate), EN_CHANGE});
            break;
        case kIdMp2UserRate:
            if (command.code == EN_CHANGE && !TextOf(kIdMp2UserRate).empty()) {
                const int32_t hz = ParseKHz(TextOf(kIdMp2UserRate));
                format.nSamplesPerSec = hz >= 5125 && hz <= 48000 ? static_cast<uint32_t>(hz) : 0;
            }
            break;
        case kIdMp2Mono: format.nChannels = 1; break;
        case kIdMp2Stereo: format.nChannels = 2; break;
        case kIdMp2Bits8: format.wBitsPerSample = 8; break;
        case kIdMp2Bits16: format.wBitsPerSample = 16; break;
        case kIdMp2BitsOther:
            SetFocus(GetDlgItem(Dialog(), kIdMp2OtherBits));
            if (Items(kIdMp2OtherBits).Current() >= 0) format.wBitsPerSample = TheShell().otherBits;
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

// With Keep Aspect Ratio checked, a typed width sets the height by the first selected file's
// proportion, and a height the width.
struct AspectLink {
    int from, to, box;
    int32_t PageState::*referenceFrom;
    int32_t PageState::*referenceTo;
};
constexpr AspectLink kAspectLinks[] = {
    {kIdAviWidth, kIdAviHeight, kIdAviKeepAspect, &PageState::aviReferenceWidth,
     &PageState::aviReferenceHeight},
    {kIdAviHeight, kIdAviWidth, kIdAviKeepAspect, &PageState::aviReferenceHeight,
     &PageState::aviReferenceWidth},
    {kIdMpegWidth, kIdMpegHeight, kIdMpegKeepAspect, &PageState::mpegReferenceWidth,
     &PageState::mpegReferenceHeight},
    {kIdMpegHeight, kIdMpegWidth, kIdMpegKeepAspect, &PageState::mpegReferenceHeight,
     &PageState::mpegReferenceWidth},
};

void KeepAspectLink(int from) {
    Shell& shell = TheShell();
    const auto link = std::ranges::find(kAspectLinks, from, &AspectLink::from);
    if (link == std::end(kAspectLinks) || shell.updateGuard || !Checked(link->box)) return;
    const int32_t referenceFrom = shell.pages.*link->referenceFrom;
    if (referenceFrom <= 0) return;
    // A field cleared or left unreadable counts as 0, so the other one shows 0 as well.
    const int value = GetDlgItemInt(Dialog(), from, true).value_or(0);
    shell.updateGuard = true;
    SetDlgItemInt(Dialog(), link->to,
                  KeepAspect(value, referenceFrom, shell.pages.*link->referenceTo));
    shell.updateGuard = false;
}

// The step that a spin button sends as its notification code.
constexpr int kSpinStepUp = 1;
constexpr int kSpinStepDown = -1;

void SpinOptionField(int id, int code) {
    if (code != kSpinStepUp && code != kSpinStepDown) return;
    const SpinDirection direction = code == kSpinStepUp ? SpinDirection::kUp : SpinDirection::kDown;
    uint32_t value = 0;
    int edit = 0;
    const auto layer = [](int one, int two) {
        return Checked(two)   ? LayerChoice::kLayer2
               : Checked(one) ? LayerChoice::kLayer1
                              : LayerChoice::kNeither;
    };
    switch (id) {
        case kIdAviWidthSpin:
            edit = kIdAviWidth;
            value = StepFrameDimension(TextOf(edit), direction);
            break;
        case kIdAviHeightSpin:
            edit = kIdAviHeight;
            value = StepFrameDimension(TextOf(edit), direction);
            break;
        case kIdAviDataRateSpin:
            edit = kIdAviDataRate;
            value = StepDataRate(TextOf(edit), direction);
            break;
        case kIdAviBitRateSpin:
            edit = kIdAviBitRate;
            value = StepBitRate(TextOf(edit), direction, layer(kIdAviLayer1, kIdAviLayer2));
            break;
        case kIdWavBitRateSpin:
            edit = kIdWavBitRate;
            value = StepBitRate(TextOf(edit), direction, layer(kIdWavLayer1, kIdWavLayer2));
            break;
        case kIdMpegFrameRateSpin:
            edit = kIdMpegFrameRate;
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

// The spins of the MPEG page that step their edit themselves, between these bounds.
struct BuddySpin {
    int id, minimum, maximum, buddy;
};
constexpr BuddySpin kBuddySpins[] = {
    {kIdMpegPackEverySpin, 1, 30, kIdMpegPackEvery},
    {kIdMpegWidthSpin, 64, 640, kIdMpegWidth},
    {kIdMpegHeightSpin, 64, 480, kIdMpegHeight},
    {kIdMpegDataRateSpin, 10, 600, kIdMpegDataRate},
};

void InitDialog(HWND dialog) {
    Shell& shell = TheShell();
    shell.dialog = dialog;
    CreateToolbar(dialog);
    CreateViewFrame(dialog);
    MoveWindow(dialog, RECT::At({0, 1}, GetWindowPlacement(dialog).Size()));
    Enable(kIdRemove, false);
    CheckRadioButton(dialog, kIdSameDirectory, kIdAnotherDirectory, kIdSameDirectory);
    EnableAll({kIdDirectory, kIdBrowse}, false);
    for (const BuddySpin& spin : kBuddySpins) {
        SetSpinButtonAttr(GetDlgItem(dialog, spin.id), spin.minimum, spin.maximum, spin.buddy, 0);
    }
    for (const auto& [combo, countId] :
         {std::pair<int, StringId>{kIdAviFrameRate, kStrFrameRateCount},
          std::pair<int, StringId>{kIdMpegDrive, kStrDriveCount}}) {
        const int count = std::atoi(std::string(LoadResString(countId)).c_str());
        for (int i = 1; i <= count; ++i) {
            Items(combo).Add(std::string(LoadResString(countId + i)));
        }
    }
    for (const int id :
         {kIdMpegWidth, kIdMpegHeight, kIdMpegFrameRate, kIdMpegPackEvery, kIdMpegDataRate})
        Text(id, "");
    Check(kIdMpegKeepAspect, shell.pages.mpegKeepAspect);
    Enable(kIdMpegDataRate, false);
    BuildFormatList();
}

void ShowBitRateLabel(int label, bool layer1) {
    Text(label, LoadResString(layer1 ? kStrBitrateLayer1 : kStrBitrateLayer2));
}

void ChooseDrive() {
    MpegPageControls controls = ReadMpegPage();
    SetTargetDrive(controls, Pages().mpeg, Items(kIdMpegDrive).Current());
    Text(kIdMpegDataRate, controls.dataRate);
    Check(kIdMpegRateLimit, controls.rateLimit);
    EnableMpegDrive(controls);
}

// The controls of the conversion pages, which answer during a batch too. False for any other.
bool PageCommand(const Command& command) {
    PageState& pages = Pages();
    const int id = command.id;
    if (id >= kIdMp2FormatLabel && id <= kIdMp2OtherBits) {
        Mp2PageCommand(command);
        return true;
    }
    switch (id) {
        case kIdAviKeepAspect:
            if (command.code == BN_CLICKED) pages.aviKeepAspect = Checked(kIdAviKeepAspect);
            return true;
        case kIdMpegKeepAspect:
            if (command.code == BN_CLICKED) pages.mpegKeepAspect = Checked(kIdMpegKeepAspect);
            return true;
        case kIdAviWidth:
        case kIdAviHeight:
        case kIdMpegWidth:
        case kIdMpegHeight:
            if (command.code == EN_CHANGE) KeepAspectLink(id);
            return true;
        case kIdAviWidthSpin:
        case kIdAviHeightSpin:
        case kIdAviDataRateSpin:
        case kIdAviBitRateSpin:
        case kIdWavBitRateSpin:
        case kIdMpegFrameRateSpin: SpinOptionField(id, command.code); return true;
        case kIdAviLayer1:
        case kIdAviLayer2: ShowBitRateLabel(kIdAviBitRateLabel, id == kIdAviLayer1); return true;
        case kIdWavLayer1:
        case kIdWavLayer2: ShowBitRateLabel(kIdWavBitRateLabel, id == kIdWavLayer1); return true;
        case kIdMpegDrive: ChooseDrive(); return true;
        case kIdMpegRateLimit: Enable(kIdMpegDataRate, Checked(kIdMpegRateLimit)); return true;
        case kIdMpegAudio: AudioButton(); return true;
        case kIdMpegVideo: VideoButton(); return true;
        default: return false;
    }
}

// Info and Scratch: the dialog of the first selected file, when it still exists.
void OpenEntryDialog(int id) {
    AppState& app = App();
    ClosePlayback();
    const std::optional<int> first = FirstSelected();
    if (!first || *first >= static_cast<int>(app.list.size())) return;
    const SourceEntry& entry = app.list[*first];
    if (!FileExists(entry.path)) {
        ErrorMessage(app, kMsgDoesNotExist, entry.path);
        return;
    }
    if (id == kIdInfo) {
        ShowInfoDialog(*first);
    } else {
        RunScratch(*first);
    }
}

void FileListCommand(int code) {
    if (code == LBN_SELCHANGE) {
        ClosePlayback();
        if (CommitPageSettings()) {
            ReadListSelection();
            RefreshConversionPages();
        }
    } else if (code == LBN_DBLCLK) {
        if (const std::optional<int> first = FirstSelected()) {
            PlayFileInMciWindow(Items(kIdFileList).Text(*first));
        }
    }
}

void ChooseDestination(bool another) {
    EnableAll({kIdDirectory, kIdBrowse}, another);
    App().destination.kind =
        another ? DestinationKind::kAnotherDirectory : DestinationKind::kSameDirectory;
}

// The saved list and the command line, which start-up posts. Clicks made meanwhile are dropped.
void AddStartFiles(int command) {
    AppState& app = App();
    {
        const WaitCursor wait;
        if (command == kCmdLoadSavedList) {
            (void)LoadListFile(app, SavedListPath());
            ShowDestination();
        } else {
            AddFileNames(app, TheShell().commandNames, true);
        }
        ShowFileList();
        RefreshConversionPages();
    }
    app.busy = false;
    DropMouseMessages();
}

// More files were selected than the pages take: only the first stays selected.
void TrimSelection() {
    AppState& app = App();
    for (size_t i = 0; i < app.list.size(); ++i) app.list[i].selected = i == 0;
    ShowFileList();
    SendDlgItemMessage(Dialog(), kIdFileList, LB_SETTOPINDEX, 0);
    RefreshConversionPages();
    ErrorMessage(app, kMsgTooManySelected);
}

// The list, its buttons and the destination, which wait while a batch runs.
void ListCommand(const Command& command) {
    switch (command.id) {
        case kIdInfo:
        case kIdScratch: OpenEntryDialog(command.id); return;
        case kIdFileList: FileListCommand(command.code); return;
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
        case kIdAnotherDirectory: ChooseDestination(command.id == kIdAnotherDirectory); return;
        case kCmdLoadSavedList:
        case kCmdAddCommandLine: AddStartFiles(command.id); return;
        case kCmdTrimSelection: TrimSelection(); return;
        default: return;
    }
}

void OnCommand(const Command& command) {
    if (PageCommand(command) || App().batchActive) return;
    ListCommand(command);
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
        OpenHelp(dialog, kHelpAudioChooser, true);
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
