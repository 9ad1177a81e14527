// The common file dialogs, driven by real input offscreen in a directory of our own.
#include "platform/window/file_dialog.h"

#include <gmock/gmock.h>

#include <QListWidget>
#include <QTest>
#include <filesystem>

#include "platform/system/file.h"
#include "platform/system/module.h"
#include "platform/system/path.h"
#include "platform/system/text.h"
#include "platform/window/automation.h"
#include "tests/platform/window/window_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using testing::ElementsAre;

// Runs the open and save dialogs over a small temporary directory tree and checks which files they
// list, which message boxes they raise and what they return. The fixture fills the tree and makes
// it the current directory, which the dialogs themselves change while browsing. Since the dialog
// calls block, each test first queues its steps with RunWhenIdle; those steps read the lists and
// send keys and clicks. Results that must outlast the dialog are copied into locals and checked
// after the call.
void Touch(const std::string& path) {
    File file = File::Create(path);
    ASSERT_TRUE(file && file.Close()) << path;
}

std::vector<std::string> Lines(HWND dialog, int id) {
    const ItemList list(GetDlgItem(dialog, id));
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i) lines.push_back(list.Text(i));
    return lines;
}

// Replaces the name edit's text as a user does: focus, then type over the selected text.
void TypeName(HWND dialog, const std::string& text) {
    GotoDlgCtrl(GetDlgItem(dialog, edt1));
    TypeText(WidgetOf(GetDlgItem(dialog, edt1)), QString::fromStdString(text));
}

// Looks up the focus when the step runs, so a message box that has come up meanwhile receives the
// key instead of the dialog behind it.
void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(WidgetOf(GetFocus()), static_cast<Qt::Key>(key), modifiers);
}

// The id must name a list box, since the cast is unchecked, and row must exist: past the end item
// gives null and there is no place to click.
void ClickLine(HWND dialog, int id, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    auto* list = static_cast<QListWidget*>(WidgetOf(GetDlgItem(dialog, id)));
    const QRect place = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, place.center());
}

void DoubleClickLine(HWND dialog, int id, int row) {
    auto* list = static_cast<QListWidget*>(WidgetOf(GetDlgItem(dialog, id)));
    const QPoint centre = list->visualItemRect(list->item(row)).center();
    // The plain click selects the row first, as the first half of a user's double click does.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

// Kept beside the test binary, to be looked at.
void SaveShot(HWND dialog, const std::string& name) {
    WidgetOf(dialog)->grab().save(QString::fromStdString(GetProgramDirectory() + name + ".png"));
}

class FileDialogs : public testing::Test {
  protected:
    // former_ is read before the body changes the current directory. The names cover each case of
    // the filters: another case, another type, no matching type, a blank and a leading dot.
    FileDialogs() : former_(GetCurrentDirectory()) {
        for (const char* name :
             {"a.avi", "B.AVI", "c.wav", "notes.txt", "My Clip.avi", ".hidden.avi"}) {
            Touch(dir_ / name);
        }
        for (const char* name : {"sub", "gone", ".cache"}) CreateDirectory(dir_ / name);
        // "sub" has to exist before a file can be made in it, so this comes after the loop over
        // directories.
        Touch(dir_ / "sub/deep.avi");
        EXPECT_TRUE(SetCurrentDirectory(dir_.Path()));
    }
    ~FileDialogs() override {
        // Drops any steps left over, as they may refer to locals of a finished test. The current
        // directory is then moved back before dir_ is destroyed, because members go only after
        // this body.
        SetIdleHook(nullptr);
        SetCurrentDirectory(former_);
    }

    // The first filter is the one in force at the start, so the lists open on "*.avi". Tests add
    // to Flags or replace them.
    OPENFILENAME Request() {
        OPENFILENAME request;
        request.filters = {{"Video (*.avi)", "*.avi"}, {"Sound (*.wav)", "*.wav"}, {"All", "*.*"}};
        request.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
        return request;
    }

    Pump pump_;
    TempDir dir_;
    std::string former_;
};

TEST_F(FileDialogs, TypedPathsDirectoriesAndUpLeadWhereTheySay) {
    OPENFILENAME request = Request();
    request.Flags |= OFN_SHOWHELP;
    HWND dialog = nullptr;
    std::vector<std::string> boxes;
    RunWhenIdle({
        [&] {
            // Kept for the later steps, where the active window may be a message box.
            dialog = GetActiveWindow();
            // Patterns match in any case; hidden files and directories stay out of sight.
            EXPECT_THAT(Lines(dialog, lst1), ElementsAre("a.avi", "B.AVI", "My Clip.avi"));
            // Directories carry a trailing slash and ".." leads the list, which makes "gone/" row
            // 1 for the double click further on.
            EXPECT_THAT(Lines(dialog, lst2), ElementsAre("..", "gone/", "sub/"));
            EXPECT_EQ(GetDlgItemText(dialog, edt1), "*.avi");
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, pshHelp)));
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, chx1)));
            SaveShot(dialog, "file_dialog_open");
            // Naming a directory enters it instead of ending the dialog, and the edit then shows
            // the filter's pattern again.
            TypeName(dialog, "sub");
            Press(Qt::Key_Return);
        },
        [&] {
            EXPECT_EQ(GetCurrentDirectory(), dir_ / "sub");
            EXPECT_THAT(Lines(dialog, lst1), ElementsAre("deep.avi"));
            EXPECT_EQ(GetDlgItemText(dialog, edt1), "*.avi");
            TypeName(dialog, "..");
            Press(Qt::Key_Return);
        },
        [&] {
            EXPECT_EQ(GetCurrentDirectory(), dir_.Path());
            // Removed behind the dialog's back: the list still shows the row, so the double click
            // leads to a directory that cannot be read.
            std::filesystem::remove(dir_ / "gone");
            DoubleClickLine(dialog, lst2, 1);
        },
        [&] {
            const HWND box = FindMessageBox();
            ASSERT_NE(box, nullptr);
            boxes.push_back(GetDlgItemText(box, kIdMessageText));
            Press(Qt::Key_Return);
        },
        [&] {
            // The failed move must leave the current directory as it was.
            EXPECT_EQ(GetCurrentDirectory(), dir_.Path());
            // A typed pattern replaces the filter for the file list, again in any case: "*.WAV"
            // finds "c.wav".
            TypeName(dialog, "*.WAV");
            Press(Qt::Key_Return);
        },
        [&] {
            EXPECT_THAT(Lines(dialog, lst1), ElementsAre("c.wav"));
            // OFN_FILEMUSTEXIST turns a missing name into a message box, and the dialog stays open
            // for the next step.
            TypeName(dialog, "missing.avi");
            Press(Qt::Key_Return);
        },
        [&] {
            const HWND box = FindMessageBox();
            ASSERT_NE(box, nullptr);
            boxes.push_back(GetDlgItemText(box, kIdMessageText));
            Press(Qt::Key_Return);
        },
        [&] {
            // A file URL is accepted as a path, with its escapes decoded: %2E is a dot, so this
            // names deep.avi.
            TypeName(dialog, "file://" + dir_.Path() + "/sub/deep%2Eavi");
            Press(Qt::Key_Return);
        },
    });
    EXPECT_EQ(GetOpenFileName(request), 1);
    EXPECT_EQ(request.file, dir_ / "sub/deep.avi");
    EXPECT_EQ(request.fileTitle, "deep.avi");
    // Filters count from 1. The typed "*.WAV" did not change the chosen filter, which is still the
    // first.
    EXPECT_EQ(request.nFilterIndex, 1);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_THAT(boxes[0], testing::HasSubstr("gone/ cannot be read"));
    EXPECT_THAT(boxes[1], testing::HasSubstr("missing.avi does not exist"));
}

TEST_F(FileDialogs, TheTypeListAndTheDefaultExtensionShapeTheChoice) {
    struct Case {
        const char* typed;
        bool saving;
        std::string expected;
    };
    // When saving, a name without an extension gets the default one in lower case, so "list" with
    // "LST" gives "list.lst", while "c.wav" keeps its own.
    const Case cases[] = {
        {"My Clip.avi", false, "My Clip.avi"},  // a blank needs no quotes in a single choice
        {"\"My Clip.avi\"", false, "My Clip.avi"},
        {"list", true, "list.lst"},
        {"c.wav", true, "c.wav"},
        {"sub/new", true, "sub/new.lst"},
    };
    for (const Case& test : cases) {
        OPENFILENAME request = Request();
        request.defExt = "LST";
        // Replaces the flags: a file to be saved need not exist, only its directory. Nothing asks
        // about overwriting, so the existing "c.wav" is taken without a box.
        if (test.saving) request.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
        RunWhenIdle({[&] {
            TypeName(GetActiveWindow(), test.typed);
            Press(Qt::Key_Return);
        }});
        const int result = test.saving ? GetSaveFileName(request) : GetOpenFileName(request);
        EXPECT_EQ(result, 1) << test.typed;
        EXPECT_EQ(request.file, dir_ / test.expected) << test.typed;
        // A dialog can leave another directory current, and the next case types a name relative to
        // it.
        SetCurrentDirectory(dir_.Path());
    }

    OPENFILENAME request = Request();
    RunWhenIdle({[&] {
                     const HWND dialog = GetActiveWindow();
                     SetFocus(GetDlgItem(dialog, cmb1));
                     Press(Qt::Key_Down);  // to the sounds
                 },
                 [&] {
                     EXPECT_THAT(Lines(GetActiveWindow(), lst1), ElementsAre("c.wav"));
                     EXPECT_EQ(GetDlgItemText(GetActiveWindow(), edt1), "*.wav");
                     // Selects a file before Esc, to show that cancelling returns 0 even with a
                     // choice made.
                     ClickLine(GetActiveWindow(), lst1, 0);
                 },
                 [&] { Press(Qt::Key_Escape); }});
    EXPECT_EQ(GetOpenFileName(request), 0);
}

// A template of the caller's own: the standard controls, a button and a preview area.
constexpr int kIdPeek = 500;
constexpr int kIdPreview = 501;
// The dialog works its controls by their standard ids, so the template keeps those and only the
// layout is free. The two other ids belong to the caller. chx1 and pshHelp are absent, and the
// request using this template hides the one and does not ask for the other.
constexpr DialogItem kTestItems[] = {
    item::Label(stc3, "File &Name:", {6, 6, 100, 9}),
    item::Edit(edt1, {6, 16, 100, 11}),
    item::List(lst1, {6, 31, 100, 60}),
    item::Label(stc1, "", {112, 6, 80, 9}, SS_LEFT | SS_NOPREFIX),
    item::List(lst2, {112, 16, 80, 75}),
    item::Label(stc2, "&Type:", {6, 96, 100, 9}),
    item::Combo(cmb1, {6, 106, 100, 11}),
    item::Label(stc4, "Dri&ves:", {112, 96, 80, 9}),
    item::Combo(cmb2, {112, 106, 80, 11}),
    item::Button(IDOK, "OK", {198, 6, 50, 13}, BS_DEFPUSHBUTTON),
    item::Button(IDCANCEL, "Cancel", {198, 23, 50, 13}),
    item::Button(kIdPeek, "&Peek", {198, 40, 50, 13}),
    item::Label(kIdPreview, "", {198, 60, 50, 58}, SS_SUNKENFRAME),
};
constexpr DialogTemplate kTestTemplate{"Pick Clips", 254, 124, kTestItems};

TEST_F(FileDialogs, ATemplateAndAHookCustomiseAMultipleSelection) {
    struct Seen {
        const OPENFILENAME* initial = nullptr;
        int nameChanges = 0;
        int peeks = 0;
        bool listFilledBeforeHook = false;
    } seen;
    OPENFILENAME request = Request();
    request.Flags |= OFN_ALLOWMULTISELECT | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK;
    request.lpTemplate = &kTestTemplate;
    // Sees messages on their way to the dialog: 1 marks one as dealt with, 0 lets the dialog go on
    // with it. It refers to seen, which must therefore outlive the call.
    request.lpfnHook = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_INITDIALOG) {
            seen.initial = &RecordOf<const OPENFILENAME>(lParam);
            // The three matches are a.avi, B.AVI and My Clip.avi. Finding them here shows that the
            // lists are filled before the hook hears of WM_INITDIALOG.
            seen.listFilledBeforeHook = ItemList(GetDlgItem(dialog, lst1)).Count() == 3;
            return 1;
        }
        if (message != WM_COMMAND) return 0;
        const Command command = CommandOf(wParam, lParam);
        // Only counted, then passed on with 0, since the dialog needs the edit's changes too.
        if (command.id == edt1 && command.code == EN_CHANGE) ++seen.nameChanges;
        if (command.id == kIdPeek) {
            ++seen.peeks;
            return 1;
        }
        return 0;
    };
    RunWhenIdle({
        [&] {
            const HWND dialog = GetActiveWindow();
            EXPECT_EQ(GetWindowText(dialog), "Pick Clips");
            ClickLine(dialog, lst1, 0);
            // Ctrl adds row 2 and keeps row 0, leaving B.AVI between them unselected.
            ClickLine(dialog, lst1, 2, Qt::ControlModifier);
        },
        [&] {
            const HWND dialog = GetActiveWindow();
            // Blanks separate the names here, so only the name that contains one is put in quotes.
            EXPECT_EQ(GetDlgItemText(dialog, edt1), "a.avi \"My Clip.avi\"");
            SaveShot(dialog, "file_dialog_template");
            Press(Qt::Key_P, Qt::AltModifier);
        },
        [&] { QTest::keyClick(WidgetOf(GetDlgItem(GetActiveWindow(), edt1)), Qt::Key_Return); },
    });
    EXPECT_EQ(GetOpenFileName(request), 1);
    // Compares addresses: the hook is handed the caller's own request, not a copy.
    EXPECT_EQ(seen.initial, &request);
    EXPECT_TRUE(seen.listFilledBeforeHook);
    EXPECT_GE(seen.nameChanges, 1);
    EXPECT_EQ(seen.peeks, 1);
    // With several names the result starts with the directory, slash included, followed by the
    // bare names.
    EXPECT_THAT(SplitNames(request.file),
                ElementsAre(WithTrailingSlash(dir_.Path()), "a.avi", "My Clip.avi"));

    request.lpfnHook = [](HWND dialog, UINT message, WPARAM, LPARAM) -> LRESULT {
        // Posted, not sent, so the command arrives after WM_INITDIALOG has returned. IDABORT ends
        // the dialog with -1, which a caller can tell from the 0 of a cancel.
        if (message == WM_INITDIALOG) PostCommand(dialog, {IDABORT, nullptr, -1});
        return 0;
    };
    EXPECT_EQ(GetOpenFileName(request), -1);
}

// With several names allowed, a typed pattern in a directory with a blank is one pattern still.
TEST_F(FileDialogs, AMultipleSelectionOpensAPatternInADirectoryWithABlank) {
    CreateDirectory(dir_ / "dir blank");
    Touch(dir_ / "dir blank/clip.avi");
    Touch(dir_ / "dir blank/tone.wav");
    OPENFILENAME request = Request();
    request.Flags |= OFN_ALLOWMULTISELECT;
    std::vector<std::string> lines;
    RunWhenIdle({
        [&] {
            TypeName(GetActiveWindow(), "dir blank/*.wav");
            Press(Qt::Key_Return);
        },
        [&] {
            EXPECT_EQ(FindMessageBox(), nullptr);  // nor a file "dir" that is not there
            lines = Lines(GetActiveWindow(), lst1);
            // Normally this closes the dialog. Had a box come up, it would take this key, and the
            // next step's Esc would close the dialog, so the test ends either way.
            Press(Qt::Key_Escape);
        },
        [&] { Press(Qt::Key_Escape); },
    });
    EXPECT_EQ(GetOpenFileName(request), 0);
    // The directory opened by the pattern stays current even though the dialog was cancelled.
    EXPECT_EQ(GetCurrentDirectory(), dir_ / "dir blank");
    EXPECT_THAT(lines, ElementsAre("tone.wav"));
}

TEST_F(FileDialogs, TenThousandFilesAllShow) {
    CreateDirectory(dir_ / "many");
    // The names run from clip00000.avi to clip09999.avi, all matching the first filter.
    for (int i = 0; i < 10000; ++i) Touch(dir_ / Format("many/clip%05d.avi", i));
    OPENFILENAME request = Request();
    request.initialDir = dir_ / "many";
    int shown = 0;
    RunWhenIdle({[&] {
        // Directories have a list of their own, so no ".." adds to this count and it must be
        // exactly 10000. It is read before Esc, while the list still exists.
        shown = ItemList(GetDlgItem(GetActiveWindow(), lst1)).Count();
        Press(Qt::Key_Escape);
    }});
    EXPECT_EQ(GetOpenFileName(request), 0);
    EXPECT_EQ(shown, 10000);
}

}  // namespace
