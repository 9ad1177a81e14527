// The control library's tab engine, for any program's dialogs.
#include "ctlkit/controls/shared.h"
#include "ctlkit/ctlkit.h"
#include "ctlkit/tabs/tab_engine.h"

namespace {

TabEngine& Engine() {
    static TabEngine engine(
        ControlLibraryFlavor(controls::ControlModule(), controls::ReportCtlError));
    return engine;
}

}  // namespace

int QV3DTABSUBCLASSPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return Engine().Hook(dialog, message, wParam, lParam);
}

void QV3DSETTABFOCUS(HWND dialog, int index) {
    Engine().SetFocus(dialog, index);
}

int QV3DGETTABFOCUS(HWND dialog) {
    return Engine().GetFocus(dialog);
}

int QV3DREMOVETAB(HWND dialog, int buttonId) {
    return Engine().Remove(dialog, buttonId) ? 1 : 0;
}

int QV3DINSERTTAB(HWND dialog, int buttonId, int position) {
    return Engine().Insert(dialog, buttonId, position) ? 1 : 0;
}

int QV3DRESIZETABPANEL(HWND dialog, int x, int y, int width, int height) {
    Engine().ResizePanel(dialog, x, y, width, height);
    return 0;
}
