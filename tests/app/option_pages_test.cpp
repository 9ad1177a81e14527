// The pages over a selection of files: merging, filling, reading back, checking and applying.
#include "app/option_pages.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "app/string_table.h"

namespace {

// Builds source entries in memory and drives the option pages over them with no window and no
// media file. Refresh merges the selected entries into a PageState and fills PageControls from it.
// A test then edits those controls as a user would and hands both to CommitPageSettings, which
// checks them and writes accepted values back into the entries. It answers nullopt when everything
// passed, or the page that refused, with pages.failing naming the control and its limits. The same
// PageState has to go through the merge, the commit and the questions about tabs, because it
// carries the state between them.
SourceEntry AviEntry(int16_t width, int16_t height) {
    AviSource blocks{};
    blocks.info.width = static_cast<uint16_t>(width);
    blocks.info.height = static_cast<uint16_t>(height);
    blocks.info.audioTag = 1;
    blocks.info.audioChannels = 2;
    // The defaults are derived from info, so every info field that matters has to be set before
    // this call.
    blocks.options = DefaultAviOptions(blocks.info, {.rate = 25, .scale = 1});
    return {.path = "/v/a.avi", .type = SourceType::kAvi, .blocks = blocks, .selected = true};
}

SourceEntry WavEntry() {
    WavSource blocks{};
    blocks.info.channels = 2;
    blocks.options = DefaultWavOptions();
    return {.path = "/v/a.wav", .type = SourceType::kWav, .blocks = blocks, .selected = true};
}

// The frame rate is rate divided by scale, so 30000 and 1001 stand for 29.97 frames a second, and
// 25 and 1 for exactly 25.
SourceEntry MpegEntry(int32_t rate, int32_t scale) {
    MpegSource blocks{};
    blocks.info.rate = rate;
    blocks.info.scale = scale;
    blocks.info.width = 352;
    blocks.info.height = 240;
    blocks.info.audio = {44100, 16, 2, 2, 12, ChannelMode::kStereo};
    blocks.options = DefaultMpegOptions(blocks.info);
    return {.path = "/v/a.mpg", .type = SourceType::kMpeg, .blocks = blocks, .selected = true};
}

// Only the sample rate is filled in. The default output format takes its own rate from it, which
// is how two entries with different rates give the page a mixed field.
SourceEntry Mp2Entry(int32_t rate) {
    Mp2Source blocks{};
    blocks.info.audio.sampleRate = rate;
    blocks.options = DefaultMp2Options(blocks.info);
    return {.path = "/v/a.mp2", .type = SourceType::kMp2, .blocks = blocks, .selected = true};
}

const AviToMpegOptions& AviOptions(const SourceList& list, int i) {
    // std::get throws std::bad_variant_access when entry i holds another kind of source. The
    // result refers into the list, so it must not be kept across an erase or pop_back.
    return std::get<AviSource>(list[i].blocks).options;
}
const MpegToAviOptions& MpegOptions(const SourceList& list, int i) {
    return std::get<MpegSource>(list[i].blocks).options;
}

// Shows the selection on the pages, as a refresh does.
PageControls Refresh(const SourceList& list, PageState& pages) {
    // The merge has to come first, since it writes into pages the values that the fill functions
    // then read. Its flags go by page: 0 for AVI, 1 for WAV and 2 for MPEG, while the MP2 page is
    // filled without any.
    const MergeResult merged = MergeSelection(list, pages);
    return {FillAviToMpegPage(pages, merged.flags[0]), FillWavToMp2Page(pages, merged.flags[1]),
            FillMpegToAviPage(pages, merged.flags[2]), FillMp2ToWavPage(pages)};
}

TEST(OptionPages, AMixedFieldShowsEmptyAndLeavesEachFileItsValue) {
    SourceList list = {AviEntry(320, 240), AviEntry(352, 240)};
    PageState pages;
    PageControls controls = Refresh(list, pages);
    EXPECT_EQ(controls.avi.width, "");
    EXPECT_EQ(controls.avi.height, "240");
    EXPECT_FALSE(controls.avi.keepAspectEnabled);
    // The empty width is committed as it stands. It means "leave each file alone", not zero and
    // not an error, so 320 and 352 both survive.
    EXPECT_EQ(CommitPageSettings(list, pages, controls), std::nullopt);
    EXPECT_EQ(AviOptions(list, 0).width, 320);
    EXPECT_EQ(AviOptions(list, 1).width, 352);

    // Once a number is typed, the field is no longer mixed and the value goes to both files.
    controls.avi.width = "240";
    EXPECT_EQ(CommitPageSettings(list, pages, controls), std::nullopt);
    EXPECT_EQ(AviOptions(list, 0).width, 240);
    EXPECT_EQ(AviOptions(list, 1).width, 240);
}

// What a file keeps, and the page shows, is the rate its sound is encoded at.
TEST(OptionPages, TheAviPageShowsTheAudioRateThatIsEncoded) {
    SourceList list = {AviEntry(320, 240), AviEntry(320, 240)};
    // One stereo and one mono file, because layer II permits different bit rates for them. The
    // same typed number can therefore end as two different stored rates.
    std::get<AviSource>(list[1].blocks).info.audioChannels = 1;
    struct Case {
        const char* typed;
        bool layer1;
        const char* shown;  // both files alike, or empty when they differ
        int32_t stereo, mono;
    };
    // Under layer II, 32 becomes 64 for stereo but stays 32 for mono, and 320 stays for stereo but
    // drops to 192 for mono, so the field shows empty. 100 is no encodable rate and moves to 112
    // for both, which can be shown. 448 is above the layer II top of 384.
    for (const Case& c : {Case{"32", false, "", 64, 32}, Case{"80", false, "", 64, 80},
                          Case{"320", false, "", 320, 192}, Case{"448", false, "", 384, 192},
                          Case{"100", false, "112", 112, 112}, Case{"40", true, "64", 64, 64},
                          Case{"128", false, "128", 128, 128}}) {
        // The page state is new for each case, but the list is not: the files still hold the rates
        // stored by the case before, and the typed rate has to replace them.
        PageState pages;
        PageControls controls = Refresh(list, pages);
        controls.avi.bitRate = c.typed;
        controls.avi.layer1 = c.layer1;
        controls.avi.layer2 = !c.layer1;
        ASSERT_EQ(CommitPageSettings(list, pages, controls), std::nullopt) << c.typed;
        EXPECT_EQ(AviOptions(list, 0).bitRate, c.stereo) << c.typed;
        EXPECT_EQ(AviOptions(list, 1).bitRate, c.mono) << c.typed;
        // The text offered right after a commit must equal what a full new merge shows, or the
        // field would change at the next refresh.
        EXPECT_EQ(CommittedAviBitRate(list, pages), c.shown) << c.typed;
        EXPECT_EQ(Refresh(list, pages).avi.bitRate, c.shown) << c.typed;
    }
    // With the mono file gone there is nothing to differ from, so 32 now shows as the 64 that the
    // stereo file stores.
    list.pop_back();
    PageState pages;
    PageControls controls = Refresh(list, pages);
    controls.avi.bitRate = "32";
    ASSERT_EQ(CommitPageSettings(list, pages, controls), std::nullopt);
    EXPECT_EQ(Refresh(list, pages).avi.bitRate, "64");
}

TEST(OptionPages, TheAviPageRefusesOddAndOutOfRangeValues) {
    SourceList list = {AviEntry(320, 240)};
    PageState pages;
    PageControls controls = Refresh(list, pages);
    EXPECT_EQ(controls.avi.bitRateLabel, kStrBitrateLayer2);
    EXPECT_TRUE(controls.avi.modeEnabled);

    struct Case {
        const char* width;
        const char* dataRate;
        const char* bitRate;
        FailingField failing;
        // A null text means that the wording is not compared for this case.
        const char* text;
    };
    // 321 lies within 32 to 480 but is odd. That refusal carries 2 as both limits, and
    // InvalidOptionText turns it into the sentence about even numbers instead of a range. 482 is
    // even and fails on the range. The remaining cases go one past a limit, 201 over 200 and 449
    // over 448, with the other fields valid so that only one control can be named.
    const Case cases[] = {
        {"321", "150", "128", {kIdAviWidth, 2, 2}, "The width and height must be even numbers."},
        {"abc",
         "150",
         "128",
         {kIdAviWidth, 32, 480},
         "Invalid parameters. The value must be between 32 and 480"},
        {"482", "150", "128", {kIdAviWidth, 32, 480}, nullptr},
        {"320", "201", "128", {kIdAviDataRate, 60, 200}, nullptr},
        {"320", "150", "449", {kIdAviBitRate, 32, 448}, nullptr},
    };
    for (const Case& c : cases) {
        // Each case edits a copy, so a bad value from one case cannot make the next one fail for
        // the wrong reason.
        PageControls edited = controls;
        edited.avi.width = c.width;
        edited.avi.dataRate = c.dataRate;
        edited.avi.bitRate = c.bitRate;
        EXPECT_EQ(CommitPageSettings(list, pages, edited), PageType::kAvi) << c.width;
        EXPECT_EQ(pages.failing.control, c.failing.control) << c.width;
        EXPECT_EQ(pages.failing.minimum, c.failing.minimum) << c.width;
        if (c.text != nullptr) {
            EXPECT_EQ(InvalidOptionText(pages.failing), c.text);
        }
    }
    controls.avi.bitRate = "448";
    EXPECT_EQ(CommitPageSettings(list, pages, controls), std::nullopt);
    // Accepted for either layer, and kept as layer II encodes it.
    EXPECT_EQ(AviOptions(list, 0).bitRate, 384);
}

TEST(OptionPages, TheMpegPageStoresFramesPerThousandSeconds) {
    SourceList list = {MpegEntry(30000, 1001)};
    PageState pages;
    PageControls controls = Refresh(list, pages);
    EXPECT_EQ(controls.mpeg.frameRate, "29.97");
    EXPECT_EQ(controls.mpeg.dataRate, "600");
    EXPECT_FALSE(controls.mpeg.padEnabled);
    EXPECT_EQ(CommitPageSettings(list, pages, controls), std::nullopt);
    // 30000/1001 is shown as 29.97, and the commit stores what is shown: 29.97 times 1000 over a
    // scale of 1000. Committing an untouched page therefore still rewrites the fraction.
    EXPECT_EQ(MpegOptions(list, 0).rate, 29970);
    EXPECT_EQ(MpegOptions(list, 0).scale, 1000);
    // The rate sits in the upper 16 bits and the scale in the lower. The highest rate the page
    // takes, 30 frames, gives 30000 * 65536 + 1000, which still fits a signed 32-bit number.
    EXPECT_EQ(MpegOptions(list, 0).packedRate, 29970 * 65536 + 1000);

    // The whole part, 30, is within the range; it is the fraction that takes the value over the
    // limit.
    controls.mpeg.frameRate = "30.5";
    EXPECT_EQ(CommitPageSettings(list, pages, controls), PageType::kMpeg);
    EXPECT_EQ(InvalidOptionText(pages.failing),
              "Invalid parameters. The value must be between 10 and 30");
    // 65566 is 65536 + 30, so it would pass as 30 if it were cut to 16 bits before the check.
    controls.mpeg.frameRate = "65566";
    EXPECT_EQ(CommitPageSettings(list, pages, controls), PageType::kMpeg);
    EXPECT_EQ(pages.failing.control, kIdMpegFrameRate);
    EXPECT_EQ(MpegOptions(list, 0).rate, 29970);

    controls.mpeg.frameRate = "25";
    // The upper limit of this field follows the typed frame rate: at 25 frames a second, 26 is one
    // too many.
    controls.mpeg.packEvery = "26";
    EXPECT_EQ(CommitPageSettings(list, pages, controls), PageType::kMpeg);
    EXPECT_EQ(pages.failing.control, kIdMpegPackEvery);
    EXPECT_EQ(pages.failing.maximum, 25);
    // A blank frame rate sets no limit of 25, so the same 26 passes, and the file keeps its stored
    // 29970.
    controls.mpeg.frameRate = "";
    EXPECT_EQ(CommitPageSettings(list, pages, controls), std::nullopt);
    EXPECT_EQ(MpegOptions(list, 0).packEvery, 26);
    EXPECT_EQ(MpegOptions(list, 0).rate, 29970);

    // A data rate is checked only for the custom drive.
    controls.mpeg.dataRate = "5";
    EXPECT_EQ(CommitPageSettings(list, pages, controls), std::nullopt);
    // The 5 that was accepted a moment ago is refused now, though only the drive has changed.
    controls.mpeg.targetDrive = kCustomDrive;
    EXPECT_EQ(CommitPageSettings(list, pages, controls), PageType::kMpeg);
    EXPECT_EQ(pages.failing.control, kIdMpegDataRate);

    // Picking a listed drive replaces the refused 5 with that drive's own rate and locks the
    // custom fields. It changes the controls only; the files would get the values at the next
    // commit.
    SetTargetDrive(controls.mpeg, pages.mpeg, 3);
    EXPECT_EQ(controls.mpeg.dataRate, "450");
    EXPECT_TRUE(controls.mpeg.rateLimit);
    EXPECT_FALSE(controls.mpeg.customEnabled);
    EXPECT_TRUE(controls.mpeg.padEnabled);
}

TEST(OptionPages, AChosenAudioFormatReachesTheFilesWithItsExtraBytes) {
    SourceList list = {MpegEntry(25, 1)};
    PageState pages;
    PageControls controls = Refresh(list, pages);
    // The last number is the count of extra bytes that follow the format. With 32 of them,
    // extra[31] is the last one, so checking it shows that the whole block was copied.
    pages.mpeg.audio.format = {WAVE_FORMAT_ADPCM, 2, 22050, 11155, 1024, 4, 32};
    pages.mpeg.audio.extra[31] = 0x5A;
    EXPECT_EQ(CommitPageSettings(list, pages, controls), std::nullopt);
    // Without audioFormatChosen the format in the page state is ignored, and the file keeps its
    // PCM format.
    EXPECT_EQ(MpegOptions(list, 0).audio.format.wFormatTag, WAVE_FORMAT_PCM);

    // The format is set again so that this half does not depend on what the first commit left in
    // pages.
    pages.mpeg.audio.format = {WAVE_FORMAT_ADPCM, 2, 22050, 11155, 1024, 4, 32};
    pages.mpeg.audio.extra[31] = 0x5A;
    pages.audioFormatChosen = true;
    EXPECT_EQ(CommitPageSettings(list, pages, controls), std::nullopt);
    EXPECT_EQ(MpegOptions(list, 0).audio.format.wFormatTag, WAVE_FORMAT_ADPCM);
    EXPECT_EQ(MpegOptions(list, 0).audio.format.cbSize, 32);
    EXPECT_EQ(MpegOptions(list, 0).audio.extra[31], 0x5A);
}

TEST(OptionPages, CheckBoxesHaveNoMixedState) {
    SourceList list = {MpegEntry(25, 1), MpegEntry(25, 1)};
    // A text field can go blank for a mixed value, but a check box cannot. One file with
    // interleave off clears the box, and the commit then writes 0 to the first file as well.
    std::get<MpegSource>(list[1].blocks).options.interleave = 0;
    PageState pages;
    const PageControls controls = Refresh(list, pages);
    EXPECT_FALSE(controls.mpeg.interleave);
    EXPECT_EQ(CommitPageSettings(list, pages, controls), std::nullopt);
    EXPECT_EQ(MpegOptions(list, 0).interleave, 0);
}

TEST(OptionPages, ARejectionStopsAtItsPageAndNamesItsTab) {
    SourceList list = {AviEntry(320, 240), WavEntry(), MpegEntry(25, 1)};
    PageState pages;
    PageControls controls = Refresh(list, pages);
    controls.avi.width = "160";
    controls.wav.bitRate = "20";
    // Pages are committed in turn and nothing is rolled back: the AVI width of 160 is already
    // stored when the WAV page refuses 20.
    EXPECT_EQ(CommitPageSettings(list, pages, controls), PageType::kWav);
    EXPECT_EQ(AviOptions(list, 0).width, 160);
    // The index counts the tabs on show, not the page types. Without the WAV file the MPEG tab
    // moves from 2 to 1, but only after a refresh has told pages about the new selection.
    EXPECT_EQ(FailingTabIndex(pages, PageType::kWav), 1);
    EXPECT_EQ(FailingTabIndex(pages, PageType::kMpeg), 2);

    list.erase(list.begin() + 1);
    Refresh(list, pages);
    EXPECT_EQ(FailingTabIndex(pages, PageType::kMpeg), 1);
}

TEST(OptionPages, TheMp2PageKeepsDifferentRatesAndSizes) {
    SourceList list = {Mp2Entry(22050), Mp2Entry(44100)};
    std::get<Mp2Source>(list[1].blocks).options.format.wBitsPerSample = 8;
    PageState pages;
    PageControls controls = Refresh(list, pages);
    // Radio buttons show a mixed value by having none checked, and a commit in that state leaves
    // each file its own rate and sample size.
    EXPECT_FALSE(controls.mp2.rate22.checked || controls.mp2.rate44.checked ||
                 controls.mp2.rateUser.checked);
    EXPECT_EQ(controls.mp2.userRate, "");
    EXPECT_FALSE(controls.mp2.bits8.checked || controls.mp2.bits16.checked);
    EXPECT_EQ(CommitPageSettings(list, pages, controls), std::nullopt);
    EXPECT_EQ(std::get<Mp2Source>(list[0].blocks).options.format.nSamplesPerSec, 22050u);
    EXPECT_EQ(std::get<Mp2Source>(list[1].blocks).options.format.nSamplesPerSec, 44100u);
    EXPECT_EQ(std::get<Mp2Source>(list[0].blocks).options.format.wBitsPerSample, 16);
    EXPECT_EQ(std::get<Mp2Source>(list[1].blocks).options.format.wBitsPerSample, 8);

    list.pop_back();
    // 32000 matches none of the fixed rate buttons, so the user rate is checked and its field
    // shows kHz with three decimals. What is typed there is kHz too: 8 is stored as 8000, and 4
    // falls below the limit of 6.
    std::get<Mp2Source>(list[0].blocks).options.format.nSamplesPerSec = 32000;
    controls = Refresh(list, pages);
    EXPECT_TRUE(controls.mp2.rateUser.checked);
    EXPECT_EQ(controls.mp2.userRate, "32.000");
    controls.mp2.userRate = "4";
    EXPECT_EQ(CommitPageSettings(list, pages, controls), PageType::kMp2);
    EXPECT_EQ(InvalidOptionText(pages.failing),
              "Invalid parameters. The value must be between 6 and 48");
    controls.mp2.userRate = "8";
    EXPECT_EQ(CommitPageSettings(list, pages, controls), std::nullopt);
    EXPECT_EQ(std::get<Mp2Source>(list[0].blocks).options.format.nSamplesPerSec, 8000u);
}

TEST(OptionPages, TheCompressionDialogShowsTheFirstFilesMixedFields) {
    SourceList list = {MpegEntry(25, 1), MpegEntry(25, 1)};
    std::get<MpegSource>(list[0].blocks).options.quality = 7500;
    std::get<MpegSource>(list[1].blocks).options.quality = 5000;
    PageState pages;
    Refresh(list, pages);
    // The merged state only says "mixed", which a dialog cannot start from, so it gets the first
    // file's 7500 instead.
    EXPECT_EQ(pages.mpeg.quality, kMixed);
    EXPECT_EQ(CompressionFieldsForDialog(pages, list).quality, 7500);
    EXPECT_EQ(CompressionFieldsForDialog(pages, list).dataType, 24);
}

TEST(OptionPages, MoreThanAHundredSelectedLeavesThePagesAlone) {
    // 101 entries is one over the limit. The merge then has to report tooMany without writing to
    // pages, so the 96 stays; with 100 entries it runs and overwrites it with 128.
    SourceList list(101, WavEntry());
    PageState pages;
    pages.wav.bitRate = 96;
    EXPECT_TRUE(MergeSelection(list, pages).tooMany);
    EXPECT_EQ(pages.wav.bitRate, 96);
    list.pop_back();
    EXPECT_FALSE(MergeSelection(list, pages).tooMany);
    EXPECT_EQ(pages.wav.bitRate, 128);
    // The typed side is scaled by the source's ratio: 160 * 240 / 320 = 120.
    EXPECT_EQ(KeepAspect(160, 320, 240), 120);
}

TEST(OptionPages, KeepAspectOfAHugeTypedNumberStaysInRange) {
    EXPECT_EQ(KeepAspect(240, 240, 320), 320);
    EXPECT_EQ(KeepAspect(-120, 240, 320), -160);
    // INT32_MAX * 320 / 240 is about 2.86 billion, beyond 32 bits. The result has to stop at the
    // nearest limit, not wrap to the other sign.
    EXPECT_EQ(KeepAspect(INT32_MAX, 240, 320), INT32_MAX);
    EXPECT_EQ(KeepAspect(INT32_MIN, 240, 320), INT32_MIN);
}

TEST(OptionPages, TabsButtonsAndDialogStartsFollowTheSelection) {
    SourceList list = {AviEntry(320, 240), WavEntry(), MpegEntry(25, 1)};
    // The WAV file stays in the list but is not selected, so it gets no tab and does not count for
    // the buttons.
    list[1].selected = false;
    PageState pages;
    Refresh(list, pages);
    EXPECT_EQ(ShownPages(pages), (std::vector<PageType>{PageType::kAvi, PageType::kMpeg}));
    EXPECT_EQ(FailingTabIndex(pages, PageType::kMpeg), 1);
    FileButtons buttons = FileButtonStates(list);
    EXPECT_TRUE(buttons.save && buttons.remove);
    // With two files selected, info and scratch are off, while save and remove work on several at
    // once. One AVI or MPEG file alone is not enough of a rule either: a single WAV file still has
    // no scratch.
    EXPECT_FALSE(buttons.info || buttons.scratch);
    list[0].selected = false;
    buttons = FileButtonStates(list);
    EXPECT_TRUE(buttons.info && buttons.scratch);
    list[2].selected = false;
    list[1].selected = true;
    EXPECT_FALSE(FileButtonStates(list).scratch);

    // One mixed field is enough to make the merged format useless as a start. The chooser then
    // opens on a plain one, where a block of 1 byte is a single 8-bit sample.
    pages.mpeg.audio.format.nChannels = kMixed16;
    const AudioFormatBlock<512> start = AudioChooserStart(pages.mpeg);
    EXPECT_EQ(start.format.nSamplesPerSec, 11025u);
    EXPECT_EQ(start.format.wBitsPerSample, 8);
    EXPECT_EQ(start.format.nBlockAlign, 1);

    pages.mpeg.compressor = FourCC("CVID");
    pages.mpeg.dataType = 16;
    // The codes are compared without regard to case, so "cvid" finds the depth kept for "CVID".
    // For a compressor other than the current one, 0 is returned.
    EXPECT_EQ(OfferedDepth(FourCC("cvid"), pages.mpeg), 16);
    EXPECT_EQ(OfferedDepth(FourCC("msvc"), pages.mpeg), 0);
    EXPECT_EQ(OfferedDepth(0, pages.mpeg), 0);
    pages.mpeg.compressor = 0;
    pages.mpeg.dataType = 24;
    EXPECT_EQ(OfferedDepth(0, pages.mpeg), 24);  // "No Compression" keeps its depth
}

TEST(SourceListRules, RemovingKeepsTheRestInOrder) {
    SourceList list(5, WavEntry());
    for (int i = 0; i < 5; ++i) {
        list[i].path = std::to_string(i + 1);
        // Marks the second and fourth entries, which leaves gaps at two places and shows that the
        // order 1, 3, 5 survives.
        list[i].selected = i == 1 || i == 3;
    }
    EXPECT_TRUE(RemoveSelectedEntries(list));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].path + list[1].path + list[2].path, "135");
    // After a removal one remaining entry is selected, here the first. The later call finds
    // nothing selected and answers false.
    EXPECT_TRUE(list[0].selected);
    EXPECT_FALSE(list[1].selected || list[2].selected);
    list[0].selected = false;
    EXPECT_FALSE(RemoveSelectedEntries(list));
}

}  // namespace
