// The navigator, driven by real clicks, drags and its repeat timer.
#include <gmock/gmock.h>

#include "tests/ctlkit_controls/controls_fixture.h"

namespace {

using testing::ElementsAre;

// Buttons of 17 x 14 in a navigator 200 x 20: First at 0, Back at 16, Forward at 166, Last at 182.
constexpr POINT kFirst{8, 10};
constexpr POINT kBack{24, 10};
constexpr POINT kForward{174, 10};
constexpr POINT kLast{190, 10};

LPARAM Final(uint32_t position) {
    return static_cast<LPARAM>(position | kNavigatorFinal);
}

TEST(Navigator, ButtonsMoveThePositionAndReportItFinal) {
    ControlTest test;
    const HWND mover = test.Create(kNavigatorClass, "", 0, RECT::At(10, 10, 200, 20));
    EXPECT_EQ(SendMessage(mover, kNavigatorGetPosition), 0);
    test.Click(mover, kBack);  // disabled at 0
    EXPECT_TRUE(test.Commands(7).empty());
    test.Click(mover, kLast);
    EXPECT_THAT(test.Commands(7), ElementsAre(Final(99)));
    test.Click(mover, kForward);  // disabled at the maximum
    test.Click(mover, kBack);
    test.Click(mover, kFirst);
    EXPECT_THAT(test.Commands(7), ElementsAre(Final(99), Final(98), Final(0)));
    // A press that leaves the button does nothing.
    test.Clear();
    test.Press(mover, kLast);
    test.Move(mover, {100, 2});
    test.Release(mover, {100, 2});
    EXPECT_TRUE(test.Commands(7).empty());
    EXPECT_EQ(SendMessage(mover, kNavigatorGetPosition), 0);
}

TEST(Navigator, HoldingForwardRepeatsAndStopsAtTheMaximum) {
    ControlTest test;
    const HWND mover = test.Create(kNavigatorClass, "", 0, RECT::At(10, 10, 200, 20));
    SendMessage(mover, kNavigatorSetPosition, 1, 97);
    test.Press(mover, kForward);
    EXPECT_TRUE(test.Commands(7).empty());  // the first wait
    ASSERT_TRUE(test.pump.RunUntil([&] { return test.Commands(7).size() >= 2; }, 2000));
    // Released over the button, it reports the final position once more, though the repeat
    // has disabled it.
    test.Release(mover, kForward);
    EXPECT_THAT(test.Commands(7), ElementsAre(Final(98), Final(99), Final(99)));
    EXPECT_EQ(SendMessage(mover, kNavigatorGetPosition), 99);
    test.Clear();
    test.Click(mover, kForward);  // now disabled
    EXPECT_TRUE(test.Commands(7).empty());
}

TEST(Navigator, DraggingTheThumbReportsOnTheWayAndFinallyAtRelease) {
    ControlTest test;
    const HWND mover = test.Create(kNavigatorClass, "", 0, RECT::At(10, 10, 200, 20));
    // The bar runs from 37 to 161, the thumb of 9 pixels from 37.
    test.Press(mover, {40, 10});
    test.Move(mover, {70, 10});
    test.Move(mover, {100, 10});
    test.Release(mover, {100, 10});
    const std::vector<LPARAM> seen = test.Commands(7);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0] & kNavigatorFinal, 0);
    EXPECT_EQ(seen[1] & kNavigatorFinal, 0);
    EXPECT_EQ(seen[2], Final(static_cast<uint32_t>(seen[1])));
    EXPECT_GT(seen[1], seen[0]);
    EXPECT_EQ(SendMessage(mover, kNavigatorGetPosition), seen[1]);
}

TEST(Navigator, ANewMaximumKeepsAPositionThatStillFits) {
    ControlTest test;
    const HWND mover = test.Create(kNavigatorClass, "", 0, RECT::At(10, 10, 200, 20));
    struct Case {
        uint32_t position, maximum, expected;
    };
    // At the old end it follows the end; inside the new range it stays; beyond it, it stops there.
    for (const Case& c :
         {Case{99, 50, 50}, Case{30, 50, 30}, Case{70, 50, 50}, Case{30, 1000, 30}}) {
        SendMessage(mover, kNavigatorSetMaximum, 1, 99);
        SendMessage(mover, kNavigatorSetPosition, 0, c.position);
        EXPECT_EQ(SendMessage(mover, kNavigatorSetMaximum, 1, c.maximum), 0);
        EXPECT_EQ(SendMessage(mover, kNavigatorGetPosition), c.expected) << c.position;
    }
    EXPECT_EQ(SendMessage(mover, kNavigatorSetMaximum, 1, 0), 1);
    EXPECT_FALSE(IsWindowEnabled(mover));
    EXPECT_EQ(SendMessage(mover, kNavigatorSetPosition, 0, 5), 30);
}

}  // namespace
