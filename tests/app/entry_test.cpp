// One file of a batch through stand-in converters: sections, the temporary PCM file, what each
// converter is handed, and what a failure leaves behind.
#include <gtest/gtest.h>

#include "app/batch.h"
#include "app/convert_entry.h"
#include "platform/system/file.h"
#include "platform/system/text.h"
#include "tests/app/recording_view.h"
#include "tests/support/temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

// Runs the batch code on app_ with its converters replaced by lambdas, so a test decides what a
// job writes and returns. Sources are written to dir_ and outputs go to out_ unless a test changes
// the destination. A test fills the list and installs converters before calling Run, then reads
// the recorded calls, the files and the view. app_ holds a pointer to view_, which is declared
// before it and so is destroyed after it.
class Entry : public testing::Test {
  protected:
    Entry() {
        app_.view = &view_;
        app_.preferences.logFile = false;
        app_.destination = {DestinationKind::kAnotherDirectory, out_.Path()};
        // Counted rather than ignored, so a test can tell one close per source from one per
        // section.
        app_.converters.closeSource = [this] { ++closed_; };
        app_.converters.countMpegFrames = [](const std::string&) { return 250; };
    }

    // Writes a placeholder file, so the source exists on disk, and describes it by hand, since its
    // three bytes hold no real header. Section k covers frames k * 100 to k * 100 + 49, so section
    // 1 is 100 to 149. With 0 sections the loop adds none and the output name gets no number.
    SourceEntry& AddAvi(const std::string& name, int sections) {
        WriteText(dir_ / name, "avi");
        AviSource blocks{};
        blocks.info.audioTag = WAVE_FORMAT_PCM;
        blocks.info.audioRate = 11000;
        blocks.info.audioBits = 16;
        blocks.info.width = 320;
        blocks.info.height = 240;
        blocks.options = DefaultAviOptions(blocks.info, {.rate = 25, .scale = 1});
        // Must follow DefaultAviOptions, whose result would otherwise overwrite it.
        blocks.options.bitRate = 224;
        SourceEntry entry{.path = dir_ / name, .type = SourceType::kAvi, .blocks = blocks};
        entry.facts = SourceFacts{.rate = 25, .scale = 1, .audioRate = 11000};
        entry.sectionCount = sections;
        for (int k = 0; k < sections; ++k) entry.sections[k] = {k * 100, k * 100 + 49};
        return app_.list.emplace_back(std::move(entry));
    }

    // Goes through the three stages in their order and returns nothing: a failure shows up in the
    // view's boxes, the log, the recorded calls and the files.
    void Run() {
        BeginConversion(app_);
        ConvertList(app_);
        EndConversion(app_);
    }

    // Makes the output as a converter would, and notes what it was given.
    void FakeAviJob(ResultCode failAtCall = kOk, int failingCall = -1) {
        app_.converters.convertToPcm = [this](const std::string&, const std::string& pcm,
                                              PCMWAVEFORMAT& format, uint32_t& frames) {
            ++pcmConversions_;
            WriteText(pcm, "pcm");
            format = MakePcmFormat<PCMWAVEFORMAT>(11025, 16, 1);
            frames = 11025;
            return kOk;
        };
        // The two parameters are captured by value because the lambda runs after FakeAviJob has
        // returned; the records are reached through this.
        app_.converters.aviToMpeg = [=, this](Job& job, const std::string&,
                                              const std::string& output, uint32_t& videoBitRate,
                                              AudioEncodeParams& audio, const ProgressCallback&) {
            // Taken before the push, so calls count from 0: a failingCall of 1 fails the second
            // job, and the default of -1 matches no call.
            const int call = static_cast<int>(outputs_.size());
            outputs_.push_back(output);
            bitRates_.push_back(videoBitRate);
            // The audio request still reads 224 here, although the video rate was worked out with
            // less for the sound.
            EXPECT_EQ(audio.bit_rate, 224);
            EXPECT_TRUE(job.inputs.bTempPcm);
            // Checked in each call, so deleting the shared PCM file after the first section would
            // fail at the second.
            EXPECT_TRUE(PathExists(job.inputs.szTempPcm));
            EXPECT_EQ(job.inputs.aviInfo.audioRate, 11025);
            sections_.push_back(job.inputs.section);
            // Written even when the call is about to report a failure, so that a test can see what
            // the batch does with the file.
            WriteText(output, "mpeg");
            return call == failingCall ? failAtCall : kOk;
        };
    }

    const TempDir dir_;
    const TempDir out_;
    RecordingView view_;
    AppState app_;
    int closed_ = 0;
    int pcmConversions_ = 0;
    Lines outputs_;
    std::vector<uint32_t> bitRates_;
    std::vector<std::optional<Section>> sections_;
};

// The stem is cut to five characters before the three-digit number, so "holiday" gives holid001,
// while the shorter "clip" stays whole. File numbers start at 1 but the captions count sections
// from 0. The expected video rate takes 192 / 8 = 24 from 150, and 126 * 8192 = 1032192.
TEST_F(Entry, EachSectionOfAnAviIsAnOutputSharingOneTemporaryFile) {
    AddAvi("holiday.avi", 2);
    FakeAviJob();
    Run();
    EXPECT_EQ(outputs_, (Lines{out_ / "holid001.mpg", out_ / "holid002.mpg"}));
    EXPECT_EQ(pcmConversions_, 1);
    // The sound, one channel once converted, is encoded at 192 kbit/s of the 224 asked for.
    EXPECT_EQ(bitRates_, (std::vector<uint32_t>{(150 - 24) * 8192, (150 - 24) * 8192}));
    EXPECT_EQ(sections_[1], (Section{100, 149}));
    // An exact listing, so a temporary file left in the output folder would fail it.
    EXPECT_EQ(out_.Names(), (Lines{"holid001.mpg", "holid002.mpg"}));
    // The / that joins a folder and a name binds tighter than +, so the path is complete before
    // the text is added around it.
    EXPECT_EQ(view_.captions[0], "Converting " + dir_ / "holiday.avi" + " [Section 0] to " +
                                     out_ / "holid001.mpg" + ".");
    EXPECT_EQ(view_.captions[1], "Converting " + dir_ / "holiday.avi" + " [Section 1] to " +
                                     out_ / "holid002.mpg" + ".");
    EXPECT_EQ(view_.captions.back(), "Moxan Streamwright");
    EXPECT_EQ(closed_, 1);
}

// The sound waits in a working file of the temporary name: a folder of that name is no obstacle.
TEST_F(Entry, AFolderOfTheTemporaryNameIsLeftAlone) {
    ASSERT_TRUE(CreateDirectory(out_ / "~audio.tmp"));
    AddAvi("clip.avi", 2);
    FakeAviJob();
    Run();
    EXPECT_EQ(outputs_.size(), 2u);
    EXPECT_EQ(out_.Names(), (Lines{"clip001.mpg", "clip002.mpg", "~audio.tmp"}));
    EXPECT_TRUE(GetFileStatus(out_ / "~audio.tmp")->isDirectory);
    EXPECT_EQ(view_.boxes, Lines{"Conversion complete."});
}

// Only the second section's output is created, so a check that stopped at clip001.mpg would miss
// it. The default destination looks beside the source; a directory passed as the second argument
// takes its place, and out_ is empty.
TEST_F(Entry, TheExistenceCheckLooksForEverySectionsOutput) {
    AddAvi("clip.avi", 2);
    app_.destination = {};
    EXPECT_FALSE(AnyOutputExists(app_, std::nullopt));
    WriteText(dir_ / "clip002.mpg", "");
    EXPECT_TRUE(AnyOutputExists(app_, std::nullopt));
    EXPECT_FALSE(AnyOutputExists(app_, out_.Path()));
    FakeAviJob();
    // Answers no to the replace question, after which no job may start.
    view_.answers = {false};
    Run();
    EXPECT_EQ(view_.questions, Lines{"Do you want to replace the existing file(s)?"});
    EXPECT_TRUE(outputs_.empty());
}

// Call 1 is the second of three sections. Two recorded outputs show that the third was not tried,
// and the single error box shows that the completion message was not added to it.
TEST_F(Entry, AFailingSectionKeepsTheOnesBeforeAndSkipsTheRest) {
    AddAvi("clip.avi", 3);
    WriteText(out_ / "clip002.mpg", "yesterday's");
    FakeAviJob(kMsgBadVideoData, 1);
    // The init-capture copies the old converter before the assignment replaces it, so inner is the
    // one from FakeAviJob and the wrapper does not call itself.
    app_.converters.aviToMpeg = [inner = app_.converters.aviToMpeg](
                                    Job& job, const std::string& source, const std::string& output,
                                    uint32_t& rate, AudioEncodeParams& audio,
                                    const ProgressCallback& progress) {
        // A real job writes under another name while an old output is there.
        return inner(job, source, PathExists(output) ? output + ".new" : output, rate, audio,
                     progress);
    };
    Run();
    EXPECT_EQ(outputs_.size(), 2u);
    EXPECT_EQ(ReadText(out_ / "clip002.mpg"), "yesterday's");
    EXPECT_EQ(std::ranges::count(view_.boxes, "Conversion complete."), 0);
    EXPECT_EQ(view_.boxes, Lines{"Unable to complete the conversion. Errors occur!"});
    const Lines names = out_.Names();
    EXPECT_TRUE(std::ranges::count(names, "clip001.mpg") == 1);
    EXPECT_TRUE(std::ranges::count(names, "~audio.tmp") == 0);
}

// kStopped is neither success nor error: no box of either kind appears, and the half-written PCM
// file has to be gone.
TEST_F(Entry, AStoppedPcmConversionStopsTheBatch) {
    AddAvi("a.avi", 0);
    AddAvi("b.avi", 0);
    FakeAviJob();
    // Has to come after FakeAviJob, which installs its own convertToPcm.
    app_.converters.convertToPcm = [](const std::string&, const std::string& pcm, PCMWAVEFORMAT&,
                                      uint32_t&) {
        WriteText(pcm, "half");
        return kStopped;
    };
    Run();
    EXPECT_TRUE(outputs_.empty());
    EXPECT_TRUE(out_.Names().empty());
    EXPECT_TRUE(view_.boxes.empty());
}

// kMsgDataRateExceeded counts as a finished file with a warning, so the log has both the warning
// and the Write line but no "Conversion finished." With the log on, the log file is shown in place
// of a message box.
TEST_F(Entry, AnMpegThatExceedsItsDataRateIsWrittenWithAWarning) {
    WriteText(dir_ / "m.mpg", "mpeg");
    MpegSource blocks{};
    blocks.info.rate = 25;
    blocks.info.scale = 1;
    blocks.info.audio.bits = 16;
    blocks.options = DefaultMpegOptions(blocks.info);
    blocks.options.rateLimit = 1;
    SourceEntry entry{.path = dir_ / "m.mpg", .type = SourceType::kMpeg, .blocks = blocks};
    entry.sectionCount = 1;
    entry.sections[0] = {50, 80};
    // Must reach the job unchanged along with the range 50 to 80; the test compares all four
    // values.
    entry.sectionStarts[0] = {48, 1, 1200, 0};
    app_.list.push_back(entry);
    DecodeRequest seen;
    std::optional<GopIndexEntry> start;
    app_.converters.mpegToAvi = [&](Job& job, const DecodeRequest& request,
                                    const ProgressCallback&) {
        seen = request;
        start = job.inputs.sectionStart;
        // The 250 comes from the fixture's countMpegFrames, not from the placeholder file.
        EXPECT_EQ(job.inputs.nMpegFrames, 250);
        WriteText(request.destination, "avi");
        return kMsgDataRateExceeded;
    };
    app_.preferences.logFile = true;
    app_.preferences.logFileName = out_ / "log.txt";
    Run();
    EXPECT_EQ(seen.destination, out_ / "m001.avi");
    EXPECT_EQ(seen.first, 50);
    EXPECT_EQ(seen.last, 80);
    EXPECT_EQ(seen.audio.bits, 16);
    EXPECT_EQ(start, (GopIndexEntry{48, 1, 1200, 0}));
    const std::string log = ReadText(out_ / "log.txt");
    EXPECT_NE(log.find("Warning: exceed the data transfer rate.\r\nWrite " + out_ / "m001.avi"),
              std::string::npos);
    EXPECT_EQ(log.find("Conversion finished."), std::string::npos);
    EXPECT_EQ(view_.textFilesShown, (Lines{out_ / "log.txt"}));
    EXPECT_TRUE(view_.boxes.empty());
}

// The same warning in the other direction. Call 0 writes its file and then returns the code,
// unlike kMsgBadVideoData above, which ends in the error box. Without sections the name is plain
// fast.mpg.
TEST_F(Entry, AnAviWrittenOverItsDataRateIsKeptWithAWarning) {
    AddAvi("fast.avi", 0);
    FakeAviJob(kMsgDataRateExceeded, 0);
    app_.preferences.logFile = true;
    app_.preferences.logFileName = out_ / "log.txt";
    Run();
    EXPECT_EQ(ReadText(out_ / "fast.mpg"), "mpeg");
    const std::string log = ReadText(out_ / "log.txt");
    EXPECT_NE(log.find("Warning: exceed the data transfer rate.\r\nWrite " + out_ / "fast.mpg"),
              std::string::npos);
    EXPECT_EQ(log.find("Conversion finished."), std::string::npos);
    EXPECT_EQ(view_.textFilesShown, (Lines{out_ / "log.txt"}));
    EXPECT_TRUE(view_.boxes.empty());
}

// The divisor is the source rate over the target rate, 44100 / 22050 = 2. The decoder gets it with
// the 8 bits, while the job's options still hold the full target format.
TEST_F(Entry, AnMp2IsDecodedAtTheTargetsRateAndSize) {
    WriteText(dir_ / "s.mp2", "mp2");
    Mp2Source blocks{};
    blocks.info.audio.sampleRate = 44100;
    blocks.options = DefaultMp2Options(blocks.info);
    blocks.options.format = MakePcmFormat(22050, 8, 2);
    app_.list.push_back({.path = dir_ / "s.mp2", .type = SourceType::kMp2, .blocks = blocks});
    AudioDecodeFormat format{};
    WAVEFORMATEX target{};
    app_.converters.mp2ToWav = [&](Job& job, const std::string&,
                                   const std::optional<std::string>& destination,
                                   const AudioDecodeFormat& given, const ProgressCallback&) {
        format = given;
        target = job.inputs.mp2Options.format;
        // The destination is optional in this signature; the dereference relies on the batch
        // passing a path.
        WriteText(*destination, "wav");
        return kOk;
    };
    Run();
    EXPECT_EQ(format.rate_divisor, 2);
    EXPECT_EQ(format.bits, 8);
    EXPECT_EQ(target.nSamplesPerSec, 22050u);
    EXPECT_EQ(out_.Names(), Lines{"s.wav"});
    EXPECT_EQ(view_.boxes, Lines{"Conversion complete."});
}

}  // namespace
