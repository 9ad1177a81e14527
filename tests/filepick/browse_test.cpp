// The browse library as its callers meet it: loaded by name and driven by real input offscreen.
#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QListWidget>
#include <QTest>
#include <QTextBrowser>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "bridge32/clipio32.h"
#include "include/file_pick.h"
#include "include/media_records.h"
#include "platform/system/file.h"
#include "platform/system/global_memory.h"
#include "platform/system/module.h"
#include "platform/system/path.h"
#include "platform/system/text.h"
#include "platform/window/automation.h"
#include "platform/window/file_dialog.h"
#include "tests/platform/window/window_fixture.h"
#include "tests/support/command.h"
#include "tests/support/temp_dir.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Control ids by which the tests find parts of the browse dialogs with GetDlgItem, so they have to
// agree with the ids the library gives its controls. kIdSingle and kIdMultiple are two separate
// lists, and kIdNewName is looked up in the rename dialog.
enum : int {
    kIdCount = 200,
    kIdSingle = 201,
    kIdSortKey = 203,
    kIdDescending = 205,
    kIdScan = 206,
    kIdDelete = 207,
    kIdRename = 208,
    kIdSize = 209,
    kIdMultiple = 213,
    kIdNewName = 217,
};

// Creates the parent directories first, so a name such as "sub/b.WAV" works in an empty directory,
// then writes size zero bytes. A failed ASSERT here returns from Touch only; the calling test goes
// on.
void Touch(const std::string& path, size_t size = 0) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    File file = File::Create(path);
    ASSERT_TRUE(file && file.Write(std::vector<uint8_t>(size)) && file.Close()) << path;
}

// Gives a list's lines from top to bottom. In the file lists each line is the name, a tab and the
// directory.
std::vector<std::string> Lines(HWND dialog, int id) {
    const ItemList list(GetDlgItem(dialog, id));
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i) lines.push_back(list.Text(i));
    return lines;
}

// The key goes to whatever has the focus at that moment, so a step must first settle which window
// or control that is. With a message box up, Return answers the box.
void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(WidgetOf(GetFocus()), static_cast<Qt::Key>(key), modifiers);
}

void Click(HWND dialog, int id) {
    QWidget* widget = WidgetOf(GetDlgItem(dialog, id));
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// visualItemRect gives viewport coordinates, so the click is sent to the viewport and not to the
// list itself. The cast is unchecked: id must name a QListWidget.
void ClickLine(HWND dialog, int id, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    auto* list = static_cast<QListWidget*>(WidgetOf(GetDlgItem(dialog, id)));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                      list->visualItemRect(list->item(row)).center());
}

// The focus is moved before typing. Callers count on the new text replacing the old: in directory
// mode the field starts with a full path, and "nowhere" alone must be what is left.
void TypeInto(HWND dialog, int id, const std::string& text) {
    GotoDlgCtrl(GetDlgItem(dialog, id));
    TypeText(WidgetOf(GetDlgItem(dialog, id)), QString::fromStdString(text));
}

// The placeholder lets an absent box show up as a readable mismatch in the test's expectation.
std::string BoxText() {
    const HWND box = FindMessageBox();
    return box ? GetDlgItemText(box, kIdMessageText) : std::string("(no box)");
}

void SaveShot(HWND dialog, const std::string& name) {
    WidgetOf(dialog)->grab().save(QString::fromStdString(GetProgramDirectory() + name + ".png"));
}

// Takes ownership of the block: the text is copied out before GlobalFree, so the handle must not
// be used afterwards. A null block gives an empty string.
std::string TakeBlock(HGLOBAL block) {
    if (!block) return {};
    std::string text = static_cast<const char*>(GlobalLock(block));
    GlobalFree(block);
    return text;
}

// Loads the library anew for each test and resolves its entry by name, as a caller without
// link-time knowledge of it would. Members are initialised in the order of their declaration, so
// library_ has to stay ahead of findFile_, which is looked up in it.
class BrowseLibrary : public testing::Test {
  protected:
    BrowseLibrary()
        : former_(GetCurrentDirectory()),
          library_(LoadLibrary(kFilePickLibrary)),
          findFile_(
              reinterpret_cast<decltype(&QBFINDFILE)>(GetProcAddress(library_, kFindFileEntry))) {}
    // The hook is cleared first, since queued steps hold references to locals of a test that has
    // already returned. The body runs before the members are destroyed, so the process has left
    // dir_ by the time dir_ goes.
    ~BrowseLibrary() override {
        SetIdleHook(nullptr);
        FreeLibrary(library_);
        SetCurrentDirectory(former_);
    }

    // Does not return until the dialog closes, so the steps that drive the dialog must be queued
    // with RunWhenIdle before this call.
    int Find(const std::string& pattern, HGLOBAL* block, bool multiple = false,
             bool directoryMode = false) {
        return findFile_(nullptr, nullptr, pattern.c_str(), 1012, block, multiple, directoryMode);
    }

    Pump pump_;
    TempDir dir_;
    std::string former_;
    HINSTANCE library_;
    decltype(&QBFINDFILE) findFile_;
};

// "a avi;x.avi" holds a blank and a semicolon, both of which could be taken for separators, and
// deleting it must touch that one file. "taken.avi" is there for a rename to collide with, and
// "notes.txt" to be left out by the pattern.
TEST_F(BrowseLibrary, SortsDeletesAndRenamesExactlyTheFileShown) {
    ASSERT_NE(findFile_, nullptr);
    Touch(dir_ / "a avi;x.avi", 100);
    Touch(dir_ / "c.avi", 300);
    Touch(dir_ / "taken.avi", 50);
    Touch(dir_ / "notes.txt");
    const std::string shown = dir_.Path();
    HWND dialog = nullptr;
    std::vector<std::string> boxes;
    // The steps run one after another while Find waits below. A new step begins wherever the
    // dialog must first react, for instance by opening a message box.
    RunWhenIdle({
        [&] {
            // Kept for the later steps, because the active window will at times be a message box
            // or the rename dialog.
            dialog = GetActiveWindow();
            EXPECT_THAT(
                Lines(dialog, kIdSingle),
                ElementsAre("a avi;x.avi\t" + shown, "c.avi\t" + shown, "taken.avi\t" + shown));
            EXPECT_EQ(GetDlgItemText(dialog, kIdCount), "3 &Files Found:");
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, kIdMultiple)));
            // The list starts by name, ascending. Sorting by size and then descending gives 300,
            // 100 and 50 bytes, hence the order c, a, taken in the next step.
            SetFocus(GetDlgItem(dialog, kIdSortKey));
            Press(Qt::Key_Down);
            Press(Qt::Key_Down);  // by size
            Click(dialog, kIdDescending);
        },
        [&] {
            EXPECT_THAT(
                Lines(dialog, kIdSingle),
                ElementsAre("c.avi\t" + shown, "a avi;x.avi\t" + shown, "taken.avi\t" + shown));
            ClickLine(dialog, kIdSingle, 2);
        },
        [&] {
            EXPECT_EQ(GetDlgItemText(dialog, edt1), dir_ / "taken.avi");
            EXPECT_EQ(GetDlgItemText(dialog, kIdSize), "50 Bytes");
            SaveShot(dialog, "browse_dialog");
            // Row 1 is "a avi;x.avi" in the order by size; by name it was row 0. Deletion
            // therefore has to map the shown line back to its file.
            ClickLine(dialog, kIdSingle, 1);
            Click(dialog, kIdDelete);
        },
        [&] {
            boxes.push_back(BoxText());
            Press(Qt::Key_Return);  // Yes
        },
        [&] {
            EXPECT_THAT(Lines(dialog, kIdSingle),
                        ElementsAre("c.avi\t" + shown, "taken.avi\t" + shown));
            EXPECT_EQ(GetDlgItemText(dialog, kIdCount), "2 &Files Found:");
            ClickLine(dialog, kIdSingle, 0);
        },
        [&] { Click(dialog, kIdRename); },
        [&] {
            const HWND rename = GetActiveWindow();
            EXPECT_EQ(GetWindowText(rename), "Rename");
            // Typed without an extension. The file keeps its .avi, so "taken" collides with
            // taken.avi and is refused, while "new" later becomes new.avi.
            TypeInto(rename, kIdNewName, "taken");
            SaveShot(rename, "browse_rename");
            Press(Qt::Key_Return);
        },
        [&] {
            boxes.push_back(BoxText());
            Press(Qt::Key_Return);
        },
        [&] {
            // Closing the box leads back to the rename dialog, which is still open for another
            // try.
            TypeInto(GetActiveWindow(), kIdNewName, "new");
            Press(Qt::Key_Return);
        },
        [&] {
            EXPECT_EQ(GetDlgItemText(dialog, edt1), dir_ / "new.avi");
            EXPECT_THAT(Lines(dialog, kIdSingle),
                        ElementsAre("new.avi\t" + shown, "taken.avi\t" + shown));
            GotoDlgCtrl(GetDlgItem(dialog, edt1));
            Press(Qt::Key_Return);
        },
    });
    HGLOBAL block = nullptr;
    // The upper-case pattern must find the lower-case names.
    EXPECT_EQ(Find(dir_ / "*.AVI", &block), kBrowseChosen);
    EXPECT_EQ(TakeBlock(block), dir_ / "new.avi");
    // An ASSERT, because the lines below index both entries; they are filled only if both boxes'
    // steps ran.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_THAT(boxes[0], HasSubstr("'" + (dir_ / "a avi;x.avi") + "'"));
    EXPECT_THAT(boxes[1], HasSubstr("Unable to rename the file '" + (dir_ / "c.avi") + "'"));
    EXPECT_THAT(dir_.Names(), ElementsAre("new.avi", "notes.txt", "taken.avi"));
    EXPECT_EQ(GetFileStatus(dir_ / "taken.avi")->size, 50);  // never replaced
    EXPECT_EQ(GetCurrentDirectory(), former_);
}

TEST_F(BrowseLibrary, AMultipleSelectionGivesEveryChosenPathAndASecondBrowseWaits) {
    for (const char* name : {"one.avi", "two two.avi", "three.avi"}) Touch(dir_ / name);
    std::vector<std::string> chosen;
    int second = -2;
    RunWhenIdle({
        [&] {
            const HWND dialog = GetActiveWindow();
            HGLOBAL other = nullptr;
            // A second browse called from inside the first. It must come back at once with
            // kBrowseCancelled, or this step could not go on to the lists below.
            second = Find(dir_.Path(), &other);
            const std::vector<std::string> lines = Lines(dialog, kIdMultiple);
            ASSERT_EQ(lines.size(), 3u);
            // The expected paths are built from the rows as shown, since the order of the list is
            // not fixed here. The name ends at the tab: "one.avi" is the first 7 characters of its
            // line.
            for (const int row : {0, 2})
                chosen.push_back(dir_ / lines[row].substr(0, lines[row].find('\t')));
            ClickLine(dialog, kIdMultiple, 0);
            // Control adds row 2 to the selection and leaves row 1 out, so the result must skip a
            // line in the middle.
            ClickLine(dialog, kIdMultiple, 2, Qt::ControlModifier);
        },
        [&] {
            const HWND dialog = GetActiveWindow();
            EXPECT_EQ(GetDlgItemText(dialog, edt1), JoinNames(chosen));
            Press(Qt::Key_Return);
        },
    });
    HGLOBAL block = nullptr;
    EXPECT_EQ(Find(dir_ / "*.avi", &block, true), kBrowseChosen);
    EXPECT_EQ(second, kBrowseCancelled);
    // JoinNames and SplitNames must agree on how a name with a blank is written, or "two two.avi"
    // would come back in pieces.
    EXPECT_EQ(SplitNames(TakeBlock(block)), chosen);
}

TEST_F(BrowseLibrary, DirectoryModeChoosesOnlyADirectory) {
    CreateDirectory(dir_ / "sub");
    // Names typed below are relative, and are resolved against this directory.
    SetCurrentDirectory(dir_.Path());
    std::string box;
    RunWhenIdle({
        [&] {
            const HWND dialog = GetActiveWindow();
            EXPECT_EQ(GetDlgItemText(dialog, stc3), "Dir &Name:");
            EXPECT_EQ(GetDlgItemText(dialog, edt1), dir_.Path());
            // Return on a directory that does not exist brings up a box and keeps the dialog open.
            // The box names the full path, not the typed word.
            TypeInto(dialog, edt1, "nowhere");
            Press(Qt::Key_Return);
        },
        [&] {
            box = BoxText();
            Press(Qt::Key_Return);
        },
        [&] {
            TypeInto(GetActiveWindow(), edt1, "sub");
            Press(Qt::Key_Return);
        },
    });
    HGLOBAL block = nullptr;
    EXPECT_EQ(Find("", &block, true, true), kBrowseChosen);
    EXPECT_EQ(TakeBlock(block), dir_ / "sub");
    EXPECT_EQ(box, "Unable to find directory '" + (dir_ / "nowhere") + "'.");
    EXPECT_EQ(GetCurrentDirectory(), dir_.Path());

    RunWhenIdle({[] { Press(Qt::Key_Escape); }});
    // block still holds the handle that TakeBlock freed, so the null check below proves that a
    // cancelled browse resets the caller's handle.
    EXPECT_EQ(Find("*.*", &block), kBrowseCancelled);
    EXPECT_EQ(block, nullptr);
}

TEST_F(BrowseLibrary, TheScanSearchesTheTreeAndEscKeepsWhatItFound) {
    for (const char* name : {"a.wav", "sub/b.WAV", "sub/deeper/c.wav", "sub/d.mp2"}) {
        Touch(dir_ / name);
    }
    // The link leads back to the top. A scan that followed it would list the same files again
    // under "sub/loop".
    std::filesystem::create_directory_symlink(dir_.Path(), dir_ / "sub/loop");
    RunWhenIdle({
        [&] {
            const HWND dialog = GetActiveWindow();
            // Only the pattern is left in the field, although Find was given it with its
            // directory.
            EXPECT_EQ(GetDlgItemText(dialog, edt1), "*.wav");
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kIdScan)));
            Click(dialog, kIdScan);
        },
        [&] {
            const HWND dialog = GetActiveWindow();
            // In the order that the last browse chose.
            EXPECT_THAT(
                Lines(dialog, kIdSingle),
                testing::UnorderedElementsAre("a.wav\t" + dir_.Path(), "b.WAV\t" + (dir_ / "sub"),
                                              "c.wav\t" + (dir_ / "sub/deeper")));
            SaveShot(dialog, "browse_scan");
            // Scan and Esc go in one step so that the key arrives while the scan is under way.
            // Only a.wav, from the starting directory, is then listed, and the dialog stays open;
            // the next Esc, with no scan running, closes it.
            Click(dialog, kIdScan);
            QTest::keyClick(WidgetOf(GetDlgItem(dialog, edt1)), Qt::Key_Escape);
        },
        [&] {
            EXPECT_THAT(Lines(GetActiveWindow(), kIdSingle), ElementsAre("a.wav\t" + dir_.Path()));
            Press(Qt::Key_Escape);
        },
    });
    HGLOBAL block = nullptr;
    EXPECT_EQ(Find(dir_ / "*.wav", &block), kBrowseCancelled);
}

TEST_F(BrowseLibrary, ANameWithABlankIsScannedForWholeAndChosenWhole) {
    // The two "with.avi" files must stay out of the scan's result, which has to match the whole
    // name "with blank.avi".
    for (const char* name : {"with blank.avi", "sub/with blank.avi", "with.avi", "sub/with.avi"}) {
        Touch(dir_ / name);
    }
    // Finds a row by its text because the sort order may differ. Without a match it gives the
    // number of lines, one past the last row.
    const auto rowOf = [](HWND dialog, const std::string& line) {
        const std::vector<std::string> lines = Lines(dialog, kIdSingle);
        return static_cast<int>(std::ranges::find(lines, line) - lines.begin());
    };
    const std::string here = "with blank.avi\t" + dir_.Path();
    const std::string below = "with blank.avi\t" + (dir_ / "sub");
    RunWhenIdle({
        [&] {
            const HWND dialog = GetActiveWindow();
            ClickLine(dialog, kIdSingle, rowOf(dialog, here));
        },
        [&] {
            const HWND dialog = GetActiveWindow();
            // A path with a blank is quoted in the field, whereas the path handed back at the end
            // has no quotes.
            EXPECT_EQ(GetDlgItemText(dialog, edt1), "\"" + (dir_ / "with blank.avi") + "\"");
            // The scan takes the name now in the field as its pattern, so it looks for that name
            // in the tree below too.
            Click(dialog, kIdScan);
        },
        [&] {
            const HWND dialog = GetActiveWindow();
            EXPECT_THAT(Lines(dialog, kIdSingle), testing::UnorderedElementsAre(here, below));
            EXPECT_EQ(GetDlgItemText(dialog, edt1), "\"" + (dir_ / "with blank.avi") + "\"");
            SaveShot(dialog, "browse_blank_name");
            ClickLine(dialog, kIdSingle, rowOf(dialog, below));
        },
        [] { Press(Qt::Key_Return); },
    });
    HGLOBAL block = nullptr;
    EXPECT_EQ(Find(dir_ / "*.avi", &block), kBrowseChosen);
    EXPECT_EQ(TakeBlock(block), dir_ / "sub/with blank.avi");
}

// A pattern typed in a directory with a blank, without quotes, is scanned for whole.
TEST_F(BrowseLibrary, AScanFromADirectoryWithABlankSearchesIt) {
    // "dir/c.avi" is the trap: a path cut at the blank would lead the search into "dir".
    for (const char* name : {"dir blank/a.avi", "dir blank/sub/b.avi", "dir/c.avi"}) {
        Touch(dir_ / name);
    }
    RunWhenIdle({
        [&] {
            const HWND dialog = GetActiveWindow();
            TypeInto(dialog, edt1, dir_ / "dir blank/*.avi");
            Click(dialog, kIdScan);
        },
        [&] {
            EXPECT_THAT(Lines(GetActiveWindow(), kIdSingle),
                        testing::UnorderedElementsAre("a.avi\t" + (dir_ / "dir blank"),
                                                      "b.avi\t" + (dir_ / "dir blank/sub")));
            Press(Qt::Key_Escape);
        },
    });
    HGLOBAL block = nullptr;
    EXPECT_EQ(Find(dir_ / "*.avi", &block), kBrowseCancelled);
}

TEST_F(BrowseLibrary, HelpShowsTheTopicOfTheBrowseDialogUntilTheDialogCloses) {
    // The starting text differs from the expected empty one, so the test fails if the step that
    // looks for a box never runs.
    std::string box = "(not looked at)";
    std::string title;
    RunWhenIdle({
        [&] { Click(GetActiveWindow(), pshHelp); },
        [&] {
            const HWND shown = FindMessageBox();
            box = shown ? GetDlgItemText(shown, kIdMessageText) : "";
            // A box left open would be the active window, and the next step's click on IDCANCEL
            // would go to it.
            if (shown) Press(Qt::Key_Return);
            if (QTextBrowser* viewer = ShownHelp()) title = viewer->windowTitle().toStdString();
        },
        [&] { Click(GetActiveWindow(), IDCANCEL); },
    });
    HGLOBAL block = nullptr;
    EXPECT_EQ(Find(dir_ / "*.avi", &block), kBrowseCancelled);
    EXPECT_EQ(box, "");
    EXPECT_EQ(title, "Browse");
    // Lets pending events run, so that the closing of the help window has taken effect before the
    // check.
    QCoreApplication::processEvents();
    EXPECT_EQ(ShownHelp(), nullptr);
}

TEST_F(BrowseLibrary, TheMediaLibraryBrowsesThroughTheBridge) {
    Touch(dir_ / "My Clip.avi");
    // Filled beforehand to prove that a cancelled browse empties the buffer.
    char result[kBrowseResultSize] = "old";
    RunWhenIdle({[] { Press(Qt::Key_Escape); }});
    EXPECT_EQ(BrowseWindow(nullptr, nullptr, "*.avi", result), kStopped);
    EXPECT_STREQ(result, "");

    // The bridge gets patterns without a directory, so the browse starts in the current one.
    SetCurrentDirectory(dir_.Path());
    RunWhenIdle({[] {
        ClickLine(GetActiveWindow(), kIdSingle, 0);
        Press(Qt::Key_Return);
    }});
    EXPECT_EQ(BrowseWindow(nullptr, nullptr, "*.avi;*.wav", result), kOk);
    EXPECT_EQ(std::string(result), dir_ / "My Clip.avi");
}

// The same tests run again with the libraries of the build less one: the name of the one left out.
constexpr char kLeftOut[] = "MOXAN_TEST_LEFT_OUT";

// False when the variable is not set, so an ordinary run skips the tests that need a library left
// out.
bool IsLeftOut(const char* library) {
    const char* leftOut = std::getenv(kLeftOut);
    return leftOut && std::string(leftOut) == library;
}

TEST(WithoutALibrary, TheBridgeSays138WithoutTheBrowseLibrary) {
    if (!IsLeftOut("libfilepick.so")) GTEST_SKIP();
    char result[kBrowseResultSize] = "old";
    EXPECT_EQ(BrowseWindow(nullptr, nullptr, "*.avi", result), kMsgCannotLoadLibrary);
    EXPECT_STREQ(result, "");
    // EachIsMissedGently looks for this line in the output: a skipped test also ends with status
    // 0, so the status alone would not prove that the check ran.
    std::printf("checked without libfilepick.so\n");
}

TEST(WithoutALibrary, TheBrowseWorksWithoutTheProductLibrary) {
    if (!IsLeftOut("libprodcfg.so")) GTEST_SKIP();
    // This test has no fixture, so it sets up the pump, loads the library and clears the idle hook
    // itself.
    Pump pump;
    std::string caption = "(none)";
    RunWhenIdle({[] {
                     // A directory that cannot be found forces a message box, whose caption must
                     // be empty when the product library is absent.
                     TypeInto(GetActiveWindow(), edt1, "/nowhere/at/all");
                     Press(Qt::Key_Return);
                 },
                 [&] {
                     caption = GetWindowText(FindMessageBox());
                     Press(Qt::Key_Return);
                 },
                 [] { Press(Qt::Key_Escape); }});
    const HINSTANCE library = LoadLibrary(kFilePickLibrary);
    const auto findFile =
        reinterpret_cast<decltype(&QBFINDFILE)>(GetProcAddress(library, kFindFileEntry));
    ASSERT_NE(findFile, nullptr);
    HGLOBAL block = nullptr;
    EXPECT_EQ(findFile(nullptr, nullptr, "", 1012, &block, false, true), kBrowseCancelled);
    EXPECT_EQ(caption, "");
    FreeLibrary(library);
    SetIdleHook(nullptr);
    std::printf("checked without libprodcfg.so\n");
}

TEST(WithoutALibrary, EachIsMissedGently) {
    // The runs started below match this test as well; without the skip each would start further
    // runs without end.
    if (std::getenv(kLeftOut)) GTEST_SKIP();
    const std::string libraries = GetProgramDirectory() + "../lib";
    for (const std::string library : {"libfilepick.so", "libprodcfg.so"}) {
        TempDir less;
        // Links every library but one into an empty directory, which leaves the build's own
        // directory untouched.
        for (const auto& entry : std::filesystem::directory_iterator(libraries)) {
            const std::string name = entry.path().filename().string();
            if (name != library) std::filesystem::create_symlink(entry.path(), less / name);
        }
        // A new process is needed because the dynamic loader reads LD_LIBRARY_PATH when a program
        // starts.
        const CommandResult run = RunCommand(
            {"env", "LD_LIBRARY_PATH=" + less.Path(), std::string(kLeftOut) + "=" + library,
             GetProgramDirectory() + "filepick_test", "--gtest_filter=WithoutALibrary.*"});
        EXPECT_EQ(run.status, 0) << run.output << run.errors;
        EXPECT_THAT(run.output, HasSubstr("checked without " + library)) << run.output;
    }
}

}  // namespace
