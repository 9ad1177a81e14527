// What the standard controls share inside the window layer.
#pragma once

#include <QWidget>

#include "platform/window/controls.h"
#include "platform/window/host.h"

template <typename Widget>
Widget* WidgetOf(HWND window) {
    const auto record = FindWindowRecord(window);
    return record ? qobject_cast<Widget*>(record->widget.data()) : nullptr;
}

inline QWidget* ParentWidget(HWND window) {
    const auto parent = FindWindowRecord(GetParent(window));
    return parent ? parent->widget.data() : nullptr;
}

inline const char* TextParam(LPARAM lParam) {
    return lParam ? reinterpret_cast<const char*>(lParam) : "";
}

// What every control whose widget is Qt's does with input, fonts and texts.
LRESULT ControlDefault(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                       bool takesFocus = true);

LRESULT ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
