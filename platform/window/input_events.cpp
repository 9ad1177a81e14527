// The translation between Qt's input events and our key and mouse messages, both ways.
#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/window/host.h"

namespace {

// The left, right and middle buttons' messages follow one another in threes.
constexpr UINT kRightButtonOffset = WM_RBUTTONDOWN - WM_LBUTTONDOWN;
constexpr UINT kMiddleButtonOffset = WM_MBUTTONDOWN - WM_LBUTTONDOWN;
constexpr int kFunctionKeys = 24;

struct KeyName {
    int qt;
    WPARAM vk;
};

constexpr KeyName kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},   {Qt::Key_Enter, VK_RETURN},  {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},    {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},       {Qt::Key_Left, VK_LEFT},     {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},     {Qt::Key_Down, VK_DOWN},     {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
};

int QtKeyOf(WPARAM vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return static_cast<int>(vk);
    if (vk >= VK_F1 && vk < VK_F1 + kFunctionKeys) return Qt::Key_F1 + static_cast<int>(vk - VK_F1);
    for (const KeyName& name : kKeys) {
        if (name.vk == vk) return name.qt;
    }
    return Qt::Key_unknown;
}

Qt::KeyboardModifiers ModifiersOf(WPARAM flags) {
    Qt::KeyboardModifiers modifiers;
    if (flags & MK_SHIFT) modifiers |= Qt::ShiftModifier;
    if (flags & MK_CONTROL) modifiers |= Qt::ControlModifier;
    return modifiers;
}

}  // namespace

WPARAM VirtualKeyOf(int key) {
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
        return static_cast<WPARAM>(key);
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
    for (const KeyName& name : kKeys) {
        if (name.qt == key) return name.vk;
    }
    return 0;
}

WPARAM MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    WPARAM flags = 0;
    if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

UINT MouseMessage(QEvent::Type type, Qt::MouseButton button, bool doubleClicks) {
    const UINT offset = button == Qt::RightButton    ? kRightButtonOffset
                        : button == Qt::MiddleButton ? kMiddleButtonOffset
                                                     : 0;
    switch (type) {
        case QEvent::MouseButtonPress: return WM_LBUTTONDOWN + offset;
        case QEvent::MouseButtonRelease: return WM_LBUTTONUP + offset;
        case QEvent::MouseButtonDblClick:
            return (doubleClicks ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) + offset;
        default: return WM_MOUSEMOVE;
    }
}

QEvent* BuildInput(QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, QWidget*& to) {
    to = widget;
    // A key message carries Shift and Ctrl in the low word of lParam; a mouse message in wParam,
    // beside its buttons, since its lParam is the point.
    const uint16_t flags = LOWORD(lParam);
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_KEYUP) {
        Qt::KeyboardModifiers modifiers = ModifiersOf(flags);
        if (message == WM_SYSKEYDOWN && wParam != VK_F10) modifiers |= Qt::AltModifier;
        int key = QtKeyOf(wParam);
        if (key == Qt::Key_Tab && (flags & MK_SHIFT)) key = Qt::Key_Backtab;
        const char16_t character = HIWORD(lParam);
        const QString text = character ? QString(QChar(character)) : QString();
        return new QKeyEvent(message == WM_KEYUP ? QEvent::KeyRelease : QEvent::KeyPress, key,
                             modifiers, text);
    }
    if (message == WM_CHAR && wParam >= 0x20) {
        return new QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, ModifiersOf(flags),
                             QString(QChar(static_cast<char16_t>(wParam))));
    }
    if (message < WM_MOUSEFIRST || message > WM_MOUSELAST) return nullptr;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) to = area->viewport();
    const POINT point = PointOf(lParam);
    const QPointF local = to->mapFrom(widget, QPoint(point.x, point.y));
    const QPointF global = to->mapToGlobal(local);
    Qt::MouseButtons buttons;
    if (wParam & MK_LBUTTON) buttons |= Qt::LeftButton;
    if (wParam & MK_RBUTTON) buttons |= Qt::RightButton;
    if (wParam & MK_MBUTTON) buttons |= Qt::MiddleButton;
    const int kind = message == WM_MOUSEMOVE ? -1 : static_cast<int>(message - WM_LBUTTONDOWN);
    const Qt::MouseButton button = kind < 0                                      ? Qt::NoButton
                                   : kind < static_cast<int>(kRightButtonOffset) ? Qt::LeftButton
                                   : kind < static_cast<int>(kMiddleButtonOffset)
                                       ? Qt::RightButton
                                       : Qt::MiddleButton;
    QEvent::Type type = QEvent::MouseMove;
    if (kind >= 0) {
        const int step = kind % static_cast<int>(kRightButtonOffset);
        type = step == 0   ? QEvent::MouseButtonPress
               : step == 1 ? QEvent::MouseButtonRelease
                           : QEvent::MouseButtonDblClick;
        if (type != QEvent::MouseButtonRelease) buttons |= button;
    }
    return new QMouseEvent(type, local, global, button, buttons, ModifiersOf(wParam));
}
