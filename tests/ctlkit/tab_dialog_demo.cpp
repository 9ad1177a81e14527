// Shows the test dialog, modal, and prints its state when it ends. With --shot FILE it saves a
// picture of the dialog once it is first idle, after --tab N has switched to that tab, and with
// --exit it then ends.
#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ctlkit/ctlkit.h"
#include "platform/window/automation.h"
#include "platform/window/dialog.h"
#include "tests/ctlkit/test_dialog.h"

namespace {

QWidget* FrameOf() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == "Tab Test") return widget;
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    std::string shot;
    bool exitAfterShot = false;
    int tab = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--shot") == 0 && i + 1 < argc) shot = argv[++i];
        if (std::strcmp(argv[i], "--exit") == 0) exitAfterShot = true;
        if (std::strcmp(argv[i], "--tab") == 0 && i + 1 < argc) tab = std::atoi(argv[++i]);
    }
    if (!shot.empty()) {
        SetIdleHook([shot, exitAfterShot, tab, taken = false]() mutable {
            if (taken) return false;
            const HWND dialog = GetActiveWindow();
            QWidget* frame = FrameOf();
            if (!frame) return false;
            if (QV3DGETTABFOCUS(dialog) != tab) {
                QV3DSETTABFOCUS(dialog, tab);
                return true;
            }
            FlushPainting();
            taken = frame->grab().save(QString::fromStdString(shot));
            std::printf("Shot=%s\n", taken ? "saved" : "failed");
            std::fflush(stdout);
            if (exitAfterShot) SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
            return true;
        });
    }
    const int result = DialogBox(test_dialog::Layout(), nullptr, test_dialog::Procedure);
    std::printf("%s", test_dialog::LastState().c_str());
    return result == IDCANCEL || result == IDOK ? 0 : 1;
}
