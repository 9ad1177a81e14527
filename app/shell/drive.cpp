// drive STEP... [-- FILE...]: runs the program offscreen with FILE... as its command line and
// plays a user, one step each time the program is idle. Message boxes are printed and answered,
// program starts printed and not made. Test equipment; not installed.
#include <cstdlib>
#include <deque>
#include <iostream>
#include <optional>
#include <span>
#include <string>

#include "app/shell/shell.h"
#include "platform/system/process.h"
#include "platform/window/automation.h"
#include "platform/window/controls.h"
#include "platform/window/dialog.h"

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig keeps a cache for the whole run, which the leak check would report at exit.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    // The suppression matches by library name, so leaks from the program's own code are still
    // reported.
    return "leak:libfontconfig.so\n";
}
// Keeps the leak check from listing the suppressions it matched at exit, which would mix with the
// driver's own output.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif

namespace {

struct Step {
    std::string kind;  // click, type, pick, key, show, shot, esc, answer
    // A control's id, except for esc, where it is the progress in permille at which Esc is sent.
    int id = 0;
    int times = 1;
    std::string text;
};

// What the idle hook, the progress watcher and main share; State() hands out the one instance.
struct Drive {
    std::deque<Step> steps;
    bool failed = false;
    bool exitPosted = false;
    // Holds for the next box that has a Yes button and is then cleared; a box with only OK leaves
    // it set.
    bool answerNo = false;
    std::optional<int> escAt;
    // True while RunStep runs, so that OnIdle, entered again before the step returns, still
    // answers boxes but starts no second step.
    bool inStep = false;
};

Drive& State() {
    static Drive drive;
    return drive;
}

// Dropping the remaining steps lets OnIdle go straight on to closing the program, and main then
// returns 1. The step passed in must not live in the queue, which is emptied here.
void Fail(const Step& step, const std::string& why) {
    std::cerr << "drive: " << step.kind << ":" << step.id << ": " << why << std::endl;
    State().failed = true;
    State().steps.clear();
}

// Only a missing colon is refused here. Numbers go through atoi, so an id without digits becomes
// 0, and the kind itself is not checked until RunStep.
std::optional<Step> ParseStep(const std::string& argument) {
    const size_t colon = argument.find(':');
    if (colon == std::string::npos) return std::nullopt;
    Step step{.kind = argument.substr(0, colon)};
    std::string rest = argument.substr(colon + 1);
    // These kinds take all that follows the colon, so a file name may hold '=' or '*'.
    if (step.kind == "key" || step.kind == "shot" || step.kind == "answer") {
        step.text = rest;
        return step;
    }
    // The text is cut off before the star is looked for: "type:40=a*b" gives id 40 and text "a*b",
    // while "click:12*3" gives id 12 and three clicks.
    if (const size_t equals = rest.find('='); equals != std::string::npos) {
        step.text = rest.substr(equals + 1);
        rest = rest.substr(0, equals);
    }
    if (const size_t star = rest.find('*'); star != std::string::npos) {
        step.times = std::atoi(rest.c_str() + star + 1);
        rest = rest.substr(0, star);
    }
    step.id = std::atoi(rest.c_str());
    return step;
}

bool IsMessageBox(HWND window) {
    return GetDlgItem(window, kIdMessageText) != nullptr;
}

// The modal dialog in front, or the main dialog.
HWND FrontWindow() {
    HWND front = nullptr;
    for (const HWND top : GetChildWindows(nullptr)) {
        // Later matches replace earlier ones, so the last visible dialog in the list wins.
        if (GetClassName(top) == kDialogClass && IsWindowVisible(top)) front = top;
    }
    return front ? front : TheShell().dialog;
}

// A box that AnswerBox has marked no longer counts, though it stays visible until its posted
// answer is handled.
bool BoxWaiting() {
    for (const HWND top : GetChildWindows(nullptr)) {
        if (IsWindowVisible(top) && IsMessageBox(top) && !GetProp(top, "drive.answered")) {
            return true;
        }
    }
    return false;
}

// Returns true for as long as a box is up, answered or not, which holds back the steps until it
// has gone.
bool AnswerBox() {
    HWND box = nullptr;
    for (const HWND top : GetChildWindows(nullptr)) {
        if (IsWindowVisible(top) && IsMessageBox(top)) box = top;
    }
    if (!box) return false;
    if (GetProp(box, "drive.answered")) return true;
    // Marked before the answer is posted, so further idle calls neither print the box nor answer
    // it twice.
    SetProp(box, "drive.answered", 1);
    std::cout << "box: " << GetWindowText(GetDlgItem(box, kIdMessageText)) << std::endl;
    Drive& drive = State();
    int answer = IDOK;
    if (GetDlgItem(box, IDYES)) {
        // No is given only when it was asked for and the box has that button; otherwise a box with
        // Yes gets Yes.
        answer = drive.answerNo && GetDlgItem(box, IDNO) ? IDNO : IDYES;
        drive.answerNo = false;
    }
    PostCommand(box, {answer, GetDlgItem(box, answer), BN_CLICKED});
    return true;
}

// Everything is posted, not sent, so the step returns and inStep is cleared before the click takes
// effect, even when it opens a modal dialog. Controls that are not buttons get a move, press and
// release at their centre: (50, 10) for a client area of 100 by 20.
void PostClick(HWND control) {
    if (GetClassName(control) == kButtonClass) {
        PostMessage(control, BM_CLICK);
        return;
    }
    const RECT client = GetClientRect(control);
    const LPARAM centre = MAKELONG(client.Width() / 2, client.Height() / 2);
    PostMessage(control, WM_MOUSEMOVE, 0, centre);
    PostMessage(control, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    PostMessage(control, WM_LBUTTONUP, 0, centre);
}

struct KeyName {
    const char* name;
    WPARAM key;
};
constexpr KeyName kKeys[] = {
    {"F1", VK_F1},      {"Delete", VK_DELETE}, {"Enter", VK_RETURN}, {"Return", VK_RETURN},
    {"Esc", VK_ESCAPE}, {"Escape", VK_ESCAPE}, {"Tab", VK_TAB},      {"Space", VK_SPACE},
    {"Up", VK_UP},      {"Down", VK_DOWN},     {"Left", VK_LEFT},    {"Right", VK_RIGHT},
    {"Home", VK_HOME},  {"End", VK_END},       {"F4", VK_F4},        {"F10", VK_F10},
};

// Names are matched with their case. A single character outside the table becomes a key code from
// its upper case and a character from its lower case: "Alt+S" posts WM_SYSKEYDOWN with 'S', and
// 's' in the high word of lParam. Table keys leave that word 0.
bool PressKey(const std::string& name) {
    std::string key = name;
    const bool alt = key.starts_with("Alt+");
    if (alt) key = key.substr(4);
    std::optional<WPARAM> code;
    for (const KeyName& known : kKeys) {
        if (key == known.name) code = known.key;
    }
    char character = 0;
    if (!code && key.size() == 1) {
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
        code = static_cast<WPARAM>(std::toupper(static_cast<unsigned char>(key[0])));
    }
    if (!code) return false;
    HWND target = GetFocus();
    if (!target) target = FrontWindow();
    const LPARAM lParam = MAKELONG(0, character);
    PostMessage(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, *code, lParam);
    return true;
}

bool Shot(const std::string& file) {
    HWND front = FrontWindow();
    // With no modal dialog open the whole frame is taken, so the status panels are in the picture
    // too.
    if (front == TheShell().dialog) front = TheShell().frame;
    return SaveWindowPicture(front, file);
}

void PickItem(const Step& step, HWND control) {
    const ItemList items(control);
    for (int i = 0; i < items.Count(); ++i) {
        // The text may stand anywhere in the line, and the first line that holds it is taken.
        if (items.Text(i).find(step.text) == std::string::npos) continue;
        const bool combo = GetClassName(control) == kComboBoxClass;
        if (combo) {
            items.SetCurrent(i);
        } else {
            // Index -1 clears the whole selection first, so the picked line ends up as the only
            // one.
            items.Select(-1, false);
            items.Select(i, true);
        }
        // The parent is told of the change as after a user's pick, so the program's own handling
        // runs.
        PostCommand(GetParent(control),
                    {GetDlgCtrlID(control), control, combo ? CBN_SELCHANGE : LBN_SELCHANGE});
        return;
    }
    Fail(step, "no line holds \"" + step.text + "\"");
}

// The kinds that need no control come first. Show also reads hidden or disabled controls, while
// click, type and pick refuse them, since a user could not reach them.
void RunStep(const Step& step) {
    Drive& drive = State();
    if (step.kind == "answer") {
        drive.answerNo = step.text == "no";
        return;
    }
    if (step.kind == "esc") {
        drive.escAt = step.id;
        return;
    }
    if (step.kind == "key") {
        if (!PressKey(step.text)) Fail(step, "unknown key " + step.text);
        return;
    }
    if (step.kind == "shot") {
        if (!Shot(step.text)) Fail(step, "cannot save " + step.text);
        return;
    }
    // Ids are looked up in the window in front, so while a modal dialog is open a step reaches its
    // controls and not those of the main dialog.
    const HWND control = GetDlgItem(FrontWindow(), step.id);
    if (!control) return Fail(step, "no such control");
    if (step.kind == "show") {
        std::cout << step.id << ": " << GetWindowText(control) << std::endl;
        return;
    }
    if (!IsWindowVisible(control)) return Fail(step, "hidden");
    if (!IsWindowEnabled(control)) return Fail(step, "disabled");
    if (step.kind == "click") {
        for (int i = 0; i < step.times; ++i) PostClick(control);
    } else if (step.kind == "type") {
        SetWindowText(control, step.text);
    } else if (step.kind == "pick") {
        PickItem(step, control);
    } else {
        Fail(step, "unknown step");
    }
}

// Each call does at most one thing: a picture, a box, a step or the exit.
bool OnIdle() {
    Drive& drive = State();
    // A shot while a question waits pictures the main window behind it, as the batch shows it.
    if (!drive.steps.empty() && drive.steps.front().kind == "shot" && BoxWaiting()) {
        const Step step = drive.steps.front();
        drive.steps.pop_front();
        // Names the frame directly, because Shot would take the waiting box as the front window.
        if (!SaveWindowPicture(TheShell().frame, step.text)) Fail(step, "cannot save " + step.text);
        return true;
    }
    if (AnswerBox()) return true;
    // Start-up sets busy until its posted file commands have run, so the first step finds the list
    // filled.
    if (drive.inStep || TheShell().app.busy) return false;
    if (!drive.steps.empty()) {
        // Copied before it leaves the queue, because Fail empties the queue while the step is
        // still in use.
        const Step step = drive.steps.front();
        drive.steps.pop_front();
        drive.inStep = true;
        RunStep(step);
        drive.inStep = false;
        return true;
    }
    if (!drive.exitPosted && !TheShell().app.batchActive) {
        drive.exitPosted = true;
        PostMessage(TheShell().frame, WM_COMMAND, kCmdExit, 0);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // The last argument keeps a platform that is already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Drive& drive = State();
    std::vector<char*> program{argv[0]};
    bool files = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Only the first "--" divides; a later one is passed on to the program as an argument.
        if (!files && argument == "--") {
            files = true;
        } else if (files) {
            program.push_back(argv[i]);
        } else if (const std::optional<Step> step = ParseStep(argument)) {
            drive.steps.push_back(*step);
        } else {
            std::cerr << "drive: cannot read the step " << argument << std::endl;
            // 2 stands for an unreadable step, found before the program starts; 1 for a step that
            // failed while it ran.
            return 2;
        }
    }
    RedirectProgramStarts([](std::span<const std::string> arguments) {
        std::cout << "exec:";
        for (const std::string& argument : arguments) std::cout << ' ' << argument;
        std::cout << std::endl;
        return true;
    });
    SetBeepHook([] {});
    SetIdleHook(OnIdle);
    TheShell().progressWatcher = [](int permille) {
        Drive& state = State();
        if (state.escAt && permille >= *state.escAt) {
            // Cleared before posting, so Esc goes out once: esc:500 fires at the first report of
            // 500 or more.
            state.escAt.reset();
            PostMessage(TheShell().frame, WM_KEYDOWN, VK_ESCAPE, 0);
        }
    };
    // The list ends with a null as argv does, and the count leaves it out: two files make four
    // entries and a count of 3.
    program.push_back(nullptr);
    RunClipconv(static_cast<int>(program.size()) - 1, program.data());
    return drive.failed ? 1 : 0;
}
