// Test equipment for the window layer: a window class that records its messages, a pump, and the
// widget under a handle, so that tests can send real Qt input.
#pragma once

#include <QTextBrowser>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/window.h"

constexpr char kRecorderClass[] = "Recorder";

class Pump {
  public:
    Pump();
    Pump(const Pump&) = delete;
    Pump& operator=(const Pump&) = delete;
    ~Pump();

    // A visible top-level window of the recorder class.
    HWND CreateRecorder(const std::string& title, RECT rect = RECT::At(20, 20, 120, 80));

    // Dispatches until nothing is left, painting on the way.
    void Run();
    // Waits on the queue until the condition holds or the time is up.
    bool RunUntil(const std::function<bool()>& done, int milliseconds);

    bool Saw(HWND window, UINT message) const { return Find(window, message).has_value(); }
    std::optional<MSG> Find(HWND window, UINT message) const;
    int Count(HWND window, UINT message) const;
    std::vector<MSG> All(HWND window, UINT message) const;
    std::vector<char16_t> Characters(HWND window) const;

    // From now on every message box is noted and answered with Enter once the program is idle.
    void AnswerBoxes();
    const std::vector<std::string>& Boxes() const;
};

// Types the text into the widget as real key presses, non-ASCII characters too.
void TypeText(QWidget* widget, const QString& text);
// The Qt widget of a window's client area.
QWidget* WidgetOf(HWND window);
// The front message box, if one is open.
HWND FindMessageBox();
// The help viewer on show, if one is.
QTextBrowser* ShownHelp();
// Runs a step whenever the program is idle, until every step has run; then keeps answering no.
void RunWhenIdle(std::vector<std::function<void()>> steps);
