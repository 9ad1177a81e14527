// Adding files: each kind is probed for what it holds, and gets the options that suit it.
#include <gmock/gmock.h>

#include <filesystem>

#include "app/source_list.h"
#include "app/source_probe.h"
#include "mpeg/audio/audio_jobs.h"
#include "platform/system/path.h"
#include "platform/system/text.h"
#include "tests/app/recording_view.h"
#include "tests/support/command.h"
#include "tests/support/temp_dir.h"

namespace {

class Probe : public testing::Test {
  protected:
    Probe() {
        app_.view = &view_;
        app_.converters.mp2ToWav = mpa_decode_file;
        app_.converters.closeSource = [] {};
    }

    std::string Make(const std::string& name, const std::string& options) {
        Ffmpeg(options + " \"" + dir_ / name + "\"");
        return dir_ / name;
    }

    const TempDir dir_;
    RecordingView view_;
    AppState app_;
};

TEST_F(Probe, AWavTellsItsFormatAndLengthInFull) {
    const std::string path =
        Make("Long.WAV", "-f lavfi -i anullsrc=r=8000:cl=mono -t 700 -c:a pcm_u8");
    ASSERT_TRUE(AddFileEntry(app_, path));
    const SourceEntry& entry = app_.list.at(0);
    const WavFileInfo& info = std::get<WavSource>(entry.blocks).info;
    EXPECT_EQ(FieldText(info.path), path);
    EXPECT_EQ(info.formatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(info.sampleRate, 8000);
    EXPECT_EQ(info.bits, 8);
    EXPECT_EQ(info.channels, 1);
    // The stored field keeps its 16 bits; the facts keep the truth.
    EXPECT_EQ(info.duration, static_cast<uint16_t>(70000));
    EXPECT_EQ(entry.facts->durationHundredths, 70000);
    EXPECT_EQ(std::get<WavSource>(entry.blocks).options.bitRate, 128);

    const std::string fast =
        Make("fast.wav", "-f lavfi -i anullsrc=r=96000:cl=stereo -t 0.1 -c:a pcm_s16le");
    ASSERT_TRUE(AddFileEntry(app_, fast));
    EXPECT_EQ(std::get<WavSource>(app_.list.at(1).blocks).info.sampleRate,
              static_cast<uint16_t>(96000));
    EXPECT_EQ(app_.list.at(1).facts->audioRate, 96000u);
}

TEST_F(Probe, AnMp2TellsItsAudio) {
    const std::string path =
        Make("a.mp2", "-f lavfi -i sine=duration=0.3 -ar 48000 -ac 2 -c:a mp2 -b:a 192k -f mp2");
    ASSERT_TRUE(AddFileEntry(app_, path));
    const Mp2Source& mp2 = std::get<Mp2Source>(app_.list.at(0).blocks);
    EXPECT_EQ(mp2.info.audio.sampleRate, 48000);
    EXPECT_EQ(mp2.info.audio.channels, 2);
    EXPECT_EQ(mp2.info.audio.layer, 2);
    EXPECT_EQ(mp2.info.fileSize, ReadBytes(path).size());
    EXPECT_EQ(mp2.options.format.nSamplesPerSec, 48000u);
    EXPECT_EQ(mp2.options.format.wBitsPerSample, 16);
}

TEST_F(Probe, AnAviGetsOptionsFromItsSizeRateAndSound) {
    // Too long a path for the name field, which then keeps the file's name.
    const std::string name = std::string(50, 'v') + ".avi";
    const std::string path =
        Make(name,
             "-f lavfi -i color=s=160x120:r=2997/100:d=0.5 -f lavfi -i sine=duration=0.5 -ar 22050 "
             "-ac 1 -c:v rawvideo -pix_fmt bgr24 -c:a pcm_u8 -shortest");
    ASSERT_TRUE(AddFileEntry(app_, path)) << view_.boxes.size();
    const AviSource& avi = std::get<AviSource>(app_.list.at(0).blocks);
    EXPECT_EQ(FieldText(avi.info.name), name);
    EXPECT_EQ(avi.info.fileSize, ReadBytes(path).size());
    EXPECT_EQ(avi.options.frameRateIndex, 1);
    EXPECT_EQ(avi.options.width, 160);
    EXPECT_EQ(avi.options.dataRate, 70);
    EXPECT_EQ(avi.options.bitRate, 64);
    EXPECT_EQ(app_.list[0].facts->audioRate, 22050u);
}

TEST_F(Probe, FilesThatCannotBeConvertedAreNotAdded) {
    const std::string wav = Make("a.wav", "-f lavfi -i sine=duration=0.2");
    WriteText(dir_ / "broken.wav", "RIFF....WAVEjunk");
    WriteText(dir_ / "broken.mp2", std::string(3000, 'x'));
    WriteText(dir_ / "a.mpeg", "x");
    EXPECT_FALSE(AddFileEntry(app_, dir_ / "broken.wav"));
    EXPECT_FALSE(AddFileEntry(app_, dir_ / "broken.mp2"));
    EXPECT_FALSE(AddFileEntry(app_, dir_ / "a.mpeg"));
    EXPECT_FALSE(AddFileEntry(app_, dir_ / "missing.wav"));
    EXPECT_TRUE(view_.boxes.empty());

    ASSERT_TRUE(AddFileEntry(app_, wav));
    EXPECT_FALSE(AddFileEntry(app_, wav));
    // A path that a list file could not hold is refused, never cut.
    const std::string deep = dir_ / (std::string(130, 'd') + ".wav");
    EXPECT_FALSE(AddFileEntry(app_, deep));
    EXPECT_EQ(view_.boxes, std::vector<std::string>{"Unable to open file. " + deep});
    EXPECT_EQ(app_.list.size(), 1u);
}

TEST_F(Probe, SeveralNamesFollowTheDirectoryOfTheDialog) {
    Make("a.wav", "-f lavfi -i sine=duration=0.2");
    Make("b c.wav", "-f lavfi -i sine=duration=0.2");
    AddFileNames(app_, std::vector<std::string>{dir_ / "a.wav"}, true);
    // The names lie in the dialog's directory, not in the current one.
    const std::string before = GetCurrentDirectory();
    ASSERT_TRUE(SetCurrentDirectory("/"));
    const bool added = AddFilesToList(app_, dir_.Path() + " a.wav \"b c.wav\" x.avi", true);
    ASSERT_TRUE(SetCurrentDirectory(before));
    EXPECT_TRUE(added);
    ASSERT_EQ(app_.list.size(), 2u);
    EXPECT_EQ(app_.list[1].path, dir_ / "b c.wav");
    // The old file is deselected, the new one selected.
    EXPECT_FALSE(app_.list[0].selected);
    EXPECT_TRUE(app_.list[1].selected);
    EXPECT_EQ(view_.beeps, 2);  // a.wav again, and x.avi
    EXPECT_FALSE(AddFilesToList(app_, "", true));
}

// A text is one name when it is one path whole, blanks and all; otherwise a list, in which a name
// with a blank stands in quotes.
TEST_F(Probe, ATextIsOneNameWhenItIsOnePathWhole) {
    std::filesystem::create_directories(dir_ / "dir blank");
    WriteText(dir_ / "My Clip.wav", "");
    WriteText(dir_ / "dir blank/a.wav", "");
    using testing::ElementsAre;
    const std::string clip = dir_ / "My Clip.wav", blank = dir_ / "dir blank";
    EXPECT_THAT(NamesInText(clip), ElementsAre(clip));
    EXPECT_THAT(NamesInText("  " + clip + " "), ElementsAre(clip));
    EXPECT_THAT(NamesInText(blank), ElementsAre(blank));
    EXPECT_THAT(NamesInText(blank + "/*.wav"), ElementsAre(blank + "/*.wav"));
    EXPECT_THAT(NamesInText(blank + "/a.wav"), ElementsAre(blank + "/a.wav"));
    EXPECT_THAT(NamesInText("\"" + clip + "\""), ElementsAre(clip));
    EXPECT_THAT(NamesInText("\"" + blank + "\" a.wav \"b c.wav\""),
                ElementsAre(blank, "a.wav", "b c.wav"));
    // Names that are not there are a list, even when they make up a path with a blank.
    EXPECT_THAT(NamesInText(dir_ / "My Other.wav"), ElementsAre(dir_ / "My", "Other.wav"));
    EXPECT_THAT(NamesInText(dir_ / "nowhere blank/*.wav"),
                ElementsAre(dir_ / "nowhere", "blank/*.wav"));
    EXPECT_TRUE(NamesInText("  ").empty());
}

}  // namespace
