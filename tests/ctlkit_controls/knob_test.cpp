// The knob, turned by dragging its mark and by holding its buttons.
#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

#include "tests/ctlkit_controls/controls_fixture.h"

namespace {

using testing::ElementsAre;

// A knob 60 pixels wide: the disc is 57 across, below a value box; the buttons below the disc.
struct KnobGeometry {
    POINT centre;
    int radius;
    POINT minus, plus;
};

KnobGeometry Geometry(HWND knob) {
    // The value box is as high as its font's text, and one pixel more; the disc 5 below it.
    const RECT client = GetClientRect(knob);
    const int top = GetTextExtent(Font{"Helv", 10, FW_NORMAL}, "+0000").cy + 1 + 5;
    const int side = client.Width() - 3;
    return {{side / 2, top + side / 2},
            side / 2,
            {7, top + side + 3 + 7},
            {client.Width() - 8, top + side + 3 + 7}};
}

int Value(HWND knob) {
    return static_cast<int>(SendMessage(knob, kKnobGetValue));
}

LPARAM Reported(int value) {
    return MAKELONG(0, value);
}

POINT AtAngle(const KnobGeometry& g, double degrees, int radius) {
    const double angle = degrees * std::numbers::pi / 180;
    return {g.centre.x + static_cast<int>(std::lround(radius * std::sin(angle))),
            g.centre.y - static_cast<int>(std::lround(radius * std::cos(angle)))};
}

TEST(Knob, DraggingTheMarkCarriesOverTheTopIntoTheNextTurn) {
    ControlTest test;
    const HWND knob = test.Create(kKnobClass, "", 0, RECT::At(10, 10, 60, 100));
    SendMessage(knob, kKnobSetValue, 350);
    test.pump.Run();
    const KnobGeometry g = Geometry(knob);
    const int track = g.radius - 4;
    {
        WindowDc dc(knob);
        EXPECT_EQ(GetPixel(dc, AtAngle(g, 350, track)), RGB(255, 0, 0));
    }
    test.Press(knob, AtAngle(g, 350, track));
    for (const double angle : {355.0, 0.0, 1.0, 20.0}) test.Move(knob, AtAngle(g, angle, track));
    test.Release(knob, AtAngle(g, 20, track));
    const std::vector<LPARAM> seen = test.Commands(7);
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen[1], Reported(360));
    // The pointer stands on whole pixels, so the angle may be off by a degree.
    EXPECT_NEAR(Value(knob), 380, 1);
    EXPECT_EQ(seen.back(), Reported(Value(knob)));
    WindowDc dc(knob);
    EXPECT_EQ(GetPixel(dc, AtAngle(g, 20, track)), RGB(255, 0, 0));
}

TEST(Knob, AClickStepsOnceAndHoldingRepeatsAfterTheFirstWait) {
    ControlTest test;
    const HWND knob = test.Create(kKnobClass, "", 0, RECT::At(10, 10, 60, 100));
    const KnobGeometry g = Geometry(knob);
    test.Click(knob, g.plus);
    EXPECT_THAT(test.Commands(7), ElementsAre(Reported(1)));
    test.Clear();
    test.Press(knob, g.minus);
    EXPECT_TRUE(test.Commands(7).empty());
    ASSERT_TRUE(test.pump.RunUntil([&] { return test.Commands(7).size() >= 3; }, 3000));
    test.Release(knob, g.minus);
    const std::vector<LPARAM> seen = test.Commands(7);
    EXPECT_EQ(seen.front(), Reported(0));
    EXPECT_EQ(seen.back(), Reported(1 - static_cast<int>(seen.size())));
    EXPECT_EQ(Value(knob), 1 - static_cast<int>(seen.size()));
}

TEST(Knob, TheValueStaysWithinTwentyTurnsAndTheButtonsFollowTheLimits) {
    ControlTest test;
    const HWND knob = test.Create(kKnobClass, "", 0, RECT::At(10, 10, 60, 100));
    const KnobGeometry g = Geometry(knob);
    SendMessage(knob, kKnobSetValue, 9000);
    EXPECT_EQ(Value(knob), kKnobLimit);
    test.Click(knob, g.plus);  // disabled at the limit
    EXPECT_TRUE(test.Commands(7).empty());
    test.Click(knob, g.minus);
    test.Click(knob, g.plus);  // enabled again
    EXPECT_THAT(test.Commands(7), ElementsAre(Reported(7199), Reported(7200)));
    SendMessage(knob, kKnobSetValue, static_cast<WPARAM>(-9000));
    EXPECT_EQ(Value(knob), -kKnobLimit);
}

}  // namespace
