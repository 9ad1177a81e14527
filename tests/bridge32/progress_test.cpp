// The long conversions of the media library show themselves in the program's status panels: the
// bar moves in thousandths, and Esc stops the work at once and leaves no output behind.
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>

#include "bridge32/clipio32.h"
#include "tests/bridge32/media_support.h"
#include "tests/bridge32/window_support.h"
#include "tests/support/command.h"

namespace {

constexpr char kPanelClass[] = "TestPanel";
constexpr char kConvertingToPcm[] = "Converting File To PCM Format";

// What the panels saw while the work ran.
struct PanelLog {
    HWND frame = nullptr;
    HWND time = nullptr;
    HWND track = nullptr;
    HWND message = nullptr;
    HWND bar = nullptr;
    std::vector<int> values;
    // Taken at the bar's first move.
    bool timeShown = true;
    bool trackShown = true;
    bool messageShown = false;
    std::string messageText;
    std::string barText;
    int escAt = -1;  // presses Esc, as the user does, once the bar reaches it
};

// A window procedure gets no pointer of its own here, so the running test's record is reached
// through this global. It is null outside a test, and PanelProc then treats WM_USER like any other
// message.
PanelLog* log = nullptr;

// Serves the four panels alike, but records just the WM_USER messages sent to the bar, whose
// wParam is the new position in thousandths.
LRESULT PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER && log && window == log->bar) {
        // An empty list marks the first move of a run. A test that clears values between two runs
        // therefore gets a fresh snapshot of the panels from the second one.
        if (log->values.empty()) {
            log->timeShown = IsWindowVisible(log->time);
            log->trackShown = IsWindowVisible(log->track);
            log->messageShown = IsWindowVisible(log->message);
            log->messageText = GetWindowText(log->message);
            log->barText = GetWindowText(log->bar);
        }
        log->values.push_back(static_cast<int>(wParam));
        if (log->escAt >= 0 && static_cast<int>(wParam) >= log->escAt) {
            // Disarmed before the key is sent, so that further moves past the threshold, even ones
            // arriving while the key is handled, do not press Esc again.
            log->escAt = -1;
            QTest::keyClick(WidgetOf(log->frame), Qt::Key_Escape);
        }
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

class Progress : public testing::Test {
  protected:
    void SetUp() override {
        RegisterClass({.name = kPanelClass, .procedure = PanelProc, .background = kLightGray});
        panels.frame = pump.CreateRecorder("Frame", RECT::At(10, 10, 400, 100));
        // The order fixes the index used below: entry 2 is the message panel, which starts hidden
        // while the other three start visible. ExpectPanelsBack checks for this same state after
        // the work.
        HWND* each[] = {&panels.time, &panels.track, &panels.message, &panels.bar};
        for (int i = 0; i < 4; ++i) {
            *each[i] =
                CreateWindow(kPanelClass, "", WS_CHILD | (i == 2 ? 0u : uint32_t{WS_VISIBLE}),
                             RECT::At(i * 90, 60, 88, 20), panels.frame);
        }
        // The library must know the panels before a conversion starts, since ConvertToPCM and
        // ConvertToNonPCM take no window argument.
        ASSERT_EQ(SendWindowHandles(panels.time, panels.track, panels.message, panels.bar), 1u);
        pump.Run();
        SetForegroundWindow(panels.frame);
        SetFocus(panels.frame);
        // Set last, so nothing sent to the panels while they are being made reaches the record.
        log = &panels;
    }

    // The members are destroyed after this, panels first and pump last, so a pointer left in place
    // would outlive the record it points to.
    void TearDown() override { log = nullptr; }

    void ExpectPanelsBack() const {
        EXPECT_TRUE(IsWindowVisible(panels.time));
        EXPECT_TRUE(IsWindowVisible(panels.track));
        EXPECT_FALSE(IsWindowVisible(panels.message));
    }

    // Half a minute of compressed stereo sound, long enough to be read in many steps.
    std::string MakeAdpcmClip() const {
        const std::string path = folder / "ima.avi";
        Ffmpeg(
            "-f lavfi -i testsrc2=size=32x24:rate=10 -f lavfi -i sine=frequency=300:"
            "sample_rate=44100 -ac 2 -t 30 -c:v rawvideo -pix_fmt bgr24 -c:a adpcm_ima_wav " +
            path);
        return path;
    }

    // The bar stopped where Esc was pressed: its last value is the first at or past that.
    void ExpectStoppedAt(int escAt) const {
        // The check below looks at the last value but one, so two are needed. A failed assertion
        // leaves just this helper, and the calling test goes on.
        ASSERT_GE(panels.values.size(), 2u);
        EXPECT_GE(panels.values.back(), escAt);
        // With Esc at 300, a run of 290, 300 passes, while 290, 300, 310 fails because the work
        // went on for one more step.
        EXPECT_LT(panels.values.end()[-2], escAt);
    }

    ReadyPump pump;
    TempDir folder;
    PanelLog panels;
};

TEST_F(Progress, ConvertingToPcmMovesTheBarToTheEndAndGivesThePanelsBack) {
    const std::string source = MakeAdpcmClip();
    const std::string output = folder / "sound.pcm";
    PCMWAVEFORMAT format{};
    uint32_t frames = 0;
    ASSERT_EQ(ConvertToPCM(source.c_str(), output.c_str(), &format, &frames), kOk);
    EXPECT_FALSE(panels.timeShown);
    EXPECT_FALSE(panels.trackShown);
    EXPECT_TRUE(panels.messageShown);
    EXPECT_EQ(panels.messageText, kConvertingToPcm);
    EXPECT_EQ(panels.barText, "int");
    // Thirty seconds of sound must come through in many small steps; a bar that jumped from start
    // to end would pass the order check below.
    ASSERT_GE(panels.values.size(), 20u);
    EXPECT_TRUE(std::ranges::is_sorted(panels.values));
    EXPECT_LT(panels.values.front(), 100);
    EXPECT_EQ(panels.values.back(), 1000);
    ExpectPanelsBack();
    EXPECT_EQ(format.nSamplesPerSec, 44100u);
    EXPECT_EQ(format.nChannels, 2);
    // 30 s at 44100 Hz make 1323000 sample frames. The slack of 2048 leaves room for the
    // compressed sound ending on a block boundary.
    EXPECT_NEAR(frames, 30 * 44100, 2048);
    EXPECT_EQ(std::filesystem::file_size(output), uint64_t{frames} * format.nBlockAlign);
}

TEST_F(Progress, EscStopsConvertingToPcmAtOnceAndDeletesTheOutput) {
    const std::string source = MakeAdpcmClip();
    const std::string output = folder / "sound.pcm";
    panels.escAt = 300;
    uint32_t frames = 0;
    EXPECT_EQ(ConvertToPCM(source.c_str(), output.c_str(), nullptr, &frames), kStopped);
    ExpectStoppedAt(300);
    EXPECT_FALSE(std::filesystem::exists(output));
    ExpectPanelsBack();
    // The key was taken by the conversion, not passed on.
    pump.Run();
    // The queue is emptied first, because a key still waiting in it would not have been seen by
    // the frame yet.
    EXPECT_FALSE(pump.Saw(panels.frame, WM_KEYDOWN));
}

TEST_F(Progress, EscStopsTheResaveAndLeavesTheOldFile) {
    // The target format is the sound of the file last described.
    AviFileInfo info{};
    // Describing the ADPCM clip sets the target that ConvertToNonPCM uses later, as that call
    // takes no format. Describing pcm.avi afterwards would change the target.
    ASSERT_EQ(RAVIGetInfo(MakeAdpcmClip().c_str(), &info), kOk);
    const std::string source = folder / "pcm.avi";
    Ffmpeg(
        "-f lavfi -i testsrc2=size=32x24:rate=10 -f lavfi -i sine=frequency=300:"
        "sample_rate=44100 -ac 2 -t 30 -c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le " +
        source);
    const std::string output = folder / "resaved.avi";
    WriteText(output, "the old file");

    panels.escAt = 500;
    EXPECT_EQ(ConvertToNonPCM(source.c_str(), output.c_str()), kStopped);
    ExpectStoppedAt(500);
    EXPECT_EQ(ReadText(output), "the old file");
    // The exact list also shows that the stopped save left no temporary file beside the old one.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"ima.avi", "pcm.avi", "resaved.avi"}));
    ExpectPanelsBack();

    // Esc disarmed itself in the stopped run, so this second run goes to its end; clearing the
    // values keeps the two runs apart.
    panels.values.clear();
    ASSERT_EQ(ConvertToNonPCM(source.c_str(), output.c_str()), kOk);
    EXPECT_EQ(panels.values.back(), 1000);
    EXPECT_EQ(Probe(output, "a").codec, "adpcm_ima_wav");
    // The samples of both channels are counted together, hence the division by 2 * 44100 to get
    // seconds.
    EXPECT_NEAR(static_cast<double>(FfmpegSamples(output).size()) / (2 * 44100), 30, 0.05);
    ExpectPanelsBack();
}

TEST_F(Progress, TheFrameCopyMovesTheWindowItIsGivenAndEscStopsIt) {
    const std::string source = MakeAdpcmClip();
    const std::string output = folder / "part.avi";
    SetWindowText(panels.bar, "");
    panels.escAt = 400;
    EXPECT_EQ(CLIPIOChopFile(source.c_str(), output.c_str(), 100, 199, panels.bar), kStopped);
    ExpectStoppedAt(400);
    EXPECT_EQ(panels.barText, "int");
    EXPECT_FALSE(std::filesystem::exists(output));

    panels.values.clear();
    ASSERT_EQ(CLIPIOChopFile(source.c_str(), output.c_str(), 100, 199, panels.bar), kOk);
    EXPECT_EQ(panels.values.size(), 100u);
    // Frames 100 to 199 are both included, which makes 100 moves. The bar moves by frames already
    // done, so the last one shows 99 * 1000 / 100 = 990 and not 1000.
    EXPECT_EQ(panels.values.back(), 990);
    EXPECT_EQ(Probe(output, "v").frames, 100);
}

}  // namespace
