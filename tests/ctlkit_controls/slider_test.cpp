// The multi-handle slider: handle sizes, picking the nearest handle, and its two ways of reporting.
#include <gmock/gmock.h>

#include "tests/ctlkit_controls/controls_fixture.h"

namespace {

using testing::ElementsAre;

// A horizontal slider 110 wide with handle size s: the track runs from s + 2 over 110 - 2s - 5.
int XOf(int value, int s, int width = 110) {
    return s + 2 + (value * (width - 2 * s - 5) + 50) / 100;
}

TEST(Slider, HandleSizeFollowsTheThickness) {
    ControlTest test;
    const HWND thick = test.Create(kSliderClass, "", 0, RECT::At(0, 0, 110, 25), 1);
    const HWND thin = test.Create(kSliderClass, "", 0, RECT::At(0, 30, 110, 15), 2);
    const HWND ticked = test.Create(kSliderClass, "", SliderTicks(5), RECT::At(0, 60, 110, 21), 3);
    RECT rect;
    GETSLIDERHANDLERECT(thick, 0, &rect, 8);
    EXPECT_EQ(rect.Width(), 2 * 8 + 3);
    GETSLIDERHANDLERECT(thin, 0, &rect, 4);
    EXPECT_EQ(rect.Width(), 2 * 4 + 3);
    // With ticks it grows by two pixels and moves up by one.
    EXPECT_EQ(GetWindowPlacement(ticked), RECT::At(0, 59, 110, 23));
    EXPECT_EQ(GETSLIDERHANDLESIZE(0), MAKELONG(2 * 4 + 1, 4));
    EXPECT_EQ(GETSLIDERHANDLESIZE(3), MAKELONG(4, 2 * 4 + 1));
    EXPECT_EQ(GETSLIDERHANDLESIZE(9), 0);
}

TEST(Slider, TicksStandOnTheHandlesSideAndGrowTowardsTheFarEdge) {
    ControlTest test;
    // 110 x 25 grows to 27 high with its ticks: handle size 8, a track from x = 10 over 89
    // pixels with ticks at 10, 54 and 99, its line 13 pixels from the edge that it lies near.
    // The far edge lies 14 pixels away, so the ticks grow by (14 - 5) / 2 = 4: 2, 6 and 10.
    struct Case {
        uint32_t style;
        std::vector<POINT> marked, clear;
    };
    const Case cases[] = {
        // The track near the bottom at y = 14, handles and ticks above it.
        {0, {{54, 12}, {54, 7}, {99, 12}, {99, 3}}, {{54, 6}, {99, 2}, {54, 16}, {99, 16}}},
        // The track near the top at y = 13, handles and ticks below it.
        {kSliderTrackNearEdge,
         {{54, 15}, {54, 20}, {99, 15}, {99, 24}},
         {{54, 21}, {99, 11}, {54, 11}}},
    };
    for (const Case& c : cases) {
        const HWND slider =
            test.Create(kSliderClass, "", SliderTicks(3) | c.style, RECT::At(0, 0, 110, 25));
        FlushPainting();
        WindowDc dc(slider);
        for (const POINT point : c.marked) {
            EXPECT_EQ(GetPixel(dc, point), kBlack) << c.style << " " << point.x << "," << point.y;
        }
        for (const POINT point : c.clear) {
            EXPECT_EQ(GetPixel(dc, point), kWhite) << c.style << " " << point.x << "," << point.y;
        }
        DestroyWindow(slider);
    }
}

TEST(Slider, APressTakesTheNearestHandleAndTheParentMovesIt) {
    ControlTest test;
    // 121 pixels give a track of one pixel per value.
    const HWND slider = test.Create(kSliderClass, "", SliderHandles(2), RECT::At(10, 10, 121, 25));
    SETSLIDERPOS(slider, 0, 20, 0);
    SETSLIDERPOS(slider, 1, 80, 0);
    struct Case {
        int value;
        WPARAM handle;
    };
    for (const Case& c : {Case{49, 0}, Case{51, 1}, Case{50, 0}}) {
        test.Clear();
        test.Click(slider, {XOf(c.value, 8, 121), 12});
        const std::vector<MSG> scrolls = test.pump.All(test.parent, WM_HSCROLL);
        ASSERT_GE(scrolls.size(), 2u);
        EXPECT_EQ(scrolls.back().wParam, c.handle) << c.value;
        EXPECT_EQ(LOWORD(scrolls.back().lParam), c.value);
        EXPECT_EQ(HIWORD(scrolls.back().lParam), WordFromHandle(slider));
    }
    // Without the parent's call the handles stay where they were.
    EXPECT_EQ(GETSLIDERPOS(slider, 0), 20);
    EXPECT_EQ(GETSLIDERPOS(slider, 1), 80);
    // Every mouse message was reported first.
    EXPECT_THAT(test.Commands(kMouseReportId), testing::Contains(MAKELONG(7, WM_LBUTTONDOWN)));
}

TEST(Slider, ASliderThatMovesItselfReportsOnceAtRelease) {
    ControlTest test;
    const HWND buddy = test.Create(kEditClass, "", 0, RECT::At(200, 10, 50, 20), 9);
    const HWND slider =
        test.Create(kSliderClass, "", kSliderMovesItself, RECT::At(10, 10, 110, 25));
    SETSLIDERPOS(slider, 0, 150, 9);
    EXPECT_EQ(GETSLIDERPOS(slider, 0), 100);
    EXPECT_EQ(GetWindowText(buddy), "150");
    test.Press(slider, {XOf(10, 8), 12});
    test.Move(slider, {XOf(30, 8), 12});
    test.Release(slider, {XOf(40, 8), 12});
    EXPECT_THAT(test.Commands(7), ElementsAre(MAKELONG(0, 40)));
    EXPECT_EQ(GETSLIDERPOS(slider, 0), 40);
    EXPECT_EQ(GetWindowText(buddy), "40");
    EXPECT_FALSE(test.pump.Saw(test.parent, WM_HSCROLL));

    // The right button sets the maximum, the middle one the middle, a double click the text's
    // number, or 0 when the range holds it.
    test.Clear();
    test.Click(slider, {50, 12}, Qt::RightButton);
    EXPECT_EQ(GETSLIDERPOS(slider, 0), 100);
    test.Click(slider, {50, 12}, Qt::MiddleButton);
    EXPECT_EQ(GETSLIDERPOS(slider, 0), 50);
    test.DoubleClick(slider, {50, 12});
    EXPECT_EQ(GETSLIDERPOS(slider, 0), 0);
    SetWindowText(slider, "at 25%");
    test.DoubleClick(slider, {50, 12});
    EXPECT_EQ(GETSLIDERPOS(slider, 0), 25);
}

TEST(Slider, AnEmptyOrTooShortRangeGivesNoValuesAndDividesByNothing) {
    ControlTest test;
    const HWND tiny = test.Create(kSliderClass, "", 0, RECT::At(10, 10, 15, 25), 1);
    test.Click(tiny, {7, 12});
    EXPECT_FALSE(test.pump.Saw(test.parent, WM_HSCROLL));
    RECT rect{1, 2, 3, 4};
    GETSLIDERHANDLERECT(tiny, 0, &rect, 8);
    EXPECT_EQ(rect, RECT{});

    const HWND flat = test.Create(kSliderClass, "", 0, RECT::At(10, 50, 110, 25), 2);
    SETSLIDERRANGE(flat, 5, 5);
    EXPECT_EQ(GETSLIDERRANGE(flat), MAKELONG(5, 5));
    rect = {1, 2, 3, 4};
    GETSLIDERHANDLERECT(flat, 0, &rect, 8);
    EXPECT_EQ(rect, (RECT{1, 2, 3, 4}));
    test.Click(flat, {50, 12});
    const auto scroll = test.pump.Find(test.parent, WM_HSCROLL);
    ASSERT_TRUE(scroll);
    EXPECT_EQ(LOWORD(scroll->lParam), 5);
    SETSLIDERRANGE(flat, 10, 0);
    test.Click(flat, {50, 12});
    EXPECT_EQ(test.pump.Count(test.parent, WM_HSCROLL), 2);  // no value for the inverted range
}

TEST(Slider, AFramelessSliderThatItsParentPaintsUsesItsWholeWidth) {
    ControlTest test;
    // 101 pixels give one pixel per value from x = 0; with the frame the track starts two
    // pixels in.
    const HWND bare = test.Create(kSliderClass, "", kSliderOwnerDrawn | kSliderNoFrame,
                                  RECT::At(10, 10, 101, 25), 3);
    const HWND framed =
        test.Create(kSliderClass, "", kSliderOwnerDrawn, RECT::At(10, 40, 101, 25), 4);
    test.Click(bare, {10, 12});
    test.Click(framed, {10, 12});
    const std::vector<MSG> scrolls = test.pump.All(test.parent, WM_HSCROLL);
    ASSERT_EQ(scrolls.size(), 4u);
    EXPECT_EQ(LOWORD(scrolls[1].lParam), 10);
    EXPECT_EQ(LOWORD(scrolls[3].lParam), 8);  // 8 x 100 / 96, rounded
}

}  // namespace

namespace {

TEST(Slider, AVerticalSliderHasItsMinimumAtTheBottomUnlessAskedOtherwise) {
    ControlTest test;
    // 25 wide: handle size 8, a track of 121 - 21 = 100 pixels from y = 10.
    const HWND bottom =
        test.Create(kSliderClass, "", kSliderVertical, RECT::At(10, 10, 25, 121), 1);
    const HWND top = test.Create(kSliderClass, "", kSliderVertical | kSliderMinimumOnTop,
                                 RECT::At(50, 10, 25, 121), 2);
    test.Click(bottom, {12, 30});
    test.Click(top, {12, 30});
    const std::vector<MSG> scrolls = test.pump.All(test.parent, WM_VSCROLL);
    ASSERT_EQ(scrolls.size(), 4u);
    EXPECT_EQ(LOWORD(scrolls[1].lParam), 80);
    EXPECT_EQ(LOWORD(scrolls[3].lParam), 20);
    EXPECT_FALSE(test.pump.Saw(test.parent, WM_HSCROLL));
}

}  // namespace
