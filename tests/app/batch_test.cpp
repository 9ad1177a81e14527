// Whole batches of WAV and MP2 files through the real audio jobs, checked by ffprobe, and the
// batch's answers to stops, failures, full disks and outputs that would overwrite a file.
#include "app/batch.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/source_probe.h"
#include "mpeg/audio/audio_jobs.h"
#include "platform/system/file.h"
#include "platform/system/text.h"
#include "tests/app/recording_view.h"
#include "tests/support/command.h"
#include "tests/support/temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

// Runs batches on files that ffmpeg makes, with the real audio converters or a test's own in their
// place, and judges them by the files left behind, the log and what the recording view was asked
// and shown. The fixture owns the directories, the view and the application state; a test adds its
// sources, chooses a destination, sets the view's answers and then calls Run. State stays in the
// fixture between runs, so a test that runs twice clears what the second run must not see.
Converters AudioConverters() {
    Converters converters;
    converters.wavToMp2 = wav_to_mpa_encode;
    converters.mp2ToWav = mpa_decode_file;
    // A function that does nothing, so that a call to closeSource has something to run.
    converters.closeSource = [] {};
    return converters;
}

// Sources, outputs and the log have a directory each, so that listing the outputs shows any stray
// file without the others getting in the way.
class Batch : public testing::Test {
  protected:
    Batch() {
        // The state keeps the address of view_. Tests that want a fresh view assign to view_,
        // which leaves this pointer good.
        app_.view = &view_;
        app_.converters = AudioConverters();
        app_.preferences.logFileName = logDir_ / "clipconv.log";
    }

    std::string MakeWav(const std::string& name, double seconds = 0.5) {
        Ffmpeg(Format("-f lavfi -i sine=frequency=440:duration=%g -ar 44100 -ac 2 ", seconds) +
               Quoted(sources_ / name));
        return sources_ / name;
    }
    // The rate and the channel count differ from those of MakeWav, so Codec can tell which source
    // an output came from.
    std::string MakeMp2(const std::string& name) {
        Ffmpeg("-f lavfi -i sine=frequency=660:duration=0.5 -ar 32000 -ac 1 -c:a mp2 -f mp2 " +
               Quoted(sources_ / name));
        return sources_ / name;
    }
    // Paths go into a command line, where a name with a space would otherwise fall apart.
    static std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

    // Call it once with all the files, as the second check compares the whole list with this
    // call's paths. A failed ASSERT here leaves this helper but not the test that called it.
    void Add(const std::vector<std::string>& paths) {
        ASSERT_TRUE(AddFileNames(app_, paths, true));
        ASSERT_EQ(app_.list.size(), paths.size());
    }
    // Tests that do not call this get each output beside its source.
    void ToOutputDirectory() {
        app_.destination = {DestinationKind::kAnotherDirectory, outputs_.Path()};
    }
    void Run() {
        BeginConversion(app_);
        ConvertList(app_);
        EndConversion(app_);
    }
    // The log without its two time lines, which it has at its start and end.
    Lines Log() const {
        std::vector<std::string> lines = SplitText(ReadText(app_.preferences.logFileName), '\n');
        // The text ends with a line break, so splitting it leaves an empty last piece.
        if (!lines.empty() && lines.back().empty()) lines.pop_back();
        for (std::string& line : lines) {
            EXPECT_TRUE(line.ends_with('\r')) << line;
            line.pop_back();
        }
        EXPECT_TRUE(lines.front().starts_with("The starting time is "));
        EXPECT_TRUE(lines.back().starts_with("The finishing time is "));
        // The blank line before the finishing time is kept, which is why the expected logs end
        // with an empty string.
        return {lines.begin() + 1, lines.end() - 1};
    }
    static std::string Codec(const std::string& path) {
        return Ffprobe("-show_entries stream=codec_name,sample_rate,channels -of csv=p=0 " +
                       Quoted(path));
    }

    const TempDir sources_;
    const TempDir outputs_;
    const TempDir logDir_;
    RecordingView view_;
    AppState app_;
};

TEST_F(Batch, ConvertsWavToMp2AndMp2ToWav) {
    // The space, the accent and the capital extension are deliberate: the output keeps the stem as
    // it is and gets .mp2 in place of .WAV.
    const std::string wav = MakeWav("My Vidéo.WAV");
    const std::string mp2 = MakeMp2("voice.mp2");
    Add({wav, mp2});
    ToOutputDirectory();
    Run();
    EXPECT_EQ(Codec(outputs_ / "My Vidéo.mp2"), "mp2,44100,2\n");
    EXPECT_EQ(Codec(outputs_ / "voice.wav"), "pcm_s16le,32000,1\n");
    EXPECT_EQ(outputs_.Names(), (Lines{"My Vidéo.mp2", "voice.wav"}));
    EXPECT_EQ(Log(), (Lines{"Converting...", "Read " + wav + " (1 of 2)",
                            "Write " + outputs_ / "My Vidéo.mp2", "Read " + mp2 + " (2 of 2)",
                            "Write " + outputs_ / "voice.wav", "Conversion finished.", ""}));
    EXPECT_EQ(view_.boxes, Lines{"Conversion complete."});
    EXPECT_TRUE(view_.status.empty());
    EXPECT_EQ(view_.captions.back(), "Moxan Streamwright");
    EXPECT_FALSE(app_.batchActive);
}

TEST_F(Batch, EscAnsweredNoGoesOnAndYesStopsLeavingTheOldOutput) {
    // Three seconds instead of half a second, so that the conversion is still going when Esc
    // comes.
    Add({MakeWav("a.wav", 3)});
    ToOutputDirectory();
    view_.escAtPump = 5;
    view_.answers = {false};
    Run();
    EXPECT_EQ(Codec(outputs_ / "a.mp2"), "mp2,44100,2\n");
    EXPECT_EQ(view_.questions.size(), 1u);

    // Text that no encoder would write shows whether the old file survives. Its presence also
    // brings up the question about replacing files.
    WriteText(outputs_ / "a.mp2", "the old one");
    view_ = RecordingView();
    view_.escAtPump = 5;
    view_.answers = {true, true};  // replace the existing file, then stop
    Run();
    EXPECT_EQ(view_.questions, (Lines{"Do you want to replace the existing file(s)?",
                                      "Do you want to abort the current conversion.?"}));
    EXPECT_EQ(ReadText(outputs_ / "a.mp2"), "the old one");
    // Nothing half-written stays beside the old output.
    EXPECT_EQ(outputs_.Names(), Lines{"a.mp2"});
    const Lines log = Log();
    EXPECT_EQ(log[2], "Failure to write " + outputs_ / "a.mp2");
    EXPECT_EQ(log[3], "Conversion ended by user. The conversion process was not completed.");
    EXPECT_EQ(std::ranges::count(log, "Conversion finished."), 0);
    EXPECT_TRUE(view_.boxes.empty());
    // The state is used again by the next batch, which must not start out aborted.
    EXPECT_FALSE(app_.job.flags.bConvAbort);
}

TEST_F(Batch, AFailingFileStopsTheBatchOnlyWhenAskedTo) {
    const Lines names = {MakeWav("a.wav"), MakeWav("b.wav"), MakeWav("c.wav")};
    Add(names);
    ToOutputDirectory();
    // Deleted after it was added, so the file is still in the list and fails when its turn comes.
    DeleteFile(names[1]);
    Run();
    EXPECT_EQ(outputs_.Names(), (Lines{"a.mp2", "c.mp2"}));
    const Lines log = Log();
    EXPECT_EQ(log[3], "Error occurred:");
    EXPECT_EQ(log[4], "Unable to open file. " + names[1]);
    // The failed file has no Read line, but the numbering goes by place in the list, so the next
    // one is 3 of 3.
    EXPECT_EQ(log[5], "Read " + names[2] + " (3 of 3)");
    // After errors the log is shown in place of a message box. The second run, with the log off,
    // gets the box.
    EXPECT_EQ(view_.textFilesShown, (Lines{app_.preferences.logFileName}));
    EXPECT_TRUE(view_.boxes.empty());

    app_.preferences.abortWhenErr = true;
    app_.preferences.logFile = false;
    // With the first run's outputs gone there is no question about replacing them, and the listing
    // below shows the second run alone.
    DeleteFile(outputs_ / "a.mp2");
    DeleteFile(outputs_ / "c.mp2");
    Run();
    EXPECT_EQ(outputs_.Names(), Lines{"a.mp2"});
    EXPECT_EQ(view_.boxes, Lines{"Unable to complete the conversion. Errors occur!"});
}

TEST_F(Batch, AConverterFailureIsReportedWithTheNameOfTheOutput) {
    const Lines names = {MakeWav("a.wav"), MakeWav("b.wav")};
    Add(names);
    ToOutputDirectory();
    int calls = 0;
    // The first call fails without writing anything; the second goes on to the real encoder, so
    // the batch is seen to continue.
    app_.converters.wavToMp2 = [&](Job& job, const std::string& source, const std::string& output,
                                   AudioEncodeParams& params, const ProgressCallback& progress) {
        if (++calls == 1) return kMsgCannotCreate;
        return wav_to_mpa_encode(job, source, output, params, progress);
    };
    Run();
    const Lines log = Log();
    EXPECT_EQ(log[2], "Error occurred:");
    // A failure to create names the output, where a failure to open names the source.
    EXPECT_EQ(log[3], "Unable to create file. " + outputs_ / "a.mp2");
    EXPECT_EQ(log[4], "Failure to write " + outputs_ / "a.mp2");
    EXPECT_EQ(outputs_.Names(), Lines{"b.mp2"});
}

TEST_F(Batch, AWriteThatFailedIsNeverReportedAsWrittenAndEndsTheBatch) {
    Add({MakeWav("a.wav"), MakeWav("b.wav")});
    ToOutputDirectory();
    app_.converters.wavToMp2 = [](Job& job, const std::string&, const std::string&,
                                  AudioEncodeParams&, const ProgressCallback&) {
        // The converter returns kOk all the same: the flag alone must make the batch treat the
        // file as failed.
        job.flags.bWriteFailed = true;
        return kOk;
    };
    Run();
    const Lines log = Log();
    EXPECT_EQ(std::ranges::count(log, "Conversion finished."), 0);
    EXPECT_EQ(
        std::ranges::count_if(log, [](const std::string& l) { return l.starts_with("Write"); }), 0);
    // One Read line for two sources: the second was not started, although abortWhenErr was not set
    // here.
    EXPECT_EQ(
        std::ranges::count_if(log, [](const std::string& l) { return l.starts_with("Read"); }), 1);
    EXPECT_EQ(view_.boxes, Lines{"Free space in the destination disk is not enough."});
}

TEST_F(Batch, AnOutputMayNotReplaceASourceOrAnEarlierOutput) {
    const std::string wav = MakeWav("a.wav");
    const std::string mp2 = MakeMp2("a.mp2");
    const std::string first = MakeWav("holiday1.wav");
    const std::string second = MakeWav("holiday2.wav");
    // The outputs go beside the sources, so a.wav would become a.mp2 and a.mp2 would become a.wav,
    // each of them a source. The two holiday files collide with each other instead.
    Add({wav, mp2, first, second});
    for (SourceEntry& entry : app_.list) {
        // A source with a section gets a shortened name: five letters of the stem and a
        // three-digit number. holiday1 and holiday2 both give holid001.
        entry.sectionCount = 1;
        entry.sections[0] = {0, 100};
    }
    app_.list[0].sectionCount = app_.list[1].sectionCount = 0;
    const Bytes mp2Before = ReadBytes(mp2);
    // The yes is for replacing existing files. Even so, a source must not be overwritten.
    view_.answers = {true};
    Run();
    EXPECT_TRUE(ReadBytes(mp2) == mp2Before);
    EXPECT_EQ(Codec(sources_ / "holid001.mp2"), "mp2,44100,2\n");
    const Lines log = Log();
    // Each of the three names is refused once; holid001.mp2 is refused to holiday2 after holiday1
    // has written it.
    for (const std::string& taken : {mp2, wav, sources_ / "holid001.mp2"}) {
        EXPECT_EQ(std::ranges::count(log, "Unable to create file. " + taken), 1) << taken;
        EXPECT_EQ(std::ranges::count(log, "Failure to write " + taken), 1) << taken;
    }
    EXPECT_EQ(std::ranges::count(log, "Write " + sources_ / "holid001.mp2"), 1);
}

TEST_F(Batch, TheDestinationIsCheckedBeforeAnythingIsWritten) {
    Add({MakeWav("a.wav")});
    app_.destination = {DestinationKind::kAnotherDirectory, outputs_ / "missing"};
    Run();
    EXPECT_EQ(view_.boxes, Lines{"The destination directory does not exist."});
    EXPECT_EQ(view_.destinationFocused, 1);
    // The log is still opened and closed, but there is no "Converting..." line between its time
    // lines.
    EXPECT_EQ(Log(), Lines{""});

    view_ = RecordingView();
    ToOutputDirectory();
    WriteText(outputs_ / "a.mp2", "keep");
    // A no to replacing files ends the batch quietly, with no box and the old file untouched.
    view_.answers = {false};
    Run();
    EXPECT_EQ(ReadText(outputs_ / "a.mp2"), "keep");
    EXPECT_EQ(outputs_.Names(), Lines{"a.mp2"});
    EXPECT_TRUE(view_.boxes.empty());
    EXPECT_TRUE(CanWriteInDirectory(outputs_.Path()));
    EXPECT_FALSE(CanWriteInDirectory(outputs_ / "missing"));
    // Listed again because testing whether a directory can be written to must leave no file in it.
    EXPECT_EQ(outputs_.Names(), Lines{"a.mp2"});
}

// The log is written under its working name, beside the file that its link leads to, and takes
// the last batch's place when it is complete.
TEST_F(Batch, TheLogReplacesTheLastOneOnlyOnceItIsComplete) {
    Add({MakeWav("a.wav")});
    ToOutputDirectory();
    WriteText(logDir_ / "last.log", "the last batch");
    // The link's target is relative, so it is looked up in logDir_, where last.log is.
    std::filesystem::create_symlink("last.log", app_.preferences.logFileName);
    std::string duringTheBatch;
    app_.converters.wavToMp2 = [&](Job&, const std::string&, const std::string&, AudioEncodeParams&,
                                   const ProgressCallback&) {
        // Read through the link in mid-batch, when the new log has been started but must not show
        // yet.
        duringTheBatch = ReadText(app_.preferences.logFileName);
        return kOk;
    };
    Run();
    EXPECT_EQ(duringTheBatch, "the last batch");
    // The new log replaces the file behind the link, not the link itself.
    EXPECT_TRUE(std::filesystem::is_symlink(app_.preferences.logFileName));
    EXPECT_EQ(Log(), (Lines{"Converting...", "Read " + sources_ / "a.wav" + " (1 of 1)",
                            "Write " + outputs_ / "a.mp2", "Conversion finished.", ""}));
    // The working file is gone too.
    EXPECT_EQ(logDir_.Names(), (Lines{"clipconv.log", "last.log"}));
}

TEST_F(Batch, ASourceWhoseDirectoryIsGoneFailsAloneBesideItsOwnOutput) {
    std::filesystem::create_directory(sources_ / "gone");
    const std::string lost = MakeWav("gone/a.wav");
    const std::string kept = MakeWav("b.wav");
    Add({lost, kept});
    // Removed after both files were added, so the first source and the place for its output vanish
    // together. The second has its own directory and must not suffer.
    std::filesystem::remove_all(sources_ / "gone");
    Run();
    EXPECT_EQ(Codec(sources_ / "b.mp2"), "mp2,44100,2\n");
    // A batch with an error has no "Conversion finished." line, even though the other file was
    // written.
    EXPECT_EQ(Log(), (Lines{"Converting...", "Error occurred:", "Unable to open file. " + lost,
                            "Read " + kept + " (2 of 2)", "Write " + sources_ / "b.mp2", ""}));
    EXPECT_TRUE(view_.boxes.empty());
}

TEST_F(Batch, RunsWithoutALogThatCannotBeMade) {
    Add({MakeWav("a.wav")});
    ToOutputDirectory();
    // The parent directory does not exist, so the log cannot be created.
    app_.preferences.logFileName = logDir_ / "missing/clipconv.log";
    Run();
    // The batch turns the preference off itself and goes on, then ends with the usual box for
    // success.
    EXPECT_FALSE(app_.preferences.logFile);
    EXPECT_EQ(outputs_.Names(), Lines{"a.mp2"});
    EXPECT_EQ(view_.boxes, Lines{"Conversion complete."});
}

}  // namespace
