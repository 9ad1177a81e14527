// The library's message box: its button sets, its layout and its callback.
#include <gmock/gmock.h>

#include <cstring>

#include "platform/system/module.h"
#include "tests/ctlkit_controls/controls_fixture.h"

namespace {

using testing::ElementsAre;

// Starts from zeroed parameters, so textModule and textId stay unset unless a test fills them in.
// The strings are copied without a length check and must fit the arrays of the structure.
MessageBoxParams Params(int buttons, int icon, const char* text, int16_t detailId = -1,
                        const char* detail = "") {
    MessageBoxParams params{};
    params.icon = static_cast<int16_t>(icon);
    params.buttons = static_cast<int16_t>(buttons);
    std::strcpy(params.caption, "Moxan Streamwright");
    std::strcpy(params.text, text);
    params.detailId = detailId;
    std::strcpy(params.detail, detail);
    return params;
}

// The open box: the dialog whose frame is "QV_Group".
HWND OpenBox() {
    for (const HWND top : GetChildWindows(nullptr)) {
        if (IsWindowVisible(top) && GetDlgItem(top, 9991)) return top;
    }
    return nullptr;
}

// Collects the captions in id order and skips ids the box lacks, so set 5 gives two entries and
// set 9 gives one.
std::vector<std::string> Buttons(HWND box) {
    std::vector<std::string> texts;
    for (const int id : {105, 106, 107}) {
        if (const HWND button = GetDlgItem(box, id)) texts.push_back(GetWindowText(button));
    }
    return texts;
}

struct Seen {
    std::vector<std::string> buttons;
    RECT frame, box, firstButton;
    std::vector<int16_t> stages;
};
// The callback receives nothing but the stage, so the record reaches it through this pointer. Show
// must set it before the box opens.
Seen* seen = nullptr;

void Notify(int16_t stage) {
    seen->stages.push_back(stage);
}

// Looks at the open box, then presses the key.
int Show(MessageBoxParams params, Seen& record, Qt::Key key, HWND owner = nullptr) {
    seen = &record;
    params.notify = Notify;
    // QV_SHOWMESSAGE doesn't return until the box is answered, so the inspection is queued
    // beforehand and runs while the box is open. Everything is read before the key is sent, since
    // the key closes the box.
    RunWhenIdle({[&] {
        const HWND box = OpenBox();
        ASSERT_NE(box, nullptr);
        record.buttons = Buttons(box);
        record.frame = GetWindowPlacement(GetDlgItem(box, 9991));
        record.box = GetWindowPlacement(box);
        record.firstButton = GetWindowPlacement(GetDlgItem(box, 105));
        // Keys go to the control with the focus, as real typing would, or to the box itself if
        // nothing has it.
        QTest::keyClick(WidgetOf(GetFocus() ? GetFocus() : box), key);
    }});
    const int result = QV_SHOWMESSAGE(0, owner, &params);
    // The queued function holds references to locals of this call, so it is dropped before they go
    // out of scope.
    SetIdleHook(nullptr);
    return result;
}

TEST(MessageBox, ShowsTheButtonSetAndAnswersWithItsResult) {
    ControlTest test;
    struct Case {
        int set;
        Qt::Key key;
        std::vector<std::string> buttons;
        int result;
    };
    // Return answers with the first button of each set, for example IDYES for set 3, while Escape
    // answers IDCANCEL where the set has a Cancel button.
    const Case cases[] = {
        {3, Qt::Key_Escape, {"&Yes", "&No", "Cancel"}, IDCANCEL},
        {3, Qt::Key_Return, {"&Yes", "&No", "Cancel"}, IDYES},
        {2, Qt::Key_Return, {"&Abort", "&Retry", "&Ignore"}, IDABORT},
        {5, Qt::Key_Escape, {"&Retry", "Cancel"}, IDCANCEL},
        {9, Qt::Key_Return, {"OK"}, IDOK},
    };
    for (const Case& c : cases) {
        Seen record;
        EXPECT_EQ(Show(Params(c.set, 48, "Overwrite the file?"), record, c.key), c.result) << c.set;
        EXPECT_EQ(record.buttons, c.buttons) << c.set;
        // Whatever the set, the callback sees stage 0 once and then stage 1 twice.
        EXPECT_THAT(record.stages, ElementsAre(0, 1, 1));
    }
}

TEST(MessageBox, SizesItselfToItsTextsAndKeepsOnTheScreen) {
    ControlTest test;
    Seen oneLine;
    Show(Params(0, 64, "Done."), oneLine, Qt::Key_Return);
    // The text beside the icon is 36 pixels high, and the buttons follow 12 pixels below it.
    EXPECT_EQ(oneLine.firstButton.top, 24 + 36 + 12);
    // The frame keeps below the buttons what it has above the text.
    EXPECT_EQ(oneLine.frame.bottom - oneLine.firstButton.bottom, 24 - oneLine.frame.top);

    Seen withDetail;
    Show(Params(0, 0, "Done.", 0, "Every file was converted, and the list was saved again."),
         withDetail, Qt::Key_Return);
    // Without an icon the first text line starts at 24. Were there no detail, the buttons would
    // follow at about 24 + 12 + 12 = 48, so the detail must push them further down.
    EXPECT_GT(withDetail.firstButton.top, 24 + 12 + 12);
    EXPECT_GT(withDetail.box.Height(), 0);

    // An owner at the screen's left edge puts the box at the edge too.
    const HWND owner = CreateWindow(kRecorderClass, "Owner", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                    RECT::At(0, 100, 60, 60), nullptr);
    Seen nearEdge;
    Show(Params(1, 16, "Stop?"), nearEdge, Qt::Key_Escape, owner);
    // The screen keeps a frame's width at its edge, as it did for the owner.
    EXPECT_EQ(nearEdge.box.left, GetWindowPlacement(owner).left);
    EXPECT_LT(nearEdge.box.left, 5);
    DestroyWindow(owner);
}

TEST(MessageBox, RefusesWhatItCannotShow) {
    ControlTest test;
    EXPECT_EQ(QV_SHOWMESSAGE(0, nullptr, nullptr), 0);
    // The table holds id 12 alone. Asking for 13 with an empty text leaves nothing to show, and
    // the call returns 0.
    static constexpr StringResource kTexts[] = {{12, "Loaded from the table."}};
    const HINSTANCE module = RegisterModule(kTexts);
    MessageBoxParams missing = Params(0, 0, "");
    missing.textModule = module;
    missing.textId = 13;
    EXPECT_EQ(QV_SHOWMESSAGE(0, nullptr, &missing), 0);
    // With an empty text, the string comes from textModule under textId.
    MessageBoxParams loaded = Params(0, 0, "");
    loaded.textModule = module;
    loaded.textId = 12;
    std::string shown;
    RunWhenIdle({[&] {
        shown = OpenBox() ? "open" : "";
        QTest::keyClick(WidgetOf(GetFocus()), Qt::Key_Return);
    }});
    EXPECT_EQ(QV_SHOWMESSAGE(0, nullptr, &loaded), IDOK);
    SetIdleHook(nullptr);
    EXPECT_EQ(shown, "open");
}

}  // namespace
