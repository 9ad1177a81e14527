// The standard controls, dialogs and message boxes, driven by real Qt input offscreen.
#include <gmock/gmock.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QTest>

#include "platform/window/automation.h"
#include "platform/window/dialog.h"
#include "platform/window/drawing.h"
#include "tests/platform/window/window_fixture.h"

namespace {

using testing::ElementsAre;

// Drives a dialog of standard controls with Qt mouse and key events and checks its state, its
// focus and the messages it sends. One table of items feeds the layout that most dialog tests
// open, and the recording dialog procedure fills its lists and stores what arrives in a Seen owned
// by the test. Modeless dialogs need the test to pump events and messages after every input before
// it looks at results. Modal calls block, so their input is queued with RunWhenIdle before the
// call. Other tests send messages straight to list boxes.
enum : int {
    kIdName = 101,
    kIdNameLabel,
    kIdLoud,
    kIdFirst,
    kIdSecond,
    kIdThird,
    kIdList,
    kIdCombo,
    kIdApply,
    kIdOwner,
    kIdNotes,
    kIdBar,
};

// The order here is behaviour: it sets the tab order, ties a label's mnemonic to the control after
// it and bounds the groups. kIdNameLabel must stay directly before kIdName, and the three radio
// buttons must stay together behind FirstRadio. The letters after & all differ, so each Alt key
// finds one control.
constexpr DialogItem kItems[] = {
    item::Label(kIdNameLabel, "&Name:", {4, 4, 30, 11}),
    item::Edit(kIdName, {36, 4, 80, 11}),
    item::Check(kIdLoud, "&Loud", {4, 20, 50, 10}),
    item::FirstRadio(kIdFirst, "&First", {4, 34, 50, 10}),
    item::Radio(kIdSecond, "&Second", {4, 46, 50, 10}),
    item::Radio(kIdThird, "&Third", {4, 58, 50, 10}),
    item::List(kIdList, {60, 20, 56, 40}, LBS_USETABSTOPS),
    item::Combo(kIdCombo, {4, 74, 60, 60}),
    item::Edit(kIdNotes, {70, 74, 46, 11}),
    item::Control(kScrollBarClass, kIdBar, "", {4, 90, 112, 9}),
    item::Button(kIdOwner, "&Drawn", {4, 104, 36, 13}, BS_OWNERDRAW),
    item::Button(kIdApply, "&Apply", {44, 104, 36, 13}),
    item::Button(IDOK, "OK", {84, 104, 36, 13}, BS_DEFPUSHBUTTON),
};

// The lowest row ends at 104 + 13 = 117 and the rightmost button at 84 + 36 = 120, so both fit in
// 124 by 122. Tests that need another style change a copy.
constexpr DialogTemplate kLayout{"Controls", 124, 122, kItems};

// Entries are added in order of arrival and are not cleared between steps, so a check late in a
// test can also be met by an earlier event.
struct Seen {
    std::vector<Command> commands;
    std::vector<DRAWITEMSTRUCT> drawn;
    // Holds the whole wParam, not just the scroll code, so comparing with SB_LINEDOWN also
    // requires the bits above the code to be zero.
    std::vector<WPARAM> scrolls;

    bool Got(int id, int code) const {
        return std::ranges::any_of(commands,
                                   [&](const Command& c) { return c.id == id && c.code == code; });
    }
};

// The returned procedure keeps a reference to seen, so seen must outlive every dialog that uses
// it. Messages it deals with answer 1, the others 0, which leaves them to the dialog.
DLGPROC Recorder(Seen& seen) {
    return [&seen](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        switch (message) {
            case WM_INITDIALOG: {
                ItemList list(GetDlgItem(dialog, kIdList));
                // "beta" comes before "alpha" on purpose: the row that a test later reads at index
                // 1 is "alpha\tA" only if the list keeps the order of adding.
                for (const char* text : {"beta", "alpha\tA", "gamma"}) list.Add(text);
                ItemList combo(GetDlgItem(dialog, kIdCombo));
                for (const char* text : {"Layer I", "Layer II"}) combo.Add(text);
                combo.SetCurrent(0);
                SetScrollRange(GetDlgItem(dialog, kIdBar), 0, 10);
                // Answering 1 leaves the first focus to the dialog, which gives it to kIdName. A
                // procedure that answers 0 here gets no such default, as the focus test below
                // relies on.
                return 1;
            }
            case WM_COMMAND: {
                const Command command = CommandOf(wParam, lParam);
                seen.commands.push_back(command);
                // The id becomes the result of DialogBox, so Esc, which arrives as IDCANCEL, makes
                // the call return IDCANCEL. The command is recorded first, so the closing one can
                // be checked too.
                if (command.id == IDOK || command.id == IDCANCEL) EndDialog(dialog, command.id);
                return 1;
            }
            case WM_DRAWITEM: {
                const auto& item = RecordOf<const DRAWITEMSTRUCT>(lParam);
                seen.drawn.push_back(item);
                // The fill depends on ODS_SELECTED, so a button held down is painted gray and a
                // released one white.
                FillRect(item.hDC, item.rcItem, item.itemState & ODS_SELECTED ? kGray : kWhite);
                return 1;
            }
            case WM_HSCROLL: seen.scrolls.push_back(wParam); return 1;
            default: return 0;
        }
    };
}

QWidget* Item(HWND dialog, int id) {
    return WidgetOf(GetDlgItem(dialog, id));
}

// The widget is used unchecked, so id must name a control of the dialog. The click only starts
// things off: resulting messages may still be queued until the caller pumps them.
void Click(HWND dialog, int id) {
    QWidget* widget = Item(dialog, id);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// The key goes to whatever has the focus now, or to the dialog itself when nothing has, so its
// effect depends on the steps before it.
void Key(HWND dialog, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const HWND focus = GetFocus();
    QTest::keyClick(WidgetOf(focus ? focus : dialog), static_cast<Qt::Key>(key), modifiers);
}

// The steps build on one another: each starts from the focus and check marks the last one left.
// The "Loud" box, for example, is checked by a click and cleared much later by Alt+L.
TEST(Controls, RealInputDrivesAModelessDialog) {
    Pump pump;
    Seen seen;
    DialogTemplate layout = kLayout;
    layout.style |= WS_VISIBLE;
    const HWND dialog = CreateDialog(layout, nullptr, Recorder(seen));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kIdName));
    // Qt events go first because they may post messages, and handling those may raise new events,
    // hence several rounds. IsDialogMessage must see each message before DispatchMessage, as it
    // turns Tab, arrows, mnemonics and Return into dialog actions.
    const auto run = [&] {
        MSG message;
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            while (PeekMessage(message, PeekMode::kRemove)) {
                if (!IsDialogMessage(dialog, message)) DispatchMessage(message);
            }
        }
    };

    // The é takes two bytes in UTF-8, so the comparison also covers the conversion from Qt's text
    // and back.
    TypeText(Item(dialog, kIdName), "héllo");
    run();
    EXPECT_EQ(GetDlgItemText(dialog, kIdName), "héllo");
    EXPECT_TRUE(seen.Got(kIdName, EN_CHANGE));

    Click(dialog, kIdLoud);
    run();
    EXPECT_TRUE(IsDlgButtonChecked(dialog, kIdLoud));
    EXPECT_TRUE(seen.Got(kIdLoud, BN_CLICKED));
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kIdLoud));

    Click(dialog, kIdSecond);
    run();
    EXPECT_TRUE(IsDlgButtonChecked(dialog, kIdSecond));
    Key(dialog, Qt::Key_Down);  // arrows move within the group and check
    run();
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kIdThird));
    EXPECT_TRUE(IsDlgButtonChecked(dialog, kIdThird));
    // Nothing in the recording procedure touches the buttons, so it is the radio group itself that
    // clears the previous choice.
    EXPECT_FALSE(IsDlgButtonChecked(dialog, kIdSecond));
    Click(dialog, kIdThird);  // a second click keeps it checked
    run();
    EXPECT_TRUE(IsDlgButtonChecked(dialog, kIdThird));

    Key(dialog, Qt::Key_N, Qt::AltModifier);  // a label's mnemonic focuses what follows it
    run();
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kIdName));
    Key(dialog, Qt::Key_Tab);
    run();
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kIdLoud));
    Key(dialog, Qt::Key_Tab, Qt::ShiftModifier);
    run();
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kIdName));
    // On a check box the mnemonic presses as well as focuses: "Loud" was checked by the click
    // above, so this turns it off.
    Key(dialog, Qt::Key_L, Qt::AltModifier);
    run();
    EXPECT_FALSE(IsDlgButtonChecked(dialog, kIdLoud));

    auto* list = static_cast<QListWidget*>(Item(dialog, kIdList));
    const QRect second = list->visualItemRect(list->item(1));
    // The click goes to the viewport, not the list widget, because visualItemRect gives viewport
    // coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    run();
    EXPECT_EQ(ItemList(GetDlgItem(dialog, kIdList)).Current(), 1);
    EXPECT_TRUE(seen.Got(kIdList, LBN_SELCHANGE));
    EXPECT_EQ(ItemList(GetDlgItem(dialog, kIdList)).Text(1), "alpha\tA");  // unsorted: as added

    // Key follows the focus, so the combo must have it first. The procedure selected row 0, and
    // one Down therefore ends on row 1, "Layer II".
    SetFocus(GetDlgItem(dialog, kIdCombo));
    Key(dialog, Qt::Key_Down);
    run();
    EXPECT_EQ(ItemList(GetDlgItem(dialog, kIdCombo)).Current(), 1);
    EXPECT_TRUE(seen.Got(kIdCombo, CBN_SELCHANGE));
    EXPECT_EQ(GetWindowText(GetDlgItem(dialog, kIdCombo)), "Layer II");

    QWidget* bar = Item(dialog, kIdBar);
    // Three pixels in from the right end lands on the arrow there, which reports one line step
    // rather than a page or a drag.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() - 3, 4));
    run();
    EXPECT_THAT(seen.scrolls, testing::Contains(WPARAM{SB_LINEDOWN}));

    Click(dialog, kIdOwner);
    run();
    EXPECT_TRUE(seen.Got(kIdOwner, BN_CLICKED));
    // The button is selected only between press and release, so the state is long gone by now.
    // Searching all recorded draws finds the pressed one whatever was painted after it.
    EXPECT_TRUE(std::ranges::any_of(seen.drawn, [](const DRAWITEMSTRUCT& item) {
        return item.CtlID == kIdOwner && (item.itemState & ODS_SELECTED);
    }));

    Key(dialog, Qt::Key_A, Qt::AltModifier);
    run();
    EXPECT_TRUE(seen.Got(kIdApply, BN_CLICKED));
    // Moves the focus off the buttons, so Return has to be passed on to the BS_DEFPUSHBUTTON item,
    // OK.
    SetFocus(GetDlgItem(dialog, kIdName));
    Key(dialog, Qt::Key_Return);  // the default button
    run();
    EXPECT_TRUE(seen.Got(IDOK, BN_CLICKED));
    // Ending a modeless dialog only hides it; the window lives on until DestroyWindow.
    EXPECT_FALSE(IsWindowVisible(dialog));
    DestroyWindow(dialog);
}

TEST(Controls, ListBoxMessagesKeepTextDataAndSelection) {
    Pump pump;
    const HWND top = pump.CreateRecorder("Lists", RECT::At(0, 0, 200, 200));
    const HWND sorted = CreateWindow(kListBoxClass, "", WS_CHILD | WS_VISIBLE | LBS_SORT,
                                     RECT::At(0, 0, 90, 80), top, 1);
    ItemList list(sorted);
    for (const char* name : {"Delta", "alpha", "Charlie", "bravo"}) list.Add(name);
    EXPECT_EQ(list.Count(), 4);
    // Sorting ignores case: alpha, bravo, Charlie, Delta. Plain byte order would put the capitals
    // first, with "Charlie" at 0.
    EXPECT_EQ(list.Text(0), "alpha");
    EXPECT_EQ(list.Text(3), "Delta");
    EXPECT_EQ(list.Current(), -1);
    // A start of -1 searches from the top. "ch" matches the beginning of "Charlie" in any case,
    // and the answer is the index of the row now selected, 2.
    EXPECT_EQ(SendMessage(sorted, LB_SELECTSTRING, static_cast<WPARAM>(-1), ParamOf("ch")), 2);
    EXPECT_EQ(list.Current(), 2);
    SendMessage(sorted, LB_SETITEMDATA, 2, 77);
    EXPECT_EQ(SendMessage(sorted, LB_GETITEMDATA, 2), 77);
    std::string text;
    // Row 9 of four does not exist, and the message reports LB_ERR.
    EXPECT_EQ(SendMessage(sorted, LB_GETTEXT, 9, ParamOf(&text)), LB_ERR);
    list.Remove(0);
    EXPECT_EQ(list.Text(0), "bravo");
    RECT rect;
    EXPECT_EQ(SendMessage(sorted, LB_GETITEMRECT, 1, ParamOf(&rect)), 0);
    EXPECT_GT(rect.Height(), 8);

    const HWND multi = CreateWindow(kListBoxClass, "", WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL,
                                    RECT::At(100, 0, 90, 80), top, 2);
    ItemList many(multi);
    for (const char* name : {"a", "b", "c"}) many.Add(name);
    // Index -1 stands for every row, so 0, 1 and 2 are selected; taking 1 back out leaves 0 and 2.
    many.Select(-1, true);
    many.Select(1, false);
    EXPECT_THAT(many.Selection(), ElementsAre(0, 2));
    many.Clear();
    EXPECT_EQ(many.Count(), 0);
    EXPECT_TRUE(many.Selection().empty());
    DestroyWindow(top);
}

// A mouse message keeps Shift and Ctrl beside its buttons in wParam; the point in lParam says
// nothing of them, wherever across the item it lies.
TEST(Controls, AClickIsACtrlClickOnlyWhenItsFlagsSaySo) {
    Pump pump;
    const HWND top = pump.CreateRecorder("Clicks", RECT::At(0, 0, 200, 200));
    const HWND list = CreateWindow(kListBoxClass, "", WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL,
                                   RECT::At(0, 0, 120, 80), top, 1);
    ItemList items(list);
    for (const char* name : {"a", "b", "c"}) items.Add(name);
    pump.Run();
    RECT second, third;
    SendMessage(list, LB_GETITEMRECT, 1, ParamOf(&second));
    SendMessage(list, LB_GETITEMRECT, 2, ParamOf(&third));
    // Aims at the middle of the row: with top 14 and bottom 28, y is 21. MAKELONG puts x in the
    // low word and y in the high word. The release leaves out MK_LBUTTON, since the button is no
    // longer down by then.
    const auto click = [&](const RECT& row, int x, WPARAM keys) {
        const LPARAM at = MAKELONG(x, (row.top + row.bottom) / 2);
        SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
        SendMessage(list, WM_LBUTTONUP, keys, at);
    };
    // Walks every x because some share bits with the key flags: at x = 8 the low word of lParam
    // equals MK_CONTROL. The plain click must drop the two rows left by the round before, and the
    // Ctrl click must add the third row to the second.
    for (int x = second.left; x < second.right; ++x) {
        click(second, x, 0);
        ASSERT_THAT(items.Selection(), ElementsAre(1)) << x;
        click(third, x, MK_CONTROL);
        ASSERT_THAT(items.Selection(), ElementsAre(1, 2)) << x;
    }
    DestroyWindow(top);
}

TEST(Controls, OwnerDrawnListsAskTheirParent) {
    Pump pump;
    // These are static so that the window procedure, which captures nothing, can reach them.
    static std::vector<DRAWITEMSTRUCT> drawn;
    static int measured = 0;
    RegisterClass({.name = "ListOwner",
                   .procedure = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                       if (m == WM_MEASUREITEM) {
                           // The list takes its row height from this field, which the test later
                           // reads back as 21. With LBS_OWNERDRAWFIXED one height serves all rows,
                           // so the question comes once, while the list is being created and still
                           // empty.
                           RecordOf<MEASUREITEMSTRUCT>(lp).itemHeight = 21;
                           ++measured;
                           return 1;
                       }
                       if (m == WM_DRAWITEM) {
                           drawn.push_back(RecordOf<const DRAWITEMSTRUCT>(lp));
                           return 1;
                       }
                       return DefWindowProc(w, m, wp, lp);
                   },
                   .background = kLightGray});
    const HWND owner = CreateWindow("ListOwner", "", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                    RECT::At(0, 0, 200, 200), nullptr);
    const HWND list = CreateWindow(kListBoxClass, "", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED,
                                   RECT::At(0, 0, 150, 150), owner, 5);
    EXPECT_EQ(measured, 1);
    // Without LBS_HASSTRINGS an owner-drawn list keeps lParam as the item's data rather than
    // reading it as text, so plain numbers can be added.
    SendMessage(list, LB_ADDSTRING, 0, 1234);
    SendMessage(list, LB_ADDSTRING, 0, 5678);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 1), 5678);
    RECT rect;
    SendMessage(list, LB_GETITEMRECT, 0, ParamOf(&rect));
    EXPECT_EQ(rect.Height(), 21);
    // Grabbing renders the widget at once, so the draw requests arrive without running an event
    // loop.
    WidgetOf(list)->grab();
    ASSERT_GE(drawn.size(), 2u);
    EXPECT_EQ(drawn[1].itemData, 5678);
    EXPECT_EQ(drawn[0].CtlID, 5);
    DestroyWindow(owner);
}

TEST(Dialogs, ModalDialogsRunTheirOwnLoopAndEscCancels) {
    Pump pump;
    Seen seen;
    const HWND owner = pump.CreateRecorder("Owner");
    // Each step runs at a later idle moment of the dialog's own loop, in this order. The last must
    // close the dialog, or DialogBox would not return.
    RunWhenIdle({[] { TypeText(WidgetOf(GetFocus()), "ab"); },
                 [&] { EXPECT_FALSE(IsWindowEnabled(owner)); },
                 [] { QTest::keyClick(WidgetOf(GetFocus()), Qt::Key_Escape); }});
    EXPECT_EQ(DialogBox(kLayout, owner, Recorder(seen)), IDCANCEL);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_TRUE(seen.Got(kIdName, EN_CHANGE));
    SetIdleHook(nullptr);
    const DialogItem broken[] = {item::Control("NoSuchClass", 1, "", {0, 0, 5, 5})};
    // An unregistered control class makes creation fail with -1 before any loop starts, so no step
    // is needed to close the dialog.
    EXPECT_EQ(DialogBox({"Broken", 50, 50, broken}, owner, Recorder(seen)), -1);
}

// A dialog given the focus hands it on: to the control that last had it, else to its first tab
// stop. After a modal dialog the owner gets back the control that had the focus, or hands it on
// when that control can no longer take it.
TEST(Dialogs, TheFocusGoesToAControlAndComesBackAfterAModalDialog) {
    Pump pump;
    Seen seen;
    const DLGPROC recorder = Recorder(seen);
    // Answers WM_INITDIALOG with 0 and keeps it from the recorder, so the dialog opens without a
    // default focus and with empty lists. The test can then see SetFocus alone choose the control.
    const DLGPROC focusless = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        return message == WM_INITDIALOG ? 0 : recorder(dialog, message, wParam, lParam);
    };
    const HWND frame = pump.CreateRecorder("Frame", RECT::At(0, 0, 300, 300));
    const HWND elsewhere = pump.CreateRecorder("Elsewhere", RECT::At(300, 0, 100, 100));
    DialogTemplate child = kLayout;
    // Replaces the style instead of adding to it, so that nothing of a window on its own remains
    // in the child.
    child.style = WS_CHILD | WS_VISIBLE;
    for (const DialogTemplate& layout : {child, kLayout}) {
        SCOPED_TRACE(layout.style & WS_CHILD ? "in a frame" : "on its own");
        const HWND dialog = CreateDialog(layout, frame, focusless);
        const HWND name = GetDlgItem(dialog, kIdName), apply = GetDlgItem(dialog, kIdApply);
        ShowWindow(dialog, true);
        // Nothing in the dialog has had the focus yet, so it passes to the first tab stop,
        // kIdName. The second time round it returns to apply, which had it last.
        SetFocus(dialog);
        EXPECT_EQ(GetFocus(), name);
        SetFocus(apply);
        SetFocus(elsewhere);
        SetFocus(dialog);
        EXPECT_EQ(GetFocus(), apply);
        RunWhenIdle({[] { QTest::keyClick(WidgetOf(GetFocus()), Qt::Key_Escape); }});
        EXPECT_EQ(DialogBox(kLayout, dialog, recorder), IDCANCEL);
        EXPECT_EQ(GetFocus(), apply);
        // Disables apply while the modal dialog is still open, so the control remembered for the
        // return can no longer take the focus.
        RunWhenIdle({[&] {
            EnableWindow(apply, false);
            QTest::keyClick(WidgetOf(GetFocus()), Qt::Key_Escape);
        }});
        EXPECT_EQ(DialogBox(kLayout, dialog, recorder), IDCANCEL);
        // In the first pass the dialog is a child of frame, and the focus falls to frame. In the
        // second it is a window of its own and hands the focus to its first tab stop.
        EXPECT_EQ(GetFocus(), IsChild(frame, dialog) ? frame : name);
        SetIdleHook(nullptr);
        DestroyWindow(dialog);
    }
    DestroyWindow(elsewhere);
    DestroyWindow(frame);
}

TEST(Dialogs, ItemHelpersReadNumbersStrictly) {
    Pump pump;
    Seen seen;
    const HWND dialog = CreateDialog(kLayout, nullptr, Recorder(seen));
    struct Case {
        const char* text;
        bool isSigned;
        std::optional<int> value;
    };
    // Blanks around a number are ignored and a plus sign is accepted. A minus without isSigned,
    // trailing letters or empty text give no value at all, so "4x" is not read as 4 nor "" as 0.
    const Case cases[] = {{" 42 ", false, 42}, {"-5", true, -5}, {"-5", false, std::nullopt},
                          {"4x", true, {}},    {"", true, {}},   {"+7", true, 7}};
    for (const Case& test : cases) {
        SetDlgItemText(dialog, kIdName, test.text);
        EXPECT_EQ(GetDlgItemInt(dialog, kIdName, test.isSigned), test.value) << test.text;
    }
    CheckRadioButton(dialog, kIdFirst, kIdThird, kIdSecond);
    EXPECT_TRUE(IsDlgButtonChecked(dialog, kIdSecond));
    EXPECT_FALSE(IsDlgButtonChecked(dialog, kIdFirst));
    // The group is the same whichever member is asked: from FirstRadio up to the list, three
    // buttons. The check box before it forms a group of one.
    EXPECT_EQ(GetDlgGroup(GetDlgItem(dialog, kIdThird)).size(), 3u);
    EXPECT_EQ(GetDlgGroup(GetDlgItem(dialog, kIdLoud)).size(), 1u);
    DestroyWindow(dialog);
}

TEST(Dialogs, MessageBoxesAnswerWithTheButtonPressed) {
    Pump pump;
    struct Case {
        uint32_t type;
        std::vector<int> keys;
        int expected;
    };
    // Esc answers a box only where that makes sense: IDOK when OK is the sole button, IDCANCEL
    // when there is a Cancel. A yes-or-no box ignores it, so that case needs a second key, N.
    // Return takes the first button.
    const Case cases[] = {
        {MB_OK | MB_ICONINFORMATION, {Qt::Key_Escape}, IDOK},
        {MB_YESNO | MB_ICONQUESTION, {Qt::Key_Escape, Qt::Key_N}, IDNO},
        {MB_YESNO, {Qt::Key_Return}, IDYES},
        {MB_YESNOCANCEL | MB_ICONSTOP, {Qt::Key_Escape}, IDCANCEL},
    };
    for (const Case& test : cases) {
        std::vector<std::function<void()>> steps;
        for (const int key : test.keys) {
            // Copies key, because the step runs after this loop has ended. Looking the box up
            // again in each step also proves that an ignored Esc left it open.
            steps.push_back([key] {
                const HWND box = FindMessageBox();
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(GetDlgItemText(box, kIdMessageText), "Do you want to go on?");
                QTest::keyClick(WidgetOf(GetFocus()), static_cast<Qt::Key>(key));
            });
        }
        RunWhenIdle(std::move(steps));
        EXPECT_EQ(MessageBox(nullptr, "Do you want to go on?", "Moxan Streamwright", test.type),
                  test.expected);
    }
    EXPECT_TRUE(LoadMessageIcon(MB_ICONSTOP));
    EXPECT_FALSE(LoadMessageIcon(0));
}

}  // namespace
