// The controls of the four conversion pages: what the page rules fill in is shown on them and read
// back for a commit; their spin buttons, the keep-aspect link, the playback drive, the MP2 page's
// format controls and the Audio... and Video... buttons.
#include <algorithm>

#include "app/option_fields.h"
#include "app/shell/main_controls.h"
#include "app/string_table.h"
#include "bridge32/audio_controls.h"
#include "bridge32/clipio32.h"
#include "platform/system/global_memory.h"

using namespace main_dialog;

namespace {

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
// The table serves only this compile-time check. FollowFormat hands the library the dialog itself,
// so the library finds these controls by its own numbers. If an id changes on one side only, the
// build stops here; otherwise the library would act on the wrong control or on none.
static_assert(std::ranges::all_of(kMediaLibraryIds,
                                  [](auto ids) { return ids.first == ids.second; }));

// Each page's edits and check boxes, as one row a control: shown from and read into its fields.
template <class Controls>
struct TextRow {
    int id;
    // A pointer to member, so that one loop can walk the rows of any page: c.*field is the string
    // this control shows when writing and the one it fills when reading.
    std::string Controls::*field;
};
template <class Controls>
struct CheckRow {
    int id;
    bool Controls::*field;
};

// A control listed here is both shown and read back. An edit added to the page needs its row here
// and a member in the controls struct, and no other code to carry its text.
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

// Both tables are taken as array references, so their lengths are deduced and every row is
// visited. What has no row, such as a combo box selection, a label or an enabled state, is left to
// the page's own Show function.
template <class Controls, size_t T, size_t C>
void ShowRows(const Controls& c, const TextRow<Controls> (&texts)[T],
              const CheckRow<Controls> (&checks)[C]) {
    // The keep-aspect link leaves alone what the program writes.
    TheShell().updateGuard = true;
    // Width is written before height. Without the guard, the change notice of the height would run
    // KeepAspectLink and replace the width just written with a computed one.
    for (const auto& [id, field] : texts) Text(id, c.*field);
    TheShell().updateGuard = false;
    for (const auto& [id, field] : checks) Check(id, c.*field);
}

// Controls can't be deduced from a result alone; it comes from the row tables, which also fix
// which page is read. Members without a row keep their default values, so callers must not take
// enabled flags or label ids from the result.
template <class Controls, size_t T, size_t C>
Controls ReadRows(const TextRow<Controls> (&texts)[T], const CheckRow<Controls> (&checks)[C]) {
    Controls c;
    for (const auto& [id, field] : texts) c.*field = TextOf(id);
    for (const auto& [id, field] : checks) c.*field = Checked(id);
    return c;
}

AviPageControls ReadAviPage() {
    AviPageControls c = ReadRows(kAviTexts, kAviChecks);
    // The frame rate is a position in the combo box, not a text, so it has no row and is read
    // apart.
    c.frameRate = Items(kIdAviFrameRate).Current();
    return c;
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

MpegPageControls ReadMpegPage() {
    MpegPageControls c = ReadRows(kMpegTexts, kMpegChecks);
    c.targetDrive = Items(kIdMpegDrive).Current();
    return c;
}

// Fills the MP2 format combo box and formatTags together. The two run in parallel: position n in
// the box stands for formatTags[n], which FollowFormat and ShowMp2Page rely on. The flag makes
// later calls return at once, so both SetUpPageControls and ShowMp2Page may call it without
// listing the formats twice.
void BuildFormatList() {
    Shell& shell = TheShell();
    if (shell.formatListBuilt) return;
    uint16_t* tags = nullptr;
    uint16_t count = 0;
    Items(kIdMp2Format).Clear();
    myGetAcmFormat1(shell.instance, Dialog(), kIdMp2Format, &tags, &count);
    if (tags) {
        // The words are copied before their block is freed below. A count of 4 with the words 1,
        // 85, 0, 0 leaves 1 and 85; when no word is zero, find returns the end and nothing is
        // erased.
        shell.pages.formatTags.assign(tags, tags + count);
        // The list ends at the first empty word.
        const auto end = std::ranges::find(shell.pages.formatTags, uint16_t{0});
        shell.pages.formatTags.erase(end, shell.pages.formatTags.end());
        // The library returns only a pointer, so the handle that GlobalFree needs is looked up
        // from it. The block is released here, as nothing keeps the pointer after the copy.
        GlobalFree(GlobalHandle(tags));
    }
    // With no tags from the library, plain PCM stands in, so formatTags holds at least one entry
    // once this function has run.
    if (shell.pages.formatTags.empty()) shell.pages.formatTags = {WAVE_FORMAT_PCM};
    shell.formatListBuilt = true;
}

// Carries the combo box selection into the page state. CheckAudioDataType receives the address of
// otherBits for the sample size that goes with the tag, and that size then becomes the current
// one. A caller that wants to keep the former size must save it first, as ShowMp2Page does.
void FollowFormat() {
    Shell& shell = TheShell();
    const int position = Items(kIdMp2Format).Current();
    // Current is negative when nothing is selected; such a position, or one past the tags, leaves
    // the format as it was.
    if (position < 0 || position >= static_cast<int>(shell.pages.formatTags.size())) return;
    const uint16_t tag = shell.pages.formatTags[position];
    shell.pages.mp2.format.wFormatTag = tag;
    CheckAudioDataType(shell.instance, Dialog(), tag, &shell.otherBits);
    shell.pages.mp2.format.wBitsPerSample = shell.otherBits;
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
    // This value doesn't come from a control: it is the size that FollowFormat last stored for the
    // selected format.
    c.otherBits = TheShell().otherBits;
    return c;
}

// Writes each choice straight into the page's wave format as the user makes it, without waiting
// for a commit. The preset rates also disable the free rate edit, which only the user rate button
// enables again.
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
            // The edit may already hold a rate from before. Posting its change notice runs the
            // kIdMp2UserRate case as if it had just been typed; without it the format would keep
            // the preset rate until the next keystroke.
            PostCommand(Dialog(),
                        {kIdMp2UserRate, GetDlgItem(Dialog(), kIdMp2UserRate), EN_CHANGE});
            break;
        case kIdMp2UserRate:
            // An empty edit keeps the last rate, so clearing the field to type anew doesn't change
            // the format.
            if (command.code == EN_CHANGE && !TextOf(kIdMp2UserRate).empty()) {
                const int32_t hz = ParseKHz(TextOf(kIdMp2UserRate));
                // Rates from 5125 to 48000 Hz are taken, both ends included. A parsed 32000 is
                // stored as it is, while 5000 or 60000 stores 0 in place of a rate.
                format.nSamplesPerSec = hz >= 5125 && hz <= 48000 ? static_cast<uint32_t>(hz) : 0;
            }
            break;
        case kIdMp2Mono: format.nChannels = 1; break;
        case kIdMp2Stereo: format.nChannels = 2; break;
        case kIdMp2Bits8: format.wBitsPerSample = 8; break;
        case kIdMp2Bits16: format.wBitsPerSample = 16; break;
        case kIdMp2BitsOther:
            SetFocus(GetDlgItem(Dialog(), kIdMp2OtherBits));
            // The size is taken only if the list has a selection; otherwise the earlier size
            // stays.
            if (Items(kIdMp2OtherBits).Current() >= 0) format.wBitsPerSample = TheShell().otherBits;
            break;
        default: break;
    }
}

// With Keep Aspect Ratio checked, a typed width sets the height by the first selected file's
// proportion, and a height the width.
struct AspectLink {
    // One row for each direction: from is the edit the user changed, to the edit that follows, and
    // box the check box that permits it. The two references are named in the same direction, so
    // the height rows hold them swapped.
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

// Called for each change of a width or height edit. With a reference of 320 by 240, a typed width
// of 160 gives a height of 120. Nothing happens if the id has no row, the box is unchecked or the
// program itself is writing.
void KeepAspectLink(int from) {
    Shell& shell = TheShell();
    const auto link = std::ranges::find(kAspectLinks, from, &AspectLink::from);
    if (link == std::end(kAspectLinks) || shell.updateGuard || !Checked(link->box)) return;
    const int32_t referenceFrom = shell.pages.*link->referenceFrom;
    // No positive reference means there is no proportion to follow, so the other edit stays as it
    // is.
    if (referenceFrom <= 0) return;
    // A field cleared or left unreadable counts as 0, so the other one shows 0 as well.
    const int value = GetDlgItemInt(Dialog(), from, true).value_or(0);
    // Setting the other edit raises its own change notice, which comes back here with the opposite
    // row. The guard ends it there; otherwise the two edits would go on setting each other, and
    // rounding could alter what the user is typing.
    shell.updateGuard = true;
    SetDlgItemInt(Dialog(), link->to,
                  KeepAspect(value, referenceFrom, shell.pages.*link->referenceTo));
    shell.updateGuard = false;
}

// The step that a spin button sends as its notification code.
constexpr int kSpinStepUp = 1;
// SpinOptionField takes only these two codes and returns on any other, so other notices from a
// spin button don't move the value.
constexpr int kSpinStepDown = -1;

// Reads the edit's text, lets the matching rule find the next value and writes it back. The update
// guard isn't set, so a step of the AVI width or height reaches KeepAspectLink just as typing
// does.
void SpinOptionField(int id, int code) {
    if (code != kSpinStepUp && code != kSpinStepDown) return;
    const SpinDirection direction = code == kSpinStepUp ? SpinDirection::kUp : SpinDirection::kDown;
    uint32_t value = 0;
    int edit = 0;
    // Layer 2 is tested first and so wins if both boxes are checked. Bit rates are stepped by
    // layer, so the boxes are read afresh at each step.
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
    // Paints the edit at once, so that each step is seen while the button is held down.
    UpdateWindow(GetDlgItem(Dialog(), edit));
}

// The chooser works on a scratch block, and the page's audio format is replaced only when it
// returns 0. Any other result leaves both the format and audioFormatChosen untouched. The help
// message is registered once, before the first chooser opens, and kept in the shell.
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
    // The dialog is given only its parent window, so its starting fields are put into the shared
    // page state. The copy is what brings the old options back when the dialog ends with anything
    // but 1.
    const MpegToAviOptions copy = shell.pages.mpeg;
    shell.pages.mpeg = CompressionFieldsForDialog(shell.pages, shell.app.list);
    if (RunCompressionDialog(Dialog()) != 1) shell.pages.mpeg = copy;
}

// The spins of the MPEG page that step their edit themselves, between these bounds.
struct BuddySpin {
    int id, minimum, maximum, buddy;
};
// These ranges are given to the spin buttons in SetUpPageControls, so the ids have no case in
// SpinOptionField. The MPEG frame rate spin isn't among them: its steps follow a rule and are made
// there.
constexpr BuddySpin kBuddySpins[] = {
    {kIdMpegPackEverySpin, 1, 30, kIdMpegPackEvery},
    {kIdMpegWidthSpin, 64, 640, kIdMpegWidth},
    {kIdMpegHeightSpin, 64, 480, kIdMpegHeight},
    {kIdMpegDataRateSpin, 10, 600, kIdMpegDataRate},
};

void ShowBitRateLabel(int label, bool layer1) {
    Text(label, LoadResString(layer1 ? kStrBitrateLayer1 : kStrBitrateLayer2));
}

// The page is read first, so that SetTargetDrive works from what the user sees now, typed values
// included. Only the data rate, the limit box and the enabled states are written back; the other
// edits aren't rewritten.
void ChooseDrive() {
    MpegPageControls controls = ReadMpegPage();
    SetTargetDrive(controls, Pages().mpeg, Items(kIdMpegDrive).Current());
    Text(kIdMpegDataRate, controls.dataRate);
    Check(kIdMpegRateLimit, controls.rateLimit);
    EnableMpegDrive(controls);
}

}  // namespace

void ShowAviPage(const AviPageControls& c) {
    Select(kIdAviFrameRate, c.frameRate);
    ShowRows(c, kAviTexts, kAviChecks);
    Text(kIdAviBitRateLabel, LoadResString(c.bitRateLabel));
    Enable(kIdAviKeepAspect, c.keepAspectEnabled);
    EnableAll({kIdAviLayer1, kIdAviLayer2, kIdAviBitRate, kIdAviBitRateSpin}, c.layerEnabled);
    EnableAll({kIdAviStereo, kIdAviJointStereo}, c.modeEnabled);
}

void ShowWavPage(const WavPageControls& c) {
    ShowRows(c, kWavTexts, kWavChecks);
    Text(kIdWavBitRateLabel, LoadResString(c.bitRateLabel));
    EnableAll({kIdWavStereo, kIdWavJointStereo}, c.modeEnabled);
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

void ShowMp2Page(const Mp2PageControls& c) {
    // Must come before the selection below, since both the combo box positions and formatTags
    // exist only once the list is built.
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
    // FollowFormat has to run so that the library sets up the controls for the tag, but it also
    // overwrites the sample size. If the files hold 16 bits and the format's other size is 4,
    // wBitsPerSample would end as 4; the saved 16 is put back afterwards.
    const uint16_t bits = Pages().mp2.format.wBitsPerSample;
    FollowFormat();
    // The format's other size is offered; the page keeps what the files hold.
    Pages().mp2.format.wBitsPerSample = bits;
}

// The controls of the conversion pages, which answer during a batch too. False for any other.
bool PageCommand(const Command& command) {
    PageState& pages = Pages();
    const int id = command.id;
    // The test relies on the MP2 ids forming one unbroken run from the format label to the other
    // bits list. An MP2 control numbered outside it would never reach Mp2PageCommand.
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

PageControls ReadPageControls() {
    return {
        .avi = ReadAviPage(), .wav = ReadWavPage(), .mpeg = ReadMpegPage(), .mp2 = ReadMp2Page()};
}

void SetUpPageControls(HWND dialog) {
    for (const BuddySpin& spin : kBuddySpins) {
        SetSpinButtonAttr(GetDlgItem(dialog, spin.id), spin.minimum, spin.maximum, spin.buddy, 0);
    }
    for (const auto& [combo, countId] :
         {std::pair<int, StringId>{kIdAviFrameRate, kStrFrameRateCount},
          std::pair<int, StringId>{kIdMpegDrive, kStrDriveCount}}) {
        // The string at countId holds the number of entries, and the entries follow it under the
        // next ids. A count of "3" adds strings countId + 1 to countId + 3, in the order of the
        // combo box positions. Text that isn't a number counts as 0 and leaves the box empty.
        const int count = std::atoi(std::string(LoadResString(countId)).c_str());
        for (int i = 1; i <= count; ++i) {
            Items(combo).Add(std::string(LoadResString(countId + i)));
        }
    }
    for (const int id :
         {kIdMpegWidth, kIdMpegHeight, kIdMpegFrameRate, kIdMpegPackEvery, kIdMpegDataRate})
        Text(id, "");
    Check(kIdMpegKeepAspect, Pages().mpegKeepAspect);
    // The edit starts disabled; ShowMpegPage, a choice of drive or a click on the limit box sets
    // its state later.
    Enable(kIdMpegDataRate, false);
    BuildFormatList();
}
