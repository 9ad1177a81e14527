/*
 * Opens a recording parent window, creates controls beneath it and drives them with Qt mouse
 * events. Each mouse call runs the pump before it returns, so queued messages are handled before a
 * test looks at the record. Commands and Clear share skipped_, which hides the commands recorded
 * so far without erasing them.
 */
#include "tests/ctlkit_controls/controls_fixture.h"

#include "platform/window/message.h"

namespace {

// Registers the classes during static initialisation, once per process, before a test can call
// Create.
bool registered = [] { return RegisterControlClasses(); }();

QPoint At(POINT point) {
    return {point.x, point.y};
}

}  // namespace

ControlTest::ControlTest() : parent(pump.CreateRecorder("Controls", RECT::At(10, 10, 420, 300))) {
    (void)registered;
    pump.Run();
}

HWND ControlTest::Create(const char* className, const char* text, uint32_t style, RECT rect,
                         int id) {
    const HWND control =
        CreateWindow(className, text, WS_CHILD | WS_VISIBLE | style, rect, parent, id);
    pump.Run();
    return control;
}

std::vector<LPARAM> ControlTest::Commands(int id) const {
    std::vector<LPARAM> found;
    const std::vector<MSG> all = pump.All(parent, WM_COMMAND);
    for (size_t i = skipped_; i < all.size(); ++i) {
        if (static_cast<int>(all[i].wParam) == id) found.push_back(all[i].lParam);
    }
    return found;
}

void ControlTest::Clear() {
    pump.Run();
    // The pump has run first, so commands still queued count as old too. With 3 recorded, Commands
    // starts at index 3.
    skipped_ = pump.All(parent, WM_COMMAND).size();
}

void ControlTest::Press(HWND control, POINT point, Qt::MouseButton button) {
    QTest::mousePress(WidgetOf(control), button, Qt::NoModifier, At(point));
    pump.Run();
}

void ControlTest::Move(HWND control, POINT point) {
    QTest::mouseMove(WidgetOf(control), At(point));
    pump.Run();
}

void ControlTest::Release(HWND control, POINT point, Qt::MouseButton button) {
    QTest::mouseRelease(WidgetOf(control), button, Qt::NoModifier, At(point));
    pump.Run();
}

void ControlTest::Click(HWND control, POINT point, Qt::MouseButton button) {
    Press(control, point, button);
    Release(control, point, button);
}

void ControlTest::DoubleClick(HWND control, POINT point) {
    QTest::mouseDClick(WidgetOf(control), Qt::LeftButton, Qt::NoModifier, At(point));
    pump.Run();
}
