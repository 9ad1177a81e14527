// A parent window that records what its controls tell it, and real mouse input for them.
#pragma once

#include <QTest>
#include <vector>

#include "ctlkit/controls/controls.h"
#include "platform/window/automation.h"
#include "platform/window/dialog.h"
#include "platform/window/drawing.h"
#include "tests/platform/window/window_fixture.h"

class ControlTest {
  public:
    ControlTest();

    // A visible child of the recording parent.
    HWND Create(const char* className, const char* text, uint32_t style, RECT rect, int id = 7);

    // The WM_COMMAND messages that reached the parent from the control with that id.
    std::vector<LPARAM> Commands(int id) const;
    void Clear();

    void Press(HWND control, POINT point, Qt::MouseButton button = Qt::LeftButton);
    void Move(HWND control, POINT point);
    void Release(HWND control, POINT point, Qt::MouseButton button = Qt::LeftButton);
    void Click(HWND control, POINT point, Qt::MouseButton button = Qt::LeftButton);
    void DoubleClick(HWND control, POINT point);

    Pump pump;
    HWND parent;

  private:
    size_t skipped_ = 0;
};
