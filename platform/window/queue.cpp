// The message queue. Qt's key and mouse events aimed at our windows are cloned into it and
// swallowed; a standard control's procedure later hands the clone on to its widget. Painting runs
// from here too, at most once a frame.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <map>
#include <thread>
#include <utility>

#include "platform/system/process.h"
#include "platform/window/automation.h"
#include "platform/window/dialog.h"
#include "platform/window/host.h"

namespace {

constexpr int kFrameMilliseconds = 16;
// Long work pumps between its pieces many thousands of times a second, and asking the window
// system each time for its input costs more than an audio frame's work: while nothing is queued it
// is asked once a millisecond.
constexpr int kLongWorkFetchMilliseconds = 1;
constexpr int kDoubleClickMilliseconds = 500;
constexpr UINT kFirstRegisteredMessage = 0xC000;
// GetMessage looks at the queue again at least this often, even when nothing wakes it.
constexpr int kLongestWait = 1000;

struct Entry {
    MSG message;
    std::shared_ptr<QEvent> event;
    QPointer<QObject> receiver;
};

struct Timer {
    HWND window;
    WPARAM id;
    int interval;
    int64_t due;
};

struct State {
    std::deque<Entry> queue;
    std::vector<Timer> timers;
    NativeInput native;
    bool nativeTaken = true;
    bool passThrough = false;
    // WaitMessage waits for messages newer than the last look at the queue.
    uint64_t posted = 0;
    uint64_t seen = 0;
    // Some window may wait to be painted or shown; clear once a frame finds none.
    bool paintPending = false;
    int64_t lastFrame = -kFrameMilliseconds;
    int64_t lastLongWorkFetch = -kLongWorkFetchMilliseconds;
    std::function<bool()> idleHook;
    std::function<void()> beepHook;
    std::map<std::string, UINT, std::less<>> registered;
    QObject* filter = nullptr;
    QTimer* wake = nullptr;
};

State& Queue() {
    static auto& state = *new State;
    return state;
}

void Enqueue(const MSG& message, QEvent* event = nullptr, QObject* receiver = nullptr) {
    State& state = Queue();
    ++state.posted;
    // A newer position replaces one that nobody has read yet.
    if (message.message == WM_MOUSEMOVE && !state.queue.empty()) {
        Entry& last = state.queue.back();
        if (last.message.message == WM_MOUSEMOVE && last.message.hwnd == message.hwnd) {
            state.queue.pop_back();
        }
    }
    state.queue.push_back(
        {message, event ? std::shared_ptr<QEvent>(event->clone()) : nullptr, receiver});
}

bool QueueKey(QObject* receiver, QKeyEvent* event) {
    HWND target = WindowOfWidget(receiver);
    if (!target) return false;
    const int key = event->key();
    if (key == Qt::Key_Alt || key == Qt::Key_Meta || key == Qt::Key_AltGr) return true;
    // A disabled window, or one behind a modal dialog, takes no input.
    if (!static_cast<QWidget*>(receiver)->isEnabled()) return true;
    const HWND focus = GetFocus();
    if (focus && GetTopLevelWindow(focus) == GetTopLevelWindow(target)) target = focus;
    const bool alt = event->modifiers() & Qt::AltModifier;
    const bool press = event->type() == QEvent::KeyPress;
    const WPARAM vk = VirtualKeyOf(key);
    UINT message = press ? WM_KEYDOWN : WM_KEYUP;
    if (press && (alt || vk == VK_F10)) message = WM_SYSKEYDOWN;
    const QString text = event->text();
    const uint16_t character = text.isEmpty() ? 0 : text.at(0).unicode();
    WPARAM flags = MouseFlags({}, event->modifiers());
    if (key == Qt::Key_Backtab) flags |= MK_SHIFT;
    Enqueue({target, message, vk, MAKELONG(static_cast<int>(flags), character)}, event, receiver);
    return true;
}

bool QueueMouse(QObject* receiver, QMouseEvent* event) {
    const HWND hit = WindowOfWidget(receiver);
    if (!hit) return false;
    if (!static_cast<QWidget*>(receiver)->isEnabled()) return true;
    const HWND capture = GetCapture();
    const HWND target = capture ? capture : hit;
    const auto record = FindWindowRecord(target);
    if (!record || !record->widget) return true;
    const QPoint point = record->widget->mapFromGlobal(event->globalPosition().toPoint());
    const UINT message = MouseMessage(event->type(), event->button(), record->doubleClicks);
    const WPARAM flags = MouseFlags(event->buttons(), event->modifiers());
    const MSG queued{target, message, flags, MAKELONG(point.x(), point.y())};
    if (target == hit) {
        Enqueue(queued, event, receiver);
    } else {
        Enqueue(queued);
    }
    return true;
}

// On activation the window's own focus returns.
void Activate(QObject* frame) {
    const QVariant number = frame->property(kFrameHandleProperty);
    if (!number.isValid()) return;
    const auto window = HandleFromWord<HWND>(number.toUInt());
    const auto record = FindWindowRecord(window);
    if (!record || GetTopLevelWindow(GetFocus()) == window) return;
    if (IsWindow(record->lastFocus) && IsWindowEnabled(record->lastFocus)) {
        SetFocus(record->lastFocus);
    }
}

class InputFilter : public QObject {
  protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (Queue().passThrough) return false;
        switch (event->type()) {
            case QEvent::ShortcutOverride:
                // Mnemonics and accelerators are ours to handle.
                if (!WindowOfWidget(receiver)) return false;
                event->accept();
                return true;
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                return receiver->isWidgetType() &&
                       QueueKey(receiver, static_cast<QKeyEvent*>(event));
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
                return receiver->isWidgetType() &&
                       QueueMouse(receiver, static_cast<QMouseEvent*>(event));
            case QEvent::WindowActivate:
                if (receiver->isWidgetType()) Activate(receiver);
                return false;
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop: return HandleDropEvent(receiver, event);
            default: return false;
        }
    }
};

}  // namespace

void InstallInputFilter() {
    State& state = Queue();
    if (state.filter || !HasApplication()) return;
    state.filter = new InputFilter;
    QApplication::instance()->installEventFilter(state.filter);
    state.wake = new QTimer;
    state.wake->setSingleShot(true);
}

namespace {

// A loop that runs inside the delivery of an input event, as a dialog opened by a click does,
// queues new input as every other loop does.
class QueueingInput {
  public:
    QueueingInput() : former_(std::exchange(Queue().passThrough, false)) {}
    QueueingInput(const QueueingInput&) = delete;
    QueueingInput& operator=(const QueueingInput&) = delete;
    ~QueueingInput() { Queue().passThrough = former_; }

  private:
    bool former_;
};

void ProcessEvents() {
    if (!HasApplication()) return;
    const QueueingInput queueing;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool Matches(const MSG& message, const MessageFilter& filter) {
    if (message.message < filter.first || message.message > filter.last) return false;
    if (!filter.window) return true;
    return message.hwnd == filter.window || IsChild(filter.window, message.hwnd);
}

bool SomethingToPaint() {
    if (!Queue().paintPending) return false;
    for (const HWND window : AllWindows()) {
        const auto record = FindWindowRecord(window);
        if (record->presentPending || (record->invalid && IsWindowVisible(window))) return true;
    }
    return false;
}

void PaintIfDue() {
    const State& state = Queue();
    if (state.paintPending && GetTickCount() - state.lastFrame >= kFrameMilliseconds) PaintNow();
}

std::optional<Timer*> DueTimer(const MessageFilter& filter) {
    const int64_t now = GetTickCount();
    for (Timer& timer : Queue().timers) {
        if (timer.due <= now && Matches({timer.window, WM_TIMER}, filter)) return &timer;
    }
    return std::nullopt;
}

bool Peek(MSG& message, PeekMode mode, const MessageFilter& filter, bool withQuit,
          bool fetchInput = true) {
    if (fetchInput) ProcessEvents();
    PaintIfDue();
    State& state = Queue();
    state.seen = state.posted;
    for (auto entry = state.queue.begin(); entry != state.queue.end(); ++entry) {
        if (entry->message.message == WM_QUIT && !withQuit) continue;
        if (!Matches(entry->message, filter)) continue;
        message = entry->message;
        if (mode == PeekMode::kRemove) {
            state.native = {entry->message, entry->event, entry->receiver};
            state.nativeTaken = !entry->event;
            state.queue.erase(entry);
        }
        return true;
    }
    if (const auto timer = DueTimer(filter)) {
        message = {(*timer)->window, WM_TIMER, (*timer)->id, 0};
        if (mode == PeekMode::kRemove) (*timer)->due = GetTickCount() + (*timer)->interval;
        return true;
    }
    return false;
}

bool SameMessage(const MSG& a, const MSG& b) {
    return a.hwnd == b.hwnd && a.message == b.message && a.wParam == b.wParam &&
           a.lParam == b.lParam;
}

}  // namespace

// --- Painting ----------------------------------------------------------------------------------

void SchedulePresent(HWND window) {
    if (const auto record = FindWindowRecord(window)) {
        record->presentPending = true;
        MarkPaintPending();
    }
}

void MarkPaintPending() {
    Queue().paintPending = true;
}

void PaintNow() {
    State& state = Queue();
    state.paintPending = false;
    bool painted = false;
    std::vector<HWND> paintedNow;
    for (const HWND window : AllWindows()) {
        const auto record = FindWindowRecord(window);
        if (!record || !IsWindowVisible(window)) continue;
        if (!record->picture) {
            // A standard control's widget paints itself. Its procedure still hears WM_PAINT, after
            // its parent's, so that a subclass can draw around it on the parent.
            const bool parentPainted =
                std::ranges::find(paintedNow, record->parent) != paintedNow.end();
            if (std::exchange(record->invalid, false) || parentPainted) {
                SendMessage(window, WM_PAINT);
            }
            continue;
        }
        if (!record->invalid) continue;
        record->invalid = false;
        if (std::exchange(record->erase, false) && record->background) {
            record->picture->image.fill(ToQColor(*record->background));
        }
        SendMessage(window, WM_PAINT);
        record->presentPending = true;
        paintedNow.push_back(window);
    }
    for (const HWND window : AllWindows()) {
        const auto record = FindWindowRecord(window);
        if (!record || !std::exchange(record->presentPending, false)) continue;
        if (record->widget) record->widget->update();
        painted = true;
    }
    if (painted) state.lastFrame = GetTickCount();
}

void UpdateWindow(HWND window) {
    const auto record = FindWindowRecord(window);
    if (!record || !record->invalid) return;
    PaintIfDue();
}

void FlushPainting() {
    ProcessEvents();
    PaintNow();
    ProcessEvents();
}

bool SaveWindowPicture(HWND window, const std::string& file) {
    const auto record = FindWindowRecord(window);
    if (!record || !record->widget) return false;
    FlushPainting();
    QWidget* shown = record->frame ? record->frame.data() : record->widget.data();
    return shown->grab().save(QString::fromStdString(file), "PNG");
}

// --- Sending and posting -----------------------------------------------------------------------

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto record = FindWindowRecord(window);
    if (!record || !record->procedure) return 0;
    const WNDPROC procedure = record->procedure;
    return procedure(window, message, wParam, lParam);
}

bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window && !IsWindow(window)) return false;
    Enqueue({window, message, wParam, lParam});
    return true;
}

LRESULT SendCommand(HWND window, const Command& command) {
    return SendMessage(window, WM_COMMAND, static_cast<WPARAM>(command.id), command.Packed());
}

bool PostCommand(HWND window, const Command& command) {
    return PostMessage(window, WM_COMMAND, static_cast<WPARAM>(command.id), command.Packed());
}

void NotifyParent(HWND control, int code) {
    const HWND parent = GetParent(control);
    if (!parent || (GetWindowStyle(control) & WS_CHILD) == 0) return;
    SendCommand(parent, {GetDlgCtrlID(control), control, code});
}

void PostQuitMessage(int exitCode) {
    Enqueue({nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0});
}

// --- Reading the queue -------------------------------------------------------------------------

bool PeekMessage(MSG& message, PeekMode mode, const MessageFilter& filter) {
    return Peek(message, mode, filter, false);
}

bool GetMessage(MSG& message) {
    for (;;) {
        if (Peek(message, PeekMode::kRemove, {}, true)) return message.message != WM_QUIT;
        WaitMessage(kLongestWait);
    }
}

void WaitMessage(int milliseconds) {
    State& state = Queue();
    const QueueingInput queueing;
    ProcessEvents();
    if (state.posted != state.seen) return;
    const int64_t now = GetTickCount();
    int64_t deadline = now + std::max(0, milliseconds);
    for (const Timer& timer : state.timers) deadline = std::min(deadline, timer.due);
    const bool toPaint = SomethingToPaint();
    if (toPaint) deadline = std::min(deadline, state.lastFrame + kFrameMilliseconds);
    if (!toPaint && state.idleHook && state.idleHook()) return;
    if (state.posted != state.seen) return;
    const int64_t remaining = deadline - GetTickCount();
    if (remaining <= 0) return;
    if (!HasApplication()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(remaining));
        return;
    }
    state.wake->start(static_cast<int>(remaining));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    state.wake->stop();
}

void TranslateMessage(const MSG& message) {
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return;
    const uint16_t character = HIWORD(message.lParam);
    const auto record = FindWindowRecord(message.hwnd);
    // A standard control's widget takes the text with the key itself.
    if (character == 0 || !record || !record->picture) return;
    const UINT kind = message.message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    State& state = Queue();
    state.queue.push_front({{message.hwnd, kind, character, LOWORD(message.lParam)}, {}, {}});
    ++state.posted;
}

LRESULT DispatchMessage(const MSG& message) {
    if (message.message == WM_TIMER && !message.hwnd) return 0;
    return SendMessage(message.hwnd, message.message, message.wParam, message.lParam);
}

void DeliverInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto record = FindWindowRecord(window);
    if (!record || !record->widget) return;
    State& state = Queue();
    const MSG asked{window, message, wParam, lParam};
    std::shared_ptr<QEvent> event;
    QObject* receiver = nullptr;
    if (!state.nativeTaken && SameMessage(state.native.message, asked) && state.native.receiver) {
        state.nativeTaken = true;
        event = std::shared_ptr<QEvent>(state.native.event->clone());
        receiver = state.native.receiver;
    } else {
        QWidget* to = nullptr;
        event.reset(BuildInput(record->widget, message, wParam, lParam, to));
        receiver = to;
    }
    if (!event || !receiver) return;
    state.passThrough = true;
    QCoreApplication::sendEvent(receiver, event.get());
    state.passThrough = false;
}

bool PumpMessagesUntilEscape() {
    State& state = Queue();
    const int64_t now = GetTickCount();
    bool fetchInput = now - state.lastLongWorkFetch >= kLongWorkFetchMilliseconds;
    if (fetchInput) state.lastLongWorkFetch = now;
    MSG message;
    for (; Peek(message, PeekMode::kRemove, {}, false, fetchInput); fetchInput = true) {
        if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) return true;
        const HWND top = GetTopLevelWindow(message.hwnd);
        if (top && GetClassName(top) == kDialogClass) {
            if (IsDialogMessage(top, message)) continue;
        }
        TranslateMessage(message);
        DispatchMessage(message);
    }
    return false;
}

UINT RegisterWindowMessage(std::string_view name) {
    auto& registered = Queue().registered;
    const auto found = registered.find(name);
    if (found != registered.end()) return found->second;
    const UINT number = kFirstRegisteredMessage + static_cast<UINT>(registered.size());
    registered.emplace(std::string(name), number);
    return number;
}

// --- Timers ------------------------------------------------------------------------------------

bool SetTimer(HWND window, WPARAM id, int milliseconds) {
    if (!IsWindow(window) || milliseconds < 0) return false;
    auto& timers = Queue().timers;
    const int64_t due = GetTickCount() + milliseconds;
    for (Timer& timer : timers) {
        if (timer.window == window && timer.id == id) {
            timer = {window, id, milliseconds, due};
            return true;
        }
    }
    timers.push_back({window, id, milliseconds, due});
    return true;
}

bool KillTimer(HWND window, WPARAM id) {
    return std::erase_if(Queue().timers, [&](const Timer& timer) {
               return timer.window == window && timer.id == id;
           }) > 0;
}

void KillTimers(HWND window) {
    std::erase_if(Queue().timers, [&](const Timer& timer) { return timer.window == window; });
    std::erase_if(Queue().queue, [&](const Entry& entry) { return entry.message.hwnd == window; });
}

int GetDoubleClickTime() {
    return kDoubleClickMilliseconds;
}

// --- Test equipment ----------------------------------------------------------------------------

void SetIdleHook(std::function<bool()> hook) {
    Queue().idleHook = std::move(hook);
}

void SetBeepHook(std::function<void()> hook) {
    Queue().beepHook = std::move(hook);
}

void PlayBeep() {
    if (Queue().beepHook) {
        Queue().beepHook();
    } else if (HasApplication()) {
        QApplication::beep();
    }
}

// --- The default procedure ---------------------------------------------------------------------

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto record = FindWindowRecord(window);
    if (!record) return 0;
    switch (message) {
        case WM_GETTEXT: RecordOf<std::string>(lParam) = record->text; return 1;
        case WM_SETTEXT:
            record->text = RecordOf<const std::string>(lParam);
            if (record->IsTopLevel() && record->frame) {
                record->frame->setWindowTitle(ToQString(record->text));
            }
            return 1;
        case WM_CLOSE: DestroyWindow(window); return 0;
        case WM_SYSCOMMAND:
            if (wParam == SC_CLOSE) SendMessage(window, WM_CLOSE);
            return 0;
        case WM_SYSKEYDOWN: {
            const HWND top = GetTopLevelWindow(window);
            if (wParam == VK_F4) {
                PostMessage(top, WM_SYSCOMMAND, SC_CLOSE);
            } else if (wParam == VK_F10 || wParam == VK_SPACE) {
                OpenMenuBar(top, 0);
            } else if (wParam >= 'A' && wParam <= 'Z') {
                OpenMenuBar(top, static_cast<char32_t>(wParam));
            }
            return 0;
        }
        default: return 0;
    }
}
