// The control library's start-up and shared objects, and the test dialog with six tabs, driven
// by real input offscreen and, when an X server can be started, by xdotool.
#include "ctlkit/ctlkit.h"

#include <dlfcn.h>
#include <gmock/gmock.h>

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QTest>
#include <filesystem>
#include <thread>

#include "include/spin_button.h"
#include "platform/system/file.h"
#include "platform/system/module.h"
#include "platform/window/automation.h"
#include "platform/window/drawing.h"
#include "tests/ctlkit/test_dialog.h"
#include "tests/platform/window/window_fixture.h"
#include "tests/support/command.h"
#include "tests/support/temp_dir.h"

namespace {

using testing::HasSubstr;
using namespace test_dialog;

// Paints a spin button and tells whether its arrows showed.
bool SpinPaints() {
    // Creates a fresh spin button for each call and reads one pixel of it, so the answer reflects
    // whether the shared drawing objects are loaded at that moment.
    Pump pump;
    const HWND top = pump.CreateRecorder("Spin");
    const HWND spin = CreateWindow(kSpinButtonClass, "", WS_CHILD | WS_VISIBLE | kSpinUp,
                                   RECT::At(0, 0, 20, 20), top, 1);
    // Painting has to be finished before the pixel is read, or the check would see the window
    // before its arrows were drawn.
    FlushPainting();
    WindowDc dc(spin);
    const bool painted = GetPixel(dc, {0, 1}) == kWhite;  // the arrow's highlight
    DestroyWindow(top);
    return painted;
}

// Follows the count of registrations by whether a new spin button paints. Two registrations need
// two unregistrations before the arrows disappear, and the test ends with one registration held,
// so later tests in the same process still find the objects loaded.
TEST(ControlLibrary, RegistrationsCountTheUsersOfTheSharedObjects) {
    EXPECT_TRUE(GetClassInfo("QV3dSpinButton"));  // registered at load, any case
    EXPECT_TRUE(SpinPaints());
    QV3DUNREGISTER(nullptr);  // none outstanding: the objects of the start stay
    EXPECT_TRUE(SpinPaints());
    EXPECT_EQ(QV3DREGISTER(nullptr), 1);
    EXPECT_EQ(QV3DREGISTER(nullptr), 1);
    QV3DUNREGISTER(nullptr);
    EXPECT_TRUE(SpinPaints());
    QV3DUNREGISTER(nullptr);
    EXPECT_FALSE(SpinPaints());
    // A surplus call at zero must not be remembered: the single registration after it is enough to
    // bring the arrows back.
    QV3DUNREGISTER(nullptr);
    EXPECT_EQ(QV3DREGISTER(nullptr), 1);  // loads them again
    EXPECT_TRUE(SpinPaints());
}

TEST(ControlLibrary, ItsExitProcedureUnregistersItsClassesOnlyWhenItEnds) {
    const HINSTANCE library = LoadLibrary("ctlkit.dll");
    ASSERT_NE(library, nullptr);
    void* address = GetProcAddress(library, "WEP");
    ASSERT_NE(address, nullptr);
    // dladdr names the binary that contains the address, which shows whose WEP the lookup found;
    // several loaded libraries may export that name.
    Dl_info from{};
    ASSERT_NE(dladdr(address, &from), 0);
    EXPECT_THAT(from.dli_fname, HasSubstr("libctlkit"));  // its own, not a library's below it
    auto* exit = reinterpret_cast<int (*)(int)>(address);

    const char* const classes[] = {"Qv3dIconButton", "Qv3dSlider", "Qv3dSpinButton", "Qv3dSlider1",
                                   "Qv3dSlider2",    "Qv3dMover",  "Qv3dKnob"};
    // The class descriptions are copied before the exit procedure removes them, because they are
    // needed at the end to register the same classes again.
    std::vector<WNDCLASS> registered;
    for (const char* name : classes) {
        const auto info = GetClassInfo(name);
        ASSERT_TRUE(info) << name;
        registered.push_back(*info);
    }
    // A code other than kExitLibraryFreed still reports success with 1, but leaves all seven
    // classes registered.
    EXPECT_EQ(exit(2), 1);
    for (const char* name : classes) EXPECT_TRUE(GetClassInfo(name)) << name;
    EXPECT_EQ(exit(kExitLibraryFreed), 1);
    for (const char* name : classes) EXPECT_FALSE(GetClassInfo(name)) << name;
    // Puts the classes back, since other tests in this process create windows of them.
    for (const WNDCLASS& windowClass : registered) RegisterClass(windowClass);
    FreeLibrary(library);
}

// --- The test dialog ---------------------------------------------------------------------------

QWidget* Item(HWND dialog, int id) {
    // Goes by way of the dialog's control id, so a test can aim real Qt events at a control that
    // it otherwise knows only by number.
    return WidgetOf(GetDlgItem(dialog, id));
}

// The default point is QPoint(0, 0), for which isNull() holds, and it stands for the centre. A
// click on the exact top left pixel can therefore not be asked for.
void Click(QWidget* widget, QPoint at = {}) {
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier,
                      at.isNull() ? widget->rect().center() : at);
}

// To the focus, or to the pop-up list that is open, as the keyboard does.
void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = WidgetOf(GetFocus());
    if (QWidget* popup = QApplication::activePopupWidget()) {
        // QTest delivers the key straight to the widget it is given, so an open pop-up would be
        // bypassed unless it is chosen here. A pop-up without a focused child receives the key
        // itself.
        target = popup->focusWidget() ? popup->focusWidget() : popup;
    }
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

// Each step depends on the state the previous ones left: the focus, the open tab, the open list. A
// step inserted or moved changes what the later ones act on, and the final state is checked only
// after the dialog has ended.
TEST(TestDialog, EveryControlWorksThroughRealInputOffscreen) {
    Pump pump;
    HWND dialog = nullptr;
    // The steps capture the dialog handle by reference, because it is still null here and is
    // filled in by the first step, once the dialog is active.
    std::vector<std::function<void()>> steps = {
        [&] { dialog = GetActiveWindow(); },
        [&] { Click(Item(dialog, kIdName)); },
        [&] { TypeText(WidgetOf(GetFocus()), "héllo"); },
        [&] { Key(Qt::Key_Tab); },
        [&] { EXPECT_EQ(GetDlgCtrlID(GetFocus()), kIdCount); },
        [&] {
            // The point (3, 3) lies in the upper arrow and (3, 20) in the lower one. Two steps up
            // and one down raise the count by one in all, from 5 to the 6 expected below.
            Click(Item(dialog, kIdSpin), {3, 3});
        },
        [&] {
            Click(Item(dialog, kIdSpin), {3, 3});
        },
        [&] {
            Click(Item(dialog, kIdSpin), {3, 20});
        },
        [&] { Key(Qt::Key_B, Qt::AltModifier); },
        [&] { Key(Qt::Key_A, Qt::AltModifier); },  // the Audio tab
        [&] { Click(Item(dialog, kIdLayer3)); },
        [&] { Click(Item(dialog, kIdJoint)); },
        [&] { Key(Qt::Key_V, Qt::AltModifier); },
        [&] { Click(Item(dialog, kIdCodec)); },  // opens the pop-up list
        [&] { Key(Qt::Key_Down); },
        [&] { Key(Qt::Key_Return); },
        [&] { EXPECT_EQ(QApplication::activePopupWidget(), nullptr); },
        [&] { Key(Qt::Key_Down, Qt::AltModifier); },  // opens it again
        [&] { EXPECT_NE(QApplication::activePopupWidget(), nullptr); },
        [&] { Key(Qt::Key_Escape); },  // closes it, and leaves the dialog open
        [&] { EXPECT_TRUE(IsWindowVisible(dialog)); },
        [&] {
            // Item rectangles are in the coordinates of the list's viewport, so the click goes to
            // the viewport and not to the list widget. Index 2 is the third item.
            auto* frames = static_cast<QListWidget*>(Item(dialog, kIdFrames));
            Click(frames->viewport(), frames->visualItemRect(frames->item(2)).center());
        },
        [&] { Key(Qt::Key_S, Qt::AltModifier); },
        [&] {
            // The click falls four pixels short of the bar's right end at half its height; the
            // position text is later expected to read 1.
            QWidget* bar = Item(dialog, kIdPosition);
            Click(bar, {bar->width() - 4, bar->height() / 2});
        },
        [&] { Key(Qt::Key_W, Qt::AltModifier); },
        [&] { Click(Item(dialog, kIdPaint)); },
        [&] { Key(Qt::Key_T, Qt::AltModifier); },
        [&] { Click(Item(dialog, kIdNotes)); },
        [&] { TypeText(WidgetOf(GetFocus()), "line"); },
        [&] { Key(Qt::Key_Return); },  // a new line: the notes want every key
        [&] { TypeText(WidgetOf(GetFocus()), "two"); },
        [&] { Key(Qt::Key_G, Qt::AltModifier); },
        [&] {
            // Alt+G has returned to the first tab, so its name edit shows again and the notes are
            // hidden. The position text can still be read although its page is not the current
            // one.
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, kIdName)));
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, kIdNotes)));
            EXPECT_EQ(GetDlgItemText(dialog, kIdPositionText), "1");
        },
        [&] { Key(Qt::Key_Escape); },
    };
    // The steps must be queued before DialogBox, which does not return until the dialog ends; they
    // run from inside its message loop, and the last one, Escape, ends it.
    RunWhenIdle(std::move(steps));
    EXPECT_EQ(DialogBox(Layout(), nullptr, Procedure), IDCANCEL);
    const std::string state = LastState();
    EXPECT_THAT(state, HasSubstr("Name=héllo\n"));
    EXPECT_THAT(state, HasSubstr("Count=6\n"));
    EXPECT_THAT(state, HasSubstr("Beep=1\n"));
    EXPECT_THAT(state, HasSubstr("Layer=3\n"));
    EXPECT_THAT(state, HasSubstr("Codec=Video 1\n"));
    // The line break proves that Return reached the notes and did not press the dialog's default
    // button.
    EXPECT_THAT(state, HasSubstr("Notes=line\ntwo\n"));
    EXPECT_THAT(state, HasSubstr("Tab=0\n"));
    // The result 2 is IDCANCEL, the value DialogBox returned for Escape.
    EXPECT_THAT(state, HasSubstr("Result=2\n"));
}

// --- Pictures and a real X server --------------------------------------------------------------

std::string Demo() {
    // The demo runs as a process of its own because Qt reads the scale factor and the platform
    // from the environment when an application starts.
    return std::string(MOXAN_BUILD_DIR) + "/test_bin/tab_dialog_demo";
}

// The scale is text because it goes unchanged into QT_SCALE_FACTOR; the width and height are those
// of the saved picture in device pixels, so 480 by 340 at scale 1 becomes 960 by 680 at scale 2.
struct Shot {
    const char* scale;
    int width, height;
};

TEST(TestDialog, ItsPictureHasTheSizeOfItsTemplateAtEveryScale) {
    const std::string directory = std::string(MOXAN_BUILD_DIR) + "/screenshots";
    std::filesystem::create_directories(directory);
    for (const Shot shot : {Shot{"1", 480, 340}, Shot{"2", 960, 680}}) {
        const std::string file = directory + "/tab_dialog_x" + shot.scale + ".png";
        // A picture left by an earlier run would otherwise pass the checks even if this run saved
        // nothing.
        std::filesystem::remove(file);
        const CommandResult run = RunCommand({"env", "QT_QPA_PLATFORM=offscreen",
                                              std::string("QT_SCALE_FACTOR=") + shot.scale, Demo(),
                                              "--shot", file, "--exit"});
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_THAT(run.output, HasSubstr("Shot=saved"));
        const QImage picture(QString::fromStdString(file));
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.width(), shot.width);
        EXPECT_EQ(picture.height(), shot.height);
        // The face colour, away from every control.
        EXPECT_EQ(picture.pixelColor(picture.width() - 3, picture.height() / 2),
                  QColor(192, 192, 192));
    }
}

// Looks in three fixed directories, in this order, and not in PATH. An empty result means that the
// program is not installed there.
std::string FindProgram(const std::string& name) {
    for (const char* directory : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        const std::string path = std::string(directory) + "/" + name;
        if (std::filesystem::exists(path)) return path;
    }
    return {};
}

// An X server of its own, on a display that the server itself finds free, so that tests running
// side by side never share one; with openbox to activate windows where it is installed.
class XServer {
  public:
    // Failure is reported only through an empty display name: when Xvfb is not installed, or has
    // not written its display number in time, Display() stays empty and the caller has to check
    // it.
    XServer() {
        const std::string xvfb = FindProgram("Xvfb");
        if (xvfb.empty()) return;
        // The server writes the number of the display it took to its standard output.
        const std::string number = directory_.Path() + "/display";
        server_ = Start({xvfb, "-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp"},
                        number);
        // Polls up to 100 times with 100 ms between, so a server that never starts costs about ten
        // seconds.
        for (int wait = 0; wait < 100 && display_.empty(); ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const std::optional<std::string> written = ReadWholeFile(number, 64);
            // The number counts only once its newline is there, since a read may catch the file
            // half written: "12" followed by a newline gives ":12", while a bare "1" is read again
            // on the next turn.
            if (written && written->find('\n') != std::string::npos) {
                display_ = ":" + written->substr(0, written->find('\n'));
            }
        }
        if (!display_.empty() && !FindProgram("openbox").empty()) {
            manager_ = Start({"env", "DISPLAY=" + display_, FindProgram("openbox")}, "/dev/null");
            // The window manager gives no sign here that it is ready, so it gets half a second
            // before any window is activated.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    }

    ~XServer() {
        // The window manager is a client of the server, so it ends first. Waiting for each process
        // keeps it from staying behind as a zombie.
        for (const pid_t process : {manager_, server_}) {
            // The test also guards against -1, the value for a process not started or a failed
            // fork: kill with -1 would signal every process the user may signal.
            if (process > 0) {
                kill(process, SIGTERM);
                waitpid(process, nullptr, 0);
            }
        }
    }

    const std::string& Display() const { return display_; }

  private:
    // Returns the child's process id at once, or -1 if the fork fails. The child's standard output
    // goes to the given file and its errors are dropped.
    static pid_t Start(const std::vector<std::string>& arguments, const std::string& output) {
        const pid_t child = fork();
        if (child == 0) {
            std::vector<char*> argv;
            for (const std::string& argument : arguments) {
                argv.push_back(const_cast<char*>(argument.c_str()));
            }
            // execv finds the end of the arguments by this null pointer.
            argv.push_back(nullptr);
            freopen(output.c_str(), "w", stdout);
            freopen("/dev/null", "w", stderr);
            // A name without a leading slash, such as "env", is taken from /usr/bin; execv itself
            // does not search PATH.
            execv(argv[0][0] == '/' ? argv[0] : ("/usr/bin/" + arguments[0]).c_str(), argv.data());
            // Reached only when execv fails. _exit leaves without running the exit handlers or
            // flushing the buffers that the child inherited from the test program.
            _exit(127);
        }
        return child;
    }

    TempDir directory_;
    std::string display_;
    pid_t server_ = -1;
    pid_t manager_ = -1;
};

TEST(TestDialog, WorksUnderARealXServerWithXdotool) {
    if (FindProgram("Xvfb").empty() || FindProgram("xdotool").empty()) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    }
    const XServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    const std::string display = "DISPLAY=" + server.Display();
    const std::string directory = std::string(MOXAN_BUILD_DIR) + "/screenshots";
    std::filesystem::create_directories(directory);
    const std::string shot = directory + "/tab_dialog_xvfb.png";

    // Written by the thread and read only after join, so it needs no lock.
    CommandResult demo;
    std::thread program([&] {
        // A key that never arrives fails the test instead of holding it up.
        demo = RunCommand(
            {"env", display, "QT_QPA_PLATFORM=xcb", "timeout", "60", Demo(), "--shot", shot});
    });
    // Takes the arguments by value because it puts the environment, the time limit and the program
    // in front of them.
    const auto xdotool = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(),
                         {"env", display, "timeout", "60", FindProgram("xdotool")});
        return RunCommand(arguments);
    };
    // With --sync the search waits until the window appears, so the demo needs no fixed start-up
    // delay; the timeout bounds the wait.
    const CommandResult found =
        xdotool({"search", "--sync", "--onlyvisible", "--name", "Tab Test"});
    const std::string window = found.output.substr(0, found.output.find('\n'));
    // xdotool returns once it has sent the input, so the pause gives the demo time to act on it
    // before the next step.
    const auto step = [&](std::vector<std::string> arguments) {
        EXPECT_EQ(xdotool(arguments).status, 0) << arguments[0];
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    };
    // Without a window the steps are skipped but the thread is still joined; a fatal assertion
    // here would return with the thread joinable, and its destructor would end the whole test
    // program.
    if (!window.empty()) {
        step({"windowactivate", "--sync", window});
        // The name edit lies at (54, 26) dialog units, two pixels each.
        step({"mousemove", "--window", window, "140", "62"});
        // The edit's corner is at pixel (108, 52), so the pointer at (140, 62) is 32 pixels to the
        // right of it and 10 below.
        step({"click", "1"});
        step({"type", "--delay", "50", "héllo"});
        step({"key", "Tab"});
        step({"mousemove", "--window", window, "183", "90"});  // the spin's upper arrow
        step({"click", "1"});
        step({"key", "alt+a"});
        // Escape ends the dialog and with it the demo, which is what lets the join below return.
        step({"key", "Escape"});
    }
    program.join();
    ASSERT_FALSE(window.empty()) << "no window: " << demo.errors;
    EXPECT_EQ(demo.status, 0) << demo.errors;
    EXPECT_THAT(demo.output, HasSubstr("Shot=saved"));
    EXPECT_THAT(demo.output, HasSubstr("Name=héllo\n"));
    EXPECT_THAT(demo.output, HasSubstr("Count=6\n"));
    // Alt+A moved to the second tab, and nothing switched back before Escape.
    EXPECT_THAT(demo.output, HasSubstr("Tab=1\n"));
    EXPECT_THAT(demo.output, HasSubstr("Result=2\n"));
}

}  // namespace
