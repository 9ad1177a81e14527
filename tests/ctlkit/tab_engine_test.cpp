// The tab engine, in both of its flavours, on dialogs driven by real clicks and keys.
#include "ctlkit/tabs/tab_engine.h"

#include <gmock/gmock.h>

#include <QTest>
#include <algorithm>
#include <cmath>

#include "ctlkit/ctlkit.h"
#include "platform/system/module.h"
#include "platform/window/automation.h"
#include "platform/window/dialog.h"
#include "tests/platform/window/window_fixture.h"

namespace {

using testing::ElementsAre;

// A dialog of `tabs` tab buttons whose panel text is `panel`; page i holds a label and a check
// box, ids 100 (i + 1) + 1 and + 2, placed at (10, 30) with the page origin there too.
class TabDialog {
  public:
    // All texts are built before any item is made, because the items are given pointers into them
    // and a vector that still grows would move its strings. Index 0 holds the panel's text, 1 + 2i
    // the text of tab i and 2 + 2i the label of its page.
    TabDialog(std::string panel, int tabs, int panelWidth = 201, std::string origin = "10,30",
              const std::string& label = "Tab&") {
        texts_.push_back(std::move(panel));
        for (int i = 0; i < tabs; ++i) {
            // Tab 0 gets the ids 101 and 102 and, with the default arguments, the text
            // "@Tab&0@101,102@10,30": label, first and last id of the page, page origin.
            const int first = 100 * (i + 1) + 1;
            texts_.push_back("@" + label + std::to_string(i) + "@" + std::to_string(first) + "," +
                             std::to_string(first + 1) + "@" + origin);
            // The labels take the mnemonics K, L, M and so on, which do not collide with the
            // digits of the default tab labels.
            texts_.push_back("Label &" + std::string(1, static_cast<char>('K' + i)));
        }
        items_.push_back(item::Group(kTabPanelId, texts_[0].c_str(), {4, 4, panelWidth, 100}));
        for (int i = 0; i < tabs; ++i) {
            // The size of 10 by 10 is only a placeholder, as the engine lays the buttons out
            // itself. They start without a tab stop, which the engine gives to the current tab.
            items_.push_back(item::Button(kTabButtonFirstId + i, texts_[1 + 2 * i].c_str(),
                                          {0, 0, 10, 10}, BS_OWNERDRAW)
                                 .Without(WS_TABSTOP));
        }
        for (int i = 0; i < tabs; ++i) {
            const int first = 100 * (i + 1) + 1;
            items_.push_back(item::Label(first, texts_[2 + 2 * i].c_str(), {10, 30, 50, 10}));
            items_.push_back(item::Check(first + 1, "Check", {10, 44, 50, 10}));
        }
        // This button belongs to no page, as its id lies outside the range of every tab.
        items_.push_back(item::Button(IDOK, "OK", {4, 110, 40, 13}));
    }

    // Without an engine the dialog goes through the library's shared procedure, otherwise through
    // the engine given. That pointer is kept by the dialog procedure, so the engine has to outlive
    // the dialog; the tests declare it before the TabDialog, which is then destroyed first.
    HWND Open(TabEngine* engine = nullptr) {
        DialogTemplate layout{"Tabs", 220, 130, items_};
        // A control counts as visible only if its parents are, so the checks of shown pages need a
        // visible dialog.
        layout.style |= WS_VISIBLE;
        auto procedure = [engine](HWND dialog, UINT message, WPARAM wParam,
                                  LPARAM lParam) -> LRESULT {
            if (engine) return engine->Hook(dialog, message, wParam, lParam);
            return QV3DTABSUBCLASSPROC(dialog, message, wParam, lParam);
        };
        dialog_ = CreateDialog(layout, nullptr, procedure);
        return dialog_;
    }

    ~TabDialog() {
        // Some tests destroy the dialog themselves, so the handle may no longer be valid here.
        if (IsWindow(dialog_)) DestroyWindow(dialog_);
    }

  private:
    std::vector<std::string> texts_;
    std::vector<DialogItem> items_;
    HWND dialog_ = nullptr;
};

void RunDialog(HWND dialog) {
    // Handling one message can post others or cause painting, so a few rounds are run to let the
    // dialog settle.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        MSG message;
        while (PeekMessage(message, PeekMode::kRemove)) {
            // Mnemonics and Tab work only if the dialog sees each message first; dispatching
            // directly would hand the keys to the focused control.
            if (!IsDialogMessage(dialog, message)) DispatchMessage(message);
        }
        FlushPainting();
    }
}

RECT Placement(HWND dialog, int id) {
    return GetWindowPlacement(GetDlgItem(dialog, id));
}

bool Shown(HWND dialog, int id) {
    return IsWindowVisible(GetDlgItem(dialog, id));
}

// The index is the tab's number in the template and not its place in the strip, which differs once
// tabs are removed, inserted or scrolled.
void ClickTab(HWND dialog, int index) {
    QWidget* tab = WidgetOf(GetDlgItem(dialog, kTabButtonFirstId + index));
    QTest::mouseClick(tab, Qt::LeftButton, Qt::NoModifier, tab->rect().center());
    RunDialog(dialog);
}

// --- Texts -------------------------------------------------------------------------------------

TEST(TabText, PartsAreReadWithoutRunningPastTheText) {
    struct Case {
        const char* text;
        const char* label;
        int first, last, x, y;
    };
    // Origins are doubled from dialog units to pixels, so "16,136" becomes (32, 272), and parts
    // left out read as zero. Labels are cut to 31 bytes: the 40 digits keep 31, while the two-byte
    // characters keep 15, or 30 bytes, because half of a sixteenth must not remain.
    const Case cases[] = {
        {"@AVI --> MPE&G@101,199@16,136", "AVI --> MPE&G", 101, 199, 32, 272},
        {"@Only", "Only", 0, 0, 0, 0},
        {"@", "", 0, 0, 0, 0},
        {"@Cut@5", "Cut", 5, 0, 0, 0},
        {"@@7,8@1", "", 7, 8, 2, 0},
        {"@0123456789012345678901234567890123456789@1,2@3,4", "0123456789012345678901234567890", 1,
         2, 6, 8},
        {"@ééééééééééééééééé@1,2@0,0", "ééééééééééééééé", 1, 2, 0, 0},  // cut between characters
    };
    for (const Case& test : cases) {
        const TabEntry entry = tab_text::ParseTab(test.text, 9900);
        EXPECT_STREQ(entry.label.data(), test.label) << test.text;
        EXPECT_EQ(entry.first, test.first) << test.text;
        EXPECT_EQ(entry.last, test.last) << test.text;
        EXPECT_EQ(entry.x, test.x) << test.text;
        EXPECT_EQ(entry.y, test.y) << test.text;
        EXPECT_EQ(entry.buttonId, 9900);
    }
    int active = 0, visible = 0;
    tab_text::ParsePanel("@6@4", active, visible);
    EXPECT_EQ(active, 6);
    EXPECT_EQ(visible, 4);
    // With one number given, the visible count follows the active one; a blank before the number
    // is skipped.
    tab_text::ParsePanel("@ 3", active, visible);
    EXPECT_EQ(active, 3);
    EXPECT_EQ(visible, 3);
    // Neither a negative nor an unreadable count gets through; both become 0.
    tab_text::ParsePanel("@-2@x", active, visible);
    EXPECT_EQ(active, 0);
    EXPECT_EQ(visible, 0);
}

TEST(TabText, MnemonicsTurnIntoCaretsAndBack) {
    struct Case {
        const char* text;
        const char* disabled;
    };
    // A doubled ampersand is a literal one and is passed over as a pair: in "&&&X" the first two
    // stay and only the third turns into a caret. An ampersand at the very end marks no character
    // and stays as well.
    const Case cases[] = {{"&Open", "^Open"},   {"A && B", "A && B"}, {"A && &B", "A && ^B"},
                          {"Ends &", "Ends &"}, {"None", "None"},     {"&&&X", "&&^X"}};
    for (const Case& test : cases) {
        EXPECT_EQ(tab_text::DisableMnemonic(test.text), test.disabled);
    }
    EXPECT_EQ(tab_text::EnableMnemonic("A && ^B"), "A && &B");
    EXPECT_EQ(tab_text::EnableMnemonic("None"), "None");
}

// --- Set-up ------------------------------------------------------------------------------------

TEST(TabEngine, FourOfSixActiveTabsShareThePanelWidth) {
    Pump pump;
    // Four tabs are active and four visible. The panel's 201 units are 402 pixels, so the slots
    // are 402 / 4 = 100 pixels wide with 2 left over.
    TabDialog layout("@4@4", 6);
    const HWND dialog = layout.Open();
    RunDialog(dialog);
    // The engine removes the panel control once it has taken its text and place; it only served to
    // describe the strip.
    EXPECT_EQ(GetDlgItem(dialog, kTabPanelId), nullptr);
    EXPECT_EQ(GetDlgItem(dialog, kTabScrollLeftId), nullptr);
    const RECT first = Placement(dialog, 9900);
    EXPECT_GE(first.Height(), 20);
    EXPECT_LE(first.Height(), 28);
    EXPECT_EQ(first.left, 8);
    // Each tab is a pixel wider than its slot and so overlaps its neighbour's edge.
    EXPECT_EQ(first.Width(), 100 + 1);
    const RECT last = Placement(dialog, 9903);
    EXPECT_EQ(last.left, 8 + 300);
    EXPECT_EQ(last.right, 8 + 402);  // the last slot takes the remainder
    for (const int parked : {9904, 9905}) {
        // Tabs that are not active still exist as windows, parked far outside the dialog, and
        // their mnemonics are turned off so that Alt+4 cannot select one.
        EXPECT_EQ(Placement(dialog, parked).Origin(), (POINT{1999, 1999}));
    }
    EXPECT_EQ(GetWindowText(GetDlgItem(dialog, 9904)), "Tab^4");
    EXPECT_EQ(GetWindowText(GetDlgItem(dialog, 9901)), "Tab&1");
    EXPECT_EQ(QV3DGETTABFOCUS(dialog), 0);
    EXPECT_TRUE(Shown(dialog, 101));
    EXPECT_FALSE(Shown(dialog, 201));
    EXPECT_EQ(GetWindowText(GetDlgItem(dialog, 201)), "Label ^L");  // other pages' mnemonics
    EXPECT_EQ(GetWindowText(GetDlgItem(dialog, 101)), "Label &K");
}

TEST(TabEngine, FewerActiveThanVisibleTabsLeaveTheirSlotsEmpty) {
    Pump pump;
    // The slot width follows the visible count of 4 and not the 2 active tabs, so the tabs do not
    // stretch over the panel.
    TabDialog layout("@2@4", 4);
    const HWND dialog = layout.Open();
    RunDialog(dialog);
    EXPECT_EQ(GetDlgItem(dialog, kTabScrollLeftId), nullptr);
    // Four slots of 100 pixels, the first two taken.
    for (const int tab : {0, 1}) {
        EXPECT_EQ(Placement(dialog, 9900 + tab).left, 8 + 100 * tab);
        EXPECT_EQ(Placement(dialog, 9900 + tab).Width(), 100 + 1);
    }
    for (const int parked : {9902, 9903}) {
        EXPECT_EQ(Placement(dialog, parked).Origin(), (POINT{1999, 1999}));
    }
}

TEST(TabEngine, MoreActiveThanVisibleTabsGetScrollButtons) {
    Pump pump;
    TabDialog layout("@6@4", 6);
    const HWND dialog = layout.Open();
    RunDialog(dialog);
    const RECT left = Placement(dialog, kTabScrollLeftId);
    const RECT right = Placement(dialog, kTabScrollRightId);
    EXPECT_EQ(left.Width(), 22);
    EXPECT_EQ(left.left, 8);
    EXPECT_EQ(right.right, 8 + 402);
    EXPECT_EQ(Placement(dialog, 9900).left, 8 + 22);
    // The two scroll buttons take 22 pixels each, leaving 358 for four slots of 89, and each tab
    // is again one pixel wider, which makes 90.
    EXPECT_EQ(Placement(dialog, 9900).Width(), (402 - 44) / 4 + 1);

    // Selecting a tab that is scrolled out scrolls the strip first.
    QV3DSETTABFOCUS(dialog, 5);
    RunDialog(dialog);
    EXPECT_EQ(QV3DGETTABFOCUS(dialog), 5);
    EXPECT_EQ(Placement(dialog, 9900).Origin(), (POINT{1999, 1999}));
    // Tabs 2 to 5 are in view now, and the last of them ends where the right scroll button begins.
    EXPECT_EQ(Placement(dialog, 9905).right, 8 + 402 - 22);
    QWidget* back = WidgetOf(GetDlgItem(dialog, kTabScrollLeftId));
    QTest::mouseClick(back, Qt::LeftButton, Qt::NoModifier, back->rect().center());
    RunDialog(dialog);
    EXPECT_EQ(Placement(dialog, 9901).left, 8 + 22);
    // Scrolling back by one brings tab 1 to the front and pushes tab 5 out of view, yet the
    // selection stays with it: scrolling and selecting are independent.
    EXPECT_EQ(QV3DGETTABFOCUS(dialog), 5);
}

// --- Switching ---------------------------------------------------------------------------------

TEST(TabEngine, ClicksAndMnemonicsSwitchPagesByMovingThem) {
    Pump pump;
    TabDialog layout("@3@3", 3);
    const HWND dialog = layout.Open();
    RunDialog(dialog);
    // A command for the tab that is already current is reported as handled but changes nothing.
    EXPECT_EQ(QV3DTABSUBCLASSPROC(dialog, WM_COMMAND, 9900, 0), 1);  // the current tab
    EXPECT_EQ(QV3DGETTABFOCUS(dialog), 0);

    ClickTab(dialog, 1);
    EXPECT_EQ(QV3DGETTABFOCUS(dialog), 1);
    EXPECT_TRUE(Shown(dialog, 201));
    EXPECT_TRUE(Shown(dialog, 202));
    EXPECT_FALSE(Shown(dialog, 101));
    // The page origin (10, 30) is (20, 60) in pixels, and the check box, 14 units below the label,
    // lands 28 pixels lower at 88.
    EXPECT_EQ(Placement(dialog, 201).Origin(), (POINT{20, 60}));
    EXPECT_EQ(Placement(dialog, 202).Origin(), (POINT{20, 88}));
    // A page that is not current is hidden and also moved away, page 0 to (1000, 1000) and page 1
    // to (1200, 1200), and its mnemonics are turned off so that they cannot act from there.
    EXPECT_EQ(Placement(dialog, 101).Origin(), (POINT{1000, 1000}));
    EXPECT_EQ(GetWindowText(GetDlgItem(dialog, 101)), "Label ^K");
    EXPECT_EQ(GetWindowText(GetDlgItem(dialog, 201)), "Label &L");
    // The tab stop moves with the selection, so the Tab key reaches only the current tab.
    EXPECT_TRUE(GetWindowStyle(GetDlgItem(dialog, 9901)) & WS_TABSTOP);
    EXPECT_FALSE(GetWindowStyle(GetDlgItem(dialog, 9900)) & WS_TABSTOP);

    // Alt+2 matches the label "Tab&2" and takes the same path as a click on that tab.
    QTest::keyClick(WidgetOf(GetFocus()), Qt::Key_2, Qt::AltModifier);
    RunDialog(dialog);
    EXPECT_EQ(QV3DGETTABFOCUS(dialog), 2);
    EXPECT_EQ(Placement(dialog, 201).Origin(), (POINT{1200, 1200}));
    EXPECT_EQ(Placement(dialog, 301).Origin(), (POINT{20, 60}));

    // The tabs and the panel are drawn: the current tab opens into the panel.
    const RECT tab = Placement(dialog, 9902);
    const QImage picture = WidgetOf(dialog)->grab().toImage();
    // The tab has a black line at its top, while its bottom row shows the plain face colour, so no
    // line separates it from the panel.
    EXPECT_EQ(picture.pixelColor(tab.left + tab.Width() / 2, tab.top), QColor(Qt::black));
    EXPECT_EQ(picture.pixelColor(tab.left + tab.Width() / 2, tab.bottom - 1),
              QColor(192, 192, 192));
}

TEST(TabEngine, TheFocusRectangleIsSizedForTheLabelWithoutItsMnemonic) {
    Pump pump;
    TabDialog layout("@2@2", 2, 201, "10,30", "MPE&G");
    const HWND dialog = layout.Open();
    RunDialog(dialog);
    // The rectangle is drawn only for the tab that has the focus, so the focus is set explicitly.
    SetFocus(GetDlgItem(dialog, 9900));
    RunDialog(dialog);
    // The dotted rectangle inverts the face it crosses.
    const RECT tab = Placement(dialog, 9900);
    const QImage picture = WidgetOf(dialog)->grab().toImage();
    // The bounds start inside out, so the first matching pixel sets all four. If none is found,
    // left stays greater than right and the assertion below fails. The right and bottom bounds are
    // exclusive.
    int left = tab.right, right = tab.left, top = tab.bottom, bottom = tab.top;
    for (int y = tab.top; y < tab.bottom; ++y) {
        for (int x = tab.left; x < tab.right; ++x) {
            // Inverting the face colour gives 255 - 192 = 63 in each channel.
            if (picture.pixelColor(x, y) != QColor(63, 63, 63)) continue;
            left = std::min(left, x), right = std::max(right, x + 1);
            top = std::min(top, y), bottom = std::max(bottom, y + 1);
        }
    }
    ASSERT_LT(left, right);
    // A negative height asks for the character height. Eight points at 96 pixels per inch, for
    // example, are 10.67 and round to 11 pixels.
    const Font bold{"Ms Sans Serif", -static_cast<int>(std::lround(8 * kPixelsPerInch / 72.0)),
                    FW_BOLD};
    const SIZE bare = GetTextExtent(bold, "MPEG0");
    EXPECT_NEAR(right - left, bare.cx + 2, 1);
    EXPECT_NEAR(bottom - top, bare.cy + 1, 1);
    // A rectangle measured from the raw text, ampersand included, would be wider than this.
    EXPECT_LT(right - left, GetTextExtent(bold, "MPE&G0").cx);
    // Centred across the tab, and (tab height - text height) / 2 + 1 from its top.
    EXPECT_NEAR((left - tab.left) + (right - tab.left), tab.Width(), 2);
    EXPECT_NEAR(top - tab.top, (tab.Height() - bare.cy) / 2 + 1, 1);
}

// The tab is the default font's character height and 8 high, kept between the smallest and the
// largest height of the engine's string table.
TEST(TabEngine, TheTabHeightIsKeptWithinTheLimitsOfItsStringTable) {
    Pump pump;
    const int natural = GetTextExtent(Font{}, "X").cy + 8;
    struct Case {
        const char* smallest;
        const char* largest;
        int height;
    };
    // The first range lets the natural height through unless it is below 20, the second raises it
    // to 50 and the third cuts it to 12.
    for (const Case& c :
         {Case{"20", "60", std::max(20, natural)}, Case{"50", "60", 50}, Case{"10", "12", 12}}) {
        // The engine reads the smallest height from string 8 and the largest from string 9 of the
        // module it is given.
        const StringResource strings[] = {{8, c.smallest}, {9, c.largest}};
        TabEngine engine(MainProgramFlavor(RegisterModule(strings)));
        TabDialog layout("@2@2", 2);
        const HWND dialog = layout.Open(&engine);
        RunDialog(dialog);
        EXPECT_EQ(engine.TabHeight(), c.height) << c.smallest << ".." << c.largest;
        EXPECT_EQ(Placement(dialog, 9900).Height(), c.height);
        // The dialog is closed while this turn's engine, which its procedure calls, still exists.
        DestroyWindow(dialog);
    }
}

TEST(TabEngine, OnlyTheMainProgramsBuildMovesTheFirstPageToItsOriginAtOnce) {
    Pump pump;
    for (const bool ownBuild : {false, true}) {
        TabEngine engine(MainProgramFlavor(nullptr));
        // The origin differs from the place where the template puts the page's controls, so it can
        // be seen whether they were moved. Both are (10, 30) by default, which would hide the
        // difference.
        TabDialog layout("@2@2", 2, 201, "20,40");
        const HWND dialog = layout.Open(ownBuild ? &engine : nullptr);
        RunDialog(dialog);
        // The library leaves the first page where the template put it, at (20, 60), while the main
        // program's flavour moves it to (40, 80) during set-up. A page reached by switching goes
        // to its origin in both.
        EXPECT_EQ(Placement(dialog, 101).Origin(), (ownBuild ? POINT{40, 80} : POINT{20, 60}));
        ClickTab(dialog, 1);
        EXPECT_EQ(Placement(dialog, 201).Origin(), (POINT{40, 80}));
    }
}

TEST(TabEngine, AControlHiddenByTheProgramStaysHiddenInOneFlavourOnly) {
    Pump pump;
    for (const bool ownBuild : {false, true}) {
        TabEngine engine(MainProgramFlavor(nullptr));
        TabDialog layout("@2@2", 2);
        const HWND dialog = layout.Open(ownBuild ? &engine : nullptr);
        RunDialog(dialog);
        EXPECT_EQ(Placement(dialog, 101).Origin(), (POINT{20, 60})) << ownBuild;
        // The program hides one control of the current page; leaving the page and coming back then
        // shows whether the engine noticed.
        ShowWindow(GetDlgItem(dialog, 102), false);
        ClickTab(dialog, 1);
        ClickTab(dialog, 0);
        EXPECT_EQ(Shown(dialog, 102), ownBuild);
        EXPECT_TRUE(Shown(dialog, 101));
        // The library's flavour notes the hidden state in a property of the control, 3 here, and
        // respects it on return; the other keeps no note and shows the control again.
        EXPECT_EQ(GetProp(GetDlgItem(dialog, 102), kHiddenStateProperty), ownBuild ? 0 : 3);
    }
}

// --- Removing and inserting --------------------------------------------------------------------

TEST(TabEngine, RemovingTheCurrentOrLastTabNeverLeavesARemovedPageShowing) {
    Pump pump;
    TabDialog layout("@3@3", 3);
    const HWND dialog = layout.Open();
    RunDialog(dialog);
    ClickTab(dialog, 2);
    ASSERT_EQ(QV3DGETTABFOCUS(dialog), 2);
    // Removing the current tab when it is also the last selects the one before it, so the index
    // goes from 2 to 1 and page 301 must be hidden.
    EXPECT_EQ(QV3DREMOVETAB(dialog, 9902), 1);  // the current and last tab
    RunDialog(dialog);
    EXPECT_FALSE(Shown(dialog, 301));
    EXPECT_FALSE(Shown(dialog, 9902));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 9902)));
    EXPECT_EQ(QV3DGETTABFOCUS(dialog), 1);
    EXPECT_TRUE(Shown(dialog, 201));
    EXPECT_EQ(QV3DREMOVETAB(dialog, 9902), 0);  // no longer active
    EXPECT_EQ(QV3DREMOVETAB(dialog, 4242), 0);
    EXPECT_EQ(QV3DREMOVETAB(dialog, 9900), 1);  // before the current one
    // Removing a tab in front of the current one lowers the index from 1 to 0, while the page
    // shown stays the same.
    EXPECT_EQ(QV3DGETTABFOCUS(dialog), 0);
    EXPECT_TRUE(Shown(dialog, 201));
    EXPECT_EQ(QV3DREMOVETAB(dialog, 9901), 1);  // the only one left
    // With no tab left the index is -1, no page shows, and a command for a removed tab is not
    // taken.
    EXPECT_EQ(QV3DGETTABFOCUS(dialog), -1);
    EXPECT_FALSE(Shown(dialog, 201));
    EXPECT_EQ(QV3DTABSUBCLASSPROC(dialog, WM_COMMAND, 9901, 0), 0);

    // The position may be at most the number of active tabs; with none active, 0 is accepted and 1
    // refused.
    EXPECT_EQ(QV3DINSERTTAB(dialog, 9902, 1), 0);  // beyond the active count
    EXPECT_EQ(QV3DINSERTTAB(dialog, 9902, 0), 1);
    RunDialog(dialog);
    // The inserted tab becomes current only because there was none. The next insertion, before the
    // current tab, just raises its index from 0 to 1.
    EXPECT_EQ(QV3DGETTABFOCUS(dialog), 0);
    EXPECT_TRUE(Shown(dialog, 301));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 9902)));
    EXPECT_EQ(QV3DINSERTTAB(dialog, 9902, 0), 0);  // already active
    EXPECT_EQ(QV3DINSERTTAB(dialog, 9900, 0), 1);  // before the current tab, which stays
    RunDialog(dialog);
    EXPECT_EQ(QV3DGETTABFOCUS(dialog), 1);
    EXPECT_TRUE(Shown(dialog, 301));
    EXPECT_FALSE(Shown(dialog, 101));
    EXPECT_EQ(Placement(dialog, 9900).left, 8);
    // Two slots now share the 402 pixels, 201 for each.
    EXPECT_EQ(Placement(dialog, 9902).left, 8 + 201);
}

TEST(TabEngine, CallsForUnknownDialogsChangeNothing) {
    Pump pump;
    const HWND window = pump.CreateRecorder("Plain");
    // An unknown window gives -1 from the query and 0 from the calls that would change something,
    // and the same holds for null in the query.
    EXPECT_EQ(QV3DGETTABFOCUS(window), -1);
    EXPECT_EQ(QV3DGETTABFOCUS(nullptr), -1);
    EXPECT_EQ(QV3DREMOVETAB(window, 9900), 0);
    EXPECT_EQ(QV3DINSERTTAB(window, 9900, 0), 0);
    EXPECT_EQ(QV3DRESIZETABPANEL(window, 0, 0, 10, 10), 0);
    QV3DSETTABFOCUS(window, 1);
    EXPECT_EQ(QV3DTABSUBCLASSPROC(window, WM_COMMAND, 9900, 0), 0);
    // A panel text without a leading at sign is not a description of tabs, so the dialog is left
    // alone and its panel control stays.
    TabDialog noPanel("no at sign", 2);
    const HWND dialog = noPanel.Open();
    EXPECT_EQ(QV3DGETTABFOCUS(dialog), -1);
    EXPECT_NE(GetDlgItem(dialog, kTabPanelId), nullptr);
}

TEST(TabEngine, ANinthTabDialogIsRefusedWithTheErrorBox) {
    Pump pump;
    // The layouts are held by pointer because a growing vector would copy them, and the
    // destruction of each old copy would close its dialog.
    std::vector<std::unique_ptr<TabDialog>> layouts;
    std::vector<HWND> dialogs;
    for (int i = 0; i < TabEngine::kMaxDialogs; ++i) {
        layouts.push_back(std::make_unique<TabDialog>("@2@2", 2));
        dialogs.push_back(layouts.back()->Open());
        ASSERT_EQ(QV3DGETTABFOCUS(dialogs.back()), 0);
    }
    // The box appears while the next dialog is being created, so the answer must be arranged
    // before Open.
    pump.AnswerBoxes();
    TabDialog ninth("@2@2", 2);
    const HWND refused = ninth.Open();
    EXPECT_EQ(QV3DGETTABFOCUS(refused), -1);
    EXPECT_THAT(pump.Boxes(), ElementsAre("Too many tab dialog box!(9001,1,1)"));
    // Destroying one dialog frees its place, so another one can be set up again.
    DestroyWindow(dialogs[0]);
    TabDialog again("@2@2", 2);
    EXPECT_EQ(QV3DGETTABFOCUS(again.Open()), 0);
}

TEST(TabEngine, ResizingThePanelLaysTheTabsOutAgain) {
    Pump pump;
    TabDialog layout("@2@2", 2);
    const HWND dialog = layout.Open();
    RunDialog(dialog);
    // The result is 0 here as well as for an unknown dialog, so only the placements tell whether
    // the call worked. The new rectangle is in dialog units: left and top 10 become 20 pixels, and
    // the width of 100 puts the right edge at 20 + 200 = 220.
    EXPECT_EQ(QV3DRESIZETABPANEL(dialog, 10, 10, 100, 80), 0);
    RunDialog(dialog);
    EXPECT_EQ(Placement(dialog, 9900).left, 20);
    EXPECT_EQ(Placement(dialog, 9900).top, 20);
    EXPECT_EQ(Placement(dialog, 9901).right, 220);
}

}  // namespace
