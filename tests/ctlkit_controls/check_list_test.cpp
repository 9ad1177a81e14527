// The check-list box in a dialog whose procedure passes its messages to the hook, driven by real
// clicks, drags and keys.
#include <gmock/gmock.h>

#include <QListWidget>
#include <cstdlib>

#include "tests/ctlkit_controls/controls_fixture.h"

namespace {

using testing::ElementsAre;

enum : int { kIdOnPress = 11, kIdOnRelease, kIdPlain, kIdSorted, kIdData };

constexpr DialogItem kItems[] = {
    item::List(kIdOnPress, {4, 4, 70, 60}, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | kCheckOnPress),
    item::List(kIdOnRelease, {80, 4, 70, 60},
               LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | kCheckOnRelease),
    item::List(kIdPlain, {156, 4, 70, 60}, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | kDragOnly),
    item::List(kIdSorted, {4, 70, 70, 50},
               LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_SORT | kCheckOnPress),
    item::List(kIdData, {80, 70, 70, 50}, LBS_OWNERDRAWFIXED | LBS_USETABSTOPS | kCheckOnPress),
    item::Button(IDOK, "OK", {156, 110, 40, 14}),
};
constexpr DialogTemplate kLayout{"Check lists", 232, 130, kItems,
                                 WS_POPUP | WS_CAPTION | WS_VISIBLE};

std::vector<MSG> moved;

LRESULT Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT hooked = QV3DCHKLSTSUBCLASSPROC(dialog, message, wParam, lParam);
    switch (message) {
        case WM_INITDIALOG:
            for (const int id : {kIdOnPress, kIdOnRelease, kIdPlain}) {
                for (const char* text : {"alpha", "beta", "gamma", "delta"}) {
                    SendDlgItemMessage(dialog, id, LB_ADDSTRING, 0, ParamOf(text));
                }
            }
            // Without strings, the item data points to each item's text.
            for (const char* text : {"Beta\tB", "gamma\tG", "Gamut\tU"}) {
                SendDlgItemMessage(dialog, kIdData, LB_ADDSTRING, 0,
                                   reinterpret_cast<LPARAM>(text));
            }
            return 1;
        case kItemMoved: moved.push_back({dialog, message, wParam, lParam}); return 1;
        default: return hooked;
    }
}

class CheckList : public testing::Test {
  protected:
    CheckList() : dialog_(CreateDialog(kLayout, nullptr, Procedure)) {
        moved.clear();
        test_.pump.Run();
    }
    ~CheckList() override { DestroyWindow(dialog_); }

    HWND List(int id) const { return GetDlgItem(dialog_, id); }
    QWidget* Viewport(int id) const {
        return static_cast<QListWidget*>(WidgetOf(List(id)))->viewport();
    }
    QPoint Row(int id, int row, int dy = 0) const {
        auto* list = static_cast<QListWidget*>(WidgetOf(List(id)));
        return list->visualItemRect(list->item(row)).center() + QPoint(0, dy);
    }
    int Check(int id, int row) const {
        return static_cast<int>(SendMessage(List(id), kGetCheck, static_cast<WPARAM>(row)));
    }
    // What the dialog shows at that point of a list, and the point in it: a list that is not
    // shown is not found there.
    std::pair<QWidget*, QPoint> OnScreen(int id, QPoint point) const {
        QWidget* dialog = WidgetOf(dialog_);
        const QPoint at = Viewport(id)->mapTo(dialog, point);
        QWidget* shown = dialog->childAt(at);
        if (!shown) return {dialog, at};
        return {shown, shown->mapFrom(dialog, at)};
    }
    void Click(int id, int row) { ClickAt(id, Row(id, row)); }
    void ClickAt(int id, QPoint point) {
        const auto [target, at] = OnScreen(id, point);
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
        test_.pump.Run();
    }
    // A key to the control with the focus, through the dialog as the user's keys go.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = GetFocus() ? WidgetOf(GetFocus()) : WidgetOf(dialog_);
        QTest::keyClick(focus, key, modifiers);
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            MSG message;
            while (PeekMessage(message, PeekMode::kRemove)) {
                if (!IsDialogMessage(dialog_, message)) DispatchMessage(message);
            }
        }
        FlushPainting();
    }
    // Presses on a row, then moves through the points and lets go, inside the list's own loop.
    void DragTo(int id, int row, std::vector<QPoint> path) {
        std::vector<std::function<void()>> steps;
        for (const QPoint point : path) {
            steps.push_back([this, id, point] { QTest::mouseMove(Viewport(id), point); });
        }
        steps.push_back([this, id, path] {
            QTest::mouseRelease(Viewport(id), Qt::LeftButton, Qt::NoModifier, path.back());
        });
        RunWhenIdle(std::move(steps));
        const auto [target, at] = OnScreen(id, Row(id, row));
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, at);
        test_.pump.Run();
        SetIdleHook(nullptr);
        test_.pump.Run();
    }

    ControlTest test_;
    HWND dialog_;
};

TEST_F(CheckList, TheReplacementsAreShownInTheDialogInTabOrderFramedEvenWhenEmpty) {
    for (const int id : {kIdOnPress, kIdOnRelease, kIdPlain, kIdSorted, kIdData}) {
        EXPECT_TRUE(IsWindowVisible(List(id))) << id;
        EXPECT_EQ(OnScreen(id, {10, 5}).first, Viewport(id)) << id;
    }
    // The dialog starts on its first list. Tab goes from OK round to it and on to the second,
    // as the template orders them; Space then toggles the item that a click made current.
    EXPECT_EQ(GetFocus(), List(kIdOnPress));
    GotoDlgCtrl(GetDlgItem(dialog_, IDOK));
    Key(Qt::Key_Tab);
    EXPECT_EQ(GetFocus(), List(kIdOnPress));
    Key(Qt::Key_Tab);
    EXPECT_EQ(GetFocus(), List(kIdOnRelease));
    Click(kIdOnRelease, 3);
    EXPECT_EQ(Check(kIdOnRelease, 3), 1);
    Key(Qt::Key_Space);
    EXPECT_EQ(Check(kIdOnRelease, 3), 0);
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(GetFocus(), List(kIdOnPress));

    // The sunken frame around the list that has no items yet: gray above and left, white below
    // and right, on the dialog just outside the list, also once the dialog is painted again.
    InvalidateWindow(dialog_, true);
    FlushPainting();
    const QImage shown = WidgetOf(dialog_)->grab().toImage();
    const auto color = [&](int x, int y) {
        const QColor pixel = shown.pixelColor(QPoint(x, y) * shown.devicePixelRatio());
        return RGB(pixel.red(), pixel.green(), pixel.blue());
    };
    const RECT r = GetWindowPlacement(List(kIdSorted));
    const int middleX = (r.left + r.right) / 2, middleY = (r.top + r.bottom) / 2;
    for (const int outside : {1, 2}) {
        EXPECT_EQ(color(r.left - outside, middleY), kGray) << outside;
        EXPECT_EQ(color(middleX, r.top - outside), kGray) << outside;
    }
    EXPECT_EQ(color(r.right, middleY), kWhite);
    EXPECT_EQ(color(middleX, r.bottom), kWhite);
    EXPECT_EQ(color(middleX, r.bottom + 1), kButtonFace);
}

TEST_F(CheckList, ReplacesTheMarkedListsAndAnswersItsMessages) {
    for (const int id : {kIdOnPress, kIdOnRelease, kIdPlain, kIdSorted}) {
        EXPECT_EQ(GetClassName(List(id)), kCheckListClass) << id;
    }
    EXPECT_EQ(SendMessage(List(kIdOnPress), kSetCheck, 1, 1), 1);
    EXPECT_EQ(Check(kIdOnPress, 1), 1);
    EXPECT_EQ(Check(kIdOnPress, 0), 0);
    // An index equal to the count is out of range too.
    EXPECT_EQ(Check(kIdOnPress, 4), -1);
    EXPECT_EQ(SendMessage(List(kIdOnPress), kSetCheck, 4, 1), -1);
    EXPECT_EQ(Check(kIdPlain, 0), -1);
    // Inserting and deleting keep each check with its item.
    SendMessage(List(kIdOnPress), LB_INSERTSTRING, 0, ParamOf("first"));
    EXPECT_EQ(Check(kIdOnPress, 2), 1);
    SendMessage(List(kIdOnPress), LB_DELETESTRING, 0);
    SendMessage(List(kIdOnPress), LB_DELETESTRING, 0);
    EXPECT_EQ(Check(kIdOnPress, 0), 1);
    // In a sorted list the check follows its item to its sorted place.
    const HWND sorted = List(kIdSorted);
    SendMessage(sorted, LB_ADDSTRING, 0, ParamOf("melon"));
    SendMessage(sorted, kSetCheck, 0, 1);
    SendMessage(sorted, LB_ADDSTRING, 0, ParamOf("apple"));
    EXPECT_EQ(ItemList(sorted).Text(1), "melon");
    EXPECT_EQ(Check(kIdSorted, 1), 1);
    EXPECT_EQ(Check(kIdSorted, 0), 0);
    // The 257th item still has a check.
    for (int i = 0; i < 300; ++i) SendMessage(sorted, LB_ADDSTRING, 0, ParamOf("zz"));
    EXPECT_EQ(SendMessage(sorted, kSetCheck, 290, 1), 1);
    EXPECT_EQ(Check(kIdSorted, 290), 1);
}

TEST_F(CheckList, FindsTheTextsThatTheItemDataPointTo) {
    const HWND list = List(kIdData);
    struct Case {
        int from;
        const char* text;
        int found;
    };
    // Without regard to case, from the given item on, then from the top.
    for (const Case& c : {Case{-1, "GA", 1}, Case{1, "gam", 1}, Case{2, "gam", 2}, Case{2, "be", 0},
                          Case{0, "x", -1}}) {
        EXPECT_EQ(SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(c.from), ParamOf(c.text)),
                  c.found)
            << c.text;
    }
    EXPECT_EQ(ItemList(list).Current(), 0);
    Click(kIdData, 2);
    EXPECT_EQ(Check(kIdData, 2), 1);
}

TEST_F(CheckList, PressOrReleaseTogglesAsTheListIsMarked) {
    Click(kIdOnPress, 2);
    EXPECT_EQ(Check(kIdOnPress, 2), 1);
    Click(kIdOnPress, 2);
    EXPECT_EQ(Check(kIdOnPress, 2), 0);

    // A press alone does not toggle a list that toggles on release.
    DragTo(kIdOnRelease, 1, {Row(kIdOnRelease, 1, 3)});  // less than half an item: a click
    EXPECT_EQ(Check(kIdOnRelease, 1), 1);
    EXPECT_TRUE(moved.empty());

    // Space toggles the current item, except in a list without check boxes.
    SetFocus(List(kIdOnRelease));
    Key(Qt::Key_Space);
    EXPECT_EQ(Check(kIdOnRelease, 1), 0);
    Click(kIdPlain, 0);
    Key(Qt::Key_Space);
    EXPECT_EQ(Check(kIdPlain, 0), -1);
}

// Wherever across the item the user clicks, the press toggles, and so does a second press on the
// item that the first one selected.
TEST_F(CheckList, EveryClickTogglesAtEveryPointAcrossTheItem) {
    auto* widget = static_cast<QListWidget*>(WidgetOf(List(kIdOnPress)));
    const QRect item = widget->visualItemRect(widget->item(1));
    for (int x = item.left(); x <= item.right(); ++x) {
        const QPoint at(x, item.center().y());
        ClickAt(kIdOnPress, at);
        ASSERT_EQ(Check(kIdOnPress, 1), 1) << x;
        ClickAt(kIdOnPress, at);
        ASSERT_EQ(Check(kIdOnPress, 1), 0) << x;
        ClickAt(kIdOnRelease, at);
        ASSERT_EQ(Check(kIdOnRelease, 1), 1) << x;
        ClickAt(kIdOnRelease, at);
        ASSERT_EQ(Check(kIdOnRelease, 1), 0) << x;
    }
    EXPECT_TRUE(moved.empty());
}

TEST_F(CheckList, DraggingAnItemMovesItWithItsCheck) {
    SendMessage(List(kIdOnRelease), kSetCheck, 2, 1);
    // The third item onto the boundary above the first.
    const QPoint above = Row(kIdOnRelease, 0) - QPoint(0, 3);
    DragTo(kIdOnRelease, 2, {Row(kIdOnRelease, 1), above});
    ItemList list(List(kIdOnRelease));
    EXPECT_EQ(list.Text(0), "gamma");
    EXPECT_EQ(list.Text(1), "alpha");
    EXPECT_EQ(Check(kIdOnRelease, 0), 1);
    EXPECT_EQ(Check(kIdOnRelease, 3), 0);
    EXPECT_EQ(list.Current(), 0);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].wParam, static_cast<WPARAM>(kIdOnRelease));
    EXPECT_EQ(moved[0].lParam, MAKELONG(2, 0));
    // Dropped back where it was: nothing moves, nothing is told.
    DragTo(kIdOnRelease, 0, {Row(kIdOnRelease, 1), Row(kIdOnRelease, 0) - QPoint(0, 3)});
    EXPECT_EQ(list.Text(0), "gamma");
    EXPECT_EQ(moved.size(), 1u);
    // In a list without check boxes, onto the boundary below the last item.
    RECT last;
    SendMessage(List(kIdPlain), LB_GETITEMRECT, 3, ParamOf(&last));
    DragTo(kIdPlain, 0, {Row(kIdPlain, 2), Row(kIdPlain, 3) + QPoint(0, last.Height() - 3)});
    ItemList plain(List(kIdPlain));
    EXPECT_EQ(plain.Text(3), "alpha");
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[1].lParam, MAKELONG(0, 3));
}

TEST_F(CheckList, TheDragMarkerIsABarWithATickAtEachEnd) {
    auto* list = static_cast<QListWidget*>(WidgetOf(List(kIdOnRelease)));
    const QRect third = list->visualItemRect(list->item(2));
    const int boundary = third.top();
    const int rowHeight = third.height();
    QImage during;
    RunWhenIdle({[&] { QTest::mouseMove(Viewport(kIdOnRelease), Row(kIdOnRelease, 1)); },
                 [&] { QTest::mouseMove(Viewport(kIdOnRelease), third.topLeft() + QPoint(20, 2)); },
                 [&] { during = Viewport(kIdOnRelease)->grab().toImage(); },
                 [&] {
                     QTest::mouseRelease(Viewport(kIdOnRelease), Qt::LeftButton, Qt::NoModifier,
                                         third.topLeft() + QPoint(20, 2));
                 }});
    const auto [target, at] = OnScreen(kIdOnRelease, Row(kIdOnRelease, 0));
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, at);
    test_.pump.Run();
    SetIdleHook(nullptr);
    ASSERT_FALSE(during.isNull());
    if (const char* path = std::getenv("MOXAN_CHECKLIST_PICTURE")) during.save(path);
    const qreal scale = during.devicePixelRatio();
    const auto black = [&](int x, int y) {
        return during.pixelColor(QPoint(x, y) * scale) == QColor(Qt::black);
    };
    const int right = Viewport(kIdOnRelease)->width() - 3;
    // The bar: three rows centred on the boundary, three pixels inside the edges.
    for (const int y : {boundary - 1, boundary, boundary + 1}) {
        EXPECT_TRUE(black(right - 10, y)) << y;
        EXPECT_FALSE(black(right + 1, y)) << y;
    }
    EXPECT_FALSE(black(right - 10, boundary - 2));
    EXPECT_FALSE(black(right - 10, boundary + 2));
    // The tick: three pixels wide, half a row and three pixels high.
    const int tick = rowHeight / 2 + 3;
    EXPECT_TRUE(black(right - 2, boundary - tick / 2));
    EXPECT_TRUE(black(right - 2, boundary - tick / 2 + tick - 1));
    EXPECT_FALSE(black(right - 2, boundary - tick / 2 - 1));
    EXPECT_FALSE(black(right - 2, boundary - tick / 2 + tick));
    EXPECT_FALSE(black(right - 4, boundary - tick / 2));
    // Dropped there, the first item lands behind the second.
    EXPECT_EQ(ItemList(List(kIdOnRelease)).Text(1), "alpha");
}

TEST(CheckListSlots, ANinthListStaysAPlainListAfterTheErrorBox) {
    ControlTest test;
    test.pump.AnswerBoxes();
    std::vector<DialogItem> items;
    for (int i = 0; i < 9; ++i) {
        items.push_back(item::List(50 + i, {4 + 24 * i, 4, 22, 30},
                                   LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | kCheckOnPress));
    }
    const HWND dialog = CreateDialog({"Many", 230, 40, items}, nullptr, Procedure);
    ASSERT_NE(dialog, nullptr);
    EXPECT_THAT(test.pump.Boxes(), ElementsAre("Too many list boxes!(1000,2,1)"));
    EXPECT_EQ(GetClassName(GetDlgItem(dialog, 57)), kCheckListClass);
    EXPECT_EQ(GetClassName(GetDlgItem(dialog, 58)), kListBoxClass);
    DestroyWindow(dialog);
}

}  // namespace
