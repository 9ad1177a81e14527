#include "platform/window/window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <algorithm>
#include <map>

#include "platform/system/handle_table.h"
#include "platform/system/text.h"
#include "platform/window/automation.h"
#include "platform/window/host.h"

namespace {

// What GetScreenSize answers when no screen is attached.
constexpr SIZE kScreenWithoutDisplay{640, 480};

struct State {
    HandleTable<HWND, WindowRecord> windows;
    std::map<std::string, WNDCLASS> classes;  // by lower-case name
    std::vector<HWND> topLevels;              // in creation order
    HWND focus = nullptr;
    HWND capture = nullptr;
};

State& Windows() {
    // Never destroyed: widgets may still look up their handles while the program ends.
    static auto& state = *new State;
    return state;
}

// The client area of a window of our own: shows the window's picture.
class HostWidget : public QWidget {
  public:
    HostWidget(HWND handle, QWidget* parent) : QWidget(parent), handle_(handle) {
        setMouseTracking(true);
        setFocusPolicy(Qt::NoFocus);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto record = FindWindowRecord(handle_);
        if (!record || !record->picture) return;
        QPainter painter(this);
        painter.drawImage(0, 0, record->picture->image);
    }

    void resizeEvent(QResizeEvent* event) override {
        const auto record = FindWindowRecord(handle_);
        if (!record || !record->picture) return;
        ResizePicture(*record);
        record->invalid = record->erase = true;
        MarkPaintPending();
        const QSize size = event->size();
        SendMessage(handle_, WM_SIZE, 0, MAKELONG(size.width(), size.height()));
    }

  private:
    HWND handle_;
};

// The Qt window of a top-level window: its menu bar, if any, above its client area.
class FrameWidget : public QWidget {
  public:
    FrameWidget(HWND handle, QWidget* owner, Qt::WindowFlags flags)
        : QWidget(owner, flags), handle_(handle) {}

    void Arrange() {
        const auto record = FindWindowRecord(handle_);
        if (!record || !record->widget) return;
        int top = 0;
        if (record->menuBar) {
            top = record->menuBar->sizeHint().height();
            record->menuBar->setGeometry(0, 0, width(), top);
        }
        record->widget->setGeometry(0, top, width(), std::max(0, height() - top));
    }

  protected:
    void resizeEvent(QResizeEvent*) override { Arrange(); }

    void closeEvent(QCloseEvent* event) override {
        // The window decides for itself, as for the close item of its menu.
        event->ignore();
        if (IsWindow(handle_)) PostMessage(handle_, WM_SYSCOMMAND, SC_CLOSE);
    }

  private:
    HWND handle_;
};

// Offscreen windows have no stacking order and no frame to hold to a size.
bool CanRaise() {
    return QGuiApplication::platformName() != "offscreen";
}

int MenuBarHeight(const WindowRecord& record) {
    return record.menuBar ? record.menuBar->sizeHint().height() : 0;
}

bool HasCaption(uint32_t style) {
    return (style & WS_CAPTION) == WS_CAPTION;
}

std::vector<HWND>& SiblingsOf(const WindowRecord& record) {
    if (!record.IsTopLevel()) {
        if (const auto parent = FindWindowRecord(record.parent)) return parent->children;
    }
    return Windows().topLevels;
}

void ApplyTopLevelGeometry(WindowRecord& record, const RECT& rect) {
    const int caption = HasCaption(record.style) ? kCaptionHeight : 0;
    const QRect frame(rect.left, rect.top + caption, std::max(1, rect.Width()),
                      std::max(1, rect.Height() - caption));
    if ((record.style & WS_THICKFRAME) == 0 && CanRaise()) {
        record.frame->setFixedSize(frame.size());
    }
    record.frame->setGeometry(frame);
    static_cast<FrameWidget*>(record.frame.data())->Arrange();
}

void BuildWidget(WindowRecord& record, const RECT& rect) {
    const auto parent = FindWindowRecord(record.parent);
    if (!record.IsTopLevel()) {
        QWidget* parentWidget = parent ? parent->widget.data() : nullptr;
        if (!record.widget) record.widget = new HostWidget(record.handle, parentWidget);
        record.widget->setParent(parentWidget);
        record.widget->setGeometry(ToQRect(rect));
        record.frame = record.widget;
    } else {
        Qt::WindowFlags flags = Qt::Window;
        QWidget* owner = parent && parent->frame ? parent->frame.data() : nullptr;
        if (owner) flags = Qt::Dialog;
        if (!HasCaption(record.style)) flags = Qt::Tool | Qt::FramelessWindowHint;
        if (!HasCaption(record.style)) flags |= Qt::WindowDoesNotAcceptFocus;
        if (HasCaption(record.style)) {
            flags |= Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint;
            if (record.style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
        }
        auto* frame = new FrameWidget(record.handle, owner, flags);
        frame->setProperty(kFrameHandleProperty,
                           QVariant::fromValue<quint32>(WordFromHandle(record.handle)));
        if (!HasCaption(record.style)) frame->setAttribute(Qt::WA_ShowWithoutActivating);
        frame->setWindowTitle(ToQString(record.text));
        record.frame = frame;
        if (!record.widget) record.widget = new HostWidget(record.handle, frame);
        record.widget->setParent(frame);
        ApplyTopLevelGeometry(record, rect);
    }
    record.widget->setProperty(kWindowHandleProperty,
                               QVariant::fromValue<quint32>(WordFromHandle(record.handle)));
    record.widget->setFocusPolicy(Qt::NoFocus);
    record.widget->setEnabled((record.style & WS_DISABLED) == 0);
    if (record.picture) ResizePicture(record);
}

void DestroyTree(HWND window) {
    const auto record = FindWindowRecord(window);
    if (!record || record->destroying) return;
    record->destroying = true;
    State& state = Windows();
    // Windows that this one owns go first.
    for (const HWND owned : std::vector(state.topLevels)) {
        if (const auto other = FindWindowRecord(owned); other && other->parent == window) {
            DestroyTree(owned);
        }
    }
    if (state.capture == window) ReleaseCapture();
    SendMessage(window, WM_DESTROY);
    for (const HWND child : std::vector(record->children)) DestroyTree(child);
    if (state.focus == window) state.focus = nullptr;
    KillTimers(window);
    std::erase(SiblingsOf(*record), window);
    state.windows.Remove(window);
    if (record->systemMenu) DestroyMenu(record->systemMenu);
    if (QWidget* widget = record->IsTopLevel() ? record->frame.data() : record->widget.data()) {
        widget->hide();
        widget->setProperty(kWindowHandleProperty, QVariant());
        widget->deleteLater();
    }
}

}  // namespace

void ResizePicture(WindowRecord& record) {
    if (!record.picture || !record.widget) return;
    const double ratio = record.widget->devicePixelRatioF();
    const QSize size = record.widget->size() * ratio;
    QImage& image = record.picture->image;
    if (image.size() == size && image.devicePixelRatio() == ratio) return;
    QImage resized(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    resized.setDevicePixelRatio(ratio);
    resized.fill(record.background ? ToQColor(*record.background) : QColor(Qt::transparent));
    if (!image.isNull() && image.devicePixelRatio() == ratio) {
        QPainter painter(&resized);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, image);
    }
    image = std::move(resized);
}

void AdoptWidget(HWND window, QWidget* widget) {
    const auto record = FindWindowRecord(window);
    if (!record) return;
    record->widget = widget;
    record->picture.reset();
}

std::vector<HWND> AllWindows() {
    std::vector<HWND> all;
    const auto add = [&all](auto& self, HWND window) -> void {
        all.push_back(window);
        if (const auto record = FindWindowRecord(window)) {
            for (const HWND child : record->children) self(self, child);
        }
    };
    for (const HWND top : Windows().topLevels) add(add, top);
    return all;
}

std::shared_ptr<WindowRecord> FindWindowRecord(HWND window) {
    return Windows().windows.Find(window);
}

HWND WindowOfWidget(const QObject* object) {
    for (; object; object = object->parent()) {
        const QVariant number = object->property(kWindowHandleProperty);
        if (number.isValid()) {
            const auto handle = HandleFromWord<HWND>(number.toUInt());
            return IsWindow(handle) ? handle : nullptr;
        }
        if (object->isWidgetType() && static_cast<const QWidget*>(object)->isWindow()) break;
    }
    return nullptr;
}

// --- Classes -----------------------------------------------------------------------------------

bool RegisterClass(const WNDCLASS& windowClass) {
    RegisterStandardClasses();
    if (windowClass.name.empty() || !windowClass.procedure) return false;
    return Windows().classes.emplace(ToLower(windowClass.name), windowClass).second;
}

bool UnregisterClass(std::string_view name) {
    return Windows().classes.erase(ToLower(name)) > 0;
}

std::optional<WNDCLASS> GetClassInfo(std::string_view name) {
    RegisterStandardClasses();
    const auto& classes = Windows().classes;
    const auto found = classes.find(ToLower(name));
    if (found == classes.end()) return std::nullopt;
    return found->second;
}

// --- Windows -----------------------------------------------------------------------------------

HWND CreateWindow(std::string_view className, std::string_view text, uint32_t style,
                  const RECT& rect, HWND parent, int id, HINSTANCE instance, LPARAM parameter) {
    const auto windowClass = GetClassInfo(className);
    if (!windowClass) return nullptr;
    if ((style & WS_CHILD) && !IsWindow(parent)) return nullptr;
    if (parent && !IsWindow(parent)) return nullptr;
    EnsureApplication();

    auto record = std::make_shared<WindowRecord>();
    record->className = windowClass->name;
    record->procedure = windowClass->procedure;
    record->background = windowClass->background;
    record->doubleClicks = windowClass->doubleClicks;
    record->parent = parent;
    record->id = id;
    // The style reads as asked from WM_NCCREATE on, so that a control can record it while it is
    // made; only its widget waits until WM_CREATE has been answered.
    record->style = style;
    record->text = text;
    record->instance = instance;
    record->picture = std::make_shared<Bitmap::Pixels>();
    const HWND window = Windows().windows.Add(record);
    if (!window) return nullptr;
    record->handle = window;
    SiblingsOf(*record).push_back(window);

    SendMessage(window, WM_NCCREATE, 0, parameter);
    if (!IsWindow(window)) return nullptr;
    BuildWidget(*record, rect);
    record->invalid = record->erase = record->picture != nullptr;
    MarkPaintPending();
    if (SendMessage(window, WM_CREATE, 0, parameter) == -1) {
        DestroyWindow(window);
        return nullptr;
    }
    if (!IsWindow(window)) return nullptr;
    // A child's widget would otherwise appear with its parent.
    ShowWindow(window, style & WS_VISIBLE);
    return window;
}

bool DestroyWindow(HWND window) {
    if (!IsWindow(window)) return false;
    DestroyTree(window);
    return true;
}

bool IsWindow(HWND window) {
    return window && FindWindowRecord(window) != nullptr;
}

WNDPROC SubclassWindow(HWND window, WNDPROC procedure) {
    const auto record = FindWindowRecord(window);
    if (!record || !procedure) return nullptr;
    return std::exchange(record->procedure, procedure);
}

std::string GetClassName(HWND window) {
    const auto record = FindWindowRecord(window);
    return record ? record->className : "";
}

HINSTANCE GetWindowInstance(HWND window) {
    const auto record = FindWindowRecord(window);
    return record ? record->instance : nullptr;
}

uint32_t GetWindowStyle(HWND window) {
    const auto record = FindWindowRecord(window);
    return record ? record->style : 0;
}

void SetWindowStyle(HWND window, uint32_t style) {
    const auto record = FindWindowRecord(window);
    if (!record) return;
    constexpr uint32_t kKept = WS_VISIBLE | WS_DISABLED | WS_CHILD;
    record->style = (record->style & kKept) | (style & ~kKept);
}

int GetDlgCtrlID(HWND window) {
    const auto record = FindWindowRecord(window);
    return record ? record->id : 0;
}

std::string GetWindowText(HWND window) {
    std::string text;
    if (IsWindow(window)) SendMessage(window, WM_GETTEXT, 0, ParamOf(&text));
    return text;
}

bool SetWindowText(HWND window, std::string_view text) {
    if (!IsWindow(window)) return false;
    const std::string copy(text);
    SendMessage(window, WM_SETTEXT, 0, ParamOf(&copy));
    return true;
}

bool SetProp(HWND window, const std::string& name, intptr_t value) {
    const auto record = FindWindowRecord(window);
    if (!record) return false;
    record->properties[name] = value;
    return true;
}

intptr_t GetProp(HWND window, const std::string& name) {
    const auto record = FindWindowRecord(window);
    if (!record) return 0;
    const auto found = record->properties.find(name);
    return found == record->properties.end() ? 0 : found->second;
}

void RemoveProp(HWND window, const std::string& name) {
    if (const auto record = FindWindowRecord(window)) record->properties.erase(name);
}

std::shared_ptr<void> GetWindowExtra(HWND window, std::type_index type,
                                     std::shared_ptr<void> (*create)()) {
    const auto record = FindWindowRecord(window);
    if (!record) return create();
    auto& extra = record->extras[type];
    if (!extra) extra = create();
    return extra;
}

HWND GetParent(HWND window) {
    const auto record = FindWindowRecord(window);
    return record && IsWindow(record->parent) ? record->parent : nullptr;
}

HWND GetTopLevelWindow(HWND window) {
    auto record = FindWindowRecord(window);
    while (record && !record->IsTopLevel()) {
        const auto parent = FindWindowRecord(record->parent);
        if (!parent) break;
        record = parent;
    }
    return record ? record->handle : nullptr;
}

bool IsChild(HWND parent, HWND window) {
    if (!IsWindow(parent)) return false;
    for (auto record = FindWindowRecord(window); record && !record->IsTopLevel();) {
        if (record->parent == parent) return true;
        record = FindWindowRecord(record->parent);
    }
    return false;
}

std::vector<HWND> GetChildWindows(HWND parent) {
    if (!parent) return Windows().topLevels;
    const auto record = FindWindowRecord(parent);
    return record ? record->children : std::vector<HWND>{};
}

void PlaceWindowAfter(HWND window, HWND sibling) {
    const auto record = FindWindowRecord(window);
    if (!record || record->IsTopLevel() || window == sibling) return;
    auto& siblings = SiblingsOf(*record);
    const auto after = std::ranges::find(siblings, sibling);
    if (after == siblings.end()) return;
    std::erase(siblings, window);
    siblings.insert(std::ranges::find(siblings, sibling) + 1, window);
}

void BringWindowToTop(HWND window) {
    const auto record = FindWindowRecord(window);
    if (!record || !record->frame) return;
    if (CanRaise()) record->frame->raise();
}

bool ShowWindow(HWND window, bool visible) {
    const auto record = FindWindowRecord(window);
    if (!record) return false;
    const bool was = record->style & WS_VISIBLE;
    record->style = visible ? record->style | WS_VISIBLE : record->style & ~WS_VISIBLE;
    if (visible) MarkPaintPending();  // what was left unpainted while hidden
    if (visible && !record->picture) record->invalid = true;
    if (QWidget* widget = record->IsTopLevel() ? record->frame.data() : record->widget.data()) {
        widget->setVisible(visible);
        if (visible && record->IsTopLevel() && HasCaption(record->style) && CanRaise()) {
            widget->raise();
            widget->activateWindow();
        }
    }
    if (!visible && record->IsTopLevel() && Windows().focus &&
        GetTopLevelWindow(Windows().focus) == window) {
        Windows().focus = nullptr;
    }
    return was;
}

bool IsWindowVisible(HWND window) {
    for (auto record = FindWindowRecord(window); record;) {
        if ((record->style & WS_VISIBLE) == 0) return false;
        if (record->IsTopLevel()) return true;
        record = FindWindowRecord(record->parent);
    }
    return false;
}

bool EnableWindow(HWND window, bool enabled) {
    const auto record = FindWindowRecord(window);
    if (!record) return false;
    const bool was = (record->style & WS_DISABLED) == 0;
    record->style = enabled ? record->style & ~WS_DISABLED : record->style | WS_DISABLED;
    // Not the frame: the dialogs that a window owns are Qt children of its frame.
    if (record->widget) record->widget->setEnabled(enabled);
    if (record->menuBar) record->menuBar->setEnabled(enabled);
    if (was != enabled) {
        if (!enabled && Windows().focus == window) Windows().focus = nullptr;
        SendMessage(window, WM_ENABLE, enabled);
        if (record->picture) InvalidateWindow(window);
    }
    return true;
}

bool IsWindowEnabled(HWND window) {
    const auto record = FindWindowRecord(window);
    return record && (record->style & WS_DISABLED) == 0;
}

// --- Geometry ----------------------------------------------------------------------------------

SIZE GetScreenSize() {
    EnsureApplication();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return kScreenWithoutDisplay;
    const QRect area = screen->geometry();
    return {area.width(), area.height()};
}

RECT GetClientRect(HWND window) {
    const auto record = FindWindowRecord(window);
    if (!record || !record->widget) return {};
    return RECT::At(0, 0, record->widget->width(), record->widget->height());
}

RECT GetWindowRect(HWND window) {
    const auto record = FindWindowRecord(window);
    if (!record || !record->frame) return {};
    if (!record->IsTopLevel()) {
        const QPoint origin = record->widget->mapToGlobal(QPoint(0, 0));
        return RECT::At(origin.x(), origin.y(), record->widget->width(), record->widget->height());
    }
    const RECT placement = GetWindowPlacement(window);
    return placement;
}

RECT GetWindowPlacement(HWND window) {
    const auto record = FindWindowRecord(window);
    if (!record || !record->frame) return {};
    if (!record->IsTopLevel()) return FromQRect(record->widget->geometry());
    const int caption = HasCaption(record->style) ? kCaptionHeight : 0;
    const QRect frame = record->frame->geometry();
    return {frame.left(), frame.top() - caption, frame.left() + frame.width(),
            frame.top() + frame.height()};
}

bool MoveWindow(HWND window, const RECT& rect) {
    const auto record = FindWindowRecord(window);
    if (!record || !record->frame) return false;
    if (record->IsTopLevel()) {
        ApplyTopLevelGeometry(*record, rect);
    } else {
        record->widget->setGeometry(ToQRect(rect));
        // What a standard control draws around itself goes with it.
        if (!record->picture) InvalidateWindow(window);
    }
    return true;
}

SIZE AdjustWindowSize(SIZE client, uint32_t style) {
    if (HasCaption(style) && (style & WS_CHILD) == 0) client.cy += kCaptionHeight;
    return client;
}

POINT ClientToScreen(HWND window, POINT point) {
    const auto record = FindWindowRecord(window);
    if (!record || !record->widget) return point;
    const QPoint global = record->widget->mapToGlobal(QPoint(point.x, point.y));
    return {global.x(), global.y()};
}

POINT ScreenToClient(HWND window, POINT point) {
    const auto record = FindWindowRecord(window);
    if (!record || !record->widget) return point;
    const QPoint local = record->widget->mapFromGlobal(QPoint(point.x, point.y));
    return {local.x(), local.y()};
}

void CenterWindowOver(HWND window, HWND other) {
    const auto record = FindWindowRecord(window);
    if (!record) return;
    const SIZE screen = GetScreenSize();
    const RECT area = IsWindow(other) ? GetWindowRect(other) : RECT::At(0, 0, screen.cx, screen.cy);
    const RECT rect = GetWindowPlacement(window);
    int x = area.left + (area.Width() - rect.Width()) / 2;
    int y = area.top + (area.Height() - rect.Height()) / 2;
    if (record->IsTopLevel()) {
        x = std::clamp(x, 0, std::max(0, screen.cx - rect.Width()));
        y = std::clamp(y, 0, std::max(0, screen.cy - rect.Height()));
    }
    MoveWindow(window, RECT::At(x, y, rect.Width(), rect.Height()));
}

// --- Painting ----------------------------------------------------------------------------------

void InvalidateWindow(HWND window, bool erase) {
    const auto record = FindWindowRecord(window);
    if (!record) return;
    record->invalid = true;
    if (!record->picture) {
        if (record->widget) record->widget->update();
        MarkPaintPending();
        return;
    }
    record->erase = record->erase || erase;
    MarkPaintPending();
}

void RedrawWindow(HWND window, bool erase) {
    InvalidateWindow(window, erase);
    UpdateWindow(window);
}

// --- Focus, activation and capture -------------------------------------------------------------

HWND SetFocus(HWND window) {
    State& state = Windows();
    const HWND former = IsWindow(state.focus) ? state.focus : nullptr;
    if (window && !IsWindow(window)) return nullptr;
    if (window == former) return former;
    state.focus = window;
    if (former) SendMessage(former, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window));
    if (state.focus != window) return former;
    if (!window) {
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        return former;
    }
    const auto record = FindWindowRecord(window);
    if (record->widget) record->widget->setFocus(Qt::OtherFocusReason);
    if (const auto top = FindWindowRecord(GetTopLevelWindow(window))) top->lastFocus = window;
    // Each window above it up to the top-level one remembers it: a dialog hands the focus back.
    for (auto above = record; !above->IsTopLevel();) {
        above = FindWindowRecord(above->parent);
        if (!above) break;
        above->focusBelow = window;
    }
    SendMessage(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(former));
    return former;
}

HWND GetFocus() {
    State& state = Windows();
    if (!IsWindow(state.focus)) state.focus = nullptr;
    return state.focus;
}

HWND GetActiveWindow() {
    if (!HasApplication()) return nullptr;
    if (const QWidget* active = QApplication::activeWindow()) {
        for (const HWND top : Windows().topLevels) {
            const auto record = FindWindowRecord(top);
            if (record && record->frame == active) return top;
        }
    }
    if (const HWND focus = GetFocus()) return GetTopLevelWindow(focus);
    // Offscreen nothing is ever active: the last window shown stands for it.
    const auto& tops = Windows().topLevels;
    for (auto top = tops.rbegin(); top != tops.rend(); ++top) {
        const uint32_t style = GetWindowStyle(*top);
        if ((style & WS_VISIBLE) && HasCaption(style) && IsWindowEnabled(*top)) return *top;
    }
    return nullptr;
}

HWND LastOwnedPopup(HWND window) {
    HWND last = window;
    for (bool found = true; found;) {
        found = false;
        for (const HWND top : Windows().topLevels) {
            if (GetParent(top) == last && IsWindowVisible(top) && IsWindowEnabled(top)) {
                last = top;
                found = true;
            }
        }
    }
    return last;
}

HWND AddRemoteWindow(std::string_view className) {
    auto record = std::make_shared<WindowRecord>();
    record->className = className;
    record->remoteClass = className;
    const HWND window = Windows().windows.Add(record);
    record->handle = window;
    return window;
}

bool SetForegroundWindow(HWND window) {
    if (const auto remote = FindWindowRecord(window); remote && !remote->remoteClass.empty()) {
        return KnockOnInstance(remote->remoteClass);
    }
    const HWND top = GetTopLevelWindow(window);
    const HWND target = LastOwnedPopup(top);
    const auto record = FindWindowRecord(target);
    if (!record || !record->frame) return false;
    for (const HWND restored : {top, target}) {
        const auto minimized = FindWindowRecord(restored);
        if (minimized->frame && minimized->frame->isMinimized()) minimized->frame->showNormal();
    }
    if (CanRaise()) record->frame->raise();
    record->frame->activateWindow();
    if (IsWindow(record->lastFocus) && IsWindowEnabled(record->lastFocus)) {
        SetFocus(record->lastFocus);
    }
    return true;
}

void SetCapture(HWND window) {
    State& state = Windows();
    if (!IsWindow(window)) return;
    const HWND former = state.capture;
    state.capture = window;
    if (former && former != window && IsWindow(former)) SendMessage(former, WM_CANCELMODE);
}

void ReleaseCapture() {
    Windows().capture = nullptr;
}

void CancelCapture() {
    const HWND former = std::exchange(Windows().capture, nullptr);
    if (former && IsWindow(former)) SendMessage(former, WM_CANCELMODE);
}

HWND GetCapture() {
    State& state = Windows();
    if (!IsWindow(state.capture)) state.capture = nullptr;
    return state.capture;
}

// --- Menu bars ---------------------------------------------------------------------------------

void RebuildMenuBar(HWND window) {
    const auto record = FindWindowRecord(window);
    if (!record || !record->IsTopLevel() || !record->frame) return;
    const RECT placement = GetWindowPlacement(window);
    const int before = MenuBarHeight(*record);
    const std::vector<MenuItem> system =
        record->systemMenu ? GetMenuItems(record->systemMenu) : std::vector<MenuItem>{};
    delete record->menuBar.data();
    if (system.empty()) {
        record->menuBar = nullptr;
    } else {
        auto* bar = new QMenuBar(record->frame);
        bar->setNativeMenuBar(false);
        record->menuBar = bar;
        FillMenuBar(bar, window, record->systemMenu);
        bar->show();
    }
    const int after = MenuBarHeight(*record);
    ApplyTopLevelGeometry(*record, {placement.left, placement.top, placement.right,
                                    placement.bottom + after - before});
}
