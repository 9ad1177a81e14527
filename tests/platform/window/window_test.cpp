// Windows, the queue, input, timers, painting and drawing, driven by real Qt events offscreen.
#include <gmock/gmock.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <span>

#include "platform/system/process.h"
#include "platform/window/automation.h"
#include "platform/window/cursor.h"
#include "platform/window/dialog.h"
#include "platform/window/drawing.h"
#include "platform/window/look3d.h"
#include "platform/window/menu.h"
#include "platform/window/palette.h"
#include "platform/window/shell.h"
#include "tests/platform/window/window_fixture.h"
#include "tests/support/command.h"
#include "tests/support/temp_dir.h"

namespace {

using testing::ElementsAre;

// --- Handles -----------------------------------------------------------------------------------

TEST(Handles, StaleAndNullHandlesFailGently) {
    Pump pump;
    const HWND window = pump.CreateRecorder("Stale");
    ASSERT_TRUE(DestroyWindow(window));
    // The same calls run on a handle whose window is gone and on null, so each function has to
    // check its handle before using it.
    for (const HWND gone : {window, static_cast<HWND>(nullptr)}) {
        EXPECT_FALSE(IsWindow(gone));
        EXPECT_EQ(SendMessage(gone, WM_USER), 0);
        // Null is swapped for the number 0xFFF0, since a null window in Win32 means a message for
        // the thread. The test counts on no live window having that number.
        EXPECT_FALSE(PostMessage(gone ? gone : HandleFromWord<HWND>(0xFFF0), WM_USER));
        EXPECT_FALSE(DestroyWindow(gone));
        EXPECT_EQ(GetWindowText(gone), "");
        EXPECT_FALSE(SetWindowText(gone, "x"));
        EXPECT_FALSE(SetProp(gone, "a", 1));
        EXPECT_EQ(GetProp(gone, "a"), 0);
        EXPECT_EQ(GetClientRect(gone), RECT{});
        EXPECT_FALSE(ShowWindow(gone, true));
        EXPECT_FALSE(IsWindowVisible(gone));
        EXPECT_FALSE(EnableWindow(gone, true));
        EXPECT_EQ(GetDC(gone), nullptr);
        EXPECT_EQ(GetDlgItem(gone, 1), nullptr);
        EXPECT_EQ(SubclassWindow(gone, DefWindowProc), nullptr);
        EXPECT_FALSE(SetTimer(gone, 1, 10));
        EXPECT_EQ(GetParent(gone), nullptr);
        EXPECT_EQ(GetSystemMenu(gone), nullptr);
        EXPECT_EQ(MessageBeep, MessageBeep);
    }
    // Null device contexts and palettes fail in the manner of each return type: false, no value,
    // or an empty list.
    EXPECT_FALSE(ReleaseDC(nullptr));
    EXPECT_EQ(GetPixel(nullptr, {0, 0}), std::nullopt);
    EXPECT_TRUE(GetPaletteEntries(nullptr).empty());
}

TEST(Classes, NamesMatchInAnyCaseAndUnknownClassesCreateNothing) {
    Pump pump;
    ASSERT_TRUE(RegisterClass({.name = "CaseTest", .procedure = DefWindowProc}));
    // A name that differs only in case counts as a duplicate, so the second registration is
    // refused and the first stays.
    EXPECT_FALSE(RegisterClass({.name = "casetest", .procedure = DefWindowProc}));
    ASSERT_TRUE(GetClassInfo("CASETEST"));
    const HWND window = CreateWindow("caseTEST", "", WS_POPUP, RECT::At(0, 0, 10, 10), nullptr);
    // The window was asked for as "caseTEST" but reports the spelling given at registration.
    EXPECT_EQ(GetClassName(window), "CaseTest");
    EXPECT_EQ(CreateWindow("NoSuchClass", "", WS_POPUP, {}, nullptr), nullptr);
    // The class exists here; creation fails because a WS_CHILD window needs a parent.
    EXPECT_EQ(CreateWindow(kButtonClass, "", WS_CHILD, {}, nullptr), nullptr);
    // The window goes before its class, because Win32 refuses to unregister a class that still has
    // windows.
    DestroyWindow(window);
    EXPECT_TRUE(UnregisterClass("casetest"));
}

TEST(Windows, CreationPassesItsParameterAndMinusOneRefuses) {
    Pump pump;
    // Static, because a window procedure is a lambda without captures and can reach only variables
    // of static storage. The other procedures in these tests use statics for the same reason.
    static LPARAM seen = 0;
    const auto procedure = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_CREATE) {
            seen = lParam;
            // Both arms are spelled as LRESULT so that the lambda's two return statements deduce
            // one type. A parameter of 7 gives -1 and refuses the window; 42 gives 0 and lets it
            // be made.
            return lParam == 7 ? LRESULT{-1} : LRESULT{0};
        }
        return DefWindowProc(window, message, wParam, lParam);
    };
    RegisterClass({.name = "Refuser", .procedure = procedure});
    // The last argument arrives as the lParam of WM_CREATE itself, not inside a structure as in
    // Win32.
    const HWND kept =
        CreateWindow("Refuser", "", WS_POPUP, RECT::At(0, 0, 5, 5), nullptr, 0, nullptr, 42);
    EXPECT_EQ(seen, 42);
    EXPECT_TRUE(IsWindow(kept));
    EXPECT_EQ(CreateWindow("Refuser", "", WS_POPUP, RECT::At(0, 0, 5, 5), nullptr, 0, nullptr, 7),
              nullptr);
    DestroyWindow(kept);
}

TEST(Windows, TheStyleReadsAsCreatedWhileTheWidgetWaitsUntilItIsMade) {
    Pump pump;
    const HWND parent = pump.CreateRecorder("Parent");
    static uint32_t style = 0;
    // Starts as true, so the later EXPECT_FALSE also proves that WM_CREATE reached the procedure.
    static bool shown = true;
    const auto procedure = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_CREATE) {
            style = GetWindowStyle(window);
            // WidgetOf is dereferenced during WM_CREATE, so the widget must exist and carry its
            // handle number before that message is sent.
            shown = WidgetOf(window)->isVisible();
        }
        return DefWindowProc(window, message, wParam, lParam);
    };
    RegisterClass({.name = "StyleReader", .procedure = procedure});
    const HWND child = CreateWindow("StyleReader", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                    RECT::At(0, 0, 5, 5), parent, 1);
    // WS_VISIBLE can be read from the style although the widget is still hidden; it is shown once
    // creation has succeeded.
    EXPECT_EQ(style, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(WidgetOf(child)->isVisible());
    DestroyWindow(parent);
}

TEST(Windows, SubclassingSeesMessagesFirstAndPassesThemOn) {
    Pump pump;
    const HWND window = pump.CreateRecorder("Sub");
    static WNDPROC former = nullptr;
    static int seen = 0;
    // The previous procedure is kept in a static so that the new one can pass each message on. If
    // it did not, the recorder would log nothing more for this window.
    former = SubclassWindow(window, [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER + 5) ++seen;
        return former(w, m, wp, lp);
    });
    ASSERT_NE(former, nullptr);
    SendMessage(window, WM_USER + 5, 1, 2);
    EXPECT_EQ(seen, 1);
    // The subclass counted the message and the recorder logged it, so one send went through both
    // procedures.
    EXPECT_TRUE(pump.Saw(window, WM_USER + 5));
    DestroyWindow(window);
}

TEST(Windows, PropertiesExtrasTextsAndFamily) {
    Pump pump;
    const HWND top = pump.CreateRecorder("Family");
    const HWND child = CreateWindow(kRecorderClass, "child", WS_CHILD | WS_VISIBLE,
                                    RECT::At(5, 6, 30, 20), top, 12);
    SetProp(child, "QV_HSState", 2);
    EXPECT_EQ(GetProp(child, "QV_HSState"), 2);
    RemoveProp(child, "QV_HSState");
    // A property that is not there reads as 0, so a stored 0 can't be told from a missing one.
    EXPECT_EQ(GetProp(child, "QV_HSState"), 0);
    struct Extra {
        int value = 5;
    };
    // Each call looks the data up by window, so the 9 written here is what the next call reads.
    // The struct starts with its own default of 5.
    WindowExtra<Extra>(child)->value = 9;
    EXPECT_EQ(WindowExtra<Extra>(child)->value, 9);
    EXPECT_EQ(GetWindowText(child), "child");
    SetWindowText(child, "héllo");
    EXPECT_EQ(GetWindowText(child), "héllo");
    EXPECT_EQ(GetParent(child), top);
    EXPECT_EQ(GetTopLevelWindow(child), top);
    EXPECT_TRUE(IsChild(top, child));
    EXPECT_EQ(GetDlgCtrlID(child), 12);
    // The placement is relative to the parent's client area, hence 5, 6, while the client
    // rectangle starts at 0, 0 with the same size.
    EXPECT_EQ(GetWindowPlacement(child), RECT::At(5, 6, 30, 20));
    EXPECT_EQ(GetClientRect(child), RECT::At(0, 0, 30, 20));
    ShowWindow(top, false);
    // The child was not hidden itself; it counts as visible only while its parent is, and comes
    // back with it.
    EXPECT_FALSE(IsWindowVisible(child));
    ShowWindow(top, true);
    EXPECT_TRUE(IsWindowVisible(child));
    DestroyWindow(top);
    EXPECT_FALSE(IsWindow(child));
    // For a window that is gone, the call still returns something that can be dereferenced,
    // holding the default 5 and not the 9 stored earlier.
    EXPECT_EQ(WindowExtra<Extra>(child)->value, 5);
}

// --- The queue and input -----------------------------------------------------------------------

TEST(Queue, RealClicksAndKeysArriveAsMessagesWithTheirText) {
    Pump pump;
    const HWND window = pump.CreateRecorder("Input");
    QWidget* widget = WidgetOf(window);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(17, 9));
    // The click needs no focus, but the window takes it before the keys are sent.
    SetFocus(window);
    QTest::keyClick(widget, Qt::Key_Tab, Qt::ShiftModifier);
    TypeText(widget, "Aé");
    // Qt input lands in the queue first; nothing is in the log until Run dispatches it.
    pump.Run();
    const auto down = pump.Find(window, WM_LBUTTONDOWN);
    ASSERT_TRUE(down);
    EXPECT_EQ(PointOf(down->lParam), (POINT{17, 9}));
    EXPECT_TRUE(pump.Saw(window, WM_LBUTTONUP));
    std::vector<WPARAM> keys;
    for (const MSG& message : pump.All(window, WM_KEYDOWN)) {
        // QTest presses the Shift key itself for a click with ShiftModifier, so that extra key
        // message is left out of the comparison.
        if (message.wParam != VK_SHIFT) keys.push_back(message.wParam);
        if (message.wParam == VK_TAB) {
            // The low word of lParam carries the modifier flags with a key message here, where
            // Win32 has a repeat count.
            EXPECT_EQ(LOWORD(message.lParam) & MK_SHIFT, MK_SHIFT);
        }
    }
    // The letter é has no virtual key code, so its WM_KEYDOWN carries 0; the character itself
    // comes with WM_CHAR below.
    EXPECT_THAT(keys, ElementsAre(VK_TAB, 'A', 0));
    EXPECT_THAT(pump.Characters(window), ElementsAre(u'\t', u'A', u'é'));
    DestroyWindow(window);
}

TEST(Queue, FiltersPickByWindowAndRangeAndPeekCanKeep) {
    Pump pump;
    const HWND a = pump.CreateRecorder("A");
    const HWND b = pump.CreateRecorder("B");
    PostMessage(a, WM_USER + 1);
    PostMessage(b, WM_USER + 2);
    // WM_TIMER + 0x1000 is 0x1113, above the filter's upper end of WM_USER + 10, which is 0x40A.
    // This message therefore stays behind when the filtered calls run.
    PostMessage(b, WM_TIMER + 0x1000);
    MSG message;
    ASSERT_TRUE(PeekMessage(message, PeekMode::kKeep, {b, WM_USER, WM_USER + 10}));
    EXPECT_EQ(message.message, WM_USER + 2u);
    // The kept message is still in the queue, so the same filter finds it again, and this time
    // takes it out.
    ASSERT_TRUE(PeekMessage(message, PeekMode::kRemove, {b, WM_USER, WM_USER + 10}));
    EXPECT_EQ(message.message, WM_USER + 2u);
    EXPECT_FALSE(PeekMessage(message, PeekMode::kKeep, {b, WM_USER, WM_USER + 10}));
    // Without a filter the oldest message comes first, which is the one posted to a.
    ASSERT_TRUE(PeekMessage(message, PeekMode::kRemove));
    EXPECT_EQ(message.hwnd, a);
    // The quit request waits behind what is already queued: b's last message is still delivered.
    // PeekMessage then reports nothing, and GetMessage returns false with the exit code 3 in
    // wParam.
    PostQuitMessage(3);
    EXPECT_TRUE(PeekMessage(message, PeekMode::kRemove));  // the one left for b
    EXPECT_FALSE(PeekMessage(message, PeekMode::kRemove));
    EXPECT_FALSE(GetMessage(message));
    EXPECT_EQ(message.wParam, 3u);
    DestroyWindow(a);
    DestroyWindow(b);
}

TEST(Queue, LongWorkPumpsUntilEscapeAndSwallowsIt) {
    Pump pump;
    const HWND window = pump.CreateRecorder("Work");
    SetFocus(window);
    PostMessage(window, WM_USER + 9);
    // False means that no Esc was found; the waiting messages have been dispatched on the way.
    EXPECT_FALSE(PumpMessagesUntilEscape());
    EXPECT_TRUE(pump.Saw(window, WM_USER + 9));
    QTest::keyClick(WidgetOf(window), Qt::Key_Escape);
    // Posted after the key, so it shows where the pump stops: at the Esc, with later messages left
    // in the queue.
    PostMessage(window, WM_USER + 10);
    EXPECT_TRUE(PumpMessagesUntilEscape());
    EXPECT_FALSE(pump.Saw(window, WM_USER + 10));  // left for later
    // The Esc was taken by the pump and not dispatched, so the window must not act on it a second
    // time.
    EXPECT_EQ(pump.Find(window, WM_KEYDOWN), std::nullopt);

    // Pumped thousands of times a second, it still sees an Esc that the window system holds.
    for (int i = 0; i < 1000; ++i) static_cast<void>(PumpMessagesUntilEscape());
    // postEvent leaves the key in Qt's own queue, where a look at the message queue alone would
    // miss it. Qt takes ownership of the event, which is why it is made with new.
    QCoreApplication::postEvent(WidgetOf(window),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    // A single call need not find the key; the loop gives the pump a second to get round to Qt's
    // events.
    const int64_t end = GetTickCount() + 1000;
    bool seen = false;
    while (!seen && GetTickCount() < end) seen = PumpMessagesUntilEscape();
    EXPECT_TRUE(seen);
    DestroyWindow(window);
}

TEST(Queue, TimersRepeatAndEndWithTheirWindow) {
    Pump pump;
    const HWND window = pump.CreateRecorder("Timer");
    ASSERT_TRUE(SetTimer(window, 7, 20));
    const int64_t start = GetTickCount();
    // The wait ends at the third tick; the 2000 ms are only the limit for a timer that doesn't
    // run.
    pump.RunUntil([&] { return pump.Count(window, WM_TIMER) >= 3; }, 2000);
    EXPECT_GE(pump.Count(window, WM_TIMER), 3);
    // Three ticks of 20 ms make 60 ms; 55 allows for a slightly early timer but still catches one
    // that fires at once.
    EXPECT_GE(GetTickCount() - start, 55);
    EXPECT_EQ(pump.Find(window, WM_TIMER)->wParam, 7u);
    EXPECT_TRUE(KillTimer(window, 7));
    // A timer can be killed once; the second call finds none with that number.
    EXPECT_FALSE(KillTimer(window, 7));
    // Left running on purpose, so that destroying the window has a timer to end.
    SetTimer(window, 8, 10);
    DestroyWindow(window);
    EXPECT_FALSE(KillTimer(window, 8));
}

TEST(Queue, AnIdleWaitSleeps) {
    Pump pump;
    const HWND window = pump.CreateRecorder("Idle");
    // Messages left from creation would wake the wait, so they are dispatched before measuring.
    pump.Run();
    // std::clock counts processor time while GetTickCount follows real time. A busy loop would
    // burn about 0.3 s of processor time in the 300 ms, far over the limit of 0.05.
    const std::clock_t before = std::clock();
    const int64_t start = GetTickCount();
    while (GetTickCount() - start < 300) WaitMessage(300);
    const double cpu = double(std::clock() - before) / CLOCKS_PER_SEC;
    EXPECT_LT(cpu, 0.05);
    DestroyWindow(window);
}

TEST(Queue, CaptureTakesTheMouseFromOtherWindows) {
    Pump pump;
    const HWND holder = pump.CreateRecorder("Holder", RECT::At(0, 0, 50, 50));
    const HWND other = pump.CreateRecorder("Other", RECT::At(100, 0, 50, 50));
    SetCapture(holder);
    EXPECT_EQ(GetCapture(), holder);
    // The click goes to the other window's widget, yet while the capture lasts its messages must
    // reach the holder.
    QTest::mouseClick(WidgetOf(other), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    pump.Run();
    EXPECT_TRUE(pump.Saw(holder, WM_LBUTTONDOWN));
    EXPECT_FALSE(pump.Saw(other, WM_LBUTTONDOWN));
    SetCapture(other);
    // The holder is told at once that it lost the capture. No Run comes between, so WM_CANCELMODE
    // is sent and not posted.
    EXPECT_TRUE(pump.Saw(holder, WM_CANCELMODE));
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    DestroyWindow(holder);
    DestroyWindow(other);
}

TEST(Focus, MovesWithKillAndSetFocusMessages) {
    Pump pump;
    const HWND top = pump.CreateRecorder("Focus");
    const HWND a =
        CreateWindow(kRecorderClass, "", WS_CHILD | WS_VISIBLE, RECT::At(0, 0, 9, 9), top, 1);
    const HWND b =
        CreateWindow(kRecorderClass, "", WS_CHILD | WS_VISIBLE, RECT::At(9, 0, 9, 9), top, 2);
    SetFocus(a);
    EXPECT_EQ(GetFocus(), a);
    // SetFocus returns the window that had the focus before. Both focus messages are in the log
    // without a Run, so they are sent directly.
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_TRUE(pump.Saw(a, WM_KILLFOCUS));
    EXPECT_TRUE(pump.Saw(b, WM_SETFOCUS));
    DestroyWindow(b);
    // Destroying the focused window leaves no focus at all; it does not pass to the sibling or the
    // parent.
    EXPECT_EQ(GetFocus(), nullptr);
    DestroyWindow(top);
}

// --- Painting ----------------------------------------------------------------------------------

TEST(Painting, InvalidWindowsPaintAtMostOnceAFrame) {
    Pump pump;
    const HWND window = pump.CreateRecorder("Frames");
    pump.Run();
    // The paints caused by creation are done by now and are subtracted below.
    const int before = pump.Count(window, WM_PAINT);
    const int64_t start = GetTickCount();
    int invalidations = 0;
    while (GetTickCount() - start < 200) {
        InvalidateWindow(window);
        // Even a direct request to update must not paint more than once a frame, or a program that
        // does this in a loop would spend its time painting.
        UpdateWindow(window);
        MSG message;
        while (PeekMessage(message, PeekMode::kRemove)) DispatchMessage(message);
        ++invalidations;
    }
    const int64_t elapsed = GetTickCount() - start;
    const int paints = pump.Count(window, WM_PAINT) - before;
    EXPECT_GT(invalidations, paints);
    // At least two paints show that painting goes on during the loop and isn't put off until it
    // ends.
    EXPECT_GE(paints, 2);
    // A frame at 60 Hz lasts about 16 ms. For 200 ms the limit is 200 / 16 + 2 = 14 paints, where
    // the 2 allow for the frames cut at either end.
    EXPECT_LE(paints, elapsed / 16 + 2);
    DestroyWindow(window);
}

TEST(Painting, AStandardControlHearsOfEachPaintOfItsParent) {
    Pump pump;
    const HWND parent = pump.CreateRecorder("Parent");
    const HWND list =
        CreateWindow(kListBoxClass, "", WS_CHILD | WS_VISIBLE, RECT::At(5, 5, 50, 50), parent, 1);
    static WNDPROC former = nullptr;
    static int paints = 0;
    former = SubclassWindow(list, [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_PAINT) ++paints;
        return former(w, m, wp, lp);
    });
    pump.Run();
    // Reset after the first paints, so that just the two invalidations below are counted.
    paints = 0;
    InvalidateWindow(parent);
    FlushPainting();
    // Only the parent was invalidated, and the list still gets exactly one WM_PAINT.
    EXPECT_EQ(paints, 1);
    InvalidateWindow(list);
    FlushPainting();
    EXPECT_EQ(paints, 2);
    DestroyWindow(parent);
}

TEST(Painting, DrawingOutsidePaintIsKeptAndReadBack) {
    Pump pump;
    // The caption's height is added to leave a client area 30 pixels high.
    const HWND window = pump.CreateRecorder("Picture", RECT::At(0, 0, 40, 30 + kCaptionHeight));
    // The first paint is finished before anything is drawn, so its background can't cover the
    // picture.
    FlushPainting();
    {
        // The block ends the device context's life before the window is painted again.
        WindowDc dc(window);
        FillRect(dc, RECT::At(2, 2, 10, 10), RGB(10, 20, 30));
        // The line runs right along y = 20 and then down x = 5, ending at 5, 25.
        Polyline(dc, kBlack, {{0, 20}, {5, 20}, {5, 25}});
        EXPECT_EQ(GetPixel(dc, {3, 3}), RGB(10, 20, 30));
        EXPECT_EQ(GetPixel(dc, {4, 20}), kBlack);
        EXPECT_EQ(GetPixel(dc, {5, 24}), kBlack);
        EXPECT_NE(GetPixel(dc, {5, 25}), kBlack);  // the last point is left out
        EXPECT_EQ(GetPixel(dc, {100, 100}), std::nullopt);
    }
    FlushPainting();
    // Grabbing the widget renders it anew, so the colour at 4, 4 shows that the fill was kept by
    // the window and doesn't depend on WM_PAINT drawing it again.
    const QImage shown = WidgetOf(window)->grab().toImage();
    EXPECT_EQ(shown.pixelColor(4, 4), QColor(10, 20, 30));
    DestroyWindow(window);
}

// One operation on solid colours: each bitmap is filled with one colour, so a single pixel gives
// the result.
struct RopCase {
    RasterOp op;
    COLORREF source, destination, brush, expected;
};

TEST(Drawing, RasterOperationsFollowTheirTruthTables) {
    // The names give the operation in reverse Polish order, with P the brush, S the source and D
    // the destination. PSDPxax is P ^ (S & (D ^ P)): a black source leaves the brush, a white one
    // the destination. DSPDxax is D ^ (S & (P ^ D)), which swaps the two. For SRCINVERT the red
    // channel is 0xF0 ^ 0xFF = 0x0F.
    const RopCase cases[] = {
        {SRCCOPY, RGB(1, 2, 3), kWhite, kBlack, RGB(1, 2, 3)},
        {SRCINVERT, RGB(0xF0, 0x0F, 0xFF), RGB(0xFF, 0xFF, 0), kBlack, RGB(0x0F, 0xF0, 0xFF)},
        {PSDPxax, kBlack, RGB(9, 9, 9), RGB(200, 0, 0), RGB(200, 0, 0)},
        {PSDPxax, kWhite, RGB(9, 9, 9), RGB(200, 0, 0), RGB(9, 9, 9)},
        {DSPDxax, kWhite, RGB(9, 9, 9), RGB(0, 200, 0), RGB(0, 200, 0)},
        {DSPDxax, kBlack, RGB(9, 9, 9), RGB(0, 200, 0), RGB(9, 9, 9)},
    };
    for (const RopCase& test : cases) {
        const Bitmap source = Bitmap::Create({4, 4});
        const Bitmap target = Bitmap::Create({4, 4});
        MemoryDc from(source), to(target);
        FillRect(from, RECT::At(0, 0, 4, 4), test.source);
        FillRect(to, RECT::At(0, 0, 4, 4), test.destination);
        SelectBrush(to, test.brush);
        // Only the 2 by 2 middle of the target is written, so the corner pixel checked below must
        // keep its colour.
        ASSERT_TRUE(BitBlt(to, RECT::At(1, 1, 2, 2), from, {0, 0}, test.op));
        EXPECT_EQ(GetPixel(to, {1, 1}), test.expected) << std::hex << test.op;
        EXPECT_EQ(GetPixel(to, {0, 0}), test.destination);
    }
}

TEST(Drawing, MonochromeCopiesMapBackgroundAndTextColours) {
    const Bitmap colour = Bitmap::Create({2, 1});
    const Bitmap mask = Bitmap::CreateMonochrome({2, 1});
    MemoryDc colourDc(colour), maskDc(mask);
    SetPixel(colourDc, {0, 0}, RGB(0, 255, 0));
    SetPixel(colourDc, {1, 0}, RGB(5, 5, 5));
    // Going to monochrome, pixels equal to the source's background colour turn white and all
    // others black. The green pixel matches and the grey one doesn't.
    SetBkColor(colourDc, RGB(0, 255, 0));
    BitBlt(maskDc, RECT::At(0, 0, 2, 1), colourDc, {0, 0});
    EXPECT_EQ(GetPixel(maskDc, {0, 0}), kWhite);
    EXPECT_EQ(GetPixel(maskDc, {1, 0}), kBlack);
    // Going back, the colours of the destination decide: white becomes its background colour, here
    // blue, and black its text colour, here red.
    SetTextColor(colourDc, RGB(255, 0, 0));
    SetBkColor(colourDc, RGB(0, 0, 255));
    BitBlt(colourDc, RECT::At(0, 0, 2, 1), maskDc, {0, 0});
    EXPECT_EQ(GetPixel(colourDc, {0, 0}), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(colourDc, {1, 0}), RGB(255, 0, 0));
}

TEST(Drawing, DeviceIndependentBitmapsOfEveryDepth) {
    // RGBQUAD lists blue, green, red, so the first entry is red and the second green.
    const RGBQUAD colors[] = {{0, 0, 255, 0}, {0, 255, 0, 0}};
    const BITMAPINFOHEADER one = MakeDibHeader(2, 2, 1);
    // Each row fills four bytes and the leftmost pixel is the highest bit. 0x40 starts with bits
    // 01, so the bottom row is red, green; 0x80 starts with 10, so the top row is green, red.
    const uint8_t onePixels[] = {0x40, 0, 0, 0, 0x80, 0, 0, 0};  // bottom row first
    const BITMAPINFOHEADER rgb = MakeDibHeader(1, 1, 24);
    // Pixels of 24 bits are stored blue first: 30, 20, 10 reads as RGB(10, 20, 30).
    const uint8_t rgbPixels[] = {30, 20, 10, 0};
    BITMAPINFOHEADER words = MakeDibHeader(1, 1, 16);
    // The low byte comes first, giving 0x7C00; with five bits a channel, that is full red and
    // nothing else.
    const uint8_t wordPixels[] = {0x00, 0x7C, 0, 0};  // red
    const Bitmap target = Bitmap::Create({2, 2});
    MemoryDc dc(target);
    ASSERT_TRUE(
        StretchDIBits(dc, RECT::At(0, 0, 2, 2), RECT::At(0, 0, 2, 2), one, colors, onePixels));
    EXPECT_EQ(GetPixel(dc, {0, 0}), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(dc, {1, 0}), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, {1, 1}), RGB(0, 255, 0));
    ASSERT_TRUE(StretchDIBits(dc, RECT::At(0, 0, 1, 1), RECT::At(0, 0, 1, 1), rgb, {}, rgbPixels));
    EXPECT_EQ(GetPixel(dc, {0, 0}), RGB(10, 20, 30));
    ASSERT_TRUE(
        StretchDIBits(dc, RECT::At(1, 1, 1, 1), RECT::At(0, 0, 1, 1), words, {}, wordPixels));
    EXPECT_EQ(GetPixel(dc, {1, 1}), RGB(255, 0, 0));
    // Four bytes hold just one of the two rows, so the call must refuse instead of reading past
    // the end, though only one pixel is asked for.
    EXPECT_FALSE(StretchDIBits(dc, RECT::At(0, 0, 1, 1), RECT::At(0, 0, 1, 1), one, colors,
                               std::span(onePixels).first(4)));
    // The pixels are unchanged and were accepted above; the compression alone makes the call fail.
    words.biCompression = BI_RLE8;
    EXPECT_FALSE(
        StretchDIBits(dc, RECT::At(0, 0, 1, 1), RECT::At(0, 0, 1, 1), words, {}, wordPixels));

    // Whole frames of 24 and 32 bits, rows padded to four bytes, bottom-up and top-down.
    constexpr int kWidth = 5, kHeight = 3;
    // Each pixel gets its own colour, so swapped channels or mirrored rows show up. The largest
    // values are 167, 123 and 88, so no channel overflows a byte.
    const auto colourAt = [](int x, int y) { return RGB(40 * x + 7, 60 * y + 3, 11 * x * y); };
    const Bitmap frame = Bitmap::Create({kWidth, kHeight});
    MemoryDc frameDc(frame);
    for (const int bits : {24, 32}) {
        for (const bool bottomUp : {true, false}) {
            BITMAPINFOHEADER header = MakeDibHeader(kWidth, kHeight, bits);
            // A negative height marks an image whose top row is stored first.
            if (!bottomUp) header.biHeight = -kHeight;
            const auto stride = static_cast<size_t>(DibStride(kWidth, bits));
            // Padding and the fourth byte of 32-bit pixels keep the value 0xEE, so a reader that
            // steps wrongly or uses them gets a wrong colour. At 24 bits a row has 15 bytes of
            // pixels and a stride of 16.
            std::vector<uint8_t> pixels(stride * kHeight, 0xEE);
            for (int y = 0; y < kHeight; ++y) {
                // Bottom-up, row 0 of the picture is the last of the three in memory, at 2 *
                // stride.
                uint8_t* row = pixels.data() + stride * (bottomUp ? kHeight - 1 - y : y);
                for (int x = 0; x < kWidth; ++x) {
                    const COLORREF colour = colourAt(x, y);
                    uint8_t* pixel = row + x * bits / 8;
                    // A COLORREF keeps red in its lowest byte and blue in the third, while the
                    // bitmap wants blue first.
                    pixel[0] = colour >> 16 & 0xFF;
                    pixel[1] = colour >> 8 & 0xFF;
                    pixel[2] = colour & 0xFF;
                }
            }
            const RECT all = RECT::At(0, 0, kWidth, kHeight);
            ASSERT_TRUE(StretchDIBits(frameDc, all, all, header, {}, pixels));
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    EXPECT_EQ(GetPixel(frameDc, {x, y}), colourAt(x, y))
                        << bits << (bottomUp ? " bottom-up " : " top-down ") << x << "," << y;
                }
            }
        }
    }
}

TEST(Drawing, ArtPalettesAndTextExtents) {
    constexpr std::string_view kArt[] = {"#o ", "R.+"};
    const Bitmap art = Bitmap::FromArt(kArt);
    EXPECT_EQ(art.Size(), (SIZE{3, 2}));
    const Bitmap target = Bitmap::Create({3, 2});
    MemoryDc dc(target);
    // A colour that the art doesn't contain, so a skipped pixel can be told from one drawn in
    // black.
    FillRect(dc, RECT::At(0, 0, 3, 2), RGB(1, 1, 1));
    DrawBitmap(dc, {0, 0}, art);
    EXPECT_EQ(GetPixel(dc, {0, 0}), kBlack);
    EXPECT_EQ(GetPixel(dc, {1, 0}), kWhite);
    EXPECT_EQ(GetPixel(dc, {2, 0}), RGB(1, 1, 1));  // transparent
    EXPECT_EQ(GetPixel(dc, {0, 1}), RGB(255, 0, 0));
    const PALETTEENTRY entries[] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    const HPALETTE palette = CreatePalette(entries);
    EXPECT_THAT(GetPaletteEntries(palette), ElementsAre(entries[0], entries[1]));
    EXPECT_TRUE(DeleteObject(palette));
    // The handle is no longer valid after the first deletion, and a second one reports that
    // instead of failing hard.
    EXPECT_FALSE(DeleteObject(palette));
    // The & only marks the mnemonic and takes no width, so both texts measure the same.
    const SIZE mnemonic = GetTextExtent(Font{}, "&Open", 0);
    const SIZE plain = GetTextExtent(Font{}, "Open", DT_NOPREFIX);
    EXPECT_EQ(mnemonic.cx, plain.cx);
    // More than twice the height of one line means that a width of 60 broke the text into at least
    // three.
    const SIZE wrapped = GetTextExtent(Font{}, "one two three four five six", DT_WORDBREAK, 60);
    EXPECT_GT(wrapped.cy, 2 * plain.cy);
}

// --- Menus, drops, help ------------------------------------------------------------------------

TEST(Menus, SystemMenuItemsAppearInASlimBarAddedToTheHeight) {
    Pump pump;
    const HWND frame = CreateWindow(kRecorderClass, "Frame", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                    RECT::At(10, 10, 200, 120), nullptr);
    ShowWindow(frame, true);
    // Taken before any item is added, to compare with the client area once the bar is there.
    const RECT client = GetClientRect(frame);
    const HMENU system = GetSystemMenu(frame);
    // An item with nothing set becomes a separator.
    AppendMenu(system, {});
    AppendMenu(system, {103, "Preferences..."});
    AppendMenu(system, {102, "&About"});
    EXPECT_EQ(GetMenuString(system, 102), "&About");
    EXPECT_EQ(GetClientRect(frame), client);
    // The bar's height is added to the window's 120 and not taken from the client area, so the
    // program's layout stays as it was.
    EXPECT_GT(GetWindowPlacement(frame).Height(), 120);
    auto* bar = WidgetOf(frame)->window()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QMenu* menu = bar->actions().at(0)->menu();
    ASSERT_NE(menu, nullptr);
    // Action 0 is the separator, so action 1 is the item with id 103.
    menu->actions().at(1)->trigger();  // after the separator
    pump.Run();
    const auto command = pump.Find(frame, WM_SYSCOMMAND);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->wParam, 103u);
    // Close stays last, although the program's items were appended later.
    EXPECT_THAT(menu->actions().last()->text().toStdString(), testing::StartsWith("Close"));
    SetFocus(frame);
    QTest::keyClick(WidgetOf(frame), Qt::Key_Space, Qt::AltModifier);  // as the title bar's menu
    pump.Run();
    EXPECT_EQ(bar->activeAction(), bar->actions().at(0));
    DestroyWindow(frame);
}

TEST(Shell, DroppedFilesArriveAsOneMessageWithEveryName) {
    Pump pump;
    const HWND window = pump.CreateRecorder("Drop");
    const HWND child =
        CreateWindow(kRecorderClass, "", WS_CHILD | WS_VISIBLE, RECT::At(0, 0, 20, 20), window);
    // Only the top window accepts files, yet the events below go to its child; the drop has to
    // find its way up to the window that asked for it.
    DragAcceptFiles(window);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/My Clip.AVI"), QUrl::fromLocalFile("/tmp/b.wav")});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Sent and not posted, so the event is handled on return and can live on the stack. An
    // accepted enter event is what allows the drop.
    QCoreApplication::sendEvent(WidgetOf(child), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(WidgetOf(child), &drop);
    pump.Run();
    const auto message = pump.Find(window, WM_DROPFILES);
    ASSERT_TRUE(message);
    EXPECT_THAT(DragQueryFiles(message->wParam), ElementsAre("/tmp/My Clip.AVI", "/tmp/b.wav"));
    // The names belong to the drop until DragFinish frees them, so they must be read before this
    // call; afterwards the same handle gives an empty list.
    DragFinish(message->wParam);
    EXPECT_TRUE(DragQueryFiles(message->wParam).empty());
    DestroyWindow(window);
}

TEST(Shell, HelpOpensATopicByItsContextNumberAndFollowsLinks) {
    Pump pump;
    const TempDir folder;
    // The number in braces after a heading is the topic's context number, and links name it in the
    // same form.
    WriteText(folder / "clipconv.md",
              "# Contents {#1}\nSee [Select Files](#604).\n\n"
              "# Select Files {#604}\nPick the *files* to convert.\n");
    const std::string path = folder / "clipconv.md";
    // The ending ">d" is not part of the file name on disk; the file is found without it.
    ASSERT_TRUE(WinHelp(nullptr, path + ">d", HelpCommand::kContext, 604));
    QTextBrowser* viewer = ShownHelp();
    ASSERT_NE(viewer, nullptr);
    EXPECT_THAT(viewer->toPlainText().toStdString(), testing::HasSubstr("Pick the files"));
    EXPECT_EQ(viewer->windowTitle(), "Select Files");
    ASSERT_TRUE(WinHelp(nullptr, path + ">d", HelpCommand::kContents));
    // The viewer found before shows the new topic, so the pointer stays good across calls.
    EXPECT_EQ(viewer->windowTitle(), "Contents");
    // Emitting the signal stands for a click on the link, without having to find it on the screen.
    emit viewer->anchorClicked(QUrl("#604"));
    EXPECT_EQ(viewer->windowTitle(), "Select Files");
    // Must come before the two failing calls, because each opens a message box that would
    // otherwise wait for a key.
    pump.AnswerBoxes();
    EXPECT_FALSE(WinHelp(nullptr, path, HelpCommand::kContext, 999));
    EXPECT_FALSE(WinHelp(nullptr, folder / "missing.md", HelpCommand::kContents));
    EXPECT_THAT(pump.Boxes(),
                ElementsAre(testing::HasSubstr("no topic 999"), testing::HasSubstr("Cannot open")));
    EXPECT_TRUE(WinHelp(nullptr, path + ">d", HelpCommand::kQuit));
    QCoreApplication::processEvents();
    EXPECT_EQ(ShownHelp(), nullptr);
}

TEST(Shell, ATextFileOpensInTheDesktopsViewerOrInOurs) {
    Pump pump;
    const TempDir folder;
    const std::string log = folder / "clipconv.log";
    WriteText(log, "Read a.wav\r\nWrite a.mp2\r\n");
    const std::string viewer = folder / "xdg-open";
    WriteText(viewer, "#!/bin/sh\n");
    // The file has to be executable to count as a program on the PATH. Its contents don't matter,
    // since starts are redirected below.
    std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
    std::vector<std::string> started;
    // Notes the command in place of running it and reports success. The lambda refers to a local
    // variable, so the redirection must be lifted before the test returns.
    RedirectProgramStarts([&](std::span<const std::string> arguments) {
        started.assign(arguments.begin(), arguments.end());
        return true;
    });
    const char* path = std::getenv("PATH");
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::string savedPath = path ? path : "";

    setenv("PATH", folder.Path().c_str(), 1);
    EXPECT_TRUE(OpenTextFile(log));
    EXPECT_THAT(started, ElementsAre("xdg-open", log));
    EXPECT_EQ(ShownHelp(), nullptr);

    started.clear();
    // A folder that doesn't exist leaves no viewer to be found, so the text opens in the program's
    // own window and nothing is started.
    setenv("PATH", (folder / "nothing-here").c_str(), 1);
    EXPECT_TRUE(OpenTextFile(log));
    EXPECT_TRUE(started.empty());
    QTextBrowser* shown = ShownHelp();
    ASSERT_NE(shown, nullptr);
    EXPECT_THAT(shown->toPlainText().toStdString(), testing::HasSubstr("Write a.mp2"));
    EXPECT_EQ(shown->windowTitle().toStdString(), log);
    // Closed so that the viewer doesn't stay on show for later tests that call ShownHelp.
    shown->close();
    EXPECT_FALSE(OpenTextFile(folder / "missing.log"));

    // The environment belongs to the whole process, so later tests would search the wrong PATH
    // without this.
    setenv("PATH", savedPath.c_str(), 1);
    RedirectProgramStarts(nullptr);
}

TEST(Shell, ASecondStartBringsTheRunningInstanceForward) {
    Pump pump;
    ASSERT_TRUE(ClaimInstance("QV_TEST_FRAME"));
    // A claim belongs to the process, so the process that holds it may ask again and still gets
    // true.
    EXPECT_TRUE(ClaimInstance("QV_TEST_FRAME"));
    // The claim alone gives no window; there is nothing to find until the frame is created.
    EXPECT_EQ(FindWindow("QV_TEST_FRAME"), nullptr);
    RegisterClass({.name = "QV_TEST_FRAME", .procedure = DefWindowProc});
    const HWND frame = CreateWindow("qv_test_frame", "", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                    RECT::At(0, 0, 50, 50), nullptr);
    EXPECT_EQ(FindWindow("QV_TEST_FRAME"), frame);
    QWidget* window = WidgetOf(frame)->window();
    // Minimized so that coming forward has an effect the test can observe.
    window->showMinimized();
    ASSERT_TRUE(window->isMinimized());

    const std::string knocker = std::string(MOXAN_BUILD_DIR) + "/test_bin/instance_knocker";
    // The knocker is a separate process. Its own claim fails because this one holds the name, so
    // it goes on to find the frame and exits with 0.
    const CommandResult second = RunCommand({knocker, "QV_TEST_FRAME"});
    EXPECT_EQ(second.status, 0) << second.errors;
    // The knock comes from outside, and the window is restored only while this process pumps, for
    // at most three seconds.
    EXPECT_TRUE(pump.RunUntil([&] { return !window->isMinimized(); }, 3000));
    // Nobody holds this name, so the knocker's claim succeeds and it exits with 2.
    EXPECT_EQ(RunCommand({knocker, "QV_OTHER_FRAME"}).status, 2);
    DestroyWindow(frame);
}

TEST(Shell, CursorsAndTheThreeDimensionalLookKeepTheirState) {
    Pump pump;
    {
        // The wait cursor lasts as long as this object; leaving the block takes it away again.
        const WaitCursor waiting;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Before registration, subclassing and unregistering both report false. Registering makes the
    // calls succeed, and after the one matching unregister the colour change is refused again.
    EXPECT_FALSE(look3d::Ctl3dSubclassDlg(nullptr));
    EXPECT_FALSE(look3d::Ctl3dUnregister(nullptr));
    EXPECT_TRUE(look3d::Ctl3dRegister(nullptr));
    EXPECT_TRUE(look3d::Ctl3dAutoSubclass(nullptr));
    EXPECT_TRUE(look3d::Ctl3dUnregister(nullptr));
    EXPECT_FALSE(look3d::Ctl3dColorChange());
}

}  // namespace
