// The bitmap button: its types, its group of radio buttons, its face sets and its reports.
#include <gmock/gmock.h>

#include "ctlkit/controls/paint3d.h"
#include "platform/window/resources.h"
#include "tests/ctlkit_controls/controls_fixture.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::Not;

// The lParam expected of a click report: the button's handle in the low word, its new state in the
// high word.
LPARAM Clicked(HWND button, int state) {
    return MAKELONG(WordFromHandle(button), state);
}

int State(HWND button) {
    return static_cast<int>(SendMessage(button, BM_GETSTATE));
}

TEST(IconButton, EachTypeTakesItsStateFromAClickReleasedInside) {
    ControlTest test;
    struct Case {
        uint32_t type;
        std::vector<int> states;  // after each of three clicks
    };
    // A push button falls back to 0 after each click, a latch stays at 1 however often it is
    // clicked, and a check button alternates. The last two rows pin down type values without a
    // name here: kIconCheck + 1 alternates too, and 6 stays down like the latch.
    const Case cases[] = {{kIconPush, {0, 0, 0}},
                          {kIconLatch, {1, 1, 1}},
                          {kIconCheck, {1, 0, 1}},
                          {kIconCheck + 1, {1, 0, 1}},
                          {6, {1, 1, 1}}};
    int id = 20;
    // Every case gets an id of its own, from 21 upwards, so Commands(id) holds the reports of this
    // button alone.
    for (const Case& c : cases) {
        const HWND button =
            test.Create(kIconButtonClass, "Go", c.type | kIconText, RECT::At(10, 10, 40, 24), ++id);
        // One report is due for each click, carrying the state after it. For kIconCheck the high
        // words are 1, 0, 1.
        std::vector<LPARAM> expected;
        for (const int state : c.states) {
            test.Click(button, {20, 12});
            EXPECT_EQ(State(button), state) << c.type;
            expected.push_back(Clicked(button, state));
        }
        EXPECT_EQ(test.Commands(id), expected) << c.type;
        // Released outside: nothing, and the state stays.
        const int before = State(button);
        test.Press(button, {20, 12});
        // The button is 40 pixels wide, so x = 80 lies well outside it when the mouse is released.
        test.Move(button, {80, 12});
        test.Release(button, {80, 12});
        EXPECT_EQ(State(button), before);
        EXPECT_EQ(test.Commands(id).size(), expected.size());
        // All cases use the same rectangle, so the old button has to go before the next one is
        // created there.
        DestroyWindow(button);
    }
}

TEST(IconButton, ARadioButtonReleasesTheOthersOfItsGroupOnly) {
    ControlTest test;
    // WS_GROUP on the first button opens the group. The second button and the check box lack the
    // style, so both stand in that group.
    const HWND first = test.Create(kIconButtonClass, "A", kIconRadio | kIconText | WS_GROUP,
                                   RECT::At(10, 10, 30, 20), 31);
    const HWND second =
        test.Create(kIconButtonClass, "B", kIconRadio | kIconText, RECT::At(45, 10, 30, 20), 32);
    const HWND plain =
        test.Create(kButtonClass, "C", BS_AUTOCHECKBOX, RECT::At(80, 10, 40, 20), 33);
    // The check box is checked beforehand because it shares the group with the radio buttons:
    // releasing the others must pass over controls of another class.
    CheckDlgButton(test.parent, 33, true);
    test.Click(first, {10, 10});
    EXPECT_EQ(State(first), 1);
    test.Click(second, {10, 10});
    EXPECT_EQ(State(second), 1);
    EXPECT_EQ(State(first), 0);
    EXPECT_TRUE(IsDlgButtonChecked(test.parent, 33));
    (void)plain;
}

TEST(IconButton, ReportsTheMouseUnlessItIsInert) {
    ControlTest test;
    const HWND live = test.Create(kIconButtonClass, "Go", kIconText | kIconMouseReports,
                                  RECT::At(10, 10, 40, 24), 41);
    test.Click(live, {5, 5});
    test.Click(live, {5, 5}, Qt::RightButton);
    // Mouse reports arrive under kMouseReportId instead of the button's own id, with that id (41)
    // in the low word and the mouse message in the high word.
    EXPECT_THAT(test.Commands(kMouseReportId), Contains(MAKELONG(41, WM_LBUTTONDOWN)));
    EXPECT_THAT(test.Commands(kMouseReportId), Contains(MAKELONG(41, WM_RBUTTONDOWN)));
    // Down and up also reach the parent as middle-button messages at the parent's point.
    const auto down = test.pump.Find(test.parent, WM_MBUTTONDOWN);
    ASSERT_TRUE(down);
    // The click at 5, 5 in a button placed at 10, 10 is 15, 15 in the parent.
    EXPECT_EQ(PointOf(down->lParam), (POINT{15, 15}));
    EXPECT_TRUE(test.pump.Saw(test.parent, WM_MBUTTONUP));
    EXPECT_THAT(test.Commands(41), Contains(MAKELONG(MK_RBUTTON, WM_RBUTTONDOWN)));

    // Hides the reports of the first button, which would otherwise make the checks for an empty
    // list fail.
    test.Clear();
    // Flat and latch together, without kIconMouseReports: a click must neither report nor change
    // the state.
    const HWND inert = test.Create(kIconButtonClass, "Go", kIconText | kIconFlat | kIconLatch,
                                   RECT::At(60, 10, 40, 24), 42);
    test.Click(inert, {5, 5});
    EXPECT_TRUE(test.Commands(kMouseReportId).empty());
    EXPECT_TRUE(test.Commands(42).empty());
    EXPECT_EQ(State(inert), 0);
}

TEST(IconButton, APushButtonPressedTooLongLetsGoWhenItLosesTheFocus) {
    ControlTest test;
    const HWND button =
        test.Create(kIconButtonClass, "Go", kIconText, RECT::At(10, 10, 40, 24), 51);
    const HWND other = test.Create(kEditClass, "", 0, RECT::At(10, 50, 40, 20), 52);
    // The mouse button is never released here, so the report awaited below can't come from an
    // ordinary click.
    test.Press(button, {5, 5});
    SetFocus(other);
    ASSERT_TRUE(test.pump.RunUntil([&] { return !test.Commands(51).empty(); }, 3000));
    // Exactly one report, with state 0. The capture must be gone as well, or later mouse input
    // would still go to this button.
    EXPECT_THAT(test.Commands(51), ElementsAre(Clicked(button, 0)));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST(IconButton, ChoosesTheSmallFaceWhenTheLargeOneDoesNotFit) {
    ControlTest test;
    // A bitmap of a 32 x 32 face (black) and a 16 x 16 face (gray) side by side.
    Bitmap sheet = Bitmap::Create({48, 32});
    {
        MemoryDc dc(sheet);
        FillRect(dc, RECT::At(0, 0, 32, 32), kBlack);
        FillRect(dc, RECT::At(32, 0, 16, 16), RGB(0, 0, 255));
    }
    RegisterBitmapResource(GetWindowInstance(test.parent), 600, sheet);
    // Each set in the text names the bitmap resource and then the left, top, width and height of a
    // face. A 20 x 20 button has no room for 32 x 32, so the second set must supply the pixel at
    // its centre.
    const HWND small =
        test.Create(kIconButtonClass, "600,0,0,32,32; 600,32,0,16,16", 0, RECT::At(10, 10, 20, 20));
    const HWND large = test.Create(kIconButtonClass, "600,0,0,32,32; 600,32,0,16,16", 0,
                                   RECT::At(40, 10, 40, 40), 8);
    test.pump.Run();
    {
        WindowDc dc(small);
        EXPECT_EQ(GetPixel(dc, {10, 10}), RGB(0, 0, 255));
    }
    WindowDc dc(large);
    EXPECT_EQ(GetPixel(dc, {20, 20}), kBlack);
}

TEST(IconButton, ItsLabelFontComesFromTheStringTableAndIsAtLeastSixPoints) {
    EXPECT_EQ(controls::LabelFont().face, "Helv");
    EXPECT_EQ(controls::LabelFont().height, FontHeightOfPoints(8));
    // A request for 4 points is raised to 6.
    EXPECT_EQ(controls::LabelFontOf("Helv", 4).height, FontHeightOfPoints(6));
}

TEST(IconButton, ABitmapTextWithoutItsSecondSetIsReported) {
    ControlTest test;
    // Set before the button is created, because the error box comes up during creation and has to
    // be answered there.
    test.pump.AnswerBoxes();
    int beeps = 0;
    SetBeepHook([&] { ++beeps; });
    const HWND button = test.Create(kIconButtonClass, "600,0,0,32,32", 0, RECT::At(10, 10, 40, 40));
    // The hook refers to the local beeps, so it must not outlive this test.
    SetBeepHook(nullptr);
    // The bad text is reported, but the window is created all the same.
    EXPECT_NE(button, nullptr);
    EXPECT_THAT(test.pump.Boxes(), ElementsAre("IconButton Bitmap Info error"));
    EXPECT_EQ(beeps, 1);
}

}  // namespace

namespace {

TEST(IconButtonFace, AButtonWithoutBitmapOrTextAndAnOwnerDrawnSliderAskTheirParent) {
    ControlTest test;
    const HWND button = test.Create(kIconButtonClass, "", 0, RECT::At(10, 10, 30, 20), 61);
    const HWND slider =
        test.Create(kSliderClass, "", kSliderOwnerDrawn, RECT::At(10, 40, 90, 20), 62);
    test.pump.Run();
    std::vector<WPARAM> asked;
    for (const MSG& message : test.pump.All(test.parent, kPaintRequest))
        asked.push_back(message.wParam);
    // The wParam of a request is the control's id. A superset is enough, since a control may ask
    // again at each repaint and the order doesn't matter.
    EXPECT_THAT(asked, testing::IsSupersetOf({WPARAM{61}, WPARAM{62}}));
    (void)button;
    (void)slider;
}

// The face painter on its own: a latched face takes the checkerboard, a disabled image its gray
// mask, a monochrome image only its black pixels.
TEST(IconButtonFace, PaintsEachStateOfTheFace) {
    // The left four columns are black and the right four white, so two samples four pixels apart
    // in one row can show how each colour is treated.
    static constexpr std::string_view kArt[] = {"####oooo", "####oooo", "####oooo", "####oooo"};
    const Bitmap image = Bitmap::FromArt(kArt);
    const RECT source = RECT::At(0, 0, 8, 4);
    const auto paint = [&](uint32_t state, const Bitmap* bitmap) {
        Bitmap target = Bitmap::Create({30, 20});
        MemoryDc dc(target);
        const RECT rect = RECT::At(0, 0, 30, 20);
        DRAWICONBUTTON(dc, bitmap, &rect, &source, state);
        return target;
    };
    {
        const Bitmap down = paint(kFaceDown, nullptr);
        MemoryDc dc(down);
        // Neighbours differ and diagonal pixels match, which together make a checkerboard rather
        // than stripes.
        EXPECT_NE(GetPixel(dc, {5, 5}), GetPixel(dc, {6, 5}));
        EXPECT_EQ(GetPixel(dc, {5, 5}), GetPixel(dc, {6, 6}));
        EXPECT_EQ(GetPixel(dc, {1, 1}), kGray);  // the sunken line along the top and left
        EXPECT_EQ(GetPixel(dc, {0, 5}), kBlack);
        EXPECT_NE(GetPixel(dc, {0, 0}), kBlack);  // the outline leaves its corners out
    }
    {
        const Bitmap square = paint(kFaceSquare, nullptr);
        MemoryDc dc(square);
        EXPECT_EQ(GetPixel(dc, {0, 0}), kBlack);
    }
    {
        const Bitmap up = paint(0, &image);
        MemoryDc dc(up);
        EXPECT_EQ(GetPixel(dc, {1, 1}), kWhite);
        EXPECT_EQ(GetPixel(dc, {27, 10}), kGray);  // the shadow on the right
        // The image, centred inside the border: (28 - 8 - 5) / 2 + 2 = 9 from the border.
        EXPECT_EQ(GetPixel(dc, {11, 9}), kBlack);
        EXPECT_EQ(GetPixel(dc, {15, 9}), kWhite);
    }
    {
        const Bitmap disabled = paint(kFaceDisabled, &image);
        MemoryDc dc(disabled);
        // The same two points as for the normal face: the black one turns gray, the white one
        // shows kLightGray.
        EXPECT_EQ(GetPixel(dc, {11, 9}), kGray);
        EXPECT_EQ(GetPixel(dc, {15, 9}), kLightGray);
    }
}

}  // namespace
