// The program's small rules: messages, output names, defaults taken from a source, field parsers,
// spin steps and the progress callback.
#include <gtest/gtest.h>

#include "app/batch.h"
#include "app/convert_entry.h"
#include "app/messages.h"
#include "app/option_fields.h"
#include "app/progress_callback.h"
#include "app/source_description.h"
#include "app/source_list.h"
#include "app/string_table.h"
#include "platform/system/text.h"
#include "tests/app/recording_view.h"

namespace {

// Checks small rules by calling them directly with values and comparing the results: message
// texts, output names, source defaults, bit rates, field parsing, spin steps and descriptions.
// Most are plain functions, tried through tables of cases that print their input on failure. The
// few that need a program around them, error messages and the progress callback, get an AppState
// whose view points to a RecordingView, which must be set before the first call.
TEST(Messages, TellEachCodeAsItsTableSays) {
    struct Case {
        ResultCode code;
        std::optional<std::string_view> name;
        std::optional<std::string> text;
    };
    // The success, stop and finish codes have no text at all, even with a name. Open and create
    // errors append the name when there is one and end in a full stop when there is none. Codes
    // without a sentence of their own fall back to the internal error with their number, and then
    // the name is dropped.
    const Case cases[] = {
        {kOk, "x", std::nullopt},
        {kStopped, std::nullopt, std::nullopt},
        {kFinished, std::nullopt, std::nullopt},
        {kMsgCannotOpen, "/a/A.AVI", "Unable to open file. /a/A.AVI"},
        {kMsgCannotCreate, "/out/b.mp2", "Unable to create file. /out/b.mp2"},
        {kMsgCannotOpen, std::nullopt, "Unable to open file."},
        {kMsgDoesNotExist, "X", "X does not exist."},
        {kMsgCannotLoadLibrary, "filepick.dll", "Unable to load library filepick.dll."},
        {kMsgBadStructure, "x", "Internal error code = 103."},
        {kMsgInternalError, std::nullopt, "Internal error code = 130."},
        {kMsgCompressorMissing, std::nullopt, "Internal error code = 606."},
        {static_cast<ResultCode>(24), std::nullopt, "Internal error code = 24."},
        {static_cast<ResultCode>(220), std::nullopt, "Internal error code = 220."},
        {kMsgDiskFull, "x", "Free space in the destination disk is not enough."},
        {kMsgAviTooLong, "x", "The AVI file is longer than its index can hold."},
        {kMsgBuffersFull, std::nullopt, "The internal buffer is currently full."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResultMessageText(c.code, c.name), c.text) << c.code;
    }
}

TEST(Messages, GoToTheStatusListDuringABatchAndToABoxOtherwise) {
    RecordingView view;
    AppState app;
    app.view = &view;
    app.preferences.logFile = false;
    // A stop by the user is not an error: only the second call may leave a box.
    ErrorMessage(app, kStopped);
    ErrorMessage(app, kMsgNotWav);
    EXPECT_EQ(view.boxes, std::vector<std::string>{"The specified file is not a WAV file."});
    EXPECT_FALSE(app.job.flags.bErrors);

    app.batchActive = true;
    ErrorMessage(app, kFinished);
    ErrorMessage(app, kMsgCannotOpen, "/a/b.wav");
    EXPECT_EQ(view.status,
              (std::vector<std::string>{"Error occurred:", "Unable to open file. /a/b.wav"}));
    // Still the one box from before the batch, so the batch error went to the status list alone.
    EXPECT_EQ(view.boxes.size(), 1u);
    EXPECT_TRUE(app.job.flags.bErrors);
}

TEST(StringTable, MakesTemporaryNamesInTheOutputDirectory) {
    EXPECT_EQ(MakeDestPath("/out", kStrTempPcm), "/out/~audio.tmp");
    // A slash is added only when the directory does not already end in one, which also keeps the
    // root from becoming "//".
    EXPECT_EQ(MakeDestPath("/out/", kStrTempPcm), "/out/~audio.tmp");
    EXPECT_EQ(MakeDestPath("/", kStrTempVideo), "/~~temp.mpg");
    EXPECT_EQ(LoadResString(9999), "");
}

TEST(OutputNames, FollowTheSourceAndItsSections) {
    // Sections count from 0 but are named from 1 with three digits, and the stem is cut to five
    // characters to make room: "holid" and "001". Without a section the whole stem is kept,
    // however long.
    EXPECT_EQ(OutputName("/v/holiday.avi", SourceType::kAvi, 0), "holid001.mpg");
    EXPECT_EQ(OutputName("/v/holiday.avi", SourceType::kAvi, 1), "holid002.mpg");
    EXPECT_EQ(OutputName("/v/ab.wav", SourceType::kWav, std::nullopt), "ab.mp2");
    EXPECT_EQ(OutputName("/v/My Clip.AVI", SourceType::kAvi, std::nullopt), "My Clip.mpg");
    // Only the last extension is replaced, so the dot inside "a.b" stays.
    EXPECT_EQ(OutputName("/v/a.b.MPG", SourceType::kMpeg, std::nullopt), "a.b.avi");
    EXPECT_EQ(OutputName("/v/x.mp2", SourceType::kMp2, 15), "x016.wav");
    // Five characters, not five bytes.
    EXPECT_EQ(OutputName("/v/éééééé.avi", SourceType::kAvi, 0), "ééééé001.mpg");
    EXPECT_EQ(OutputPath("/out", "/v/ab.wav", SourceType::kWav, std::nullopt), "/out/ab.mp2");
}

TEST(SourceRules, TypeGoesByTheWholeLastExtension) {
    EXPECT_EQ(GetSourceType("/v/X.MPG"), SourceType::kMpeg);
    EXPECT_EQ(GetSourceType("/v/clip.Avi"), SourceType::kAvi);
    EXPECT_EQ(GetSourceType("/v/a.wav"), SourceType::kWav);
    EXPECT_EQ(GetSourceType("/v/a.mp2"), SourceType::kMp2);
    // The last path has its dot in a directory name, which must not be taken for an extension.
    for (const char* refused : {"/v/x.mpeg", "/v/x.m1v", "/v/noext", "/v.avi/x"}) {
        EXPECT_EQ(GetSourceType(refused), SourceType::kUnsupported) << refused;
    }
}

TEST(SourceRules, DefaultsComeFromTheFrameRateAndSize) {
    struct Rate {
        uint32_t rate, scale;
        int32_t index;
    };
    // Different fractions of the same rate must meet in one index: 30000/1001, 2997/100 and
    // 1000000/33367 are all about 29.97. Rates outside the table still get an entry, 15 that of 24
    // and 60 that of 30.
    for (const Rate& r :
         {Rate{30, 1, 0}, Rate{30000, 1001, 1}, Rate{2997, 100, 1}, Rate{1000000, 33367, 1},
          Rate{25, 1, 2}, Rate{24, 1, 3}, Rate{24000, 1001, 4}, Rate{15, 1, 3}, Rate{60, 1, 0}}) {
        EXPECT_EQ(FrameRateToIndex(r.rate, r.scale), r.index) << r.rate << "/" << r.scale;
    }
    // Odd sizes go down to the next even number, and the result is kept within 32 to 480, so 8 is
    // raised to 32.
    EXPECT_EQ(ClampFrameDimension(33), 32);
    EXPECT_EQ(ClampFrameDimension(481), 480);
    EXPECT_EQ(ClampFrameDimension(351), 350);
    EXPECT_EQ(ClampFrameDimension(8), 32);
    // The argument is the frame's area in pixels, so the shape does not matter, only the product.
    EXPECT_EQ(DefaultDataRate(352 * 288), 150);
    EXPECT_EQ(DefaultDataRate(320 * 240), 150);
    EXPECT_EQ(DefaultDataRate(240 * 180), 120);
    EXPECT_EQ(DefaultDataRate(160 * 120), 70);

    AviFileInfo info{};
    info.width = 33;
    info.height = 481;
    info.audioTag = 1;
    info.audioChannels = 1;
    const AviToMpegOptions options = DefaultAviOptions(info, {.rate = 25, .scale = 1});
    EXPECT_EQ(options.width, 32);
    EXPECT_EQ(options.height, 480);
    EXPECT_EQ(options.frameRateIndex, 2);
    EXPECT_EQ(options.bitRate, 64);
    EXPECT_EQ(options.layer, 2);
}

// The share is that of the rate the sound is encoded at, not of the rate asked for.
TEST(JobRules, TheAudioShareComesOffTheVideoBitRate) {
    struct Case {
        int32_t dataRate, layer, jointStereo, bitRate;
        int channels;
        uint32_t kilobytes;
    };
    for (const Case& c : {Case{150, 2, 1, 224, 2, 150 - 28}, Case{60, 2, 0, 32, 2, 60 - 8},
                          Case{80, 2, 1, 80, 2, 80 - 8}, Case{60, 2, 0, 32, 1, 60 - 4},
                          Case{150, 2, 0, 320, 1, 150 - 24}, Case{150, 2, 0, 448, 2, 150 - 48},
                          Case{150, 1, 0, 448, 2, 150 - 56}, Case{150, 2, 0, 128, 0, 150 - 16},
                          Case{20, 1, 0, 448, 2, 0}}) {
        const AviToMpegOptions options{1,         c.dataRate, c.layer, c.jointStereo,
                                       c.bitRate, 0,          320,     240};
        // One KB a second is 1024 * 8 = 8192 bits a second.
        EXPECT_EQ(VideoBitRate(options, c.channels), c.kilobytes * 8192)
            << c.dataRate << " " << c.bitRate << " " << c.channels;
    }
    // The sound has to meet all three conditions, format tag, rate and sample size; each refusal
    // below breaks just one of them.
    EXPECT_TRUE(AviAudioIsDirect(1, 22050, 8));
    EXPECT_FALSE(AviAudioIsDirect(1, 11000, 16));
    EXPECT_FALSE(AviAudioIsDirect(2, 22050, 16));
    EXPECT_FALSE(AviAudioIsDirect(1, 44100, 24));
}

TEST(FieldParsers, ReadNumbersRatesAndFixedPoints) {
    EXPECT_EQ(ParseNumberField(""), kFieldEmpty);
    EXPECT_EQ(ParseNumberField("240"), 240);
    EXPECT_EQ(ParseNumberField("abc"), kFieldNotANumber);
    // A minus sign makes the text not a number, as does a value too large for the result. An empty
    // field has its own answer, because callers treat it as "leave alone".
    EXPECT_EQ(ParseNumberField("-5"), kFieldNotANumber);
    EXPECT_EQ(ParseNumberField("99999999999"), kFieldNotANumber);

    EXPECT_EQ(GetDlgIntInRange("12", 1, 999), 12);
    EXPECT_EQ(GetDlgIntInRange("1000", 1, 999), std::nullopt);
    // The flag says whether the range is enforced. With it, 0 is refused and the old value 7 is
    // handed back; without it even "x" is accepted, though a readable 12 is still taken.
    EXPECT_EQ(GetCheckedDlgInt("0", true, 1, 999, 7).accepted, false);
    EXPECT_EQ(GetCheckedDlgInt("0", true, 1, 999, 7).value, 7);
    EXPECT_EQ(GetCheckedDlgInt("x", false, 1, 999, 7).accepted, true);
    EXPECT_EQ(GetCheckedDlgInt("12", false, 1, 999, 7).value, 12);

    struct Khz {
        const char* text;
        int32_t hz;
    };
    // The result is in Hz, with digits past the third decimal dropped. An empty text or zero gives
    // -1 and an unreadable one 0. A negative number passes through as it is, so the caller still
    // has to check the range.
    for (const Khz& k : {Khz{"22.05", 22050}, Khz{"8", 8000}, Khz{"11.025", 11025},
                         Khz{"44.1234", 44123}, Khz{"0", -1}, Khz{"", -1}, Khz{"0.5", 500},
                         Khz{"4x", 0}, Khz{"-8", -8000}, Khz{"  032.000", 32000}}) {
        EXPECT_EQ(ParseKHz(k.text), k.hz) << k.text;
    }

    // The arguments are the decimals kept, the limits and whether to clamp. The fraction is
    // counted in units of the last decimal, so with three decimals .97 is 970 and .9 is 900, not
    // 9.
    const FixedValue rate = ParseFixedField("29.97", 3, 1, 30, false);
    EXPECT_EQ(rate.status, FixedStatus::kAccepted);
    EXPECT_EQ(rate.integer, 29);
    EXPECT_EQ(rate.fraction, 970);
    EXPECT_EQ(ParseFixedField(" 29.9", 3, 1, 30, false).fraction, 900);
    EXPECT_EQ(ParseFixedField("30.5", 3, 1, 30, false).status, FixedStatus::kRejected);
    // Clamping to 30 has to clear the fraction too, or the result would still be 30.5.
    EXPECT_EQ(ParseFixedField("30.5", 3, 1, 30, true).fraction, 0);
    EXPECT_EQ(ParseFixedField("31", 3, 1, 30, true).integer, 30);
    EXPECT_EQ(ParseFixedField("25x", 3, 1, 30, false).status, FixedStatus::kRejected);
    // Numbers past 16 bits must not wrap into the range: 65566 is not 30.
    for (const char* big : {"65566", "65546.5", "4294967326", "9999999999999999"}) {
        // 65546.5 has a whole part of 65536 + 10, and 4294967326 is 2 to the power 32 plus 30, so
        // these would look valid after a cut to 16 or 32 bits.
        EXPECT_EQ(ParseFixedField(big, 3, 1, 30, false).status, FixedStatus::kRejected) << big;
        EXPECT_EQ(ParseFixedField(big, 3, 10, 30, true).integer, 30) << big;
    }
    EXPECT_EQ(ParseFixedField("", 3, 1, 30, false).status, FixedStatus::kEmpty);
    // The number itself is in range; it is the count of five decimals that is refused.
    EXPECT_EQ(ParseFixedField("25", 5, 1, 30, false).status, FixedStatus::kBadDecimals);
}

TEST(SpinSteps, WalkTheirRanges) {
    constexpr auto kUp = SpinDirection::kUp;
    constexpr auto kDown = SpinDirection::kDown;
    // An empty field starts at a usual value instead of stepping from zero. A step goes to the
    // next even number, so 351 rises by only one, and going down stops at 64.
    EXPECT_EQ(StepFrameDimension("", kUp), 160u);
    EXPECT_EQ(StepFrameDimension("351", kUp), 352u);
    EXPECT_EQ(StepFrameDimension("64", kDown), 64u);
    EXPECT_EQ(StepFrameDimension("101", kDown), 100u);
    EXPECT_EQ(StepDataRate("", kUp), 150u);
    EXPECT_EQ(StepDataRate("60", kDown), 60u);
    EXPECT_EQ(StepDataRate("195", kUp), 200u);
    // Steps land on fixed marks and do not add a fixed amount: 123 goes up to 140, and 195 stops
    // at the top, 200.
    EXPECT_EQ(StepDataRate("123", kUp), 140u);
    EXPECT_EQ(StepBitRate("384", kUp, LayerChoice::kLayer2), 384u);
    // A typed 100 lies between two layer II rates, so up gives 112 and down gives 96. Each layer
    // has its own row of rates, which is why 64 steps to 96 under layer I. At either end the value
    // stays where it is.
    EXPECT_EQ(StepBitRate("100", kUp, LayerChoice::kLayer2), 112u);
    EXPECT_EQ(StepBitRate("100", kDown, LayerChoice::kLayer2), 96u);
    EXPECT_EQ(StepBitRate("448", kUp, LayerChoice::kLayer1), 448u);
    EXPECT_EQ(StepBitRate("64", kUp, LayerChoice::kLayer1), 96u);
    EXPECT_EQ(StepBitRate("256", kUp, LayerChoice::kNeither), 288u);
    EXPECT_EQ(StepBitRate("32", kDown, LayerChoice::kNeither), 32u);
    EXPECT_EQ(StepMpegFrameRate("29.970", kUp), 30u);
    // The step works on the whole part: 29 - 1 is 28, and the fraction is dropped.
    EXPECT_EQ(StepMpegFrameRate("29.970", kDown), 28u);
    EXPECT_EQ(StepMpegFrameRate("", kDown), 30u);
    EXPECT_EQ(StepQuality(95, ScrollCode::kPageDown, 0), 100);
    // A page step is cut off at the ends, and the lowest quality is 1, not 0. The third argument
    // counts only for a thumb position; other codes ignore it.
    EXPECT_EQ(StepQuality(5, ScrollCode::kPageUp, 0), 1);
    EXPECT_EQ(StepQuality(40, ScrollCode::kThumbPosition, 70), 70);
    EXPECT_EQ(StepQuality(40, ScrollCode::kOther, 70), 40);
}

TEST(Progress, TimeCodesBarsAndPreviewGeometry) {
    const TimeCodeRate ntsc = SetTimeCodeRate(30000, 1001);
    // Frame numbers start at 0 but the code shows the frame as done, so frame 0 reads 01 and frame
    // 29, the thirtieth, completes the first second.
    EXPECT_EQ(FormatTimeCode(FrameToTimeCode(ntsc, 0), ProgressKind::kVideo), "00:00:00:01");
    EXPECT_EQ(FormatTimeCode(FrameToTimeCode(ntsc, 29), ProgressKind::kVideo), "00:00:01:00");
    EXPECT_EQ(FormatTimeCode({1, 2, 3, 4}, ProgressKind::kAudio), "01:02:03.4");
    // The bar is repainted when the whole percentage changes: 999 and 995 are both 99%, while 1000
    // reaches 100%. Zero is painted even without a change, so that an empty bar appears at the
    // start.
    EXPECT_FALSE(ProgressBarNeedsRepaint(999, 995));
    EXPECT_TRUE(ProgressBarNeedsRepaint(0, 0));
    EXPECT_TRUE(ProgressBarNeedsRepaint(1000, 995));
    EXPECT_EQ(ProgressBarText(true, 455), "45%  Converting file... press Esc to abort");
    EXPECT_EQ(ProgressBarText(false, 5), " 0%  Press Esc to abort");
    // A 320 by 240 picture in a 160 by 100 area is limited by the height: 100 * 320 / 240 gives a
    // width of 133. The 27 columns left over are split with a left margin of 14.
    EXPECT_EQ(FitFrame(320, 240, 160, 100), (FittedFrame{14, 0, 133, 100}));
}

TEST(Progress, EscAsksAndOnlyYesStops) {
    RecordingView view;
    AppState app;
    app.view = &view;
    app.converting = true;
    app.job.inputs.nSourceType = SourceType::kAvi;
    BITMAPINFOHEADER header{};
    ProgressRecord record;
    record.frameHeader = &header;
    // Bidirectional pictures are not drawn in the preview, but the time still moves on.
    record.pictureType = PictureType::kBidirectional;
    record.time = {0, 0, 1, 2};
    EXPECT_EQ(ConvertProgressCallback(app, record, ProgressKind::kVideo, 10),
              ProgressAnswer::kGoOn);
    EXPECT_EQ(view.framesDrawn, 0);
    EXPECT_EQ(view.lastTime, "00:00:01:02");
    record.pictureType = PictureType::kIntra;

    // One pump is already spent on the first callback, so Esc arrives in the second. These numbers
    // hold only while a callback pumps messages once.
    view.escAtPump = 2;
    view.answers = {false};
    EXPECT_EQ(ConvertProgressCallback(app, record, ProgressKind::kVideo, 20),
              ProgressAnswer::kGoOn);
    EXPECT_EQ(view.questions.size(), 1u);
    // After a no, neither the converting flag nor the abort flag may have changed, or the job
    // would end at a later check.
    EXPECT_TRUE(app.converting);
    EXPECT_FALSE(app.job.flags.bConvAbort);
    EXPECT_EQ(view.framesDrawn, 1);

    view.escAtPump = 3;
    view.answers = {true};
    EXPECT_EQ(ConvertProgressCallback(app, record, ProgressKind::kAudio, 30),
              ProgressAnswer::kStop);
    EXPECT_TRUE(app.job.flags.bConvAbort);
    EXPECT_EQ(view.lastPermille, 30);
}

TEST(Descriptions, WordSizesRatesAndModes) {
    EXPECT_EQ(ByteCountText(123456), "120 KB");
    EXPECT_EQ(ByteCountText(99999), "99,999 Bytes");
    // The switch to KB comes above 100,000 bytes, not at it. KB are units of 1024 and are cut, not
    // rounded: 123456 gives 120.
    EXPECT_EQ(ByteCountText(100000), "100,000 Bytes");

    AviFileInfo avi{};
    avi.rate = 30000;
    avi.scale = 1001;
    avi.frames = 300;
    // Tenths of a percent: 125 is shown as 12.5%.
    avi.compression = 125;
    // A name longer than the record's name field is shown whole, from the entry's path.
    const std::string name = std::string(66, 'n') + ".avi";
    CopyToField(avi.name, "/clips/" + name);
    DialogFields fields = AviInfoFields(avi, "/clips/" + name, std::nullopt, "");
    EXPECT_EQ(fields[21], name);
    EXPECT_EQ(fields[23], "29.970 Frames/Sec");
    EXPECT_EQ(fields[25], "10.01 Secs");
    EXPECT_EQ(fields[28], "No Compression");
    EXPECT_EQ(fields[29], "12.5%");
    EXPECT_EQ(fields[10], "No Audio");
    // AviInfoFields also writes the length back into the record it is given, in hundredths of a
    // second: 300 * 1001 / 30000 is 10.01 seconds, stored as 1001.
    EXPECT_EQ(avi.duration, 1001);
    // A long file's facts hold what its 16-bit fields cannot.
    fields = AviInfoFields(avi, "/clips/" + name,
                           SourceFacts{.rate = 25, .scale = 1, .frames = 100000}, "");
    EXPECT_EQ(fields[24], "100000 Frames");
    EXPECT_EQ(fields[25], "4000.00 Secs");

    MpegFileInfo mpeg{};
    mpeg.rate = 25;
    mpeg.scale = 1;
    // An MPEG stream gives its rate in units of 400 bits a second: 2875 * 400 / 8 is 143,750
    // bytes, or 140 KB when cut.
    mpeg.bitRate = 2875;
    fields = MpegInfoFields(mpeg);
    EXPECT_EQ(fields[11], "140 KB/Sec");
    EXPECT_EQ(fields[23], "25");
    EXPECT_EQ(fields[28], "No Audio");
    EXPECT_EQ(fields[29], "");
    // All 18 bits set is the MPEG mark for a variable rate, so it must not be worked out as a
    // number.
    mpeg.bitRate = 0x3FFFF;
    mpeg.audio = {44100, 16, 2, 2, 12, ChannelMode::kJointStereo};
    fields = MpegInfoFields(mpeg);
    EXPECT_EQ(fields[11], "Variable");
    EXPECT_EQ(fields[28], "44.1 kHz");
    EXPECT_EQ(fields[10], "Joint Stereo");
    EXPECT_EQ(fields[12], "II");
    EXPECT_EQ(fields[13], "256 KBits/Sec");

    WavFileInfo wav{};
    // The casts leave 30464 and 4464 in the 16-bit fields. The expected 96 kHz and 11 minutes 40
    // seconds can therefore come only from the facts passed beside the record.
    wav.sampleRate = static_cast<uint16_t>(96000);
    wav.channels = 2;
    wav.duration = static_cast<uint16_t>(70000);
    fields = WavInfoFields(wav, SourceFacts{.durationHundredths = 70000, .audioRate = 96000}, "");
    EXPECT_EQ(fields[25], "96.00 kHz ");
    EXPECT_EQ(fields[28], "00:11:40.0");
    EXPECT_EQ(*WavStatus(wav, SourceFacts{.audioRate = 96000}).time, "96.000");

    const StatusTexts status = AviStatus(avi, std::nullopt);
    EXPECT_EQ(status.track, "No Audio");
    EXPECT_FALSE(status.time);
    EXPECT_EQ(FormatTagName(0x55, ""), "Unknown compression scheme");
    EXPECT_EQ(FormatTagName(2, "x"), "Microsoft ADPCM");
}

TEST(LogTime, HasTheFixedWidthOfTheLog) {
    std::tm moment{};
    // tm_year counts from 1900 and tm_mon from 0, so this is January 1995. The one-digit day is
    // padded with a blank in the text, which keeps the width fixed.
    moment.tm_year = 95;
    moment.tm_mon = 0;
    moment.tm_mday = 5;
    moment.tm_hour = 10;
    moment.tm_min = 20;
    moment.tm_sec = 30;
    // -1 lets mktime find out whether summer time applies. As the moment is built from local time,
    // the expected text is the same in any time zone.
    moment.tm_isdst = -1;
    EXPECT_EQ(FormatLogTime(std::mktime(&moment)), "Thu Jan  5 10:20:30 1995");
}

}  // namespace
