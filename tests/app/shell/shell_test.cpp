// The program in this process: its start-up, a second start, the tooltips of the toolbar, and
// closing the window while a batch runs.
#include "app/shell/shell.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <filesystem>

#include "platform/system/process.h"
#include "platform/window/automation.h"
#include "tests/app/shell/shell_loop.h"
#include "tests/platform/window/window_fixture.h"
#include "tests/support/command.h"
#include "tests/support/help_terms.h"
#include "tests/support/temp_dir.h"

namespace {

using testing::HasSubstr;

// Plays a drag from outside by sending the enter and drop events straight to the widget behind the
// window. sendEvent returns only after the handler has run, so the mime data can live on the
// stack. The names become file URLs, as a file manager would hand them over.
void DropFiles(HWND window, const std::vector<std::string>& names) {
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& name : names) urls.push_back(QUrl::fromLocalFile(name.c_str()));
    data.setUrls(urls);
    QWidget* widget = WidgetOf(window);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &drop);
}

// Searches the top-level windows by class and ignores visibility, so a tooltip that exists but is
// still hidden is found too. The caller tests IsWindowVisible itself.
HWND ToolTip() {
    for (const HWND top : GetChildWindows(nullptr)) {
        if (GetClassName(top) == "ToolTip") return top;
    }
    return nullptr;
}

// Opens a dialog from the system menu, pictures it when MOXAN_SHOTS names a directory, and
// closes it with the button.
void OpenFromSystemMenu(int item, const std::string& caption, int button, const char* shot) {
    // Lets the hook act once: the command that closes the dialog is only posted, so the dialog can
    // still be among the windows on a later pass.
    bool seen = false;
    // The hook is in place before the menu command is posted, because RunUntil cannot test its
    // condition while a message handler is still running.
    SetIdleHook([&] {
        for (const HWND top : GetChildWindows(nullptr)) {
            if (seen || !IsWindowVisible(top) || GetClassName(top) != kDialogClass ||
                GetWindowText(top) != caption) {
                continue;
            }
            seen = true;
            if (const char* shots = std::getenv("MOXAN_SHOTS")) {
                SaveWindowPicture(top, std::string(shots) + "/" + shot);
            }
            // Posted with the button's id, its window and BN_CLICKED, the form in which a click
            // reaches the dialog.
            PostCommand(top, {button, GetDlgItem(top, button), BN_CLICKED});
            return true;
        }
        return false;
    });
    PostMessage(TheShell().frame, WM_SYSCOMMAND, item);
    RunUntil([&] { return seen; }, 3000);
    // The hook refers to locals of this function, so it has to go before they do.
    SetIdleHook(nullptr);
    EXPECT_TRUE(seen) << caption;
}

TEST(Shell, StartsOnceShowsTooltipsAndClosesAfterTheBatch) {
    const TempDir files;
    const std::string wav = files / "long.wav";
    Ffmpeg("-f lavfi -i sine=frequency=440:sample_rate=44100:duration=20 -ac 2 \"" + wav + "\"");
    // argv needs writable characters, so the path is copied into a string that lives as long as
    // the test.
    std::string name = wav;
    char* argv[] = {const_cast<char*>("clipconv"), name.data(), nullptr};
    ASSERT_TRUE(StartClipconv(2, argv));
    Shell& shell = TheShell();
    ASSERT_TRUE(RunUntil([&] { return !shell.app.busy; }, 5000));
    ASSERT_EQ(shell.app.list.size(), 1u);
    EXPECT_TRUE(IsWindowVisible(shell.frame));

    // A second start brings this one forward and ends.
    const CommandResult second = RunCommand({std::string(MOXAN_BUILD_DIR) + "/bin/clipconv", wav});
    EXPECT_EQ(second.status, 0);
    EXPECT_LT(second.seconds, 5);

    // The tooltip comes 700 ms after the cursor rests on a button, below and right of it.
    SetForegroundWindow(shell.frame);
    QWidget* help = WidgetOf(GetDlgItem(shell.dialog, kToolHelp));
    ASSERT_NE(help, nullptr);
    QTest::mouseMove(help, help->rect().center());
    // The tooltip window exists before it is shown: this wait ends when it is created, the checks
    // below find it hidden, and the next wait sees it appear.
    RunUntil([] { return ToolTip() != nullptr; }, 1000);
    const HWND tip = ToolTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(GetWindowText(tip), "Help");
    EXPECT_FALSE(IsWindowVisible(tip));
    EXPECT_TRUE(RunUntil([&] { return IsWindowVisible(tip); }, 1500));
    if (const char* shots = std::getenv("MOXAN_SHOTS")) {
        SaveWindowPicture(shell.frame, std::string(shots) + "/main.png");
        SaveWindowPicture(tip, std::string(shots) + "/tooltip.png");
    }
    // Coordinates are relative to the button, so -20, -20 lies outside it. The wait is for the
    // window to be gone, since ToolTip() would still find a hidden one.
    PostMessage(GetDlgItem(shell.dialog, kToolHelp), WM_MOUSEMOVE, 0, MAKELONG(-20, -20));
    EXPECT_TRUE(RunUntil([] { return ToolTip() == nullptr; }, 1000));

    // With the preference off there is none.
    shell.app.preferences.toolTip = false;
    QTest::mouseMove(help, help->rect().center());
    // The 900 ms outlast the 700 ms delay, so a tooltip that was merely late would still be
    // caught.
    EXPECT_FALSE(RunUntil([] { return ToolTip() != nullptr; }, 900));
    shell.app.preferences.toolTip = true;

    // Pressing Convert and letting go outside it starts nothing.
    const HWND convert = GetDlgItem(shell.dialog, kToolConvert);
    const LPARAM inside = MAKELONG(10, 10), outside = MAKELONG(-30, 10);
    PostMessage(convert, WM_LBUTTONDOWN, MK_LBUTTON, inside);
    PostMessage(convert, WM_MOUSEMOVE, MK_LBUTTON, outside);
    // No button flag here: by the time of the release the left button is no longer held.
    PostMessage(convert, WM_LBUTTONUP, 0, outside);
    // The condition is never true, so this just handles messages for 300 ms, time for an unwanted
    // conversion to begin.
    RunUntil([] { return false; }, 300);
    EXPECT_FALSE(std::filesystem::exists(files / "long.mp2"));
    EXPECT_EQ(GetCapture(), nullptr);

    // Dropped files join the list, selected, in place of the former selection.
    const std::string a = files / "a.wav", b = files / "b.mp2";
    Ffmpeg("-f lavfi -i sine=duration=0.2 \"" + a + "\"");
    Ffmpeg("-f lavfi -i sine=duration=0.2 -c:a mp2 \"" + b + "\"");
    DropFiles(GetDlgItem(shell.dialog, kIdFileList), {a, b});
    RunUntil([&] { return shell.app.list.size() == 3; }, 2000);
    ASSERT_EQ(shell.app.list.size(), 3u);
    // Entry 0 is long.wav from the command line; the two dropped files follow it as 1 and 2.
    EXPECT_FALSE(shell.app.list[0].selected);
    EXPECT_TRUE(shell.app.list[1].selected && shell.app.list[2].selected);
    // The list control has to agree with the program's own list, which was checked just above.
    EXPECT_EQ(ItemList(GetDlgItem(shell.dialog, kIdFileList)).Selection(),
              (std::vector<int>{1, 2}));
    // Removes the two selected files, leaving long.wav as the only input of the batch below.
    SendDlgItemMessage(shell.dialog, kIdRemove, BM_CLICK);
    RunUntil([&] { return shell.app.list.size() == 1; }, 2000);
    ASSERT_EQ(shell.app.list.size(), 1u);

    OpenFromSystemMenu(kSysPreferences, "Moxan Streamwright", IDCANCEL, "preferences.png");
    OpenFromSystemMenu(kSysAbout, "About Moxan Streamwright", IDOK, "about.png");
    // The products' help lies beside the program: a missing file would say so in a box.
    bool box = false;
    // Answers any message box with OK, so that a missing help file fails the check on box and does
    // not leave the test waiting.
    SetIdleHook([&] {
        for (const HWND top : GetChildWindows(nullptr)) {
            if (GetDlgItem(top, kIdMessageText)) {
                box = true;
                PostCommand(top, {IDOK, GetDlgItem(top, IDOK), BN_CLICKED});
                return true;
            }
        }
        return false;
    });
    PostMessage(shell.frame, WM_SYSCOMMAND, kSysProducts);
    RunUntil([] { return false; }, 300);
    SetIdleHook(nullptr);
    EXPECT_FALSE(box);
    EXPECT_TRUE(shell.app.helpUsed);

    // Closing during a batch asks as Esc does; Yes stops it, and the window goes at its end.
    std::vector<std::string> boxes;
    SetIdleHook([&] {
        for (const HWND top : GetChildWindows(nullptr)) {
            const HWND text = GetDlgItem(top, kIdMessageText);
            // A box stays among the windows until its posted answer is handled. The mark keeps it
            // from being recorded twice, which would break the comparison with exactly one
            // question.
            if (!text || GetProp(top, "answered")) continue;
            SetProp(top, "answered", 1);
            boxes.push_back(GetWindowText(text));
            // A box without Yes gets OK, so an unexpected message is closed as well and shows up
            // in boxes.
            const int answer = GetDlgItem(top, IDYES) ? IDYES : IDOK;
            PostCommand(top, {answer, GetDlgItem(top, answer), BN_CLICKED});
            return true;
        }
        return false;
    });
    bool closed = false;
    size_t sizeDuringBatch = 0;
    shell.progressWatcher = [&](int permille) {
        // Repeats while the list holds one file. With reports of 50, 70 and 100, a.wav is dropped
        // each time; had one drop been accepted, the size taken at 100 would be 2.
        if (permille >= 50 && shell.app.list.size() == 1) DropFiles(shell.dialog, {a});
        if (permille >= 100 && !closed) {
            sizeDuringBatch = shell.app.list.size();
            closed = true;
            // Posted, so the watcher returns to the conversion before the close is handled.
            PostMessage(shell.frame, WM_CLOSE);
        }
    };
    PostMessage(shell.frame, WM_COMMAND, kCmdConvert, 0);
    EXPECT_EQ(RunMessageLoop(), 0);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(IsWindow(shell.frame));
    EXPECT_THAT(boxes, testing::ElementsAre("Do you want to abort the current conversion.?"));
    EXPECT_FALSE(std::filesystem::exists(files / "long.mp2"));
    EXPECT_EQ(sizeDuringBatch, 1u);  // the drop during the batch was ignored
    SetIdleHook(nullptr);
}

// The focus starts on the first control and comes back to where it was after a modal dialog, so
// the keyboard alone reaches Select and opens it.
TEST(Shell, TabAndEnterWorkFromTheStartAndAfterADialog) {
    char* argv[] = {const_cast<char*>("clipconv"), nullptr};
    ASSERT_TRUE(StartClipconv(1, argv));
    Shell& shell = TheShell();
    ASSERT_TRUE(RunUntil([&] { return !shell.app.busy; }, 5000));
    const HWND list = GetDlgItem(shell.dialog, kIdFileList);
    const HWND select = GetDlgItem(shell.dialog, kIdSelect);
    // Sends the key to whichever control has the focus now, then handles messages for 50 ms so the
    // effect is in place before the next check. A failed ASSERT leaves only this lambda, not the
    // test.
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        ASSERT_NE(GetFocus(), nullptr);
        QTest::keyClick(WidgetOf(GetFocus()), key, modifiers);
        RunUntil([] { return false; }, 50);
    };
    EXPECT_EQ(GetFocus(), list);
    OpenFromSystemMenu(kSysPreferences, "Moxan Streamwright", IDCANCEL, "preferences.png");
    EXPECT_EQ(GetFocus(), list);
    press(Qt::Key_Tab);
    EXPECT_EQ(GetFocus(), select);
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(GetFocus(), list);
    press(Qt::Key_Tab);

    std::string opened;
    SetIdleHook([&] {
        for (const HWND top : GetChildWindows(nullptr)) {
            // Takes any visible dialog, whatever its caption: a wrong one is closed too, and its
            // title appears in the failed comparison below.
            if (!opened.empty() || !IsWindowVisible(top) || GetClassName(top) != kDialogClass) {
                continue;
            }
            opened = GetWindowText(top);
            PostCommand(top, {IDCANCEL, GetDlgItem(top, IDCANCEL), BN_CLICKED});
            return true;
        }
        return false;
    });
    press(Qt::Key_Return);
    RunUntil([&] { return !opened.empty(); }, 3000);
    SetIdleHook(nullptr);
    EXPECT_EQ(opened, "Select Files");
    EXPECT_EQ(GetFocus(), select);

    PostMessage(shell.frame, WM_COMMAND, kCmdExit, 0);
    EXPECT_EQ(RunMessageLoop(), 0);
}

TEST(Help, ThePagesNameOnlyControlsThatTheyHave) {
    std::vector<std::string> captions;
    for (const DialogItem& item : MainDialogTemplate().items) {
        // Items without text are skipped, as a string cannot be built from a null pointer.
        if (item.text) captions.emplace_back(item.text);
    }
    // AVI to MPEG, MPEG to AVI, MP2 to WAV, WAV to MP2.
    for (const int topic : {651, 652, 653, 654}) {
        const std::vector<std::string> terms = HelpTerms(topic);
        // Without a minimum, a page that yielded no terms would pass the next check with nothing
        // compared.
        EXPECT_GT(terms.size(), 3u) << topic;
        EXPECT_THAT(TermsWithoutCaption(terms, captions), testing::IsEmpty()) << topic;
    }
}

}  // namespace
