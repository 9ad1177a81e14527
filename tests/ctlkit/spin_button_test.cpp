// The spin button: attributes, the buddy, stepping, and the repeat while an arrow is held.
#include "include/spin_button.h"

#include <gmock/gmock.h>

#include <QTest>
#include <ctime>

#include "ctlkit/ctlkit.h"
#include "platform/system/process.h"
#include "platform/window/automation.h"
#include "platform/window/dialog.h"
#include "tests/platform/window/window_fixture.h"

namespace {

// The parent tells the two controls apart by these ids, and the spin button finds its buddy by the
// first of them.
constexpr int kIdEdit = 10;
constexpr int kIdSpin = 11;

// What ParentProc records during one test. The commands are those of the spin button alone; the
// edit's change notifications leave only their times.
struct Steps {
    std::vector<Command> commands;
    std::vector<int64_t> changes;  // when the buddy's text changed
    // Asks for a message box at the next command of the spin button, once.
    bool boxOnStep = false;
};

// The window procedure is a plain function and cannot capture the fixture, so it reaches the
// running test's record through this pointer. While it is null, commands get the default handling.
Steps* current = nullptr;

LRESULT ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && current) {
        const Command command = CommandOf(wParam, lParam);
        if (command.id == kIdSpin) current->commands.push_back(command);
        if (command.id == kIdEdit && command.code == EN_CHANGE) {
            current->changes.push_back(GetTickCount());
        }
        if (command.id == kIdSpin && current->boxOnStep) {
            // Cleared before the box opens: the box runs a message loop of its own, in which
            // another command could otherwise open a second box.
            current->boxOnStep = false;
            MessageBox(window, "Stop here", "Spin", MB_OK);
        }
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

class SpinFixture : public testing::Test {
  protected:
    void SetUp() override {
        current = &steps;
        RegisterClass({.name = "SpinParent", .procedure = ParentProc, .background = kLightGray});
        parent = CreateWindow("SpinParent", "Spin", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                              RECT::At(10, 10, 200, 100), nullptr);
        edit = CreateWindow(kEditClass, "", WS_CHILD | WS_VISIBLE, RECT::At(10, 10, 50, 22), parent,
                            kIdEdit);
    }

    void TearDown() override {
        // The window goes first, while the record is still in place for any message sent during
        // its destruction.
        DestroyWindow(parent);
        current = nullptr;
        // The hook set by Hold keeps a pointer to the spin button's widget, which has just been
        // destroyed with its parent.
        SetIdleHook(nullptr);
    }

    // The rectangle starts at x = 60, where the edit (10 + 50) ends, and has the edit's height, so
    // the two stand side by side.
    HWND MakeSpin(uint32_t style) {
        return CreateWindow(kSpinButtonClass, "", WS_CHILD | WS_VISIBLE | style,
                            RECT::At(60, 10, 20, 22), parent, kIdSpin);
    }

    // Holds the upper arrow for that long, then lets go.
    void Hold(HWND spin, int milliseconds, bool wiggle = false) {
        // The press returns at once, so the release is left to an idle hook that fires when the
        // time is up, while the pump delivers the repeats in between. The hook returns true only
        // on the turn in which it releases the button.
        QWidget* widget = WidgetOf(spin);
        QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        const int64_t until = GetTickCount() + milliseconds;
        SetIdleHook([=, released = false]() mutable {
            if (released || GetTickCount() < until) return false;
            released = true;
            QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
            return true;
        });
        int moves = 0;
        pump.RunUntil(
            [&] {
                if (wiggle && moves < 200) {
                    // The pointer alternates between x = 4 and x = 3, both on the same arrow, for
                    // at most 200 moves.
                    QTest::mouseMove(widget, QPoint(3 + ++moves % 2, 3));
                }
                // The spin button answers 0 to this message when no arrow is held. The run ends
                // once that is so and the time has passed, or two seconds later at the latest.
                return SendMessage(spin, WM_USER + 2) == 0 && GetTickCount() >= until;
            },
            milliseconds + 2000);
        pump.Run();
    }

    Pump pump;
    Steps steps;
    HWND parent = nullptr;
    HWND edit = nullptr;
};

TEST_F(SpinFixture, CreationSizesItAndAttributesRoundTrip) {
    const HWND spin = MakeSpin(kSpinBesideEdit);
    const RECT rect = GetWindowPlacement(spin);
    // Beside an edit the button grows by a pixel above and below, from top 10 and height 22 to top
    // 9 and height 24, and takes its own width of 14 instead of the 20 asked for.
    EXPECT_EQ(rect.top, 9);
    EXPECT_EQ(rect.Height(), 24);
    EXPECT_EQ(rect.Width(), 13 + 1);
    SETSPINBUTTONATTR(spin, -10, 10, kIdEdit, -3);
    EXPECT_EQ(GetWindowText(edit), "-3");
    int16_t minimum = 0, maximum = 0, value = 0;
    EXPECT_EQ(GETSPINBUTTONATTR(spin, &minimum, &maximum, &value), -3);
    EXPECT_EQ(minimum, -10);
    EXPECT_EQ(maximum, 10);
    EXPECT_EQ(value, -3);
    SETSPINBUTTONATTR(spin, 0, 10, kIdEdit, 40);  // no clamping here
    // The value is also the return value, so each of the pointers may be null.
    EXPECT_EQ(GETSPINBUTTONATTR(spin, nullptr, nullptr, nullptr), 40);
    SetWindowText(edit, "keep");
    // A buddy id of 0 means no buddy, so the edit keeps its text.
    SETSPINBUTTONATTR(spin, 0, 10, 0, 1);
    EXPECT_EQ(GetWindowText(edit), "keep");
    EXPECT_EQ(GETSPINBUTTONATTR(nullptr, &minimum, &maximum, &value), 0);

    const HWND flat =
        CreateWindow(kSpinButtonClass, "", WS_CHILD | kSpinLeft | kSpinRight | kSpinFlat,
                     RECT::At(100, 10, 30, 40), parent, 12);
    // The flat left and right kind keeps the width it is given and sets its height to 13.
    EXPECT_EQ(GetWindowPlacement(flat), RECT::At(100, 10, 30, 13));
}

TEST_F(SpinFixture, PressesStepTheBuddyWithinTheRange) {
    const HWND spin = MakeSpin(kSpinBesideEdit);
    // At the maximum the value cannot change, so the parent hears of the step; otherwise only
    // the buddy's own change notification tells of it.
    struct Case {
        int16_t minimum, maximum;
        const char* text;
        QPoint at;
        const char* after;
        size_t commands;
    };
    const Case cases[] = {
        {-10, 10, "-5", {3, 3}, "-4", 0},
        {-10, 10, "-5", {3, 20}, "-6", 0},
        {0, 100, "100", {3, 3}, "100", 1},
        {0, 100, " 7 ", {3, 20}, "6", 0},
    };
    for (const Case& test : cases) {
        // The stored value is 0 while the edit is given another text, so an outcome such as -5 to
        // -4 shows that the step starts from the buddy's text and not from the stored value. The
        // text " 7 " shows that blanks around the number are accepted.
        SETSPINBUTTONATTR(spin, test.minimum, test.maximum, kIdEdit, 0);
        SetWindowText(edit, test.text);
        steps.commands.clear();
        QTest::mouseClick(WidgetOf(spin), Qt::LeftButton, Qt::NoModifier, test.at);
        pump.Run();
        EXPECT_EQ(GetWindowText(edit), test.after) << test.text;
        EXPECT_EQ(GetFocus(), edit);
        ASSERT_EQ(steps.commands.size(), test.commands) << test.text;
        if (test.commands) {
            EXPECT_EQ(steps.commands[0].code, 1);
        }
    }
}

TEST_F(SpinFixture, WithoutWritingTheBuddyEveryStepIsACommand) {
    const HWND spin = MakeSpin(kSpinUp | kSpinDown | kSpinNotifyRelease);
    // The value starts at its maximum of 3: the click on the upper arrow is reported but changes
    // nothing, and the click on the lower one leaves 2.
    SETSPINBUTTONATTR(spin, 0, 3, 0, 3);
    QTest::mouseClick(WidgetOf(spin), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    pump.Run();
    QTest::mouseClick(WidgetOf(spin), Qt::LeftButton, Qt::NoModifier, QPoint(3, 20));
    pump.Run();
    // Two clicks give four commands, since each release adds one with code 0 after the code of the
    // step, 1 for up and -1 for down.
    ASSERT_EQ(steps.commands.size(), 4u);
    EXPECT_EQ(steps.commands[0].code, 1);
    EXPECT_EQ(steps.commands[0].control, spin);
    EXPECT_EQ(steps.commands[1].code, 0);
    EXPECT_EQ(steps.commands[2].code, -1);
    EXPECT_EQ(GETSPINBUTTONATTR(spin, nullptr, nullptr, nullptr), 2);
}

TEST_F(SpinFixture, ABuddyThatHoldsNoNumberBeepsAndTakesTheFocus) {
    const HWND spin = MakeSpin(kSpinBesideEdit);
    int beeps = 0;
    SetBeepHook([&] { ++beeps; });
    // The first text is no number and the second lies below the minimum of 0. Both are refused in
    // the same way: one beep, the text unchanged.
    for (const char* text : {"five", "-5"}) {
        SETSPINBUTTONATTR(spin, 0, 10, kIdEdit, 1);
        SetWindowText(edit, text);
        QTest::mouseClick(WidgetOf(spin), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        pump.Run();
        EXPECT_EQ(GetWindowText(edit), text);
    }
    // The hook refers to a local counter, so it has to be removed before the test returns.
    SetBeepHook(nullptr);
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(SendMessage(spin, WM_USER + 2), 0);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(SpinFixture, HoldingRepeatsFasterAndFasterWhileItSleeps) {
    const HWND spin = MakeSpin(kSpinBesideEdit);
    SETSPINBUTTONATTR(spin, 0, 1000, kIdEdit, 0);
    // Setting the attributes wrote 0 into the edit, and that change must not count as a step.
    steps.changes.clear();
    const std::clock_t before = std::clock();
    const int64_t start = GetTickCount();
    Hold(spin, 1100);
    const double wall = (GetTickCount() - start) / 1000.0;
    const double cpu = double(std::clock() - before) / CLOCKS_PER_SEC;
    const int time = GetDoubleClickTime();
    // One step at once, the next after the full time, two after a quarter, then eighths.
    ASSERT_GE(steps.changes.size(), 5u);
    // The time between a change and the one before it, so the index starts at 1. With a
    // double-click time of 400 ms, for example, the steps come at about 0, 400, 500, 600 and 650
    // ms.
    const auto gap = [&](size_t i) { return steps.changes[i] - steps.changes[i - 1]; };
    constexpr int kSlack = 2;  // the buddy changes a moment after its step was timed
    EXPECT_GE(gap(1), time - kSlack);
    EXPECT_GE(gap(2), time / 4 - kSlack);
    EXPECT_GE(gap(3), time / 4 - kSlack);
    EXPECT_GE(gap(4), time / 8 - kSlack);
    EXPECT_LT(gap(4), time / 4 - kSlack);
    // Counting from 0 by ones, the final text equals the number of changes, so no step was lost or
    // doubled.
    EXPECT_EQ(GetWindowText(edit), std::to_string(steps.changes.size()));
    // std::clock counts processor time, so a loop that spun while waiting would come close to the
    // wall time instead of staying under a quarter of it.
    EXPECT_LT(cpu, wall * 0.25);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(SpinFixture, MovingTheMouseWhileHoldingDoesNotStepFaster) {
    const HWND spin = MakeSpin(kSpinBesideEdit);
    SETSPINBUTTONATTR(spin, 0, 1000, kIdEdit, 0);
    steps.changes.clear();
    Hold(spin, 700, true);
    // The moves do not shorten the waits: the full time first, then a quarter.
    ASSERT_GE(steps.changes.size(), 3u);
    EXPECT_GE(steps.changes[1] - steps.changes[0], GetDoubleClickTime() - 2);
    EXPECT_GE(steps.changes[2] - steps.changes[1], GetDoubleClickTime() / 4 - 2);
}

TEST_F(SpinFixture, AMessageBoxFromTheParentEndsThePress) {
    const HWND spin = MakeSpin(kSpinUp | kSpinDown);
    SETSPINBUTTONATTR(spin, 0, 10, 0, 5);
    steps.boxOnStep = true;
    // Must be in place before the press, because the box opens while the step is being reported.
    pump.AnswerBoxes();
    QTest::mousePress(WidgetOf(spin), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    pump.RunUntil([&] { return !pump.Boxes().empty(); }, 3000);
    pump.Run();
    EXPECT_EQ(SendMessage(spin, WM_USER + 2), 0);
    EXPECT_EQ(GetCapture(), nullptr);
    // The step that opened the box counts, from 5 to 6, and none follows it, although the mouse
    // button has not been released yet.
    EXPECT_EQ(GETSPINBUTTONATTR(spin, nullptr, nullptr, nullptr), 6);
    // The late release finds no press to end and adds no command.
    QTest::mouseRelease(WidgetOf(spin), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    pump.Run();
    EXPECT_EQ(steps.commands.size(), 1u);
}

}  // namespace
