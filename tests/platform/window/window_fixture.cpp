/*
 * Every message that reaches a recorder window is written to one process-wide log, which a Pump's
 * query methods filter by window and message number. A test builds a Pump, creates windows, sends
 * input or posts messages, and then calls Run or RunUntil so that queued work is dispatched before
 * it reads the log. The logs and the window list are shared by all Pumps, and the constructor
 * empties the logs, so two Pumps must not be in use at once. Answering message boxes and running
 * steps both go through SetIdleHook.
 */
#include "tests/platform/window/window_fixture.h"

#include <QApplication>
#include <QTest>

#include "platform/window/automation.h"
#include "platform/window/dialog.h"

namespace {

std::vector<MSG>& Log() {
    static std::vector<MSG> log;
    return log;
}

std::vector<std::string>& BoxLog() {
    static std::vector<std::string> boxes;
    return boxes;
}

// Holds CreateRecorder's windows alone; a test that calls CreateWindow itself must destroy the
// result or its parent.
std::vector<HWND>& Created() {
    static std::vector<HWND> created;
    return created;
}

// Logs before the default handling, so messages which that handling sends in turn come later in
// the log.
LRESULT RecorderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Log().push_back({window, message, wParam, lParam});
    return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

Pump::Pump() {
    // The result is ignored because the class is already registered from the second Pump on.
    RegisterClass({.name = kRecorderClass, .procedure = RecorderProc, .background = kWhite});
    Log().clear();
    BoxLog().clear();
}

Pump::~Pump() {
    // The hook goes first, so no box is answered and no step runs during teardown; the last Run
    // drains the queue for the next test.
    SetIdleHook(nullptr);
    for (const HWND window : Created()) DestroyWindow(window);
    Created().clear();
    Run();
}

HWND Pump::CreateRecorder(const std::string& title, RECT rect) {
    const HWND window = CreateWindow(
        kRecorderClass, title, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, rect, nullptr);
    Created().push_back(window);
    return window;
}

void Pump::Run() {
    // Painting and dispatching can queue new work, which a later round picks up.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        MSG message;
        while (PeekMessage(message, PeekMode::kRemove)) {
            TranslateMessage(message);
            DispatchMessage(message);
        }
        FlushPainting();
    }
}

bool Pump::RunUntil(const std::function<bool()>& done, int milliseconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // The condition is tested before the clock, so one that already holds succeeds even with no
    // time left.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        MSG message;
        if (PeekMessage(message, PeekMode::kRemove)) {
            TranslateMessage(message);
            DispatchMessage(message);
        } else {
            WaitMessage(10);
        }
    }
    return true;
}

std::optional<MSG> Pump::Find(HWND window, UINT message) const {
    for (const MSG& entry : Log()) {
        if (entry.hwnd == window && entry.message == message) return entry;
    }
    return std::nullopt;
}

int Pump::Count(HWND window, UINT message) const {
    int count = 0;
    for (const MSG& entry : Log()) count += entry.hwnd == window && entry.message == message;
    return count;
}

std::vector<MSG> Pump::All(HWND window, UINT message) const {
    std::vector<MSG> all;
    for (const MSG& entry : Log()) {
        if (entry.hwnd == window && entry.message == message) all.push_back(entry);
    }
    return all;
}

std::vector<char16_t> Pump::Characters(HWND window) const {
    std::vector<char16_t> characters;
    for (const MSG& entry : Log()) {
        if (entry.hwnd == window && entry.message == WM_CHAR) {
            characters.push_back(static_cast<char16_t>(entry.wParam));
        }
    }
    return characters;
}

void Pump::AnswerBoxes() {
    SetIdleHook([] {
        const HWND box = FindMessageBox();
        if (!box) return false;
        // The text must be read before Enter closes the box.
        BoxLog().push_back(GetDlgItemText(box, kIdMessageText));
        QTest::keyClick(WidgetOf(GetFocus() ? GetFocus() : box), Qt::Key_Return);
        return true;
    });
}

const std::vector<std::string>& Pump::Boxes() const {
    return BoxLog();
}

void TypeText(QWidget* widget, const QString& text) {
    for (const QChar character : text) {
        // Qt numbers letter keys by their capitals: 'a' is sent as key 0x41 with the text "a".
        const int key = character.toUpper().unicode();
        QTest::sendKeyEvent(QTest::Press, widget, static_cast<Qt::Key>(key), QString(character),
                            Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, static_cast<Qt::Key>(key), QString(character),
                            Qt::NoModifier);
    }
}

QWidget* WidgetOf(HWND window) {
    for (QWidget* widget : QApplication::allWidgets()) {
        const QVariant number = widget->property(kWindowHandleProperty);
        // An invalid variant converts to 0, so without isValid a zero handle would match widgets
        // that lack the property.
        if (number.isValid() && number.toUInt() == WordFromHandle(window)) return widget;
    }
    return nullptr;
}

HWND FindMessageBox() {
    for (const HWND top : GetChildWindows(nullptr)) {
        if (IsWindowVisible(top) && GetDlgItem(top, kIdMessageText)) return top;
    }
    return nullptr;
}

QTextBrowser* ShownHelp() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* viewer = qobject_cast<QTextBrowser*>(widget);
        if (viewer && viewer->isVisible()) return viewer;
    }
    return nullptr;
}

void RunWhenIdle(std::vector<std::function<void()>> steps) {
    // Copies of the hook share the list and the position. The position advances before a step
    // runs, so a step that opens a modal loop lets the next one start.
    auto remaining = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
    auto next = std::make_shared<size_t>(0);
    SetIdleHook([remaining, next] {
        if (*next >= remaining->size()) return false;
        (*remaining)[(*next)++]();
        return true;
    });
}
