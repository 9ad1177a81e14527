// The playback window through the bridge: an AVI made by ffmpeg with its sound, and a WAV, played
// under SDL's disk driver, whose file holds what would have been heard.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "bridge32/clipio32.h"
#include "platform/window/drawing.h"
#include "tests/bridge32/media_support.h"
#include "tests/bridge32/window_support.h"
#include "tests/support/command.h"

namespace {

constexpr uint32_t kStyle = WS_CHILD | WS_VISIBLE | 0x0100 /* notify mode */ | 0x1000 /* errors */;
constexpr UINT kNotifyMode = 0x4C8;
constexpr UINT kNotifyError = 0x4CD;
// These modes come back from GetModeMciWindow and also arrive as the lParam of kNotifyMode.
constexpr int32_t kModeStop = 525;
constexpr int32_t kModePlay = 526;
constexpr int32_t kModePause = 529;
// A failed call returns one of these, and the parent gets the same number as the lParam of
// kNotifyError.
constexpr int32_t kErrorOutOfRange = 282;
constexpr int32_t kErrorUnrecognized = 261;
constexpr int32_t kErrorInvalidFile = 296;

constexpr int kRate = 44100;
constexpr int kChannels = 2;
// Counts both channels: one second is 88200 samples. Every offset and length in these tests is in
// this unit.
constexpr int kSamplesPerSecond = kRate * kChannels;
constexpr int kFrames = 30;  // three seconds at 10 a second
constexpr int kWidth = 64;
constexpr int kHeight = 48;
// What the disk driver's pace, and stdio's buffer in front of its file, may add or keep back.
constexpr double kSlackSeconds = 0.2;

// Noise, so that any short run of samples tells where in the clip it was taken.
const std::string kNoise =
    "-f lavfi -i anoisesrc=color=white:seed=7:amplitude=0.5:sample_rate=44100 -ac 2 ";

// Points SDL's sound at a file in a fresh folder and gives each test a parent window that records
// the notices sent to it. Tests open a window, let time pass with RunFor, then compare Heard with
// ffmpeg's own decoding.
class Playback : public testing::Test {
  protected:
    void SetUp() override {
        // The driver is chosen when SDL's sound starts, so it starts afresh for each test.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // Must be set before any sound starts, since SDL reads the variable only when its audio is
        // initialised.
        setenv("SDL_AUDIODRIVER", "disk", true);
        setenv("SDL_DISKAUDIOFILE", SoundPath().c_str(), true);
        parent = pump.CreateRecorder("Player", RECT::At(10, 10, 200, 150));
    }

    void TearDown() override {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // Leaves later tests in the same process with a silent driver instead of one that writes
        // into a folder that is gone.
        setenv("SDL_AUDIODRIVER", "dummy", true);
    }

    std::string SoundPath() const { return folder / "heard.raw"; }

    std::vector<int16_t> Heard() const {
        // No file means that no sound device was opened, which the tests for silence count as
        // nothing heard.
        if (!std::filesystem::exists(SoundPath())) return {};
        const Bytes bytes = ReadBytes(SoundPath());
        std::vector<int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        // A device may play a buffer or two of silence before its first sound arrives.
        constexpr int kDeviceBuffer = 1024 * kChannels;
        const auto sound = std::ranges::find_if(samples, [](int16_t s) { return s != 0; });
        // Two buffers are 4096 samples, about 0.05 seconds. More silence than that would mean that
        // the sound started late, which the trimming below would hide.
        EXPECT_LE(sound - samples.begin(), 2 * kDeviceBuffer) << "silence before the sound";
        // With the silence gone, the first sample heard lines up with a sample of the source. If
        // all of it was silence, the result is empty.
        samples.erase(samples.begin(), sound);
        return samples;
    }

    std::string MakeAvi() const {
        const std::string path = folder / "clip.avi";
        // Uncompressed pictures let the tests compare pixels exactly, and three seconds at 10 a
        // second give the kFrames pictures.
        Ffmpeg("-f lavfi -i testsrc2=size=64x48:rate=10 " + kNoise + "-t 3 -c:v rawvideo " +
               "-pix_fmt bgr24 -c:a pcm_s16le " + path);
        return path;
    }

    HWND Open(const std::string& path) {
        const HWND window = CreateMciWindow(path.c_str(), parent, nullptr, kStyle);
        pump.Run();
        return window;
    }

    // Keeps the queue moving for a while, as the program's own loop does.
    void RunFor(int milliseconds) {
        // The steady clock keeps a change of the system time from stretching or cutting the wait.
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        // The limit lies 50 ms past the goal, so that the condition normally ends the wait.
        pump.RunUntil([&] { return std::chrono::steady_clock::now() >= until; }, milliseconds + 50);
    }

    // Returns every such message since the parent was made, in order, so expected lists grow
    // through a test. Run the pump first, or notices still in the queue are missed.
    std::vector<LPARAM> Notified(UINT message) const {
        std::vector<LPARAM> values;
        for (const MSG& each : pump.All(parent, message)) values.push_back(each.lParam);
        return values;
    }

    ReadyPump pump;
    TempDir folder;
    HWND parent = nullptr;
};

// Where `heard` begins in `source`, in samples; -1 when it is not there.
int64_t FoundAt(const std::vector<int16_t>& source, const std::vector<int16_t>& heard) {
    // 64 samples of noise, 32 for each channel, are enough to fix one place in the clip.
    constexpr size_t kRun = 64;
    if (heard.size() < kRun) return -1;
    // Steps by whole channel pairs, so that left is never matched against right.
    for (size_t at = 0; at + kRun <= source.size(); at += kChannels) {
        if (std::equal(heard.begin(), heard.begin() + kRun, source.begin() + at)) {
            return static_cast<int64_t>(at);
        }
    }
    return -1;
}

// How many samples from the start of `heard` are `source`'s from `offset` on.
size_t MatchingRun(const std::vector<int16_t>& source, int64_t offset,
                   const std::vector<int16_t>& heard) {
    // Counts up to the first difference and no further. The offset must not be negative, so tests
    // check the result of FoundAt before passing it on.
    size_t count = 0;
    while (count < heard.size() && offset + count < source.size() &&
           heard[count] == source[offset + count]) {
        ++count;
    }
    return count;
}

double Seconds(size_t samples) {
    return static_cast<double>(samples) / kSamplesPerSecond;
}

TEST_F(Playback, AnAviPlaysToItsEndWithItsSoundAndSaysSo) {
    const std::string path = MakeAvi();
    const std::vector<int16_t> source = FfmpegSamples(path);
    ASSERT_EQ(source.size(), size_t{3} * kSamplesPerSecond);
    const HWND window = Open(path);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(IsMciWindowLoaded(window), 1);
    // The end is the number of frames, 30, while the last position reached is frame 29.
    EXPECT_EQ(GetEndMciWindow(window), kFrames);
    EXPECT_EQ(GetModeMciWindow(window), kModeStop);
    EXPECT_EQ(GetClientRect(window), RECT::At(0, 0, kWidth, kHeight));
    EXPECT_EQ(GetParent(window), parent);

    EXPECT_EQ(PlayMciWindow(window), 0);
    EXPECT_EQ(GetModeMciWindow(window), kModePlay);
    RunFor(1000);
    // One second at 10 pictures a second, with two frames allowed for timing.
    EXPECT_NEAR(GetMciWindowPosition(window), 10, 2);
    EXPECT_TRUE(pump.RunUntil([&] { return GetModeMciWindow(window) == kModeStop; }, 5000));
    EXPECT_EQ(GetMciWindowPosition(window), kFrames - 1);
    pump.Run();
    EXPECT_EQ(Notified(kNotifyMode), (std::vector<LPARAM>{kModePlay, kModeStop}));
    // The notice carries the window as a 16-bit word, not as a full handle.
    EXPECT_EQ(pump.Find(parent, kNotifyMode)->wParam, WordFromHandle(window));

    // What was heard is the clip's sound from its start, all of it, in time with the pictures.
    const std::vector<int16_t> heard = Heard();
    EXPECT_NEAR(Seconds(heard.size()), 3.0, kSlackSeconds);
    const size_t matching = MatchingRun(source, 0, heard);
    // More than 2.8 seconds must match sample for sample from the very start; only the tail may be
    // missing.
    EXPECT_GT(Seconds(matching), 3.0 - kSlackSeconds);

    EXPECT_EQ(DestroyMciWindow(window), 1);
    pump.Run();
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(Playback, PauseResumeAndSeekKeepTheSoundWithThePicture) {
    const std::string path = MakeAvi();
    const std::vector<int16_t> source = FfmpegSamples(path);
    const std::vector<Bytes> pictures = FfmpegFrames(path, kWidth, kHeight);
    // Must stop the test on failure, as picture 20 is indexed further down.
    ASSERT_EQ(pictures.size(), size_t{kFrames});
    const HWND window = Open(path);

    ASSERT_EQ(PlayMciWindow(window), 0);
    RunFor(600);
    EXPECT_EQ(PauseMciWindow(window), 0);
    // A paused window reports 1 here, although the notice sent for the pause carries kModePause.
    EXPECT_EQ(GetModeMciWindow(window), 1) << "paused, with a file";
    const int32_t paused = GetMciWindowPosition(window);
    EXPECT_NEAR(paused, 6, 2);
    RunFor(300);
    EXPECT_EQ(GetMciWindowPosition(window), paused);
    // Up to the pause the sound ran with the pictures.
    const std::vector<int16_t> first = Heard();
    // A position is a whole frame, so it may be 0.1 seconds off the sound, on top of the usual
    // slack.
    EXPECT_NEAR(Seconds(first.size()), paused / 10.0, 0.1 + kSlackSeconds);
    // All but the last quarter of a second, 22050 samples, must be the clip's sound from its
    // beginning.
    EXPECT_GT(MatchingRun(source, 0, first), first.size() - size_t{kSamplesPerSecond} / 4);

    // Resumed, the sound goes on from where the pictures were.
    EXPECT_EQ(ResumeMciWindow(window), 0);
    EXPECT_EQ(GetModeMciWindow(window), kModePlay);
    RunFor(500);
    EXPECT_EQ(PauseMciWindow(window), 0);
    const std::vector<int16_t> second = Heard();
    // The sound file now begins with the resumed sound, so its first samples tell where in the
    // clip playing went on.
    const int64_t resumedAt = FoundAt(source, second);
    ASSERT_GE(resumedAt, 0);
    EXPECT_NEAR(Seconds(resumedAt), paused / 10.0, 0.1 + 0.01);
    EXPECT_GT(MatchingRun(source, resumedAt, second),
              second.size() - size_t{kSamplesPerSecond} / 4);

    // A seek stops, and shows the frame sought.
    EXPECT_EQ(SeekMciWindow(window, 20), 0);
    EXPECT_EQ(GetModeMciWindow(window), kModeStop);
    EXPECT_EQ(GetMciWindowPosition(window), 20);
    pump.Run();
    {
        const WindowDc dc(window);
        int wrong = 0;
        // Every third pixel both ways gives 352 points, enough to show a shifted, flipped or
        // miscoloured picture.
        for (int y = 0; y < kHeight; y += 3) {
            for (int x = 0; x < kWidth; x += 3) {
                // ffmpeg's rows run top-down without filler, so the offset needs no stride; the
                // bytes are blue, green, red and are turned round for RGB.
                const uint8_t* bgr = &pictures[20][(y * kWidth + x) * 3];
                wrong += GetPixel(dc, {x, y}) != RGB(bgr[2], bgr[1], bgr[0]);
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    Screenshot(parent, "playback_frame_20");
    // Frame 31 lies past the end: the seek fails, sends an error notice and leaves the position at
    // 20.
    EXPECT_EQ(SeekMciWindow(window, kFrames + 1), kErrorOutOfRange);
    EXPECT_EQ(GetMciWindowPosition(window), 20);

    // Played from there, the sound starts exactly at two seconds.
    EXPECT_EQ(PlayMciWindow(window), 0);
    RunFor(300);
    EXPECT_EQ(PauseMciWindow(window), 0);
    const std::vector<int16_t> third = Heard();
    // Frame 20 is two seconds in, sample 176400. The match must begin at exactly that sample, but
    // only half of this short run has to follow it.
    EXPECT_GT(MatchingRun(source, int64_t{2} * kSamplesPerSecond, third), third.size() / 2);
    pump.Run();
    // The good seek adds the single kModeStop; the refused one adds no change of mode.
    EXPECT_EQ(Notified(kNotifyMode),
              (std::vector<LPARAM>{kModePlay, kModePause, kModePlay, kModePause, kModeStop,
                                   kModePlay, kModePause}));
    EXPECT_EQ(Notified(kNotifyError), (std::vector<LPARAM>{kErrorOutOfRange}));
    DestroyMciWindow(window);
}

TEST_F(Playback, SetAudioTurnsTheSoundOffAndOnWhilePlaying) {
    const std::string path = MakeAvi();
    const std::vector<int16_t> source = FfmpegSamples(path);
    const HWND window = Open(path);
    EXPECT_EQ(SendStringMciWindow(window, "setaudio loud"), kErrorUnrecognized);
    // Spaces around the command and the case of its letters do not matter, and it works before
    // playing has begun.
    EXPECT_EQ(SendStringMciWindow(window, "  SetAudio Off "), 0);
    ASSERT_EQ(PlayMciWindow(window), 0);
    RunFor(500);
    EXPECT_TRUE(Heard().empty()) << "sound while it was off";
    EXPECT_NEAR(GetMciWindowPosition(window), 5, 2) << "the pictures go on";
    EXPECT_EQ(SendStringMciWindow(window, "setaudio on"), 0);
    RunFor(400);
    EXPECT_EQ(PauseMciWindow(window), 0);
    const std::vector<int16_t> heard = Heard();
    const int64_t from = FoundAt(source, heard);
    ASSERT_GE(from, 0);
    // Turned on half a second in, the sound joins where the pictures are and does not start from
    // the clip's beginning.
    EXPECT_NEAR(Seconds(from), 0.5, 0.15);
    EXPECT_NEAR(Seconds(heard.size()), 0.4, kSlackSeconds);
    pump.Run();
    EXPECT_EQ(Notified(kNotifyError), (std::vector<LPARAM>{kErrorUnrecognized}));
    DestroyMciWindow(window);
}

TEST_F(Playback, AWavPlaysInMillisecondsAndIsHeardWhole) {
    const std::string path = folder / "sound.wav";
    Ffmpeg(kNoise + "-t 1.5 -c:a pcm_s16le " + path);
    const std::vector<int16_t> source = FfmpegSamples(path);
    const HWND window = Open(path);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(IsMciWindowLoaded(window), 1);
    // A WAV has no frames, so its positions are milliseconds: 1.5 seconds end at 1500.
    EXPECT_EQ(GetEndMciWindow(window), 1500);
    EXPECT_EQ(SeekMciWindow(window, 500), 0);
    EXPECT_EQ(GetMciWindowPosition(window), 500);
    EXPECT_EQ(PlayMciWindow(window), 0);
    RunFor(300);
    // From 500, 300 ms of playing lead to about 800.
    EXPECT_NEAR(GetMciWindowPosition(window), 800, 60);
    EXPECT_TRUE(pump.RunUntil([&] { return GetModeMciWindow(window) == kModeStop; }, 3000));
    // A sound stops at its very end, 1500, where a film stops on its last frame, one short of the
    // end.
    EXPECT_EQ(GetMciWindowPosition(window), 1500);
    const std::vector<int16_t> heard = Heard();
    EXPECT_NEAR(Seconds(heard.size()), 1.0, kSlackSeconds);
    // 500 ms is half of 88200, sample 44100, where the sought sound must begin.
    const int64_t from = int64_t{kSamplesPerSecond} / 2;
    EXPECT_GT(Seconds(MatchingRun(source, from, heard)), 1.0 - kSlackSeconds);
    // At the end, play starts again from the beginning.
    EXPECT_EQ(PlayMciWindow(window), 0);
    RunFor(200);
    // A position under 400 shows that playing started over and did not go on from 1500.
    EXPECT_LT(GetMciWindowPosition(window), 400);
    DestroyMciWindow(window);
}

TEST_F(Playback, WithoutASoundDeviceItPlaysSilently) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // SDL has no driver of this name, so opening the sound fails. It has to be set before the
    // window is opened.
    setenv("SDL_AUDIODRIVER", "none-here", true);
    const HWND window = Open(MakeAvi());
    ASSERT_EQ(PlayMciWindow(window), 0);
    RunFor(500);
    // Without a sound device to keep time by, the pictures still move at their own pace.
    EXPECT_NEAR(GetMciWindowPosition(window), 5, 2);
    EXPECT_EQ(GetModeMciWindow(window), kModePlay);
    EXPECT_TRUE(Heard().empty());
    DestroyMciWindow(window);
}

TEST_F(Playback, AFileThatCannotPlayGivesAnEmptyWindowThatSaysSo) {
    const std::string path = folder / "notes.avi";
    WriteText(path, "not a clip");
    const HWND window = Open(path);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(IsMciWindowLoaded(window), 0);
    // With no file loaded the mode is 0, which differs from both stopped and paused.
    EXPECT_EQ(GetModeMciWindow(window), 0);
    EXPECT_EQ(PlayMciWindow(window), kErrorInvalidFile);
    pump.Run();
    // Opening the bad file and then trying to play it give one notice in all.
    EXPECT_EQ(Notified(kNotifyError), (std::vector<LPARAM>{kErrorInvalidFile}));
    DestroyMciWindow(window);
    // Without a parent window there is none.
    EXPECT_EQ(CreateMciWindow(path.c_str(), nullptr, nullptr, kStyle), nullptr);
}

TEST_F(Playback, CompressedAndEightBitSoundIsHeardAsFfmpegDecodesIt) {
    struct Case {
        const char* name;
        const char* options;
    };
    // ffmpeg states a byte rate for the first that is far too low.
    const Case cases[] = {
        {"ms.wav", "-c:a adpcm_ms"},
        {"u8.wav", "-c:a pcm_u8"},
        {"ima.avi", "-c:v rawvideo -pix_fmt bgr24 -c:a adpcm_ima_wav"},
    };
    // The expected sound is ffmpeg's decoding of the finished file, so what the compression lost
    // is missing on both sides and the samples can be compared exactly.
    for (const Case& test : cases) {
        const std::string path = folder / test.name;
        const bool isAvi = std::string(test.name).ends_with(".avi");
        Ffmpeg(std::string(isAvi ? "-f lavfi -i testsrc2=size=64x48:rate=10 " : "") + kNoise +
               "-t 1 " + test.options + " " + path);
        const std::vector<int16_t> source = FfmpegSamples(path);
        // Removes the sound of the case before, so that a case which plays nothing cannot pass on
        // old samples.
        std::filesystem::remove(SoundPath());
        const HWND window = Open(path);
        ASSERT_EQ(IsMciWindowLoaded(window), 1) << test.name;
        ASSERT_EQ(PlayMciWindow(window), 0) << test.name;
        EXPECT_TRUE(pump.RunUntil([&] { return GetModeMciWindow(window) == kModeStop; }, 3000));
        DestroyMciWindow(window);
        const std::vector<int16_t> heard = Heard();
        EXPECT_NEAR(Seconds(heard.size()), 1.0, kSlackSeconds) << test.name;
        // Only an exact match counts, so the 4-bit and 8-bit sounds must be widened to 16 bits
        // just as ffmpeg does it.
        EXPECT_GT(Seconds(MatchingRun(source, 0, heard)), 1.0 - kSlackSeconds) << test.name;
    }
}

}  // namespace
