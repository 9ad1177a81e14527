// The program's file dialogs, driven by real input offscreen: the Select Files preview and its
// choice, the list file dialogs and Select Directory.
#include <gmock/gmock.h>

#include <QImage>
#include <QListWidget>
#include <QTest>
#include <QTextBrowser>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "../recording_view.h"
#include "app/dialogs/dialogs.h"
#include "app/source_probe.h"
#include "mpeg/videodec/frame_count.h"
#include "mpeg/videodec/mpeg_to_avi.h"
#include "platform/system/path.h"
#include "platform/window/automation.h"
#include "platform/window/dialog.h"
#include "platform/window/drawing.h"
#include "platform/window/file_dialog.h"
#include "tests/platform/window/window_fixture.h"
#include "tests/support/command.h"
#include "tests/support/help_terms.h"
#include "tests/support/temp_dir.h"

namespace {

// These numbers must match the controls of the dialogs under test, since GetDlgItem finds a
// control by its number alone. kIdBrowseList belongs to the browse dialog, the others to Select
// Files.
constexpr int kIdInfo = 100;
constexpr int kIdBrowse = 101;
constexpr int kIdAutoPlay = 52;
constexpr int kIdPreviewArea = 175;
constexpr int kIdPlayButton = 176;
constexpr int kIdSubject = 180;
constexpr int kIdBrowseList = 201;

// Adds to whatever the name field already holds, so a step that enters a second name empties edt1
// first.
void TypeName(HWND dialog, const std::string& text) {
    GotoDlgCtrl(GetDlgItem(dialog, edt1));
    TypeText(WidgetOf(GetDlgItem(dialog, edt1)), QString::fromStdString(text));
}

void Press(HWND control, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(WidgetOf(control), key, modifiers);
}

void ClickLine(HWND dialog, int id, const std::string& text,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    auto* list = static_cast<QListWidget*>(WidgetOf(GetDlgItem(dialog, id)));
    const auto found = list->findItems(QString::fromStdString(text), Qt::MatchExactly);
    // The whole line must match, and exactly one may. A failed assertion leaves only this helper:
    // the calling step goes on without a click.
    ASSERT_EQ(found.size(), 1) << text;
    const QPoint at = list->visualItemRect(found[0]).center();
    // visualItemRect counts from the list's viewport, so the click goes to the viewport and not to
    // the list around it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, at);
}

void Click(HWND control) {
    QWidget* widget = WidgetOf(control);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// The title of the help topic on show, which is then closed; empty when none is shown.
std::string TakeShownHelp() {
    QTextBrowser* viewer = ShownHelp();
    if (!viewer) return "";
    const std::string title = viewer->windowTitle().toStdString();
    // Closed so that the next call cannot take this topic for a new one.
    viewer->close();
    return title;
}

// The share of the preview area's pixels that are neither the dialog's face colour nor white, and
// how many colours it holds: the test picture has many.
struct Painted {
    double share = 0;
    size_t colours = 0;
};

Painted PaintedArea(HWND dialog) {
    // Two pixels on each side are left out, so that the area's edge does not count as picture.
    const RECT area = GetWindowPlacement(GetDlgItem(dialog, kIdPreviewArea)).Inflated(-2, -2);
    WindowDc dc(dialog);
    int painted = 0, all = 0;
    std::set<COLORREF> colours;
    // Every third pixel of every third row is sampled, about a ninth of the area, which is enough
    // for a share.
    for (int y = area.top; y < area.bottom; y += 3) {
        for (int x = area.left; x < area.right; x += 3) {
            ++all;
            // A pixel that cannot be read counts as the face colour, thus as not painted.
            const COLORREF pixel = GetPixel(dc, {x, y}).value_or(kButtonFace);
            colours.insert(pixel);
            painted += pixel != kButtonFace && pixel != kWhite;
        }
    }
    // An area too small for a single sample gives a share of 0 and no division by zero.
    return {all ? static_cast<double>(painted) / all : 0, colours.size()};
}

// With fewer than eight colours the share counts as 0, so that a flat fill or plain lettering over
// the area does not pass for the test picture.
double PaintedShare(HWND dialog) {
    const Painted painted = PaintedArea(dialog);
    return painted.colours >= 8 ? painted.share : 0;
}

class FileDialogsTest : public testing::Test {
  protected:
    // The former directory is read while the members are set up, before the body moves into the
    // temporary one; the destructor needs it to go back.
    FileDialogsTest() : former_(GetCurrentDirectory()) {
        app_.view = &view_;
        app_.converters.mpegToAvi = ConvertMPEGtoAVI;
        app_.converters.countMpegFrames = CountMpegFrames;
        CreateDirectory(dir_ / "clips");
        // Ten frames at 25 a second play for 0.4 seconds. The ISBJ metadata is the subject that
        // the preview must show.
        Ffmpeg(
            "-y -f lavfi -i testsrc=size=160x120:rate=25 -frames:v 10 -c:v rawvideo "
            "-pix_fmt bgr24 -metadata ISBJ=Holiday " +
            dir_ / "clips/clip.avi");
        // The same picture as MPEG, so that one painted share serves as the measure for both kinds
        // of file.
        Ffmpeg(
            "-y -f lavfi -i testsrc=size=160x120:rate=25 -frames:v 10 -c:v mpeg1video "
            "-f mpeg " +
            dir_ / "clips/clip.mpg");
        Ffmpeg("-y -f lavfi -i sine=frequency=440:sample_rate=22050 -t 1 -c:a pcm_s16le " +
               dir_ / "clips/tone.wav");
        // The tests type relative names such as clips/clip.avi, which lead to the files only from
        // here.
        EXPECT_TRUE(SetCurrentDirectory(dir_.Path()));
        owner_ = pump_.CreateRecorder("Owner", RECT::At(10, 10, 300, 200));
    }
    ~FileDialogsTest() override {
        // The hook goes first: its steps may refer to members that are destroyed after this body.
        SetIdleHook(nullptr);
        // Runs before dir_ is destroyed, so the process no longer stands in the temporary
        // directory by then.
        SetCurrentDirectory(former_);
    }

    // Pictures go to the directory named by MOXAN_SHOT_DIR, or into the test's own temporary one.
    // A picture that cannot be saved fails the test.
    void Shoot(HWND dialog, const std::string& name) {
        const char* shots = std::getenv("MOXAN_SHOT_DIR");
        const std::string path = std::string(shots ? shots : dir_.Path().c_str()) + "/" + name;
        EXPECT_TRUE(WidgetOf(dialog)->window()->grab().save(QString::fromStdString(path)));
    }

    // Members are destroyed from the last to the first, so app_ goes before the view_ that it
    // points to, and dir_ outlasts all the others.
    TempDir dir_;
    std::string former_;
    Pump pump_;
    RecordingView view_;
    AppState app_;
    HWND owner_ = nullptr;
};

TEST_F(FileDialogsTest, SelectFilesPreviewsRedrawsAndAddsFilesFromAnotherDirectory) {
    // The steps are queued before the dialog opens, because RunSelectFilesDialog returns only once
    // it is closed. Input and checks stand in separate steps so that the dialog can act on a typed
    // name before the next step looks at the outcome.
    RunWhenIdle({
        [] {
            const HWND dialog = GetActiveWindow();
            EXPECT_EQ(GetWindowText(dialog), "Select Files");
            TypeName(dialog, "clips/clip.avi");
        },
        [this] {
            const HWND dialog = GetActiveWindow();
            EXPECT_EQ(GetDlgItemText(dialog, kIdSubject), "Holiday");
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kIdPlayButton)));
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kIdInfo)));
            EXPECT_GT(PaintedShare(dialog), 0.9);
            Shoot(dialog, "select_files_avi.png");
            // Covered and uncovered: the frame is drawn again.
            InvalidateWindow(dialog);
        },
        [] {
            const HWND dialog = GetActiveWindow();
            EXPECT_GT(PaintedShare(dialog), 0.9);
            // TypeName would otherwise add the new name to the old one.
            SetDlgItemText(dialog, edt1, "");
            TypeName(dialog, "clips/clip.mpg");
        },
        [this] {
            const HWND dialog = GetActiveWindow();
            EXPECT_GT(PaintedShare(dialog), 0.9);
            // An MPEG is previewed and can be chosen, but it has no playback here: Play stays off
            // while OK is on.
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kIdPlayButton)));
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
            Shoot(dialog, "select_files_mpeg.png");
            SetDlgItemText(dialog, edt1, "");
            TypeName(dialog, "clips/*.avi");  // a pattern that names no file
        },
        [] {
            const HWND dialog = GetActiveWindow();
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
            // The MPEG's picture must be gone too; a preview left standing would still give a
            // share above 0.9.
            EXPECT_LT(PaintedShare(dialog), 0.1);
            SetDlgItemText(dialog, edt1, "");
            TypeName(dialog, "clips");
            Press(GetDlgItem(dialog, edt1), Qt::Key_Return);  // opens the directory
        },
        [] {
            const HWND dialog = GetActiveWindow();
            // The plain click picks one file and the Ctrl click below adds a second, so OK has to
            // return two names in one string.
            ClickLine(dialog, lst1, "clip.avi");
            ClickLine(dialog, lst1, "tone.wav", Qt::ControlModifier);
        },
        [] {
            const HWND dialog = GetActiveWindow();
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
            Click(GetDlgItem(dialog, IDOK));
        },
    });
    const std::optional<std::string> chosen = RunSelectFilesDialog(app_, owner_);
    // Takes the hook away once the dialog has closed, so that no step left over runs in a later
    // message loop.
    SetIdleHook(nullptr);
    ASSERT_TRUE(chosen);
    // From elsewhere, the names still lead into clips/.
    SetCurrentDirectory(former_);
    // Relative names would fail here, since the current directory is no longer the one in which
    // the dialog was used.
    ASSERT_TRUE(AddFilesToList(app_, *chosen, false));
    ASSERT_EQ(app_.list.size(), 2u);
    EXPECT_EQ(app_.list[0].path, dir_ / "clips/clip.avi");
    EXPECT_EQ(app_.list[1].path, dir_ / "clips/tone.wav");
    EXPECT_TRUE(view_.boxes.empty());
}

// A name with a blank, or one in a directory with a blank, is one name whether it is typed as it is
// or comes back from the browse dialog: the preview shows the file, and OK adds it.
TEST_F(FileDialogsTest, ANameWithABlankIsOneNameTypedOrBrowsed) {
    CreateDirectory(dir_ / "dir blank");
    for (const char* name : {"My Clip.avi", "dir blank/clip.avi"}) {
        // Both copies hold the same clip, so the preview checks are alike for each name and only
        // the place of the blank differs.
        ASSERT_TRUE(std::filesystem::copy_file(dir_ / "clips/clip.avi", dir_ / name));
    }
    struct Case {
        const char* name;
        bool browsed;
    };
    for (const Case& c : {Case{"My Clip.avi", false}, Case{"dir blank/clip.avi", false},
                          Case{"My Clip.avi", true}, Case{"dir blank/clip.avi", true}}) {
        SCOPED_TRACE(std::string(c.name) + (c.browsed ? ", browsed" : ", typed"));
        // Each round begins in the same directory, whatever the round before did, because the
        // typed names are relative to it.
        ASSERT_TRUE(SetCurrentDirectory(dir_.Path()));
        // Emptied so that the size of 1 checked below counts this round's file alone.
        app_.list.clear();
        const std::string path = dir_ / c.name;
        // The browse dialog's line: the name, then the directory without its last slash.
        std::string line = FileNameOf(path) + "\t" + DirectoryOf(path);
        // DirectoryOf keeps the closing slash and the directory stands last in the line, so
        // dropping the last character drops just that slash.
        line.pop_back();
        // The steps capture c, path and line by reference. That holds because the dialog opens and
        // closes within this same round of the loop.
        std::vector<std::function<void()>> steps;
        if (!c.browsed) {
            steps.push_back([&] { TypeName(GetActiveWindow(), c.name); });
        } else {
            // In the file's directory, the browse dialog lists it; a click and Enter choose it.
            steps.push_back([&] {
                const HWND dialog = GetActiveWindow();
                // DirectoryOf gives "" for "My Clip.avi", and an empty field would name no
                // directory, so "." is typed; for the other file it gives "dir blank/".
                TypeName(dialog, DirectoryOf(c.name).empty() ? "." : DirectoryOf(c.name));
                Press(GetDlgItem(dialog, edt1), Qt::Key_Return);
            });
            steps.push_back([] { Click(GetDlgItem(GetActiveWindow(), kIdBrowse)); });
            steps.push_back([&] {
                const HWND browse = GetActiveWindow();
                EXPECT_EQ(GetWindowText(browse), "Browse");
                ClickLine(browse, kIdBrowseList, line);
            });
            steps.push_back([] { Press(GetFocus(), Qt::Key_Return); });
        }
        // From here both ways are checked alike: the browsed name must have come back into Select
        // Files in a form that previews and adds as the typed one does.
        steps.push_back([&] {
            const HWND dialog = GetActiveWindow();
            EXPECT_EQ(GetWindowText(dialog), "Select Files");
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kIdInfo)));
            EXPECT_GT(PaintedShare(dialog), 0.9);
            // One picture is enough, so only the typed name without a directory is shot.
            if (!c.browsed && DirectoryOf(c.name).empty()) Shoot(dialog, "select_files_blank.png");
            Click(GetDlgItem(dialog, IDOK));
        });
        RunWhenIdle(std::move(steps));
        const std::optional<std::string> chosen = RunSelectFilesDialog(app_, owner_);
        SetIdleHook(nullptr);
        ASSERT_TRUE(chosen);
        ASSERT_TRUE(AddFilesToList(app_, *chosen, true)) << *chosen;
        ASSERT_EQ(app_.list.size(), 1u);
        EXPECT_EQ(app_.list[0].path, path);
    }
    EXPECT_TRUE(view_.boxes.empty());
    // A name split at its blank would lead to files that do not exist; neither a message nor a
    // beep may come.
    EXPECT_EQ(view_.beeps, 0);
}

// The playback window comes to rest on the last frame of an AVI; that is its end, after which the
// button shows its stopped picture and plays the clip again.
TEST_F(FileDialogsTest, AnAviPlayedToItsEndCanBePlayedAgain) {
    // The button's look is the only sign of playback used here. It is grabbed afresh on each call,
    // so two images can be compared.
    const auto picture = [] {
        return WidgetOf(GetDlgItem(GetActiveWindow(), kIdPlayButton))->grab().toImage();
    };
    QImage stopped;
    RunWhenIdle({
        [] { TypeName(GetActiveWindow(), "clips/clip.avi"); },
        [&] {
            // Taken after the name was entered and before the click, so it shows the button
            // enabled and stopped, the look it must return to.
            stopped = picture();
            Click(GetDlgItem(GetActiveWindow(), kIdPlayButton));
        },
        [&] {
            EXPECT_NE(picture(), stopped);
            // RunUntil keeps the messages going inside this step, so the playback can move on. The
            // clip lasts 0.4 seconds; 3000 milliseconds is the limit at which the check fails.
            EXPECT_TRUE(pump_.RunUntil([&] { return picture() == stopped; }, 3000));
            Click(GetDlgItem(GetActiveWindow(), kIdPlayButton));
        },
        [&] {
            EXPECT_NE(picture(), stopped) << "a second playback";
            EXPECT_TRUE(pump_.RunUntil([&] { return picture() == stopped; }, 3000));
            // Esc leaves without a choice, which is why the dialog's result below must be empty.
            Press(GetDlgItem(GetActiveWindow(), edt1), Qt::Key_Escape);
        },
    });
    EXPECT_FALSE(RunSelectFilesDialog(app_, owner_));
    EXPECT_TRUE(view_.boxes.empty());
}

TEST_F(FileDialogsTest, AutoPlayInfoAndBrowse) {
    HWND selectFiles = nullptr;
    size_t childrenBefore = 0;
    std::string probed;
    // Stands in for the info dialog, so that Info needs no further input: it checks the entry it
    // is given and keeps its path for a later step.
    SetInfoDialogRunner([&](AppState&, HWND, const SourceEntry& entry) {
        EXPECT_EQ(entry.type, SourceType::kAvi);
        EXPECT_EQ(std::get<AviSource>(entry.blocks).info.width, 160);
        probed = entry.path;
    });
    RunWhenIdle({
        [&] {
            const HWND dialog = GetActiveWindow();
            selectFiles = dialog;
            // The playback window is known only by the count of children: one more while it is
            // open, this number again once it has gone.
            childrenBefore = GetChildWindows(dialog).size();
            // Set before a name is entered, so the playback below starts without a click on Play.
            Click(GetDlgItem(dialog, kIdAutoPlay));
        },
        [] { TypeName(GetActiveWindow(), "clips/clip.avi"); },
        [&] {
            // The playback window stands over the preview; Info closes it.
            const HWND dialog = GetActiveWindow();
            EXPECT_EQ(GetChildWindows(dialog).size(), childrenBefore + 1);
            Click(GetDlgItem(dialog, kIdInfo));
        },
        [&] {
            const HWND dialog = GetActiveWindow();
            EXPECT_EQ(GetChildWindows(dialog).size(), childrenBefore);
            EXPECT_EQ(probed, dir_ / "clips/clip.avi");
            Click(GetDlgItem(dialog, kIdBrowse));
        },
        // The browse dialog stands over it; closing it leaves the Select Files dialog going on.
        [&] {
            // The handle kept from the first step tells the two dialogs apart without relying on a
            // title.
            EXPECT_NE(GetActiveWindow(), selectFiles);
            Press(GetFocus(), Qt::Key_Escape);
        },
        [&] {
            EXPECT_EQ(GetActiveWindow(), selectFiles);
            Press(GetDlgItem(GetActiveWindow(), edt1), Qt::Key_Escape);
        },
    });
    EXPECT_FALSE(RunSelectFilesDialog(app_, owner_));
    // Auto Play is kept for the next opening, and a WAV plays without a window of its own showing.
    RunWhenIdle({
        [] {
            const HWND dialog = GetActiveWindow();
            EXPECT_TRUE(IsDlgButtonChecked(dialog, kIdAutoPlay));
            // Switched off again, since the setting outlives the dialog, as the check above shows.
            Click(GetDlgItem(dialog, kIdAutoPlay));
        },
        [] { Press(GetDlgItem(GetActiveWindow(), edt1), Qt::Key_Escape); },
    });
    EXPECT_FALSE(RunSelectFilesDialog(app_, owner_));
    // The runner refers to the local variable probed and must not outlast this test.
    SetInfoDialogRunner(nullptr);
    EXPECT_TRUE(view_.boxes.empty());
}

TEST_F(FileDialogsTest, SelectFilesHelpNamesOnlyItsControls) {
    std::vector<std::string> captions;
    RunWhenIdle({[&] {
        const HWND dialog = GetActiveWindow();
        // The captions are gathered while the dialog is open, because its controls are gone once
        // RunSelectFilesDialog has returned.
        for (const HWND control : GetChildWindows(dialog))
            captions.push_back(GetWindowText(control));
        Press(GetDlgItem(dialog, edt1), Qt::Key_Escape);
    }});
    EXPECT_FALSE(RunSelectFilesDialog(app_, owner_));
    const std::vector<std::string> terms = HelpTerms(604);
    // Without this, a topic that gave no terms would pass the next check with nothing compared.
    EXPECT_FALSE(terms.empty());
    EXPECT_THAT(TermsWithoutCaption(terms, captions), testing::IsEmpty());
}

TEST_F(FileDialogsTest, ListFilesAndDirectories) {
    // Kept across steps: after F1 the help viewer may be the active window, so the later steps
    // reach the dialog through this handle.
    HWND dialog = nullptr;
    // F1 shows the dialog's own topic, as its Help button does.
    const auto pressF1 = [&](const std::string& caption) {
        dialog = GetActiveWindow();
        EXPECT_EQ(GetWindowText(dialog), caption);
        Press(GetFocus(), Qt::Key_F1);
    };
    RunWhenIdle({
        [&] { pressF1("Select Files"); },
        [&] {
            EXPECT_EQ(TakeShownHelp(), "Select Files");
            Press(GetDlgItem(dialog, edt1), Qt::Key_Escape);
        },
    });
    // Checked before the first dialog runs, so the true value below is known to come from F1.
    EXPECT_FALSE(app_.helpUsed);
    EXPECT_FALSE(RunSelectFilesDialog(app_, owner_));
    // So the viewer is told to quit when the program ends.
    EXPECT_TRUE(app_.helpUsed);
    RunWhenIdle({
        [&] { pressF1("Load List File"); },
        [&] {
            EXPECT_EQ(TakeShownHelp(), "Load List File");
            Press(GetDlgItem(dialog, edt1), Qt::Key_Escape);
        },
    });
    EXPECT_FALSE(RunListFileDialog(app_, owner_, false));
    RunWhenIdle({
        [&] {
            // The picture is taken in the same step as F1, before the next step looks for the
            // viewer.
            pressF1("Save List File");
            Shoot(dialog, "save_list_file.png");
        },
        [&] {
            EXPECT_EQ(TakeShownHelp(), "Save List File");
            TypeName(dialog, "batch");
            Press(GetDlgItem(dialog, edt1), Qt::Key_Return);
        },
    });
    // The name was typed without an extension or a directory; the result has ".lst" added and is a
    // full path.
    EXPECT_EQ(RunListFileDialog(app_, owner_, true), dir_ / "batch.lst");

    // Receives the chosen directory: RunDirectoryDialog itself only says whether one was chosen,
    // and writes the path into this control.
    const HWND edit =
        CreateWindow(kEditClass, "", WS_CHILD | WS_VISIBLE, RECT::At(5, 5, 200, 20), owner_, 1254);
    RunWhenIdle({
        [&] {
            pressF1("Select Directory");
            Shoot(dialog, "select_directory.png");
        },
        [&] {
            EXPECT_EQ(TakeShownHelp(), "Select Directory");
            ClickLine(dialog, lst2, "clips/");  // chosen without opening it
        },
        [&] { Click(GetDlgItem(dialog, IDOK)); },
    });
    EXPECT_TRUE(RunDirectoryDialog(app_, owner_, edit));
    // The highlighted line counts, not the directory that the dialog stands in, and the path keeps
    // its closing slash.
    EXPECT_EQ(GetWindowText(edit), dir_ / "clips/");
}

}  // namespace
