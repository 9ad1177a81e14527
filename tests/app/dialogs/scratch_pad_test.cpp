// The Scratch Pad, driven by real mouse and key input offscreen over ffmpeg-made AVI and MPEG
// files: stepping, jumping, marking, dragging, deleting, playing and closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../recording_view.h"
#include "app/dialogs/dialogs.h"
#include "app/dialogs/scratch_pad_ids.h"
#include "app/dialogs/scratch_rules.h"
#include "app/dialogs/status_panel.h"
#include "app/dialogs/tool_tip.h"
#include "app/preferences.h"
#include "app/source_probe.h"
#include "mpeg/videodec/frame_count.h"
#include "mpeg/videodec/gop_cache.h"
#include "mpeg/videodec/mpeg_to_avi.h"
#include "platform/system/thunk.h"
#include "platform/window/automation.h"
#include "platform/window/dialog.h"
#include "tests/platform/window/window_fixture.h"
#include "tests/support/command.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace scratch_pad;

// --- The rules ---------------------------------------------------------------------------------

TEST(ScratchRules, MergingKeepsEveryMarkedFrame) {
    // The marks may come in any order and overlap. The outcome must be sorted by start, with no
    // two sections sharing a frame.
    struct Case {
        std::vector<Section> marked;
        std::vector<Section> merged;
    };
    // Sections join only where they share a frame. In the case with large numbers, 12000 to 12500
    // and 10001 to 12100 share 12000 to 12100 and become 10001 to 12500, while 3 to 4 stays apart
    // and moves to the front.
    const Case cases[] = {
        {{{10, 40}, {30, 60}}, {{10, 60}}},
        {{{40, 50}, {10, 20}}, {{10, 20}, {40, 50}}},
        {{{10, 20}, {20, 30}}, {{10, 30}}},            // ends coincide
        {{{20, 30}, {10, 20}}, {{10, 30}}},            // in the other order
        {{{15, 15}, {10, 20}}, {{10, 20}}},            // one frame inside another
        {{{20, 20}, {20, 25}}, {{20, 25}}},            // one frame on a start
        {{{5, 5}, {7, 7}}, {{5, 5}, {7, 7}}},          // single frames apart
        {{{10, 20}, {21, 30}}, {{10, 20}, {21, 30}}},  // adjacent, not sharing a frame
        {{{12000, 12500}, {10001, 12100}, {3, 4}}, {{3, 4}, {10001, 12500}}},
        {{{0, 100}, {10, 20}, {30, 40}, {100, 100}}, {{0, 100}}},
    };
    for (const Case& test : cases) {
        std::vector<Section> sections = test.marked;
        // The list is filled up to kMaxSections + 1 entries, and the count passed below says how
        // many are real. The filler must take no part in the merge.
        sections.resize(kMaxSections + 1);
        const int count = MergeSections(sections, static_cast<int>(test.marked.size()));
        // The merge works in place, so the entries beyond the returned count are cut off before
        // the comparison.
        sections.resize(static_cast<size_t>(count));
        EXPECT_EQ(sections, test.merged) << test.marked.size() << " from " << test.marked[0].first;
    }
}

TEST(ScratchRules, JumpsByTenthsOrByGroups) {
    // Without an index a jump is a tenth of the frames, here 95 / 10 = 9, held within the clip: 90
    // + 9 would be 99 and gives the last frame, 94, and 5 - 9 gives 0.
    EXPECT_EQ(JumpForward(nullptr, 90, 95), 94);
    EXPECT_EQ(JumpForward(nullptr, 10, 95), 19);
    EXPECT_EQ(JumpBackward(nullptr, 5, 95), 0);
    EXPECT_EQ(JumpBackward(nullptr, 50, 95), 41);
    GopIndex index;
    index.pictureCount = 45;
    // Three groups of 15 pictures. The third is the last, so a jump forward from it has no group
    // to reach and goes to picture 44.
    for (const int first : {0, 15, 30}) {
        index.entries.push_back({first, first, static_cast<uint32_t>(first * 100), 0});
    }
    struct Case {
        int32_t from, forward, backward;
    };
    // Going back from inside a group leads to its own start, 20 to 15, and from a start to the
    // group before, 15 to 0. From inside the last group it passes over that group's start: 35
    // leads to 15, not to 30.
    for (const Case& test : {Case{20, 30, 15}, Case{15, 30, 0}, Case{35, 44, 15}, Case{30, 44, 15},
                             Case{0, 15, 0}, Case{3, 15, 0}}) {
        EXPECT_EQ(JumpForward(&index, test.from, 45), test.forward) << test.from;
        EXPECT_EQ(JumpBackward(&index, test.from, 45), test.backward) << test.from;
    }
    std::array<GopIndexEntry, 3> starts{};
    // The sections are unsorted on purpose: each result stands at its section's place and is the
    // group that holds the first frame, so 20 and 15 both give 15, and 2 gives 0.
    const Section sections[] = {{20, 25}, {15, 16}, {2, 3}};
    StoreSectionGops(index, sections, starts);
    EXPECT_EQ(starts[0].firstPicture, 15);
    EXPECT_EQ(starts[1].firstPicture, 15);
    EXPECT_EQ(starts[2].firstPicture, 0);
}

TEST(ScratchRules, TimeCodeAndRate) {
    EXPECT_EQ(FormatFrameTime(0, 25), "00:00:00:00");
    EXPECT_EQ(FormatFrameTime(1512, 25), "00:01:00:12");
    EXPECT_EQ(FormatFrameTime(30 * 3661 + 7, 30), "01:01:01:07");
    EXPECT_FLOAT_EQ(MakePreviewRate(15, 1).exact, 15.0f);
    // The rate is given as a fraction; 29.97 rounds up to 30 for whole counting, while exact keeps
    // the true quotient.
    EXPECT_EQ(MakePreviewRate(2997, 100).whole, 30);
    EXPECT_NEAR(MakePreviewRate(2997, 100).exact, 29.97f, 1e-4);
    // 1000000 / 33367 is about 29.97 and rounds to 30 as well.
    EXPECT_EQ(MakePreviewRate(1000000, 33367).whole, 30);
}

// --- The dialog --------------------------------------------------------------------------------

HWND FindScratchPad() {
    // With no parent given, the top-level windows are searched. A null result means that no
    // visible pad is open, which the tests also use to check that it has closed.
    for (const HWND top : GetChildWindows(nullptr)) {
        if (IsWindowVisible(top) && GetWindowText(top) == "Scratch Pad") return top;
    }
    return nullptr;
}

// Notes whether the Scratch Pad's bar shows the progress of a scan; with `escape`, ends the scan
// with Esc. Qt's timers run inside the scan's message pump.
struct ScanWatch {
    // The handler keeps a pointer to this object, so the watch must stay where it was made. The
    // connection ends with the timer, a member.
    explicit ScanWatch(bool escape = false) {
        QObject::connect(&timer, &QTimer::timeout, [this, escape] {
            const HWND pad = FindScratchPad();
            // During a scan the bar panel reads "int" instead of a frame or a section; on all
            // other texts the timer just tries again.
            if (seen || !pad || GetDlgItemText(pad, kIdBarPanel) != "int") return;
            // Set before the key is sent, so that a timeout during the handling of Esc returns at
            // once and the key goes out a single time.
            seen = true;
            if (escape) QTest::keyClick(WidgetOf(GetFocus()), Qt::Key_Escape);
        });
        // With an interval of 0 the timer fires whenever the event loop has nothing else to do, so
        // a scan is noticed as long as it pumps messages.
        timer.start(0);
    }

    QTimer timer;
    bool seen = false;
};

class ScratchPadTest : public testing::Test {
  protected:
    ScratchPadTest() {
        // Leads the configuration directory into the temporary one, so that a run neither reads
        // nor changes the user's own settings.
        setenv("XDG_CONFIG_HOME", directory_.Path().c_str(), 1);
        app_.view = &view_;
        app_.converters.mpegToAvi = ConvertMPEGtoAVI;
        app_.converters.countMpegFrames = CountMpegFrames;
        owner_ = pump_.CreateRecorder("Owner", RECT::At(10, 10, 500, 400));
    }
    ~ScratchPadTest() override {
        // The hook goes before the members that its steps refer to.
        SetIdleHook(nullptr);
        // The decoder's state is shared by the whole process, so it is closed here and does not
        // carry over into the next test.
        CloseMPEGDecode();
        unsetenv("XDG_CONFIG_HOME");
    }

    // Always writes the same file name, so a second call in one test replaces the first clip. The
    // picture is the same 160 by 120 test pattern at 25 frames a second that MakeMpeg uses.
    std::string MakeAvi(int frames) {
        const std::string path = directory_ / "clip.avi";
        Ffmpeg("-y -f lavfi -i testsrc=size=160x120:rate=25 -frames:v " + std::to_string(frames) +
               " -c:v rawvideo -pix_fmt bgr24 " + path);
        return path;
    }

    // B pictures before each I picture make the groups open.
    std::string MakeMpeg(int frames, const std::string& name = "clip.mpg") {
        const std::string path = directory_ / name;
        Ffmpeg("-y -f lavfi -i testsrc=size=160x120:rate=25 -frames:v " + std::to_string(frames) +
               " -c:v mpeg1video -g 15 -bf 2 -b:v 400k -f mpeg " + path);
        return path;
    }

    // The entry is returned by reference, so a test can set sections before the pad opens and read
    // what the pad left there afterwards. RunScript opens the pad on this same last entry.
    SourceEntry& Add(const std::string& path) {
        EXPECT_TRUE(AddFileEntry(app_, path)) << path;
        return app_.list.back();
    }

    // Runs the Scratch Pad on the last entry. Each step waits, whenever the program is idle, until
    // its condition holds, and then acts.
    struct Step {
        std::function<void()> act;
        // May be empty; the step then acts at the next idle moment.
        std::function<bool()> when;
    };
    void RunScript(std::vector<Step> steps) {
        auto remaining = std::make_shared<std::vector<Step>>(std::move(steps));
        // The counter is shared with the hook, so that it can be read after the pad has closed to
        // see whether all steps ran.
        auto next = std::make_shared<size_t>(0);
        SetIdleHook([remaining, next] {
            // With the steps used up, the hook reports that it has nothing more to do. The pad
            // stays open unless a step has closed it, so scripts end with Eject or Esc.
            if (*next >= remaining->size()) return false;
            Step& step = (*remaining)[*next];
            // The condition is asked again at each idle moment. No time limit is set here, so a
            // condition that may never come true needs one of its own, as the tests' deadlines
            // give.
            if (step.when && !step.when()) {
                // A short sleep keeps the wait from using a whole processor; true asks for another
                // call.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                return true;
            }
            // Moved on before the step acts: a click on Play for an MPEG pumps messages until the
            // decode returns, and the hook, called again in there, must find the next step and not
            // repeat this one.
            ++*next;
            step.act();
            return true;
        });
        RunScratchPad(app_, mpegPage_, owner_, static_cast<int>(app_.list.size()) - 1);
        SetIdleHook(nullptr);
        // Catches a pad that closed too early, which would otherwise leave the checks of the later
        // steps silently undone.
        EXPECT_EQ(*next, remaining->size()) << "steps left undone";
    }
    void Run(const std::vector<std::function<void()>>& steps) {
        std::vector<Step> script;
        for (const auto& act : steps) script.push_back({act, nullptr});
        RunScript(std::move(script));
    }

    // The pad is looked up on each call, so no handle from a closed pad is kept, and a test that
    // opens it twice needs no reset.
    static HWND Pad() { return FindScratchPad(); }
    static HWND Control(int id) { return GetDlgItem(Pad(), id); }
    static std::string Panel(int id) { return GetWindowText(Control(id)); }
    static int CurrentFrame() {
        // Reads the number after the first colon. A text without a colon, such as "int", gives -1;
        // a selected section, "Section  1: (66 - 94)", gives 0, because atoi stops at the bracket.
        // Frames are therefore to be read while no section is shown.
        const std::string text = Panel(kIdBarPanel);
        const size_t colon = text.find(':');
        return colon == std::string::npos ? -1 : std::atoi(text.c_str() + colon + 1);
    }
    static void Click(int id) {
        QWidget* widget = WidgetOf(Control(id));
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    }
    static void Key(int id, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(WidgetOf(Control(id)), key, modifiers);
    }
    static int BarX(int32_t frame, int32_t divisor) {
        // Multiplied in 64 bits, so a large frame number cannot overflow, and rounded down: frame
        // 40 of 95 gives 133, though its exact place is 133.9.
        return static_cast<int>(int64_t{318} * frame / divisor);
    }
    void Shoot(const std::string& name) {
        const char* shots = std::getenv("MOXAN_SHOT_DIR");
        // The picture is taken of the top-level window around the pad, so that its frame is
        // included.
        QWidget* frame = WidgetOf(Pad())->window();
        const std::string path =
            std::string(shots ? shots : directory_.Path().c_str()) + "/" + name;
        EXPECT_TRUE(frame->grab().save(QString::fromStdString(path)));
    }

    // As members are destroyed in reverse, app_ goes before the view_ it refers to, and the
    // directory with the clips goes last.
    TempDir directory_;
    Pump pump_;
    RecordingView view_;
    AppState app_;
    // RunScratchPad takes this page along and may write the size of the file into it.
    MpegToAviOptions mpegPage_{};
    HWND owner_ = nullptr;
};

// The panels share the 3-D look of the media library, which hears of a colour change through the
// bridge.
TEST(StatusPanels, PassAColourChangeThroughTheBridge) {
    Pump pump;
    // The class has to be registered before CreateWindow can make a panel of it.
    EnsureStatusPanelClass();
    const HWND owner = pump.CreateRecorder("Owner");
    const HWND panel =
        CreateWindow(kStatusPanelClass, "Time", WS_CHILD, RECT::At(0, 0, 80, 22), owner, 50);
    std::vector<uint32_t> crossed;
    // Notes each call that passes the bridge by its function number.
    SetThunkWatcher([&](const ThunkCrossing& crossing) -> std::optional<uint32_t> {
        crossed.push_back(crossing.functionId);
        return std::nullopt;
    });
    SendMessage(panel, WM_SYSCOLORCHANGE);
    // Removed while the list that it writes to still exists.
    SetThunkWatcher({});
    // One colour change makes exactly one call; a second would mean that the panel passes the
    // message on twice.
    EXPECT_EQ(crossed, (std::vector<uint32_t>{205}));
}

TEST_F(ScratchPadTest, StepsJumpsMarksDragsAndDeletesOnAnAvi) {
    Add(MakeAvi(95));
    std::vector<int> frames;
    // The noted frames are compared in one go at the end, so a wrong jump shows together with the
    // frames around it.
    const auto note = [&] { frames.push_back(CurrentFrame()); };
    Run({
        [&] {
            EXPECT_EQ(Panel(kIdSize), "160 x 120");
            EXPECT_EQ(Panel(kIdRate), "25.00");
            EXPECT_EQ(Panel(kIdTime), "00:00:00:00");
            EXPECT_FALSE(IsWindowEnabled(Control(kIdBegin)));
            EXPECT_FALSE(IsWindowEnabled(Control(kIdRewind)));
            EXPECT_FALSE(IsWindowEnabled(Control(kIdPrevious)));
            EXPECT_TRUE(IsWindowEnabled(Control(kIdEnd)));
            Shoot("scratch_pad_avi.png");
            // A tenth of 95 frames is 9, so Forward leads from 0 to 9. Next gives 10, the mark-in,
            // and two more jumps give 19 and 28.
            Click(kIdForward);
        },
        note,  // 9
        [] { Click(kIdNext); },
        [] { Click(kIdMarkIn); },
        [] { Click(kIdForward); },
        [] { Click(kIdForward); },
        note,  // 28
        [] { Click(kIdMarkOut); },
        [] {
            EXPECT_FALSE(IsWindowEnabled(Control(kIdMarkIn)));  // 28 is inside (10, 28)
            Click(kIdEnd);
        },
        [&] {
            note();  // 94
            EXPECT_FALSE(IsWindowEnabled(Control(kIdNext)));
            EXPECT_FALSE(IsWindowEnabled(Control(kIdForward)));
            // Frame 94 lies outside the marked section, so marking is possible again.
            EXPECT_TRUE(IsWindowEnabled(Control(kIdMarkIn)));
            Click(kIdMarkIn);
        },
        [] { Click(kIdRewind); },
        [] { Click(kIdRewind); },
        [] { Click(kIdRewind); },
        [] { Click(kIdPrevious); },
        [&] {
            // Three jumps of 9 back from 94 give 67, and Previous gives 66.
            note();             // 66
            Click(kIdMarkOut);  // marked backwards: (66, 94)
        },
        [] { Click(kIdMarkOut); },  // no mark-in pending: a beep
        [] {
            // Select (66, 94) on the bar and drag its start edge to frame 40.
            QWidget* bar = WidgetOf(Control(kIdBar));
            // Frame 80 lies within 66 to 94, and a click anywhere inside a section selects it.
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(BarX(80, 95), 5));
        },
        [] {
            // Sections are numbered from 0 by their start, so the one marked second is number 1.
            EXPECT_EQ(Panel(kIdBarPanel), "Section  1: (66 - 94)");
            QWidget* bar = WidgetOf(Control(kIdBar));
            const int xs = BarX(66, 95);
            // Pressing two pixels left of the edge still takes hold of it, so the grip reaches a
            // little outside the section.
            QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(xs - 2, 5));
            QTest::mouseMove(bar, QPoint(BarX(50, 95), 5));
            // The frame is decided by where the button is released, not by the last move at 50.
            // One pixel is added because BarX rounds down: 134 * 95 / 318 is just over 40, while
            // 133 would fall in frame 39.
            QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(BarX(40, 95) + 1, 5));
        },
        [&] {
            note();  // 40
            // Select (10, 28) with Alt+S and delete it.
            Key(kIdBar, Qt::Key_S, Qt::AltModifier);
        },
        [] {
            EXPECT_EQ(Panel(kIdBarPanel), "Section  0: (10 - 28)");
            Key(kIdBar, Qt::Key_Delete);
        },
        [this] {
            Shoot("scratch_pad_sections.png");
            EXPECT_FALSE(app_.helpUsed);
            Key(kIdBar, Qt::Key_F1);
        },
        [this] {
            QTextBrowser* viewer = ShownHelp();
            ASSERT_TRUE(viewer);
            EXPECT_EQ(viewer->windowTitle().toStdString(), "Scratch Pad");
            viewer->close();
            EXPECT_TRUE(app_.helpUsed);
            Click(kIdEject);
        },
    });
    EXPECT_EQ(frames, (std::vector<int>{9, 28, 94, 66, 40}));
    const SourceEntry& entry = app_.list.back();
    // Of the two sections one was deleted and the other had its start dragged from 66 to 40; Eject
    // is what brings this into the entry.
    ASSERT_EQ(entry.sectionCount, 1);
    EXPECT_EQ(entry.sections[0], (Section{40, 94}));
}

TEST_F(ScratchPadTest, ButtonsNameThemselvesInATooltip) {
    Add(MakeAvi(10));
    using Clock = std::chrono::steady_clock;
    Clock::time_point since;
    // Makes a condition that holds once the given time has passed since the last rest(). The time
    // is copied, but since is read anew on each call.
    const auto after = [&since](int ms) {
        return [&since, ms] { return Clock::now() - since > std::chrono::milliseconds(ms); };
    };
    // Gives up after two seconds, so that a tip that does not come fails an assertion in the next
    // step and does not hang the script.
    const auto shown = [&] {
        return (ToolTipWindow() && IsWindowVisible(ToolTipWindow())) || after(2000)();
    };
    const auto rest = [&since](int id) {
        // The clock starts as the mouse comes to rest. The move is posted, so it reaches the
        // button through the message queue after this step has returned.
        since = Clock::now();
        PostMessage(Control(id), WM_MOUSEMOVE, 0, MAKELONG(5, 5));
    };
    RunScript({
        {[&] {
             SetForegroundWindow(Pad());
             rest(kIdStop);
         },
         nullptr},
        {[] {
             ASSERT_NE(ToolTipWindow(), nullptr);
             EXPECT_EQ(GetWindowText(ToolTipWindow()), "Stop");
             // Leaving the button takes it away.
             PostMessage(Control(kIdStop), WM_MOUSEMOVE, 0, MAKELONG(-20, -20));
         },
         shown},
        {[&] {
             EXPECT_EQ(ToolTipWindow(), nullptr);
             rest(kIdForward);
         },
         [] { return ToolTipWindow() == nullptr; }},
        {[] {
             ASSERT_NE(ToolTipWindow(), nullptr);
             EXPECT_EQ(GetWindowText(ToolTipWindow()), "Forward");
             // A press takes it away.
             PostMessage(Control(kIdForward), WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(5, 5));
         },
         shown},
        {[&] {
             EXPECT_EQ(ToolTipWindow(), nullptr);
             // Ends the press begun in the step before, so the button is not left held down for
             // the next check.
             PostMessage(Control(kIdForward), WM_LBUTTONUP, 0, MAKELONG(5, 5));
             // With the preference off there is none.
             app_.preferences.toolTip = false;
             rest(kIdEnd);
         },
         [] { return ToolTipWindow() == nullptr; }},
        {[] {
             // That no tip comes can be seen only by waiting, so this step runs 900 milliseconds
             // after the mouse came to rest.
             EXPECT_EQ(ToolTipWindow(), nullptr);
             Click(kIdEject);
         },
         after(900)},
    });
}

TEST_F(ScratchPadTest, CancelKeepsTheSectionsAndAReleaseAtTheEndGivesTheLastFrame) {
    SourceEntry& entry = Add(MakeAvi(40));
    // Set before the pad opens, so there is something that a cancelled session must leave alone.
    entry.sectionCount = 1;
    entry.sections[0] = {5, 10};
    Run({
        [] { Click(kIdMarkIn); },  // at 0
        [] { Click(kIdEnd); },
        [] { Click(kIdMarkOut); },
        [] {
            // The new section from 0 to 39 has swallowed the one from 5 to 10, so there is no
            // frame left at which a mark could begin.
            EXPECT_FALSE(IsWindowEnabled(Control(kIdMarkIn)));
            // (0, 39) holds every frame now; dragging its end past the bar's right end.
            QWidget* bar = WidgetOf(Control(kIdBar));
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(100, 5));
        },
        [] {
            // The start is padded to the width of the end, hence the blank before the 0.
            EXPECT_EQ(Panel(kIdBarPanel), "Section  0: ( 0 - 39)");
            QWidget* bar = WidgetOf(Control(kIdBar));
            // The end edge of frame 39 of 40 is at pixel 310. The press at 312 takes hold of it,
            // and the release at 400 lies beyond the bar, whose scale ends at 318.
            const int xe = BarX(39, 40);
            QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(xe + 2, 5));
            QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(400, 5));
        },
        [] {
            EXPECT_EQ(CurrentFrame(), 39);
            Key(kIdBar, Qt::Key_Escape);
        },
    });
    // Esc drops the marks made above: the entry still has the section it had before the pad
    // opened.
    EXPECT_EQ(entry.sectionCount, 1);
    EXPECT_EQ(entry.sections[0], (Section{5, 10}));
    EXPECT_TRUE(view_.boxes.empty());
}

// The playback window stops on the last frame, never past it: that is the end, and it must leave
// the pad as Stop does.
TEST_F(ScratchPadTest, AnAviPlayedToItsEndStopsAtTheFirstFrame) {
    Add(MakeAvi(12));
    using Clock = std::chrono::steady_clock;
    Clock::time_point deadline;
    const auto playing = [] { return GetWindowText(Control(kIdPlay)) == "Pause"; };
    // The deadline bounds each wait, so that a playback that does not start or end leads to failed
    // checks and not to a hang.
    const auto settled = [&] { return Clock::now() > deadline; };
    const auto wait = [&](int milliseconds) {
        deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    };
    RunScript({
        {[&] {
            Click(kIdEnd);  // the seek there stops the window: not an end of playback
            wait(300);
        }},
        {[&] {
             EXPECT_EQ(CurrentFrame(), 11);
             Click(kIdPrevious);
         },
         settled},
        {[] { Click(kIdRewind); }},
        {[&] {
            // With 12 frames a tenth is 1, so Rewind moves one frame: End gives 11, Previous 10
            // and Rewind 9. The playback has only a few frames left and ends soon.
            EXPECT_EQ(CurrentFrame(), 9);
            Click(kIdPlay);
            // Sets the limit for the next step, which waits for the button to read "Pause".
            // Without that step the end could not be told from a playback that had not begun.
            wait(5000);
        }},
        {[] {}, [&] { return playing() || settled(); }},
        {[&] { wait(5000); }},
        {[this] {
             // The step also runs when the deadline has passed, so these checks decide whether the
             // end was truly reached.
             EXPECT_EQ(GetWindowText(Control(kIdPlay)), "Play");
             EXPECT_EQ(CurrentFrame(), 0);
             EXPECT_EQ(Panel(kIdTime), "00:00:00:00");
             EXPECT_FALSE(IsWindowEnabled(Control(kIdBegin)));
             EXPECT_TRUE(IsWindowEnabled(Control(kIdEnd)));
             Shoot("scratch_pad_avi_ended.png");
             Click(kIdEject);
         },
         [&] { return (!playing() && CurrentFrame() == 0) || settled(); }},
    });
    EXPECT_FALSE(FindScratchPad());
    EXPECT_TRUE(view_.boxes.empty());
}

TEST_F(ScratchPadTest, MpegJumpsByGroupsStoresTheirRecordsAndUsesTheCache) {
    const std::string path = MakeMpeg(90);
    Add(path);
    GopIndex index;
    // The test builds its own index, so the expected frames come from the file's real groups and
    // not from fixed numbers.
    ASSERT_EQ(BuildGopIndex(path, index, [](int) { return false; }), kOk);
    // Group 3 must not be the last one, because going back from inside the last group skips its
    // start.
    ASSERT_GE(index.entries.size(), 5u);
    EXPECT_EQ(index.pictureCount, 90);
    EXPECT_EQ(index.entries[0].firstPicture, 0);
    // The first Forward leads to the start of group 1 and the second to that of group 2.
    const int32_t group2 = index.entries[2].firstPicture;
    const int32_t group3 = index.entries[3].firstPicture;
    std::vector<int> frames;
    const auto note = [&] { frames.push_back(CurrentFrame()); };
    ScanWatch scan;
    // A mixed selection left the page's size empty; the pad puts the file's own there.
    mpegPage_.width = -1;
    mpegPage_.height = -1;
    Run({
        [] {
            EXPECT_EQ(Panel(kIdRate), "25.00");
            Click(kIdForward);
        },
        [] { Click(kIdForward); },
        note,  // group 2
        [] { Click(kIdNext); },
        [] { Click(kIdNext); },
        [] { Click(kIdMarkIn); },
        [] { Click(kIdForward); },
        [] { Click(kIdNext); },
        [] { Click(kIdMarkOut); },
        [] { Click(kIdRewind); },
        note,  // group 3
        [this] {
            Shoot("scratch_pad_mpeg.png");
            Click(kIdEject);
        },
    });
    // After the first note, two steps lead to group2 + 2 for the mark-in, and Forward and Next to
    // group3 + 1 for the mark-out; Rewind then returns to the start of the same group.
    EXPECT_EQ(frames, (std::vector<int>{group2, group3}));
    EXPECT_EQ(mpegPage_.width, 160);
    EXPECT_EQ(mpegPage_.height, 120);
    SourceEntry& entry = app_.list.back();
    ASSERT_EQ(entry.sectionCount, 1);
    EXPECT_EQ(entry.sections[0], (Section{group2 + 2, group3 + 1}));
    // The section begins two pictures into group 2, so the record kept with it is that group's,
    // not one of its own.
    EXPECT_EQ(entry.sectionStarts[0], index.entries[2]);
    EXPECT_TRUE(view_.boxes.empty()) << view_.boxes.front();

    EXPECT_TRUE(scan.seen);

    // The scan was kept, and the second opening shows the same groups without one.
    std::optional<GopIndex> cached = LoadGopIndexCache(DataDirectory(), path);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->entries, index.entries);
    // Reset for the second opening, since the watch stops looking once it has seen a scan.
    scan.seen = false;
    frames.clear();
    Run({[] { Click(kIdForward); }, [] { Click(kIdForward); }, note, [] { Click(kIdEject); }});
    EXPECT_FALSE(scan.seen);
    EXPECT_EQ(frames, (std::vector<int>{group2}));
    // The second visit marks nothing, and Eject must then leave the stored section as it was.
    EXPECT_EQ(entry.sectionCount, 1);
}

TEST_F(ScratchPadTest, EscDuringTheScanClosesAndKeepsTheSections) {
    // A long clip, so that the scan lasts until the timer has found the pad and sent the key.
    const std::string path = MakeMpeg(900);
    SourceEntry& entry = Add(path);
    entry.sectionCount = 1;
    entry.sections[0] = {3, 4};
    ScanWatch scan(true);
    // No steps are needed: the watch sends Esc during the scan, which closes the pad and lets this
    // call return.
    Run({});
    EXPECT_TRUE(scan.seen);
    EXPECT_FALSE(FindScratchPad());
    EXPECT_EQ(entry.sectionCount, 1);
    EXPECT_EQ(entry.sections[0], (Section{3, 4}));
    // An unfinished scan must not be kept, or the next opening would take a part of the groups for
    // all of them.
    EXPECT_FALSE(LoadGopIndexCache(DataDirectory(), path));
}

TEST_F(ScratchPadTest, MpegPlaysAtItsRatePausesResumesAndClosesDuringPlayback) {
    Add(MakeMpeg(60));
    using Clock = std::chrono::steady_clock;
    Clock::time_point started;
    double seconds = 0;
    int pausedAt = -1;
    const auto playing = [] { return GetWindowText(Control(kIdPlay)) == "Pause"; };
    RunScript({
        {[&] {
            // Started before the click, so the time measured covers the whole playback.
            started = Clock::now();
            Click(kIdPlay);
        }},
        // Pause inside the playback, once it has passed frame 20.
        {[] { Click(kIdPlay); }, [&] { return playing() && CurrentFrame() > 20; }},
        {[&] { pausedAt = CurrentFrame(); }, [&] { return !playing(); }},
        {[&] {
            // The frame was read one step earlier; that it has not changed shows that the pause
            // holds.
            EXPECT_EQ(CurrentFrame(), pausedAt);
            EXPECT_GT(pausedAt, 20);
            // Frame 59 is the last, so a smaller number shows that the playback was paused and had
            // not ended.
            EXPECT_LT(pausedAt, 59);
            EXPECT_TRUE(IsWindowEnabled(Control(kIdBegin)));
            Click(kIdPlay);  // on from the next frame
        }},
        // The end leads back to frame 0, stopped.
        {[&] {
             // The pause is counted too, so the time serves only as a lower bound.
             seconds = std::chrono::duration<double>(Clock::now() - started).count();
             EXPECT_FALSE(IsWindowEnabled(Control(kIdBegin)));
             Click(kIdPlay);
         },
         [&] { return !playing() && CurrentFrame() == 0; }},
        // A jump while it plays is carried out when the decode has returned, and pauses it there.
        {[] { Click(kIdEnd); }, [&] { return playing() && CurrentFrame() > 5; }},
        {[] {
             // The jump to the end was asked for in the middle of the playback and must have
             // arrived by the time the button reads "Play" again.
             EXPECT_EQ(CurrentFrame(), 59);
             EXPECT_FALSE(IsWindowEnabled(Control(kIdNext)));
             Click(kIdPlay);  // from the last frame on from the first
         },
         [&] { return !playing(); }},
        // Closing while it plays is carried out when the decode has returned.
        {[] { Click(kIdEject); }, [&] { return playing() && CurrentFrame() > 5; }},
    });
    EXPECT_FALSE(FindScratchPad());
    // 59 frames at 25 a second take more than two seconds when paced.
    EXPECT_GT(seconds, 2.0);
    EXPECT_TRUE(view_.boxes.empty());
}

TEST_F(ScratchPadTest, ShiftDuringPlaybackRunsThroughTheIPictures) {
    const std::string path = MakeMpeg(150);
    Add(path);
    GopIndex index;
    ASSERT_EQ(BuildGopIndex(path, index, [](int) { return false; }), kOk);
    std::set<int> intra;
    for (const GopIndexEntry& entry : index.entries) intra.insert(entry.firstPicture);
    const auto playing = [] { return GetWindowText(Control(kIdPlay)) == "Pause"; };
    std::vector<int> fast;
    RunScript({
        {[] { Click(kIdPlay); }},
        {[] { QTest::keyPress(WidgetOf(Control(kIdBar)), Qt::Key_Shift); },
         [&] { return playing() && CurrentFrame() > 0; }},
        // Samples of the frame shown while Shift is down, taken between its pictures.
        {[] { QTest::keyRelease(WidgetOf(Control(kIdBar)), Qt::Key_Shift); },
         [&] {
             // The condition does the sampling: it is asked at each idle moment and notes a frame
             // until the playback ends, and only then lets the step release the key.
             if (!playing()) return true;
             fast.push_back(CurrentFrame());
             return false;
         }},
        {[] { Click(kIdEject); }},
    });
    // The first samples may fall before the key was seen.
    std::vector<int> later;
    for (const int frame : fast) {
        // Leaves out all samples within 15 frames, one group's length, of the first. If nothing
        // was sampled the loop does not run, so front() is not called on an empty list.
        if (frame > fast.front() + 15) later.push_back(frame);
    }
    // The playback waits only before the pictures that it shows: each sample is an I picture or,
    // while the next one is due, the frame counted before it.
    EXPECT_GE(std::set<int>(later.begin(), later.end()).size(), 3u);
    for (const int frame : later) {
        EXPECT_TRUE(intra.contains(frame) || intra.contains(frame + 1)) << frame;
    }
}

}  // namespace
