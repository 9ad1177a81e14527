// The about box and the logo window.
#include <gmock/gmock.h>

#include <QTest>

#include "platform/window/automation.h"
#include "platform/window/dialog.h"
#include "platform/window/drawing.h"
#include "prodcfg/prodcfg.h"
#include "tests/platform/window/window_fixture.h"

namespace {

using testing::ElementsAre;

// Opens the about box and the logo window through the library's calls and checks their texts,
// position and pixels. QVCABOUTMATES comes back only when its box has closed, so ShowAbout queues
// a step with RunWhenIdle before the call. That step finds the box through OpenAbout, copies its
// texts and presses Return. Each test makes its Pump before it opens a window.
HWND OpenAbout() {
    for (const HWND top : GetChildWindows(nullptr)) {
        if (IsWindowVisible(top) && GetWindowText(top).starts_with("About ")) return top;
    }
    return nullptr;
}

struct Shown {
    std::string title, product, years;
};

Shown ShowAbout(ProductId product, HWND owner) {
    Shown shown;
    RunWhenIdle({[&] {
        // A failed ASSERT here leaves only this step, not the test that called ShowAbout.
        const HWND box = OpenAbout();
        ASSERT_NE(box, nullptr);
        // The texts are copied before Return is sent, because the controls go away with the box.
        shown = {GetWindowText(box), GetDlgItemText(box, 10), GetDlgItemText(box, 99)};
        QTest::keyClick(WidgetOf(GetFocus() ? GetFocus() : box), Qt::Key_Return);
    }});
    QVCABOUTMATES(product, nullptr, owner);
    // The step refers to locals of this function, so the hook must not outlast it.
    SetIdleHook(nullptr);
    return shown;
}

TEST(AboutBox, NamesTheProductItsVersionAndItsYears) {
    Pump pump;
    const HWND owner = pump.CreateRecorder("Owner", RECT::At(50, 50, 300, 200));
    struct Case {
        ProductId product;
        const char* title;
        const char* line;
        const char* years;
    };
    // The trailing spaces count, since whole strings are compared. Product 1001 has a line of
    // another form, without the commas.
    const Case cases[] = {
        {kStreamwright, "About Streamwright", "Moxan Vexamo, Streamwright, Version 1.0 ",
         "Copyright 1995 Moxan."},
        {1000, "About Player", "Moxan Vexamo, Player, Version 2.1 ", "Copyright 1993-1995 Moxan."},
        {1007, "About Catalogue", "Moxan Vexamo, Catalogue, Version 2.05 ",
         "Copyright 1993-1995 Moxan."},
        {1001, "About Capture", "Moxan Vexamo Capture, Release 1.0a", "Copyright 1994 Moxan."},
    };
    for (const Case& c : cases) {
        const Shown shown = ShowAbout(c.product, owner);
        EXPECT_EQ(shown.title, c.title);
        EXPECT_EQ(shown.product, c.line);
        EXPECT_EQ(shown.years, c.years);
    }
}

TEST(AboutBox, RefusesASecondBoxWhileOneIsOpen) {
    Pump pump;
    std::string second;
    // The first step asks for a second box from inside the first one and gets a message box. The
    // second step reads and closes that, and the third closes the about box itself.
    RunWhenIdle({[] { QVCABOUTMATES(kStreamwright, nullptr, nullptr); },
                 [&] {
                     const HWND box = FindMessageBox();
                     ASSERT_NE(box, nullptr);
                     second = GetDlgItemText(box, kIdMessageText);
                     QTest::keyClick(WidgetOf(GetFocus() ? GetFocus() : box), Qt::Key_Return);
                 },
                 [] { QTest::keyClick(WidgetOf(GetFocus()), Qt::Key_Return); }});
    QVCABOUTMATES(kStreamwright, nullptr, nullptr);
    SetIdleHook(nullptr);
    EXPECT_EQ(second, "About box is already showing.");
    EXPECT_EQ(OpenAbout(), nullptr);
}

TEST(Logo, ShowsItsPictureCentredOverItsParentAndCanBeShownAgain) {
    Pump pump;
    const HWND parent = pump.CreateRecorder("Parent", RECT::At(100, 80, 600, 400));
    for (int round = 0; round < 2; ++round) {
        const HWND logo = QVCDISPLOGO(0, nullptr, parent, 0);
        ASSERT_NE(logo, nullptr) << round;
        EXPECT_EQ(GetClientRect(logo).Size(), (SIZE{522, 317}));
        const RECT parentRect = GetWindowRect(parent);
        const RECT rect = GetWindowRect(logo);
        // Halving drops the remainder, as 317 / 2 gives 158, so the centres may differ slightly.
        EXPECT_NEAR(rect.left + rect.Width() / 2, parentRect.left + parentRect.Width() / 2, 2);
        EXPECT_NEAR(rect.top + rect.Height() / 2, parentRect.top + parentRect.Height() / 2, 2);
        pump.Run();
        WindowDc dc(logo);
        EXPECT_EQ(GetPixel(dc, {2, 2}), RGB(230, 230, 230));  // the picture's frame
        // Two differing points show that a picture was drawn and not one flat colour.
        EXPECT_NE(GetPixel(dc, {100, 100}), GetPixel(dc, {100, 300}));
        EXPECT_EQ(SendMessage(logo, WM_SYSCOMMAND, SC_SCREENSAVE), 1);
        DestroyWindow(logo);
    }
}

}  // namespace
