// The tick slider and the index slider, configured by their window texts.
#include <gmock/gmock.h>

#include "platform/window/resources.h"
#include "tests/ctlkit_controls/controls_fixture.h"

namespace {

using testing::ElementsAre;

LPARAM Reported(int code, int value) {
    return MAKELONG(code, value);
}

int Value(HWND slider) {
    return static_cast<int>(SendMessage(slider, kStepGetValue));
}

TEST(TickSlider, SnapsToItsTicksWhenThereIsOnePerValue) {
    ControlTest test;
    // 104 wide: the track runs from 2 to 101, the scale from 4 to 99, so tick i is at 4 + 9.5 i.
    const HWND slider = test.Create(kTickSliderClass, "0,10,11", 0, RECT::At(10, 10, 104, 20));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(Value(slider), 0);
    test.Press(slider, {5, 14});  // on the thumb
    test.Move(slider, {22, 14});  // nearest tick 2 at 23
    test.Move(slider, {90, 14});  // tick 9 at 89.5
    test.Release(slider, {90, 14});
    EXPECT_THAT(test.Commands(7),
                ElementsAre(Reported(kStepDragging, 2), Reported(kStepDragging, 9),
                            Reported(kStepReleased, 9)));
    EXPECT_EQ(Value(slider), 9);
    test.Clear();
    test.Click(slider, {1, 14});  // left of the track: outside the press area
    EXPECT_TRUE(test.Commands(7).empty());
    test.Press(slider, {50, 14});
    test.Release(slider, {-20, 14});  // released left of the track
    EXPECT_THAT(test.Commands(7), ElementsAre(Reported(kStepReleased, 0)));
    EXPECT_EQ(Value(slider), 0);
}

TEST(TickSlider, InterpolatesBetweenFewTicksAndClampsWhatIsSet) {
    ControlTest test;
    const HWND slider = test.Create(kTickSliderClass, "0,100,5", 0, RECT::At(10, 10, 104, 20));
    test.Click(slider, {52, 14});
    ASSERT_EQ(test.Commands(7).size(), 1u);
    const int value = HIWORD(test.Commands(7)[0]);
    EXPECT_NEAR(value, 50, 2);
    SendMessage(slider, kStepSetValue, 500);
    EXPECT_EQ(Value(slider), 100);
    SendMessage(slider, kStepSetValue, static_cast<WPARAM>(-3));
    EXPECT_EQ(Value(slider), 0);
}

TEST(TickSlider, RefusesABadTextAndLivesWithASingleTick) {
    ControlTest test;
    for (const char* text :
         {"", "5,5,3", "9,1,3", "0,10,0", "0,10", "a,b,c", "-2147483648,2147483647,3"}) {
        EXPECT_EQ(test.Create(kTickSliderClass, text, 0, RECT::At(10, 10, 104, 20)), nullptr)
            << text;
    }
    const HWND single = test.Create(kTickSliderClass, "0,10,1", 0, RECT::At(10, 40, 104, 20));
    ASSERT_NE(single, nullptr);
    test.Click(single, {60, 14});
    EXPECT_EQ(test.Commands(7).size(), 1u);
}

TEST(IndexSlider, ReleasesOnTheNearestPositionAndClampsWhatIsSet) {
    ControlTest test;
    static constexpr std::string_view kArt[] = {
        "oooooooooooooooooooooooooooooooooooooooooooooooooooooooooo"};
    RegisterBitmapResource(GetWindowInstance(test.parent), 300, Bitmap::FromArt(kArt));
    const HWND slider =
        test.Create(kIndexSliderClass, "300;0,2,3,10,30,50", 0, RECT::At(10, 10, 60, 12));
    ASSERT_NE(slider, nullptr);
    struct Case {
        int x, index;
    };
    for (const Case& c : {Case{39, 1}, Case{40, 2}, Case{12, 0}, Case{51, 2}}) {
        test.Clear();
        test.Click(slider, {c.x, 5});
        EXPECT_THAT(test.Commands(7), ElementsAre(Reported(kStepReleased, c.index))) << c.x;
        EXPECT_EQ(Value(slider), c.index);
    }
    // The marker: a stem six pixels high from y = 2, with a foot one pixel to each side.
    SendMessage(slider, kStepSetValue, 0);
    {
        WindowDc dc(slider);
        EXPECT_EQ(GetPixel(dc, {10, 2}), kBlack);
        EXPECT_EQ(GetPixel(dc, {10, 7}), kBlack);
        EXPECT_EQ(GetPixel(dc, {9, 5}), kBlack);
        EXPECT_EQ(GetPixel(dc, {11, 6}), kBlack);
        EXPECT_NE(GetPixel(dc, {12, 5}), kBlack);
        EXPECT_NE(GetPixel(dc, {8, 5}), kBlack);
        EXPECT_NE(GetPixel(dc, {11, 4}), kBlack);
    }
    // Dragging the marker reports the interval it lies in; the last position still lies in the
    // last interval, and only beyond it does the marker stop at the last index.
    test.Clear();
    test.Press(slider, {10, 5});
    test.Move(slider, {25, 5});
    test.Move(slider, {35, 5});
    test.Move(slider, {50, 5});
    test.Move(slider, {56, 5});
    test.Release(slider, {56, 5});
    EXPECT_THAT(test.Commands(7),
                ElementsAre(Reported(kStepDragging, 0), Reported(kStepDragging, 1),
                            Reported(kStepDragging, 1), Reported(kStepDragging, 2),
                            Reported(kStepReleased, 2)));
    SendMessage(slider, kStepSetValue, 7);
    EXPECT_EQ(Value(slider), 2);
    EXPECT_EQ(test.Create(kIndexSliderClass, "0;0,2,3,10,30,50", 0, RECT::At(10, 30, 60, 12)),
              nullptr);
    EXPECT_EQ(test.Create(kIndexSliderClass, "300;0,2,3,10", 0, RECT::At(10, 30, 60, 12)), nullptr);
}

}  // namespace
