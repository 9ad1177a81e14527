// The layout of the main dialog, in dialog units: the Source list on the left, the toolbar and the
// Destination on the right, and below them the tab panel whose pages share one area.
#include "app/shell/shell.h"
#include "ctlkit/tabs/tab_engine.h"

namespace {

using namespace item;

// Makes one tab of the panel as an owner-drawn button. The caption is more than a label: its parts
// are divided by @ signs into the visible text and two pairs of numbers. The second pair agrees
// with the upper left corner of that tab's page in kMainItems: 16,136 for the AVI page is where
// its Video group stands, and 20,130 for Converting is where the Current Status label stands.
constexpr DialogItem Tab(int id, const char* text) {
    // The 10 by 10 place at the origin is the same for all six tabs, so it says nothing about
    // where a tab ends up. BS_OWNERDRAW makes Windows ask the parent to paint the button, which
    // keeps the raw caption with its @ fields off the screen. Without WS_TABSTOP the Tab key
    // passes over the tabs.
    return Button(id, text, {0, 0, 10, 10}, BS_OWNERDRAW).Without(WS_TABSTOP);
}

// The pages overlap on purpose: controls of different tabs share coordinates, so those of just one
// page may be visible at a time. The order of entries matters, since the dialog manager follows it
// for the Tab key and for mnemonics: a label's letter moves the focus to the next control that can
// take it, so each label stands right before its field. FirstRadio opens a set of choices and the
// Radio entries after it belong to that set. A spin button touches the right edge of its edit: an
// edit at 68 with width 32 has its spin at 100.
constexpr DialogItem kMainItems[] = {
    // The source list and its buttons.
    Group(kIdSourceGroup, "Source", {6, 4, 180, 110}),
    List(kIdFileList, {12, 15, 116, 94}, LBS_EXTENDEDSEL),
    Button(kIdSelect, "S&elect...", {134, 15, 46, 13}),
    Button(kIdRemove, "&Remove", {134, 29, 46, 13}).With(WS_DISABLED),
    Button(kIdRemoveAll, "Remove &All", {134, 43, 46, 13}).With(WS_DISABLED),
    Button(kIdInfo, "&Info...", {134, 57, 46, 13}).With(WS_DISABLED),
    Button(kIdScratch, "S&cratch...", {134, 71, 46, 13}).With(WS_DISABLED),
    Button(kIdLoad, "&Load...", {134, 85, 46, 13}),
    Button(kIdSave, "&Save...", {134, 99, 46, 13}).With(WS_DISABLED),
    // The destination; the toolbar stands above it.
    Group(kIdDestinationGroup, "Destination", {192, 40, 118, 74}),
    FirstRadio(kIdSameDirectory, "Sa&me Directory", {198, 52, 100, 10}),
    Radio(kIdAnotherDirectory, "A&nother Directory", {198, 64, 100, 10}),
    Edit(kIdDirectory, {198, 79, 106, 12}),
    Button(kIdBrowse, "&Browse...", {258, 95, 46, 13}),
    // The tab panel and its tabs.
    Group(kTabPanelId, "@4@4", {6, 116, 304, 118}),
    Tab(kTabAvi, "@AVI --> MPE&G@101,199@16,136"),
    Tab(kTabWav, "@WAV --> MP&2@202,299@18,136"),
    Tab(kTabMpeg, "@MPEG --> A&VI@301,399@20,138"),
    Tab(kTabMp2, "@MP2 --> &WAV@401,499@20,134"),
    Tab(kTabNothing, "@Nothing Selected@501,501@20,136"),
    Tab(kTabConverting, "@Converting@601,620@20,130"),

    // AVI to MPEG.
    Group(kIdAviVideoGroup, "Video", {16, 136, 142, 88}),
    Label(kIdAviFrameRateLabel, "&Frame Rate:", {22, 149, 44, 11}),
    Combo(kIdAviFrameRate, {68, 148, 82, 11}),
    Check(kIdAviKeepAspect, "&Keep Aspect Ratio", {22, 163, 100, 10}),
    Label(kIdAviWidthLabel, "&Width:", {22, 177, 44, 11}),
    Edit(kIdAviWidth, {68, 176, 32, 12}),
    SpinButton(kIdAviWidthSpin, {100, 176, 9, 12}),
    Label(kIdAviPixelsLabel, "Pixels", {112, 177, 40, 11}),
    Label(kIdAviHeightLabel, "&Height:", {22, 191, 44, 11}),
    Edit(kIdAviHeight, {68, 190, 32, 12}),
    SpinButton(kIdAviHeightSpin, {100, 190, 9, 12}),
    Label(kIdAviDataRateLabel, "&Data Rate:", {22, 205, 44, 11}),
    Edit(kIdAviDataRate, {68, 204, 32, 12}),
    SpinButton(kIdAviDataRateSpin, {100, 204, 9, 12}),
    Label(kIdAviDataRateUnit, "KB/Sec", {112, 205, 40, 11}),
    Group(kIdAviAudioGroup, "Audio", {164, 136, 138, 88}),
    Label(kIdAviLayerLabel, "Layer:", {170, 149, 36, 11}),
    FirstRadio(kIdAviLayer1, "&I", {208, 149, 24, 10}),
    Radio(kIdAviLayer2, "&II", {236, 149, 28, 10}),
    Label(kIdAviModeLabel, "Mode:", {170, 163, 36, 11}),
    FirstRadio(kIdAviStereo, "&Stereo", {208, 163, 60, 10}),
    Radio(kIdAviJointStereo, "&Joint Stereo", {208, 175, 70, 10}),
    Label(kIdAviBitRateLabel, "&Bitrate (32-448):", {170, 191, 46, 11}),
    Edit(kIdAviBitRate, {216, 190, 30, 12}),
    SpinButton(kIdAviBitRateSpin, {246, 190, 9, 12}),
    Label(kIdAviBitRateUnit, "KBits/Sec", {258, 191, 40, 11}),

    // WAV to MP2.
    Group(kIdWavAudioGroup, "Audio", {18, 136, 176, 88}),
    Label(kIdWavLayerLabel, "Layer:", {24, 149, 36, 11}),
    FirstRadio(kIdWavLayer1, "&I", {62, 149, 24, 10}),
    Radio(kIdWavLayer2, "&II", {90, 149, 28, 10}),
    Label(kIdWavModeLabel, "Mode:", {24, 163, 36, 11}),
    FirstRadio(kIdWavStereo, "&Stereo", {62, 163, 60, 10}),
    Radio(kIdWavJointStereo, "&Joint Stereo", {62, 175, 70, 10}),
    Label(kIdWavBitRateLabel, "&Bitrate (32-384):", {24, 191, 68, 11}),
    Edit(kIdWavBitRate, {94, 190, 32, 12}),
    SpinButton(kIdWavBitRateSpin, {126, 190, 9, 12}),
    Label(kIdWavBitRateUnit, "KBits/Sec", {138, 191, 48, 11}),

    // MPEG to AVI.
    Group(kIdMpegVideoGroup, "Video", {20, 138, 130, 88}),
    Label(kIdMpegFrameRateLabel, "&Frame Rate:", {26, 151, 42, 11}),
    Edit(kIdMpegFrameRate, {70, 150, 30, 12}),
    SpinButton(kIdMpegFrameRateSpin, {100, 150, 9, 12}),
    Label(kIdMpegFrameRateUnit, "Frames/Sec", {112, 151, 36, 11}),
    Check(kIdMpegKeepAspect, "&Keep Aspect Ratio", {26, 165, 100, 10}),
    Label(kIdMpegWidthLabel, "&Width:", {26, 179, 42, 11}),
    Edit(kIdMpegWidth, {70, 178, 30, 12}),
    SpinButton(kIdMpegWidthSpin, {100, 178, 9, 12}, kSpinBesideEdit),
    Label(kIdMpegHeightLabel, "&Height:", {26, 193, 42, 11}),
    Edit(kIdMpegHeight, {70, 192, 30, 12}),
    SpinButton(kIdMpegHeightSpin, {100, 192, 9, 12}, kSpinBesideEdit),
    Button(kIdMpegVideo, "&Video...", {26, 208, 56, 13}),
    Button(kIdMpegAudio, "&Audio...", {88, 208, 56, 13}),
    Group(kIdMpegOutputGroup, "Output", {156, 138, 146, 88}),
    Check(kIdMpegInterleave, "&Interleave Audio and Video", {162, 151, 134, 10}),
    Label(kIdMpegPackEveryLabel, "&Pack Audio Data for Every:", {162, 165, 74, 11}),
    Edit(kIdMpegPackEvery, {236, 164, 22, 12}),
    SpinButton(kIdMpegPackEverySpin, {258, 164, 9, 12}, kSpinBesideEdit),
    Label(kIdMpegPackEveryUnit, "Frames", {270, 165, 28, 11}),
    Label(kIdMpegDriveLabel, "Playback &Drive:", {162, 180, 56, 11}),
    Combo(kIdMpegDrive, {220, 179, 76, 11}),
    Check(kIdMpegRateLimit, "&Data Transfer Rate:", {162, 195, 74, 10}),
    Edit(kIdMpegDataRate, {236, 194, 22, 12}),
    SpinButton(kIdMpegDataRateSpin, {258, 194, 9, 12}, kSpinBesideEdit),
    Label(kIdMpegDataRateUnit, "KB/Sec", {270, 195, 28, 11}),
    Check(kIdMpegPad, "&Pad Frames for CD-ROM", {162, 210, 120, 10}),

    // MP2 to WAV.
    Group(kIdMp2FormatGroup, "WAV Format", {20, 134, 282, 94}),
    Label(kIdMp2FormatLabel, "&Compression Scheme:", {26, 147, 76, 11}),
    Combo(kIdMp2Format, {104, 146, 132, 11}),
    Group(kIdMp2RateGroup, "Sampling Rate", {26, 162, 100, 62}),
    FirstRadio(kIdMp2Rate11, "&11.025 kHz", {32, 174, 60, 10}),
    Radio(kIdMp2Rate22, "&22.05 kHz", {32, 185, 60, 10}),
    Radio(kIdMp2Rate44, "&44.1 kHz", {32, 196, 60, 10}),
    Radio(kIdMp2RateUser, "&User Defined:", {32, 208, 50, 10}),
    Edit(kIdMp2UserRate, {84, 207, 26, 12}),
    Label(kIdMp2UserRateUnit, "kHz", {112, 208, 12, 11}),
    Group(kIdMp2ChannelsGroup, "Channels", {132, 162, 66, 62}),
    FirstRadio(kIdMp2Mono, "&Mono", {138, 174, 50, 10}),
    Radio(kIdMp2Stereo, "&Stereo", {138, 188, 50, 10}),
    Group(kIdMp2SizeGroup, "Sample Size", {204, 162, 92, 62}),
    FirstRadio(kIdMp2Bits8, "&8-bits", {210, 174, 50, 10}),
    Radio(kIdMp2Bits16, "1&6-bits", {210, 186, 50, 10}),
    Radio(kIdMp2BitsOther, "", {210, 199, 12, 10}),
    Combo(kIdMp2OtherBits, {224, 198, 62, 11}),

    // Nothing selected.
    Label(kIdNothingText, "Select files in the Source list to set how they are converted.",
          {20, 136, 282, 80}, SS_CENTER),

    // Converting.
    Label(kIdStatusLabel, "&Current Status:", {20, 130, 80, 10}),
    List(kIdStatusList, {20, 141, 176, 86}),
    Group(kIdPreviewGroup, "Current Frame", {202, 130, 100, 97}),
    Label(kIdPreviewHost, "", {208, 142, 88, 78}, SS_SUNKENFRAME),
};

}  // namespace

// Only describes the dialog; no window is made here. The item table has static storage, so a
// template that merely refers to it stays valid after the return. Other code leans on these items:
// CreateToolbar measures upwards from the Destination group, which is why that group starts at 40
// and not at the top like Source, and ContextHelp knows the open page by whether kIdAviVideoGroup,
// kIdWavAudioGroup, kIdMpegFrameRateLabel or kIdMp2FormatLabel is visible. Moving or replacing one
// of them affects those functions too.
DialogTemplate MainDialogTemplate() {
    // The size follows from the items: the tab panel ends at 6 + 304 = 310 across and 116 + 118 =
    // 234 down, which leaves margins of 6 and 4 units like those at the left and top. WS_CHILD
    // places the dialog inside another window, so it needs no caption.
    return {.caption = "",
            .width = 316,
            .height = 238,
            .items = kMainItems,
            .style = WS_CHILD | WS_VISIBLE};
}
