// Inside the window layer: the record behind each window handle and the Qt widgets under it.
// Only the layer's own sources include this header.
#pragma once

#include <QEvent>
#include <QFont>
#include <QImage>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/window/drawing.h"
#include "platform/window/menu.h"
#include "platform/window/window.h"

struct Bitmap::Pixels {
    QImage image;  // logical size times its device pixel ratio
    bool monochrome = false;
};

struct WindowRecord {
    HWND handle = nullptr;
    std::string className;
    WNDPROC procedure = nullptr;
    std::optional<COLORREF> background;
    bool doubleClicks = false;
    HWND parent = nullptr;  // or owner
    int id = 0;
    uint32_t style = 0;
    std::string text;
    HINSTANCE instance = nullptr;
    std::map<std::string, intptr_t> properties;
    std::unordered_map<std::type_index, std::shared_ptr<void>> extras;
    std::vector<HWND> children;  // in tab order

    QPointer<QWidget> widget;  // the client area
    QPointer<QWidget> frame;   // of a top-level window: the Qt window around menu bar and client
    QPointer<QMenuBar> menuBar;
    HMENU systemMenu = nullptr;
    HWND lastFocus = nullptr;   // of a top-level window, for its next activation
    HWND focusBelow = nullptr;  // the window under this one that last had the focus

    // A window of our own keeps its picture; a standard control's widget paints itself.
    std::shared_ptr<Bitmap::Pixels> picture;
    bool invalid = false;
    bool erase = false;
    bool presentPending = false;
    bool destroying = false;
    bool acceptsFiles = false;
    std::string remoteClass;  // set: the window belongs to another process

    bool IsTopLevel() const { return (style & WS_CHILD) == 0; }
};

// Creates the application on first use, with our style, palette, font and input filter.
void EnsureApplication();
// Has input to our windows go through our queue; EnsureApplication does it at once.
void InstallInputFilter();
// Starts listening for second starts of the instances claimed before the application existed.
void WatchInstanceClaims();
bool HasApplication();

std::shared_ptr<WindowRecord> FindWindowRecord(HWND window);
// The window that a widget, or one of the widgets inside it, belongs to. Null outside our windows.
HWND WindowOfWidget(const QObject* object);

// The device pixel ratio that new pictures get.
double ScreenPixelRatio();
QColor ToQColor(COLORREF color);
COLORREF FromQColor(const QColor& color);
QFont ToQFont(const Font& font);
QRect ToQRect(const RECT& rect);
RECT FromQRect(const QRect& rect);
QString ToQString(std::string_view text);
std::string FromQString(const QString& text);

// Gives the window a picture of its client size, keeping what it can of the old one.
void ResizePicture(WindowRecord& record);
// Has the widget show its picture with the next frame.
void SchedulePresent(HWND window);
// Tells the pump that some window waits to be painted or shown, so that it looks.
void MarkPaintPending();
// Paints every invalid window now, then presents.
void PaintNow();

// Builds the widget of a standard control; called from its class procedure at WM_NCCREATE.
void AdoptWidget(HWND window, QWidget* widget);

// The Qt input event that the message being dispatched was cloned from, for a standard control to
// pass on to its widget. Null when the message was made by a program.
struct NativeInput {
    MSG message;
    std::shared_ptr<QEvent> event;
    QPointer<QObject> receiver;
};
// Hands the control's widget the input that the message stands for, or an event built from it.
void DeliverInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Our messages for Qt's input. 0 for a key that has no virtual key.
WPARAM VirtualKeyOf(int key);
WPARAM MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
UINT MouseMessage(QEvent::Type type, Qt::MouseButton button, bool doubleClicks);
// The Qt event for a message that a program made, and the widget (`to`) that takes it: the
// viewport of a scrolled widget. Null for a message that stands for no input.
QEvent* BuildInput(QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, QWidget*& to);

// Builds or drops the slim menu bar of a top-level window, from its system menu.
void RebuildMenuBar(HWND window);
// Fills a new menu bar with the system menu's items, behind a menu button.
void FillMenuBar(QMenuBar* bar, HWND window, HMENU systemMenu);
// For the menu module: the window that shows a menu, if any.
HWND MenuOwner(HMENU menu);
// The character after the first single "&", in capitals; 0 without one.
char32_t MnemonicOf(std::string_view text);
// Opens the window's menu bar at the item with that mnemonic (0: the first). False without one.
bool OpenMenuBar(HWND window, char32_t mnemonic);

// Takes the mouse capture away from its holder, which learns of it by WM_CANCELMODE.
void CancelCapture();
// Every window, each parent before its children.
std::vector<HWND> AllWindows();
void KillTimers(HWND window);
// Whether drops go to this window; the shell module answers Qt's drag events with it.
bool HandleDropEvent(QObject* receiver, QEvent* event);
void PlayBeep();

// The property that a top-level window's Qt frame carries its handle's number in.
constexpr char kFrameHandleProperty[] = "frameHandle";

void RegisterStandardClasses();
void RegisterDialogClass();

// The dialog that a top-level window has open, for bringing it forward.
HWND LastOwnedPopup(HWND window);

// Asks the process that claimed the class to bring its window forward.
bool KnockOnInstance(std::string_view className);
// A handle that stands for another process's window of the class.
HWND AddRemoteWindow(std::string_view className);
