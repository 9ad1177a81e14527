// Test equipment for the bridge's window services: a pump that is ready for real input, clicks and
// keys as the user gives them, and pictures of dialogs for a person to look at.
#pragma once

#include <QPoint>
#include <QWidget>
#include <string>

#include "platform/system/types.h"
#include "tests/platform/window/window_fixture.h"

// The pump, with the application started and its input filter in place.
class ReadyPump : public Pump {
  public:
    ReadyPump();
};

QWidget* Item(HWND dialog, int id);
void Click(QWidget* widget, QPoint at = {});
void ClickItem(HWND dialog, int id);
// To the focus, or to the pop-up list that is open, as the keyboard does.
void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Saves a picture of the window under the build's screenshots folder; answers its path.
std::string Screenshot(HWND window, const std::string& name);
// The module whose string table gives the texts that the bridge borrows from its caller.
HINSTANCE CallerInstance();
