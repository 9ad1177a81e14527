// The whole program, played through `drive`: files in, options changed, batches run, stopped and
// refused, and the list found again after a restart. ffprobe judges what it writes.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>

#include "tests/support/command.h"
#include "tests/support/temp_dir.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// MOXAN_BUILD_DIR has to be a string literal defined by the build, so the tests run the drive
// binary of the build they were compiled with.
const std::string kDrive = std::string(MOXAN_BUILD_DIR) + "/bin/drive";

// One private installation of the program. Settings, saved list, log and media files live in its
// directory, so several Drive calls on one object act as restarts with everything kept, while a
// new Program starts from nothing.
class Program {
  public:
    // Both directory levels are made up front, because Preferences may write the ini file before
    // drive has run even once.
    Program() {
        std::filesystem::create_directories(dir_ / "config/moxan");
        // The desktop's text viewer; drive prints its start instead of making it.
        const std::string viewer = desktop_ / "xdg-open";
        WriteText(viewer, "#!/bin/sh\n");
        // A search of PATH passes over files that are not executable, so the stub needs the
        // execute bit to be found.
        std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
    }

    // Runs drive with these steps and files; the files are names in the test's directory.
    CommandResult Drive(const std::vector<std::string>& steps,
                        const std::vector<std::string>& files = {}) const {
        // getenv returns null when PATH is unset, and building a std::string from null is
        // undefined, so the null case becomes an empty text below.
        const char* path = std::getenv("PATH");
        // Setting the variables through env changes only the child's environment, not that of the
        // test process. The stub's directory stands first in PATH, so it wins over an installed
        // xdg-open, and Qt's offscreen platform needs no display.
        std::vector<std::string> arguments{"env", "XDG_CONFIG_HOME=" + (dir_ / "config"),
                                           "PATH=" + desktop_.Path() + ":" + (path ? path : ""),
                                           "QT_QPA_PLATFORM=offscreen", kDrive};
        arguments.insert(arguments.end(), steps.begin(), steps.end());
        // The separator is written only when files follow. A run without files works on whatever
        // list an earlier run saved, and several tests rely on that.
        if (!files.empty()) arguments.emplace_back("--");
        // Names become full paths here, which is why the expected log lines and messages are built
        // with Path as well.
        for (const std::string& file : files) arguments.push_back(Path(file));
        return RunCommand(arguments);
    }

    std::string Path(const std::string& name) const { return dir_ / name; }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }
    // The keys are whole "Name=value" lines, each with its own newline, placed below the single
    // section header. Each Drive is a new process, so they count from the next run on.
    void Preferences(std::string_view keys) const {
        WriteText(dir_ / "config/moxan/moxan.ini", "[Streamwright]\n" + std::string(keys));
    }
    // The lines of the log, with the times taken out.
    std::vector<std::string> Log() const {
        std::istringstream in(ReadText(dir_ / "config/moxan/moxan.dat/clipconv.log"));
        std::vector<std::string> lines;
        // Matches a time such as "Mon Jan  5 09:07:03 2026"; the day may be padded with a blank.
        // Only the outer group is put back, giving "The starting time is TIME". A time in another
        // form stays in the line and fails the comparison.
        const std::regex time(
            "(The (starting|finishing) time is) \\w{3} \\w{3} [ \\d]\\d \\d\\d:\\d\\d:\\d\\d "
            "\\d{4}");
        for (std::string line; std::getline(in, line);) {
            // getline cuts at the line feed and leaves the carriage return, so this also checks
            // the line ends. An empty log line arrives as a lone carriage return and becomes "".
            // The check is an EXPECT because ASSERT macros cannot be used in a function that
            // returns a value.
            EXPECT_TRUE(line.ends_with('\r')) << line;
            if (line.ends_with('\r')) line.pop_back();
            lines.push_back(std::regex_replace(line, time, "$1 TIME"));
        }
        return lines;
    }
    std::vector<std::string> Names() const { return dir_.Names(); }

  private:
    TempDir dir_;
    // Kept apart from dir_ so that the viewer stub does not turn up in Names().
    TempDir desktop_;
};

// The options are glued to "duration=", so they must begin with the length in seconds; output
// options may follow. "1 -ac 2" gives one second in stereo, and without -ac the sine source stays
// mono. The extension of the name selects the format.
void Tone(const Program& program, const std::string& name, std::string_view options) {
    Ffmpeg(std::string("-f lavfi -i sine=frequency=440:sample_rate=44100:duration=") +
           std::string(options) + " \"" + program.Path(name) + "\"");
}

// With csv=p=0 ffprobe prints one line per stream, values only, separated by commas. The fields
// come in ffprobe's own order, not in the order they are asked for.
std::string Probe(const Program& program, const std::string& name, const std::string& entries) {
    return Ffprobe("-show_entries " + entries + " -of csv=p=0 \"" + program.Path(name) + "\"");
}

TEST(Drive, ConvertsSoundBothWaysAndLogsEachStep) {
    const Program program;
    Tone(program, "a.wav", "1 -ac 2");
    Tone(program, "b.mp2", "1 -c:a mp2 -b:a 128k");
    const CommandResult run = program.Drive({"click:1000"}, {"a.wav", "b.mp2"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, "box: Conversion complete.\n");
    EXPECT_EQ(Probe(program, "a.mp2", "stream=codec_name,sample_rate,channels"), "mp2,44100,2\n");
    // The source was made without -ac, so one channel is right here, while a.wav has two.
    EXPECT_EQ(Probe(program, "b.wav", "stream=codec_name,channels"), "pcm_s16le,1\n");
    // The whole log is compared in order, so an additional, missing or swapped line fails too.
    EXPECT_THAT(
        program.Log(),
        ElementsAre("The starting time is TIME", "Converting...",
                    "Read " + program.Path("a.wav") + " (1 of 2)", "Write " + program.Path("a.mp2"),
                    "Read " + program.Path("b.mp2") + " (2 of 2)", "Write " + program.Path("b.wav"),
                    "Conversion finished.", "", "The finishing time is TIME"));
}

TEST(Drive, ConvertsMpegToAvi) {
    const Program program;
    Ffmpeg(
        "-f lavfi -i testsrc=size=160x120:rate=25:duration=1 -f lavfi -i "
        "sine=frequency=440:sample_rate=44100:duration=1 -c:v mpeg1video -c:a mp2 -b:a 128k "
        "-f mpeg \"" +
        program.Path("clip.mpg") + "\"");
    // Uncompressed frames go beyond any drive's rate: the limit is switched off.
    const CommandResult run =
        program.Drive({"pick:319=Custom", "click:320", "click:1000"}, {"clip.mpg"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, "box: Conversion complete.\n");
    // The sound stream has no width or height, so its line holds the type alone.
    EXPECT_EQ(Probe(program, "clip.avi", "stream=codec_type,width,height"),
              "video,160,120\naudio\n");
}

TEST(Drive, VideoCompressionChoosesTheDepthAndCancelKeepsIt) {
    const Program program;
    Ffmpeg("-f lavfi -i testsrc=size=64x48:rate=25:duration=0.4 -an -c:v mpeg1video -f mpeg \"" +
           program.Path("clip.mpg") + "\"");
    const std::vector<std::string> noLimit{"pick:319=Custom", "click:320"};
    // The runs share one Program, so what the first leaves behind is there for the second. The
    // first picks 8 Bits but cancels, the second confirms the dialog untouched, and both must
    // still write 24-bit frames. Only the third confirms a new choice.
    for (const auto& [steps, format] :
         {std::pair{std::vector<std::string>{"click:326", "pick:558=8 Bits", "click:2"}, "bgr24"},
          std::pair{std::vector<std::string>{"click:326", "click:1"}, "bgr24"},
          std::pair{std::vector<std::string>{"click:326", "pick:558=16 Bits", "click:1"},
                    "rgb555le"}}) {
        // A file left from the round before could satisfy the probe and would bring up the
        // question about replacing it. In the first round there is nothing to remove, which remove
        // reports by returning false, not by throwing.
        std::filesystem::remove(program.Path("clip.avi"));
        std::vector<std::string> all = noLimit;
        all.insert(all.end(), steps.begin(), steps.end());
        all.emplace_back("click:1000");
        const CommandResult run = program.Drive(all, {"clip.mpg"});
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(Probe(program, "clip.avi", "stream=pix_fmt"), std::string(format) + "\n");
    }
}

TEST(Drive, EachFileKeepsTheOptionsChosenForIt) {
    const Program program;
    Tone(program, "a.wav", "1");
    Tone(program, "b.wav", "1");
    const CommandResult run = program.Drive(
        {"pick:1208=a.wav", "type:209=64", "pick:1208=b.wav", "show:209", "click:1000"},
        {"a.wav", "b.wav"});
    ASSERT_EQ(run.status, 0) << run.errors;
    // The 128 is read after b.wav is picked, so the 64 typed while a.wav was selected did not
    // carry over. The bit rates of the two outputs then show that each file was converted with its
    // own value.
    EXPECT_EQ(run.output, "209: 128\nbox: Conversion complete.\n");
    EXPECT_EQ(Probe(program, "a.mp2", "stream=bit_rate"), "64000\n");
    EXPECT_EQ(Probe(program, "b.mp2", "stream=bit_rate"), "128000\n");
}

TEST(Drive, AValueOutOfRangeStopsTheBatchAndTheSave) {
    const Program program;
    Tone(program, "a.wav", "1");
    const CommandResult run = program.Drive({"type:209=500", "click:1000"}, {"a.wav"});
    // A refused batch is not a failed step: drive still ends with status 0, and the refusal shows
    // only in its output and in the missing file.
    ASSERT_EQ(run.status, 0) << run.errors;
    // Once for Convert, once more on closing, which then saves no list.
    EXPECT_EQ(run.output,
              "box: Invalid parameters. The value must be between 32 and 448\n"
              "box: Invalid parameters. The value must be between 32 and 448\n");
    EXPECT_FALSE(program.Exists("a.mp2"));
}

TEST(Drive, EscAsksAndYesLeavesNothingBehind) {
    const Program program;
    // The sound is long so that the conversion is still running when Esc arrives; a short one
    // could finish first and no question would appear.
    Tone(program, "long.wav", "20 -ac 2");
    {
        // The Esc and the answer stand before the click that starts the batch, since both take
        // effect while it runs.
        const CommandResult run =
            program.Drive({"esc:200", "answer:no", "click:1000"}, {"long.wav"});
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.output,
                  "box: Do you want to abort the current conversion.?\n"
                  "box: Conversion complete.\n");
        // Only the whole seconds are compared, because MP2 holds whole frames of 1152 samples: 20
        // seconds need at least 766 of them, which last 20.01 seconds.
        EXPECT_EQ(Probe(program, "long.mp2", "format=duration").substr(0, 2), "20");
    }
    // Without this the next run would ask about replacing the file, and a leftover could not be
    // told from the first run's output.
    std::filesystem::remove(program.Path("long.mp2"));
    // No file is passed, so long.wav comes from the list that the first run saved. Without an
    // answer step the question counts as agreed to.
    const CommandResult run = program.Drive({"esc:200", "click:1000"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, "box: Do you want to abort the current conversion.?\n");
    EXPECT_THAT(program.Names(), ElementsAre("config", "long.wav"));
    // The lines of the first, completed batch are gone: the log holds the latest batch only.
    EXPECT_THAT(program.Log(),
                ElementsAre("The starting time is TIME", "Converting...",
                            "Read " + program.Path("long.wav") + " (1 of 1)",
                            "Failure to write " + program.Path("long.mp2"),
                            "Conversion ended by user. The conversion process was not completed.",
                            "", "The finishing time is TIME"));
}

TEST(Drive, AnExistingOutputIsReplacedOnlyWhenTheUserAgrees) {
    const Program program;
    Tone(program, "a.wav", "1");
    // The text is not MPEG sound, so reading it back shows that the file was left alone, and a
    // successful probe later shows that it was really replaced.
    WriteText(program.Path("a.mp2"), "keep me");
    const CommandResult refused = program.Drive({"answer:no", "click:1000"}, {"a.wav"});
    ASSERT_EQ(refused.status, 0) << refused.errors;
    EXPECT_EQ(refused.output, "box: Do you want to replace the existing file(s)?\n");
    EXPECT_EQ(ReadText(program.Path("a.mp2")), "keep me");

    // The saved list supplies a.wav again, and with no answer step the replacement is agreed to.
    const CommandResult replaced = program.Drive({"click:1000"});
    ASSERT_EQ(replaced.status, 0) << replaced.errors;
    EXPECT_EQ(replaced.output,
              "box: Do you want to replace the existing file(s)?\nbox: Conversion complete.\n");
    EXPECT_EQ(Probe(program, "a.mp2", "stream=codec_name"), "mp2\n");
}

TEST(Drive, AMissingFileFailsAloneOrStopsTheBatch) {
    // Each setting gets a Program of its own, so no output or list from the first round can affect
    // the second.
    for (const bool abortWhenErr : {false, true}) {
        SCOPED_TRACE(abortWhenErr);
        const Program program;
        program.Preferences(abortWhenErr ? "AbortWhenErr=1\n" : "AbortWhenErr=0\n");
        for (const char* name : {"a.wav", "b.wav", "c.wav"}) Tone(program, name, "1");
        // The first run only keeps the list; the second finds it again.
        ASSERT_EQ(program.Drive({}, {"a.wav", "b.wav", "c.wav"}).status, 0);
        // The file goes between the two runs because it has to exist while the list is made and be
        // missing when the batch reaches it.
        std::filesystem::remove(program.Path("b.wav"));
        const CommandResult run = program.Drive({"click:1000"});
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.output,
                  "exec: xdg-open " + program.Path("config/moxan/moxan.dat/clipconv.log") + "\n");
        // The missing file gets no "Read" line, only the error, yet it keeps its place in the
        // count: c.wav is still 3 of 3.
        std::vector<std::string> expected{"The starting time is TIME",
                                          "Converting...",
                                          "Read " + program.Path("a.wav") + " (1 of 3)",
                                          "Write " + program.Path("a.mp2"),
                                          "Error occurred:",
                                          "Unable to open file. " + program.Path("b.wav")};
        if (!abortWhenErr) {
            expected.push_back("Read " + program.Path("c.wav") + " (3 of 3)");
            expected.push_back("Write " + program.Path("c.mp2"));
        }
        // After an error the log has no "Conversion finished." line, whether or not the batch went
        // on.
        expected.insert(expected.end(), {"", "The finishing time is TIME"});
        EXPECT_EQ(program.Log(), expected);
        EXPECT_EQ(program.Exists("c.mp2"), !abortWhenErr);
    }
}

TEST(Drive, TheSavedListReadsBackAsItWasWritten) {
    const Program program;
    Tone(program, "a.wav", "1");
    Tone(program, "b.mp2", "1 -c:a mp2");
    ASSERT_EQ(program.Drive({"type:209=96"}, {"a.wav", "b.mp2"}).status, 0);
    const std::string saved = program.Path("config/moxan/moxan.dat/qvmpeg1.dat");
    // Read before the next run, which writes the list again when it closes.
    const Bytes first = ReadBytes(saved);
    const CommandResult run = program.Drive({"pick:1208=a.wav", "show:209"});
    EXPECT_EQ(run.output, "209: 96\n");
    // The second run only selects and shows, so equal bytes mean that reading and writing the list
    // loses and alters nothing.
    EXPECT_EQ(ReadBytes(saved), first);
}

TEST(Drive, AviPageChecksTheFrameSize) {
    const Program program;
    Ffmpeg("-f lavfi -i testsrc=size=320x240:rate=25:duration=0.4 -c:v rawvideo -pix_fmt bgr24 \"" +
           program.Path("My Clip.AVI") + "\"");
    const CommandResult odd = program.Drive({"type:106=321", "click:1000"}, {"My Clip.AVI"});
    EXPECT_THAT(odd.output, HasSubstr("box: The width and height must be even numbers.\n"));
    // Keep Aspect Ratio links the height to the width.
    const CommandResult linked =
        program.Drive({"click:104", "type:106=160", "show:109"}, {"My Clip.AVI"});
    // The clip is 320 by 240, so a width of 160 gives 240 x 160 / 320 = 120.
    EXPECT_THAT(linked.output, HasSubstr("109: 120\n")) << linked.errors;
    // A cleared width counts as 0, so the height does not keep a value that no longer matches.
    const CommandResult cleared =
        program.Drive({"click:104", "type:106=", "show:109"}, {"My Clip.AVI"});
    EXPECT_THAT(cleared.output, HasSubstr("109: 0\n")) << cleared.errors;
}

TEST(Drive, AWidthTypedBeforeTheScratchPadIsKeptAndConverts) {
    const Program program;
    Ffmpeg("-f lavfi -i testsrc=size=320x240:rate=25:duration=0.4 -c:v rawvideo -pix_fmt bgr24 \"" +
           program.Path("clip.avi") + "\"");
    // The width is typed before the pad opens and read after it closes; the height follows only
    // then. An output of 240 by 180 therefore needs the early width to have survived the pad.
    const CommandResult run = program.Drive(
        {"type:106=240", "click:1203", "click:20", "show:106", "type:109=180", "click:1000"},
        {"clip.avi"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, "106: 240\nbox: Conversion complete.\n");
    EXPECT_EQ(Probe(program, "clip.mpg", "stream=width,height"), "240,180\n");
}

TEST(Drive, ConvertsAviToMpegAtTheChosenRate) {
    const Program program;
    Ffmpeg(
        "-f lavfi -i testsrc=size=320x240:rate=25:duration=1 -f lavfi -i "
        "sine=frequency=440:sample_rate=44100:duration=1 -c:v rawvideo -pix_fmt bgr24 "
        "-c:a pcm_s16le \"" +
        program.Path("My Vidéo.AVI") + "\"");
    // The blank, the accented letter and the capital extension must all come through the command
    // line, and the output keeps the stem while .AVI becomes .mpg.
    const CommandResult run = program.Drive({"type:113=180", "click:1000"}, {"My Vidéo.AVI"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, "box: Conversion complete.\n");
    EXPECT_EQ(Probe(program, "My Vidéo.mpg", "stream=codec_name"), "mpeg1video\nmp2\n");
}

TEST(Drive, InfoDescribesTheSelectedFile) {
    const Program program;
    Tone(program, "My Tone.wav", "1 -ac 2");
    const CommandResult run =
        program.Drive({"click:1202", "show:21", "show:25", "show:27", "click:1"}, {"My Tone.wav"});
    ASSERT_EQ(run.status, 0) << run.errors;
    // The blank after kHz belongs to the control's text.
    EXPECT_EQ(run.output, "21: My Tone.wav\n25: 44.10 kHz \n27: Stereo\n");
}

// Two long names that differ only in the case of their extension: the end of the name shows,
// so the two dialogs look different.
TEST(Drive, InfoShowsTheEndOfALongName) {
    const Program program;
    const std::string stem = "A very long recording name from the holiday at the lake shore 2026";
    std::vector<std::string> shots;
    for (const std::string extension : {".wav", ".WAV"}) {
        Tone(program, stem + extension, "0.2");
        const std::string shot = program.Path("info" + extension + ".png");
        const CommandResult run =
            program.Drive({"click:1202", "show:21", "shot:" + shot, "click:1"}, {stem + extension});
        ASSERT_EQ(run.status, 0) << run.errors;
        // The step prints the control's full text, however much of it is visible, so only the
        // pictures can show which end of the name is drawn.
        EXPECT_EQ(run.output, "21: " + stem + extension + "\n");
        shots.push_back(ReadText(shot));
    }
    // An empty picture would differ from a real one and let the next check pass for the wrong
    // reason.
    EXPECT_FALSE(shots[0].empty());
    EXPECT_NE(shots[0], shots[1]);
}

// The AVI dialog shows the whole of a name that its record cannot hold, extension and all.
TEST(Drive, AviInfoShowsTheWholeOfALongName) {
    const Program program;
    const std::string name =
        "A very long recording name from the holiday at the lake shore 2026.avi";
    // Guards the premise: 66 characters of stem and 4 of extension. A shorter name might fit the
    // record, and the test would then prove nothing.
    ASSERT_EQ(name.size(), 70u);
    Ffmpeg("-f lavfi -i testsrc=size=64x48:rate=25:duration=0.2 -c:v rawvideo -pix_fmt bgr24 \"" +
           program.Path(name) + "\"");
    const CommandResult run = program.Drive({"click:1202", "show:21", "click:1"}, {name});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, "21: " + name + "\n");
}

TEST(Drive, SelectFilesInfoDescribesTheTypedFile) {
    const Program program;
    Tone(program, "tone.mp2", "1 -c:a mp2 -b:a 128k");
    // The file is not in the list; its path is only typed into Select Files. The first dialog to
    // close is Info, then Select Files is cancelled.
    const CommandResult run =
        program.Drive({"click:1211", "type:1152=" + program.Path("tone.mp2"), "click:100",
                       "show:21", "show:27", "click:1", "click:2"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, "21: tone.mp2\n27: 128 KBits/Sec\n");
}

// A blank in a name or in its directory, typed in Select Files or chosen in its browse dialog.
TEST(Drive, SelectFilesAddsNamesWithBlanks) {
    const Program program;
    // Four runs share this Program. With no list saved on exit each starts empty, so Info
    // describes the file that this run added.
    program.Preferences("SaveWhenExit=0\n");
    std::filesystem::create_directories(program.Path("dir blank"));
    for (const std::string name : {"My Clip.avi", "dir blank/clip.avi"}) {
        Ffmpeg(
            "-f lavfi -i testsrc=size=64x48:rate=25:duration=0.2 -c:v rawvideo -pix_fmt bgr24 \"" +
            program.Path(name) + "\"");
        const std::string typed = "type:1152=" + program.Path(name);
        // Either the path is typed straight into Select Files, or the browse dialog is opened,
        // given the same text and confirmed, which leads back to Select Files.
        for (const auto& choose : {std::vector<std::string>{typed},
                                   std::vector<std::string>{"click:101", typed, "click:1"}}) {
            std::vector<std::string> steps{"click:1211"};
            steps.insert(steps.end(), choose.begin(), choose.end());
            // The first click confirms Select Files, the next opens Info on the added file, and
            // the last closes it.
            steps.insert(steps.end(), {"click:1", "click:1202", "show:21", "click:1"});
            const CommandResult run = program.Drive(steps);
            ASSERT_EQ(run.status, 0) << name << ": " << run.errors;
            EXPECT_EQ(run.output, "21: " + std::filesystem::path(name).filename().string() + "\n");
        }
    }
}

// From the start the focus is on the first control: Tab goes on to Select and Enter opens it, and
// after the dialog is cancelled the focus is back on Select.
TEST(Drive, TheKeyboardReachesSelectFromTheStart) {
    const Program program;
    program.Preferences("SaveWhenExit=0\n");
    // The subject field is Select Files' own.
    const CommandResult run =
        program.Drive({"key:Tab", "key:Enter", "show:180", "click:2", "key:Enter", "show:180"});
    ASSERT_EQ(run.status, 0) << run.errors;
    // The field exists only in Select Files, so two printed lines mean that it opened twice. The
    // second time there is no Tab before Enter, which works only if the focus went back to Select.
    EXPECT_EQ(run.output, "180: \n180: \n");
}

TEST(Drive, HelpHasATopicForEveryPageAndTheToolbar) {
    const Program program;
    Tone(program, "a.wav", "0.2");
    Tone(program, "b.mp2", "0.2 -c:a mp2");
    // A missing file or topic would show a message box.
    const CommandResult run = program.Drive({"key:F1", "click:9903", "key:F1", "click:1001",
                                             "pick:1208=a.wav", "click:1202", "key:F1", "click:1"},
                                            {"a.wav", "b.mp2"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, "");
}

TEST(Drive, AStepOnAControlThatCannotBeUsedFails) {
    const Program program;
    EXPECT_EQ(program.Drive({"click:1202"}).status, 1);  // Info, with nothing selected
    // Without a saved list to read, the list starts empty with nothing to remove.
    program.Preferences("SaveWhenExit=0\n");
    EXPECT_EQ(program.Drive({"click:1212"}).status, 1);
    EXPECT_EQ(program.Drive({"click:1213"}).status, 1);
    EXPECT_EQ(program.Drive({"click:4711"}).status, 1);
    // The counterpart to the failures: with the same settings a usable control gives 0, so the 1s
    // above come from their steps and not from drive itself.
    EXPECT_EQ(program.Drive({"click:1211"}).status, 0);
}

}  // namespace

namespace {

struct Cut {
    int64_t frames = 0;
    double soundSeconds = 0;
};

Cut CutOf(const Program& program, const std::string& name) {
    // With -count_frames ffprobe decodes the stream and counts what it gets, instead of relying on
    // a number in the file's header.
    const std::string frames = Ffprobe(
        "-count_frames -select_streams v -show_entries "
        "stream=nb_read_frames -of csv=p=0 \"" +
        program.Path(name) + "\"");
    const std::string pcm = Ffmpeg("-i \"" + program.Path(name) + "\" -f s16le -ac 1 -ar 44100 -");
    // The sound is 16-bit mono at 44100 samples, so 88200 bytes make one second. The cast comes
    // first to keep the divisions from dropping the fraction. stoll stops at the newline and
    // throws if ffprobe printed no number.
    return {std::stoll(frames), static_cast<double>(pcm.size()) / 2 / 44100};
}

}  // namespace

// Sections marked in the Scratch Pad become outputs of exactly their frames with their sound, and
// the saved list brings them back at the next start.
TEST(Drive, ScratchPadSectionsConvertToTheirFramesAlsoFromTheSavedList) {
    for (const char* source : {"clip.avi", "clip.mpg"}) {
        SCOPED_TRACE(source);
        const Program program;
        // With a group of 12 frames and B-frames, the sections at 10 and 61 begin inside a group,
        // so the program has to decode up to a cut and cannot just copy from a key frame.
        const std::string codec = std::string(source).ends_with(".avi")
                                      ? "-c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le"
                                      : "-c:v mpeg1video -g 12 -bf 2 -c:a mp2 -f mpeg";
        // An AVI becomes MPEG files, an MPEG file AVI files.
        Ffmpeg(
            "-f lavfi -i testsrc=size=160x120:rate=25:duration=4 -f lavfi -i "
            "sine=frequency=440:sample_rate=44100:duration=4 " +
            codec + " \"" + program.Path(source) + "\"");
        const bool isAvi = std::string(source).ends_with(".avi");
        const std::string extension = isAvi ? ".mpg" : ".avi";
        const std::string stem = std::string(source).substr(0, 4);
        // Frames 10 to 30 and 61 to 66; Next steps one frame, Eject keeps the sections.
        const std::vector<std::string> marks = {
            "click:1203",  "click:14*10", "click:16",   "click:14*20", "click:17",
            "click:14*30", "click:16",    "click:14*5", "click:17",    "click:20"};
        std::vector<std::string> steps = marks;
        steps.emplace_back("click:1000");
        ASSERT_EQ(program.Drive(steps, {source}).status, 0);

        // The first pass checks the files of the run that set the marks, the second those made
        // from the saved list alone.
        for (int pass = 0; pass < 2; ++pass) {
            const Cut first = CutOf(program, stem + "001" + extension);
            const Cut second = CutOf(program, stem + "002" + extension);
            // Both ends of a section count: 10 to 30 is 21 frames, and 61 to 66 is 6.
            EXPECT_EQ(first.frames, 21);
            EXPECT_EQ(second.frames, 6);
            // 21 frames at 25 a second last 0.84 seconds; the sound may be off by one frame's
            // length, 0.04 seconds.
            EXPECT_NEAR(first.soundSeconds, 21 / 25.0, 0.04);
            EXPECT_NEAR(second.soundSeconds, 6 / 25.0, 0.04);
            if (pass == 0) {
                // Both outputs must go before the second run, or the next pass could measure the
                // old files. That run gets neither files nor marks, so the sections can come only
                // from the saved list.
                std::filesystem::remove(program.Path(stem + "001" + extension));
                std::filesystem::remove(program.Path(stem + "002" + extension));
                ASSERT_EQ(program.Drive({"click:1000"}).status, 0);
            }
        }
    }
}
