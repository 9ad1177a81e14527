/*
 * Plays the user for the window tests: finds dialog items by id, turns them into Qt widgets, and
 * sends them clicks and keys through QTest. A test builds a ReadyPump first, since the other
 * helpers need a running application.
 */
#include "tests/bridge32/window_support.h"

#include <QApplication>
#include <QTest>
#include <filesystem>

#include "platform/system/module.h"
#include "platform/window/automation.h"
#include "platform/window/dialog.h"

ReadyPump::ReadyPump() {
    // The first window starts the application; its first round of painting is then out of the way.
    const HWND first = CreateRecorder("ready");
    Run();
    DestroyWindow(first);
    Run();
}

QWidget* Item(HWND dialog, int id) {
    return WidgetOf(GetDlgItem(dialog, id));
}

// QPoint(0, 0) counts as null, so the top left corner cannot be clicked: it means the centre too.
void Click(QWidget* widget, QPoint at) {
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier,
                      at.isNull() ? widget->rect().center() : at);
}

void ClickItem(HWND dialog, int id) {
    Click(Item(dialog, id));
}

void Key(int key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = WidgetOf(GetFocus());
    // An open pop-up takes the key before the focused window does.
    if (QWidget* popup = QApplication::activePopupWidget()) {
        target = popup->focusWidget() ? popup->focusWidget() : popup;
    }
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

std::string Screenshot(HWND window, const std::string& name) {
    const std::filesystem::path directory = std::filesystem::path(MOXAN_BUILD_DIR) / "screenshots";
    std::filesystem::create_directories(directory);
    const std::string path = (directory / (name + ".png")).string();
    FlushPainting();
    WidgetOf(window)->window()->grab().save(QString::fromStdString(path));
    return path;
}

HINSTANCE CallerInstance() {
    static constexpr StringResource kStrings[] = {
        {3000, "No Compression"}, {3001, "%d Bits RGB"}, {3002, "%d Bits Compressed RGB"},
        {3003, "%d-bit"},         {3006, "PCM"},
    };
    // Registered once, at the first call; later calls answer the same instance.
    static const HINSTANCE instance = RegisterModule(kStrings);
    return instance;
}
